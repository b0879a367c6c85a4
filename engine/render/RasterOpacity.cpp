/*
 * Sorts a picture's 8x8 blocks by alpha, then answers rectangle queries about them with a few
 * table lookups instead of reading texels. The work goes in a fixed order: begin sizes the
 * per-block marks and per-row boxes, markBlockRow fills one row of each, and sum folds them into
 * running totals and one box for the whole picture. markBlockRow writes only its own row's
 * entries, so rows don't depend on each other. opaque and shown read only what sum leaves behind.
 */
#include "engine/render/RasterOpacity.h"

#include <algorithm>

namespace engine {

void RasterOpacity::build(const std::uint32_t* pixels, int width, int height) {
    begin(width, height);
    // Without pixels the marks from begin stand, so opaque answers false and shown gives back the
    // whole area.
    if (pixels)
        for (int by = 0; by < blocksHigh_; ++by) markBlockRow(pixels, by);
    sum();
}

void RasterOpacity::begin(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounded up so a partial block at the edge counts: a width of 20 gives (20 + 7) / 8 = 3
    // blocks, the last 4 texels wide.
    blocksWide_ = (width_ + BLOCK - 1) / BLOCK;
    blocksHigh_ = (height_ + BLOCK - 1) / BLOCK;
    // Blocks not looked at count as not opaque, and as showing.
    marks_.assign(std::size_t(blocksWide_) * std::size_t(blocksHigh_), NOT_OPAQUE | SHOWS);
    // A row of blocks not looked at shows all of itself.
    rowShown_.assign(std::size_t(blocksHigh_), Area{0, 0, width_, height_});
}

void RasterOpacity::markBlockRow(const std::uint32_t* pixels, int by) {
    if (!pixels || by < 0 || by >= blocksHigh_) return;
    std::uint8_t* marks = marks_.data() + std::size_t(by) * std::size_t(blocksWide_);
    std::fill(marks, marks + blocksWide_, std::uint8_t(0));
    // Starts inside out, so the first showing texel sets every side; a row of blocks with none
    // keeps x0 >= x1, which sum takes as empty.
    Area seen{width_, height_, 0, 0};
    const int yEnd = std::min(height_, (by + 1) * BLOCK);
    for (int y = by * BLOCK; y < yEnd; ++y) {
        const std::uint32_t* row = pixels + std::size_t(y) * std::size_t(width_);
        for (int bx = 0; bx < blocksWide_; ++bx) {
            const int xBegin = bx * BLOCK, xEnd = std::min(width_, xBegin + BLOCK);
            // Only the top byte matters: the AND stays 0xFF if every alpha is 0xFF, the OR stays 0
            // if every alpha is 0. Alphas 0xFF and 0x80 give 0x80 and 0xFF, so the block is marked
            // both ways.
            std::uint32_t all = 0xFF000000u, any = 0;
            for (int x = xBegin; x < xEnd; ++x) {
                all &= row[x];
                any |= row[x];
            }
            if ((all >> 24) != 0xFF) marks[bx] |= NOT_OPAQUE;
            if ((any >> 24) == 0) continue;
            marks[bx] |= SHOWS;
            seen.y0 = std::min(seen.y0, y);
            seen.y1 = y + 1;
            for (int x = xBegin; x < xEnd; ++x)
                if (row[x] >> 24) {
                    seen.x0 = std::min(seen.x0, x);
                    break;
                }
            for (int x = xEnd; x-- > xBegin;)
                if (row[x] >> 24) {
                    seen.x1 = std::max(seen.x1, x + 1);
                    break;
                }
        }
    }
    rowShown_[std::size_t(by)] = seen;
}

void RasterOpacity::sum() {
    const std::size_t stride = std::size_t(blocksWide_) + 1;
    // The extra row and column of zeros let a query starting at block 0 subtract without a special
    // case.
    notOpaqueBefore_.assign(stride * (std::size_t(blocksHigh_) + 1), 0);
    showsBefore_.assign(stride * (std::size_t(blocksHigh_) + 1), 0);
    for (int by = 0; by < blocksHigh_; ++by) {
        const std::uint8_t* marks = marks_.data() + std::size_t(by) * std::size_t(blocksWide_);
        const std::size_t at = (std::size_t(by) + 1) * stride;
        std::uint32_t notOpaqueInRow = 0, showsInRow = 0;
        for (int bx = 0; bx < blocksWide_; ++bx) {
            notOpaqueInRow += (marks[bx] & NOT_OPAQUE) ? 1 : 0;
            showsInRow += (marks[bx] & SHOWS) ? 1 : 0;
            // The total one row up plus this row's count so far covers all blocks up to and
            // including (bx, by).
            notOpaqueBefore_[at + std::size_t(bx) + 1] = notOpaqueBefore_[at - stride + std::size_t(bx) + 1] + notOpaqueInRow;
            showsBefore_[at + std::size_t(bx) + 1] = showsBefore_[at - stride + std::size_t(bx) + 1] + showsInRow;
        }
    }
    anyShown_ = false;
    shown_ = Area{width_, height_, 0, 0};
    for (const Area& row : rowShown_) {
        // An empty row must not set anyShown_, or a wholly clear picture would pass as showing.
        if (row.x0 >= row.x1 || row.y0 >= row.y1) continue;
        anyShown_ = true;
        shown_ = Area{std::min(shown_.x0, row.x0), std::min(shown_.y0, row.y0), std::max(shown_.x1, row.x1),
                      std::max(shown_.y1, row.y1)};
    }
    // Swapping frees the memory, so marking rows again needs a new begin first.
    std::vector<std::uint8_t>().swap(marks_);
    std::vector<Area>().swap(rowShown_);
}

bool RasterOpacity::opaque(int x0, int y0, int x1, int y1) const {
    if (x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || x0 >= x1 || y0 >= y1 || notOpaqueBefore_.empty())
        return false;
    const std::size_t stride = std::size_t(blocksWide_) + 1;
    const std::size_t bx0 = std::size_t(x0 / BLOCK), by0 = std::size_t(y0 / BLOCK);
    // Starts round down and ends round up: texels 5 to 17 cover blocks 0 to 3, end exclusive.
    const std::size_t bx1 = std::size_t((x1 + BLOCK - 1) / BLOCK), by1 = std::size_t((y1 + BLOCK - 1) / BLOCK);
    const std::uint32_t* s = notOpaqueBefore_.data();
    // The corner taken away twice is added back; unsigned wrap on the way cancels out.
    return s[by1 * stride + bx1] - s[by0 * stride + bx1] - s[by1 * stride + bx0] + s[by0 * stride + bx0] == 0;
}

bool RasterOpacity::anyShown(std::size_t bx0, std::size_t by0, std::size_t bx1, std::size_t by1) const {
    const std::size_t stride = std::size_t(blocksWide_) + 1;
    const std::uint32_t* s = showsBefore_.data();
    return s[by1 * stride + bx1] - s[by0 * stride + bx1] - s[by1 * stride + bx0] + s[by0 * stride + bx0] != 0;
}

bool RasterOpacity::shown(const Area& a, Area& out) const {
    out = a;
    if (a.x0 < 0 || a.y0 < 0 || a.x1 > width_ || a.y1 > height_ || a.x0 >= a.x1 || a.y0 >= a.y1 ||
        showsBefore_.empty())
        return true; // unknown: all of it may show
    Area inner;
    if (a.x0 == 0 && a.y0 == 0 && a.x1 == width_ && a.y1 == height_) {
        if (!anyShown_) return false;
        inner = shown_;
    } else {
        std::size_t bx0 = std::size_t(a.x0 / BLOCK), by0 = std::size_t(a.y0 / BLOCK);
        std::size_t bx1 = std::size_t((a.x1 + BLOCK - 1) / BLOCK), by1 = std::size_t((a.y1 + BLOCK - 1) / BLOCK);
        // Past this test some block shows, so each loop below stops at it at the latest.
        if (!anyShown(bx0, by0, bx1, by1)) return false;
        while (!anyShown(bx0, by0, bx0 + 1, by1)) ++bx0;
        while (!anyShown(bx1 - 1, by0, bx1, by1)) --bx1;
        while (!anyShown(bx0, by0, bx1, by0 + 1)) ++by0;
        while (!anyShown(bx0, by1 - 1, bx1, by1)) --by1;
        inner = Area{int(bx0) * BLOCK, int(by0) * BLOCK, int(bx1) * BLOCK, int(by1) * BLOCK};
    }
    // Clamping also cuts off block edges beyond the picture. For x from 4 to 30 with only block 1
    // showing, 8 to 16 widens to 7 to 17.
    out = Area{std::max(a.x0, inner.x0 - 1), std::max(a.y0, inner.y0 - 1), std::min(a.x1, inner.x1 + 1),
               std::min(a.y1, inner.y1 + 1)};
    return out.x0 < out.x1 && out.y0 < out.y1;
}

} // namespace engine
