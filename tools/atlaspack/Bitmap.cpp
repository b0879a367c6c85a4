/*
 * Copies pixels between bitmaps, by whole rows where the order stays the same and one by one when
 * turning.
 */
#include "Bitmap.h"

#include <algorithm>
#include <cstring>

namespace atlaspack {

Bitmap crop(const Bitmap& src, const IntRect& r) {
    Bitmap out(r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        std::memcpy(out.at(0, y), src.at(r.x, r.y + y), static_cast<std::size_t>(r.w) * 4);
    return out;
}

Bitmap rotateClockwise(const Bitmap& src) {
    Bitmap out(src.height, src.width);
    // In a 3x2 picture, (0,0) moves to (1,0), the top right of the 2x3 result.
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            std::memcpy(out.at(src.height - 1 - y, x), src.at(x, y), 4);
    return out;
}

Bitmap rotateCounterClockwise(const Bitmap& src) {
    Bitmap out(src.height, src.width);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            std::memcpy(out.at(y, src.width - 1 - x), src.at(x, y), 4);
    return out;
}

void blit(const Bitmap& src, Bitmap& dst, int x, int y) {
    const int x0 = std::max(0, x), x1 = std::min(dst.width, x + src.width);
    // Nothing overlaps sideways; going on would turn a negative width into a huge unsigned byte
    // count.
    if (x1 <= x0) return;
    for (int sy = 0; sy < src.height; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst.height) continue;
        std::memcpy(dst.at(x0, dy), src.at(x0 - x, sy), static_cast<std::size_t>(x1 - x0) * 4);
    }
}

} // namespace atlaspack
