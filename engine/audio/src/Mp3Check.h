#pragma once
// A walk over an MP3's frames with libmpg123 told to keep quiet, before the
// mixer decodes it: the mixer's own mpg123 prints its complaints about a
// damaged file raw on the terminal ("Note: Illegal Audio-MPEG-Header ...",
// "[src/libmpg123/parse.c:...] error: ..."), so a damaged file is refused here
// with one reason of the game's instead, and never reaches it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// False with the reason when the bytes are not a whole MP3 stream: frames
// that do not follow each other, no frame at all, or a file that ends inside
// a frame. Without libmpg123 (the web) everything passes.
bool checkMp3(const std::uint8_t* data, std::size_t size, std::string& error);
// The same for a file on disk (its name ending in .mp3; others pass).
bool checkMp3File(const std::string& path, std::string& error);

} // namespace engine
