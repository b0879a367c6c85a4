#pragma once
// Where a picture is wholly opaque, known in blocks of texels.
//
// A frame drawn again tile by tile need not paint what a later opaque
// picture hides: a tile under the near hills is the hills and what flies in
// front of them, not the sky, the far hills and the clouds as well. This
// tells whether a rectangle of texels is opaque throughout, at a cost of one
// count per 8x8 block.
#include <cstdint>
#include <vector>


namespace engine {

class RasterOpacity {
public:
    static constexpr int BLOCK = 8;

    // Pixels are 0xAARRGGBB, rows packed.
    void build(const std::uint32_t* pixels, int width, int height);
    // The same in steps, so that rows of blocks can be looked at on several
    // threads at once: begin, every row of blocks (by from 0 to
    // blockRows() - 1) once in any order, then sum.
    void begin(int width, int height);
    int blockRows() const { return blocksHigh_; }
    void markBlockRow(const std::uint32_t* pixels, int by);
    void sum();

    // Whether every texel of [x0, x1) x [y0, y1) is opaque. Blocks only
    // partly inside count whole, so an answer of true is always right and
    // false may be too cautious near a picture's transparent parts.
    bool opaque(int x0, int y0, int x1, int y1) const;

private:
    int width_ = 0, height_ = 0, blocksWide_ = 0, blocksHigh_ = 0;
    std::vector<std::uint8_t> notOpaque_; // a block's own mark, until summed
    // Blocks not wholly opaque, summed over every block above and to the
    // left: (blocksWide_ + 1) x (blocksHigh + 1).
    std::vector<std::uint32_t> notOpaqueBefore_;
};

} // namespace engine
