#pragma once
// PNG files of pictures the engine makes itself (screenshots): RGBA, 8 bits
// a channel, compressed for speed rather than size, since a test or a
// headless run waits on every one.
#include "engine/formats/Image.h"
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The whole PNG file; empty for an empty picture.
std::vector<std::uint8_t> encodePng(const Image& image);
// The same for width x height RGBA pixels with rows packed.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height);
// Writes the PNG file; false (and a log line naming the file) on failure.
bool savePng(const std::uint8_t* rgba, int width, int height, const std::string& path);

} // namespace engine
