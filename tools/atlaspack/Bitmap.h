#pragma once
// A picture in memory as the packer handles it: RGBA, 8 bits a channel,
// rows top to bottom, no padding. Alpha is straight (not premultiplied),
// which is what PNG holds and what the atlases keep.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace atlaspack {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const IntRect&) const = default;
};

// The part of src inside r (r must lie within src).
Bitmap crop(const Bitmap& src, const IntRect& r);
// src turned 90 degrees clockwise: a w x h picture becomes h x w, and its
// top left pixel becomes the top right one.
Bitmap rotateClockwise(const Bitmap& src);
// The inverse of rotateClockwise.
Bitmap rotateCounterClockwise(const Bitmap& src);
// Copies src into dst with its top left corner at (x, y); clipped to dst.
void blit(const Bitmap& src, Bitmap& dst, int x, int y);

} // namespace atlaspack
