#pragma once
// Rectangle packing by the maximal-rectangles method: the free space of the
// bin is kept as the list of all maximal empty rectangles, each new box goes
// where a placement rule likes it best, and the free list is split and
// pruned around it.
#include <optional>
#include <vector>

namespace atlaspack {

struct BoxSize {
    int w = 0, h = 0;
};

struct Placement {
    int x = 0, y = 0;
    bool rotated = false; // the box occupies h x w
};

enum class PlacementRule { BEST_SHORT_SIDE_FIT, BOTTOM_LEFT, BEST_AREA_FIT };

struct PackResult {
    int width = 0, height = 0;         // the extent actually used
    std::vector<Placement> placements; // in the order of the input boxes
};

// Packs every box into a binWidth x binHeight bin; nothing when they do not
// all fit. Boxes are placed largest first, but results come back in input
// order. Deterministic for the same input.
std::optional<PackResult> packIntoBin(const std::vector<BoxSize>& boxes, int binWidth, int binHeight,
                                      PlacementRule rule, bool allowRotation);

// Tries a range of bin widths up to maxSide and every placement rule, and
// keeps the packing of the smallest area (then the squarest). Nothing when
// the boxes do not fit in maxSide x maxSide.
std::optional<PackResult> packSmallest(const std::vector<BoxSize>& boxes, int maxSide, bool allowRotation);

} // namespace atlaspack
