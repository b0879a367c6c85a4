/*
 * Cuts, turns and pastes RGBA pictures held at four bytes a pixel. Cropping and turning return a
 * new Image and leave the source alone, while pasting writes into a picture the caller already has
 * and replaces its pixels, alpha included, without blending. A crop must lie wholly inside the
 * source, but a pasted picture may hang over the edges.
 */
#include "engine/formats/ImageOps.h"

#include <algorithm>
#include <cstring>

namespace engine {

Image cropImage(const Image& src, int x, int y, int width, int height) {
    // Subtracting on the right avoids an overflow in x + width. A rectangle that reaches outside
    // gives an empty Image, not a trimmed one.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || width > src.width - x || height > src.height - y) return Image();
    Image out;
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    for (int row = 0; row < height; ++row)
        std::memcpy(out.pixelAt(0, row), src.pixelAt(x, y + row), std::size_t(width) * 4);
    return out;
}

namespace {

// A quarter turn: clockwise the pixel at (x, y) goes to (height - 1 - y, x),
// the other way to (y, width - 1 - x).
Image quarterTurn(const Image& src, bool clockwise) {
    Image out;
    out.width = src.height;
    out.height = src.width;
    out.pixels.resize(std::size_t(src.width) * std::size_t(src.height) * 4);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const int toX = clockwise ? src.height - 1 - y : y, toY = clockwise ? x : src.width - 1 - x;
            std::memcpy(out.pixelAt(toX, toY), src.pixelAt(x, y), 4);
        }
    return out;
}

} // namespace

Image rotateClockwise(const Image& src) { return quarterTurn(src, true); }

Image rotateCounterClockwise(const Image& src) { return quarterTurn(src, false); }

void blit(const Image& src, Image& dst, int x, int y) {
    // With x = -3 and a source 10 wide, columns 0 to 6 are written, read from source column 3 on.
    const int x0 = std::max(0, x), x1 = std::min(dst.width, x + src.width);
    const int y0 = std::max(0, y), y1 = std::min(dst.height, y + src.height);
    // A negative width would turn into a huge size_t in the copy below.
    if (x1 <= x0) return;
    for (int row = y0; row < y1; ++row)
        std::memcpy(dst.pixelAt(x0, row), src.pixelAt(x0 - x, row - y), std::size_t(x1 - x0) * 4);
}

} // namespace engine
