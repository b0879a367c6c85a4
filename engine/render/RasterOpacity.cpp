#include "engine/render/RasterOpacity.h"

#include <algorithm>

namespace engine {

void RasterOpacity::build(const std::uint32_t* pixels, int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    blocksWide_ = (width_ + BLOCK - 1) / BLOCK;
    const int blocksHigh = (height_ + BLOCK - 1) / BLOCK;
    const std::size_t stride = std::size_t(blocksWide_) + 1;
    notOpaqueBefore_.assign(stride * (std::size_t(blocksHigh) + 1), 0);
    if (!pixels) return;
    // First each block's own mark, then the sums.
    std::vector<std::uint8_t> rowOfBlocks(static_cast<std::size_t>(blocksWide_));
    for (int by = 0; by < blocksHigh; ++by) {
        std::fill(rowOfBlocks.begin(), rowOfBlocks.end(), std::uint8_t(0));
        const int yEnd = std::min(height_, (by + 1) * BLOCK);
        for (int y = by * BLOCK; y < yEnd; ++y) {
            const std::uint32_t* row = pixels + std::size_t(y) * std::size_t(width_);
            for (int bx = 0; bx < blocksWide_; ++bx) {
                const int xEnd = std::min(width_, (bx + 1) * BLOCK);
                std::uint32_t all = 0xFF000000u;
                for (int x = bx * BLOCK; x < xEnd; ++x) all &= row[x];
                if ((all >> 24) != 0xFF) rowOfBlocks[std::size_t(bx)] = 1;
            }
        }
        std::uint32_t* sums = notOpaqueBefore_.data() + (std::size_t(by) + 1) * stride;
        const std::uint32_t* above = sums - stride;
        std::uint32_t inRow = 0;
        for (int bx = 0; bx < blocksWide_; ++bx) {
            inRow += rowOfBlocks[std::size_t(bx)];
            sums[bx + 1] = above[bx + 1] + inRow;
        }
    }
}

bool RasterOpacity::opaque(int x0, int y0, int x1, int y1) const {
    if (x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || x0 >= x1 || y0 >= y1) return false;
    const std::size_t stride = std::size_t(blocksWide_) + 1;
    const std::size_t bx0 = std::size_t(x0 / BLOCK), by0 = std::size_t(y0 / BLOCK);
    const std::size_t bx1 = std::size_t((x1 + BLOCK - 1) / BLOCK), by1 = std::size_t((y1 + BLOCK - 1) / BLOCK);
    const std::uint32_t* s = notOpaqueBefore_.data();
    return s[by1 * stride + bx1] - s[by0 * stride + bx1] - s[by1 * stride + bx0] + s[by0 * stride + bx0] == 0;
}

} // namespace engine
