#pragma once
// PNG files of pictures the engine and its tools make themselves
// (screenshots, the contact sheet): RGBA, or RGB when every pixel is opaque,
// 8 bits a channel.
// Compressed for speed rather than size unless asked otherwise, since a test
// or a headless run waits on every screenshot.
#include "engine/formats/Image.h"
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The deflate level: libdeflate's, from 1 (fastest) to 12 (smallest file).
constexpr int PNG_FASTEST = 1;

// How the rows are filtered. NONE suits frames (flat colours and repeated
// pictures, which deflate finds by itself). SUB suits drawn pictures that
// ship with the game (gradients, soft edges): smaller, and after NONE the
// cheapest filter for a reader to undo.
enum class PngFilter { NONE, SUB };

// The whole PNG file; empty for an empty picture.
std::vector<std::uint8_t> encodePng(const Image& image, int level = PNG_FASTEST, PngFilter filter = PngFilter::NONE);
// The same for width x height RGBA pixels with rows packed.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height, int level = PNG_FASTEST,
                                    PngFilter filter = PngFilter::NONE);
// Writes the PNG file; false (and a log line naming the file) on failure.
bool savePng(const std::uint8_t* rgba, int width, int height, const std::string& path);

} // namespace engine
