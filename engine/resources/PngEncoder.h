#pragma once
// PNG files of pictures the engine makes itself (screenshots): RGBA, 8 bits
// a channel, compressed for speed rather than size, since a test or a
// headless run waits on every one.
#include "engine/resources/Image.h"
#include <cstdint>
#include <vector>

namespace engine {

// The whole PNG file; empty for an empty picture.
std::vector<std::uint8_t> encodePng(const Image& image);

} // namespace engine
