#pragma once
// Pictures the packer tests pack: every visible pixel has its own colour,
// inside a transparent border, so any misplaced or turned pixel shows.
#include "Trim.h"

#include "engine/formats/Image.h"

#include <cstdint>

namespace atlaspack_test {

inline engine::Image patterned(int width, int height, const atlaspack::IntRect& visible) {
    engine::Image b = engine::blankImage(width, height);
    for (int y = visible.y; y < visible.y + visible.h; ++y)
        for (int x = visible.x; x < visible.x + visible.w; ++x) {
            std::uint8_t* p = b.pixelAt(x, y);
            p[0] = std::uint8_t(16 * x + 1);
            p[1] = std::uint8_t(16 * y + 2);
            p[2] = std::uint8_t(x * y + 3);
            p[3] = std::uint8_t(255 - x - y);
        }
    return b;
}

} // namespace atlaspack_test
