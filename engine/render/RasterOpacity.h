#pragma once
// Where a picture is wholly opaque, and where it shows at all, known in
// blocks of texels.
//
// A frame drawn again tile by tile need not paint what a later opaque
// picture hides: a tile under the near hills is the hills and what flies in
// front of them, not the sky, the far hills and the clouds as well. And a
// picture need not be laid out over its clear margins: a rain drop is a
// streak down the middle of a square. This tells whether a rectangle of
// texels is opaque throughout, and where in it anything shows, at a cost
// of two counts per 8x8 block.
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

    struct Area {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // The part of the area outside of which every texel is clear, with a
    // texel to spare all round, within the area; exact for the whole
    // picture, else to the block. False when nothing in it shows at all.
    bool shown(const Area& area, Area& out) const;

private:
    bool anyShown(std::size_t bx0, std::size_t by0, std::size_t bx1, std::size_t by1) const;

    int width_ = 0, height_ = 0, blocksWide_ = 0, blocksHigh_ = 0;
    enum : std::uint8_t { NOT_OPAQUE = 1, SHOWS = 2 };
    std::vector<std::uint8_t> marks_; // each block's own, until summed
    // Each row of blocks' shown texels, exactly: until summed into shown_.
    std::vector<Area> rowShown_;
    Area shown_;
    bool anyShown_ = false;
    // Blocks not wholly opaque, and blocks where something shows, each
    // summed over every block above and to the left: (blocksWide_ + 1) x
    // (blocksHigh_ + 1).
    std::vector<std::uint32_t> notOpaqueBefore_, showsBefore_;
};

} // namespace engine
