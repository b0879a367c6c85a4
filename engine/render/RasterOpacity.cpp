#include "engine/render/RasterOpacity.h"

#include <algorithm>

namespace engine {

void RasterOpacity::build(const std::uint32_t* pixels, int width, int height) {
    begin(width, height);
    if (pixels)
        for (int by = 0; by < blocksHigh_; ++by) markBlockRow(pixels, by);
    sum();
}

void RasterOpacity::begin(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    blocksWide_ = (width_ + BLOCK - 1) / BLOCK;
    blocksHigh_ = (height_ + BLOCK - 1) / BLOCK;
    // Unknown blocks count as not opaque.
    notOpaque_.assign(std::size_t(blocksWide_) * std::size_t(blocksHigh_), 1);
}

void RasterOpacity::markBlockRow(const std::uint32_t* pixels, int by) {
    if (!pixels || by < 0 || by >= blocksHigh_) return;
    std::uint8_t* marks = notOpaque_.data() + std::size_t(by) * std::size_t(blocksWide_);
    std::fill(marks, marks + blocksWide_, std::uint8_t(0));
    const int yEnd = std::min(height_, (by + 1) * BLOCK);
    for (int y = by * BLOCK; y < yEnd; ++y) {
        const std::uint32_t* row = pixels + std::size_t(y) * std::size_t(width_);
        for (int bx = 0; bx < blocksWide_; ++bx) {
            const int xEnd = std::min(width_, (bx + 1) * BLOCK);
            std::uint32_t all = 0xFF000000u;
            for (int x = bx * BLOCK; x < xEnd; ++x) all &= row[x];
            if ((all >> 24) != 0xFF) marks[bx] = 1;
        }
    }
}

void RasterOpacity::sum() {
    const std::size_t stride = std::size_t(blocksWide_) + 1;
    notOpaqueBefore_.assign(stride * (std::size_t(blocksHigh_) + 1), 0);
    for (int by = 0; by < blocksHigh_; ++by) {
        const std::uint8_t* marks = notOpaque_.data() + std::size_t(by) * std::size_t(blocksWide_);
        std::uint32_t* sums = notOpaqueBefore_.data() + (std::size_t(by) + 1) * stride;
        const std::uint32_t* above = sums - stride;
        std::uint32_t inRow = 0;
        for (int bx = 0; bx < blocksWide_; ++bx) {
            inRow += marks[bx];
            sums[bx + 1] = above[bx + 1] + inRow;
        }
    }
    std::vector<std::uint8_t>().swap(notOpaque_);
}

bool RasterOpacity::opaque(int x0, int y0, int x1, int y1) const {
    if (x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || x0 >= x1 || y0 >= y1 || notOpaqueBefore_.empty())
        return false;
    const std::size_t stride = std::size_t(blocksWide_) + 1;
    const std::size_t bx0 = std::size_t(x0 / BLOCK), by0 = std::size_t(y0 / BLOCK);
    const std::size_t bx1 = std::size_t((x1 + BLOCK - 1) / BLOCK), by1 = std::size_t((y1 + BLOCK - 1) / BLOCK);
    const std::uint32_t* s = notOpaqueBefore_.data();
    return s[by1 * stride + bx1] - s[by0 * stride + bx1] - s[by1 * stride + bx0] + s[by0 * stride + bx0] == 0;
}

} // namespace engine
