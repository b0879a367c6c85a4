/*
 * Packs boxes by keeping a list of overlapping empty rectangles and cutting them up around each
 * box placed. packSmallest steps through bin widths at full height and runs packIntoBin for each
 * width and rule, keeping the best result. packIntoBin sorts the boxes, asks a fresh Bin for the
 * best corner in one or both orientations, and grows the used extent. The free list links one box
 * to the next, so place must follow each choice before another box is scored, or two boxes could
 * land on the same spot.
 */
#include "MaxRectsPacker.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace atlaspack {
namespace {

// Edges are half-open: x + w is the first column past the rectangle. The same type also carries a
// placed box.
struct Free {
    int x, y, w, h;
};

bool contains(const Free& outer, const Free& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

class Bin {
public:
    Bin(int w, int h) { free_.push_back({0, 0, w, h}); }

    // Scores a box of w x h in every free rectangle; lower is better.
    bool findBest(int w, int h, PlacementRule rule, Free& where, long long& primary, long long& secondary) const {
        // primary and secondary are written only once something fits, so the caller may compare
        // them only after a true return.
        bool found = false;
        for (const Free& f : free_) {
            if (w > f.w || h > f.h) continue;
            long long a = 0, b = 0;
            switch (rule) {
            case PlacementRule::BEST_SHORT_SIDE_FIT:
                // The tightest leftover side counts first: a 10x6 box in a 12x20 rectangle leaves
                // 2 and 14, so a is 2 and b is 14.
                a = std::min(f.w - w, f.h - h);
                b = std::max(f.w - w, f.h - h);
                break;
            case PlacementRule::BOTTOM_LEFT: // "bottom" is the growing end, y + h
                a = f.y + h;
                b = f.x;
                break;
            case PlacementRule::BEST_AREA_FIT:
                // Widened before multiplying, so the products of large sides do not overflow int.
                a = static_cast<long long>(f.w) * f.h - static_cast<long long>(w) * h;
                b = std::min(f.w - w, f.h - h);
                break;
            }
            // Strict comparison keeps the earliest free rectangle on a full tie, which keeps the
            // result repeatable.
            if (!found || a < primary || (a == primary && b < secondary)) {
                found = true;
                primary = a;
                secondary = b;
                where = {f.x, f.y, w, h};
            }
        }
        return found;
    }

    // Replaces each free rectangle the box overlaps by up to four strips, each spanning its full
    // width or height. Strips may overlap one another, which keeps every one maximal: a 4x3 box at
    // the corner of a free 10x10 leaves {4,0,6,10} and {0,3,10,7}.
    void place(const Free& used) {
        std::vector<Free> next;
        next.reserve(free_.size() + 4);
        for (const Free& f : free_) {
            // Rectangles that only share an edge with the box do not overlap it and stay whole.
            if (used.x >= f.x + f.w || used.x + used.w <= f.x || used.y >= f.y + f.h || used.y + used.h <= f.y) {
                next.push_back(f);
                continue;
            }
            if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.x + used.w < f.x + f.w) next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
            if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.y + used.h < f.y + f.h) next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
        }
        // Drop rectangles inside others (keep one of identical pairs).
        std::vector<Free> pruned;
        pruned.reserve(next.size());
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool redundant = false;
            for (std::size_t j = 0; j < next.size() && !redundant; ++j) {
                if (i == j || !contains(next[j], next[i])) continue;
                const bool identical = contains(next[i], next[j]);
                // Of identical rectangles the first survives. Without the index test each copy
                // would remove the other and that free space would be lost.
                redundant = !identical || j < i;
            }
            if (!redundant) pruned.push_back(next[i]);
        }
        free_ = std::move(pruned);
    }

private:
    std::vector<Free> free_;
};

} // namespace

std::optional<PackResult> packIntoBin(const std::vector<BoxSize>& boxes, int binWidth, int binHeight,
                                      PlacementRule rule, bool allowRotation) {
    // Indices are sorted rather than boxes, so each placement can be stored at its input position.
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    // Longer side first, then larger area; the stable sort leaves full ties in input order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int sa = std::max(boxes[a].w, boxes[a].h), sb = std::max(boxes[b].w, boxes[b].h);
        if (sa != sb) return sa > sb;
        return static_cast<long long>(boxes[a].w) * boxes[a].h > static_cast<long long>(boxes[b].w) * boxes[b].h;
    });

    Bin bin(binWidth, binHeight);
    PackResult result;
    result.placements.resize(boxes.size());
    for (std::size_t i : order) {
        const BoxSize& box = boxes[i];
        // One empty or negative box fails the whole packing.
        if (box.w <= 0 || box.h <= 0) return std::nullopt;
        Free upright{}, turned{};
        long long pu = 0, su = 0, pt = 0, st = 0;
        const bool fitsUpright = bin.findBest(box.w, box.h, rule, upright, pu, su);
        // A square looks the same turned, so the second search is skipped.
        const bool fitsTurned = allowRotation && box.w != box.h && bin.findBest(box.h, box.w, rule, turned, pt, st);
        if (!fitsUpright && !fitsTurned) return std::nullopt;
        // Both scores come from the same rule and compare directly; a tie stays upright.
        const bool useTurned = fitsTurned && (!fitsUpright || pt < pu || (pt == pu && st < su));
        const Free& at = useTurned ? turned : upright;
        bin.place(at);
        result.placements[i] = {at.x, at.y, useTurned};
        // The chosen rectangle already has its sides swapped when turned, so the extent needs no
        // special case.
        result.width = std::max(result.width, at.x + at.w);
        result.height = std::max(result.height, at.y + at.h);
    }
    return result;
}

std::optional<PackResult> packSmallest(const std::vector<BoxSize>& boxes, int maxSide, bool allowRotation) {
    if (boxes.empty()) return PackResult{1, 1, {}};
    int minWidth = 1;
    long long area = 0;
    for (const BoxSize& b : boxes) {
        // No bin narrower than this can hold every box. With rotation a 30x8 box needs only 8
        // columns, without it 30.
        minWidth = std::max(minWidth, allowRotation ? std::min(b.w, b.h) : b.w);
        area += static_cast<long long>(b.w) * b.h;
    }
    // A quick rejection only: boxes that pass may still fail to pack.
    if (minWidth > maxSide || area > static_cast<long long>(maxSide) * maxSide) return std::nullopt;

    // A few hundred widths are plenty: the best area changes slowly with the
    // width, and each try is cheap for the few dozen frames of an atlas.
    const int step = std::max(4, (maxSide - minWidth) / 256);
    std::optional<PackResult> best;
    auto better = [](const PackResult& a, const PackResult& b) {
        const long long aa = static_cast<long long>(a.width) * a.height,
                        ab = static_cast<long long>(b.width) * b.height;
        if (aa != ab) return aa < ab;
        const int sa = std::abs(a.width - a.height), sb = std::abs(b.width - b.height);
        if (sa != sb) return sa < sb;
        // Turning a frame costs the loader nothing, but an upright atlas is
        // easier to look at.
        auto turned = [](const PackResult& r) {
            return std::count_if(r.placements.begin(), r.placements.end(),
                                 [](const Placement& p) { return p.rotated; });
        };
        return turned(a) < turned(b);
    };
    // The clamp makes the last try land exactly on maxSide, which the break depends on. From 100
    // to 2048 the step is 1948 / 256 = 7, so the widths run 100, 107 and so on to 2046, then 2048.
    for (int width = minWidth;; width = std::min(maxSide, width + step)) {
        for (PlacementRule rule :
             {PlacementRule::BEST_SHORT_SIDE_FIT, PlacementRule::BOTTOM_LEFT, PlacementRule::BEST_AREA_FIT}) {
            std::optional<PackResult> r = packIntoBin(boxes, width, maxSide, rule, allowRotation);
            // better is strict, so on a full tie the narrower width and the earlier rule win.
            if (r && (!best || better(*r, *best))) best = std::move(r);
        }
        if (width == maxSide) break;
    }
    return best;
}

} // namespace atlaspack
