#include "engine/render/RasterFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool sameColour(const Color4B& a, const Color4B& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool sameVec(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }

bool sameClip(const RasterClip& a, const RasterClip& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

RasterClip intersect(const RasterClip& a, const RasterClip& b) {
    return RasterClip{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool empty(const RasterClip& c) { return c.x0 >= c.x1 || c.y0 >= c.y1; }

// The pixels a parallelogram can reach, a pixel wider all round.
bool reach(const RasterPlacement& p, RasterClip& out) {
    const Vec2 far = p.origin + p.rowAxis + p.columnAxis;
    const float xs[4] = {p.origin.x, p.origin.x + p.rowAxis.x, p.origin.x + p.columnAxis.x, far.x};
    const float ys[4] = {p.origin.y, p.origin.y + p.rowAxis.y, p.origin.y + p.columnAxis.y, far.y};
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return false;
    // Clamped while still floating, so a picture far off screen cannot overflow an int.
    constexpr float LIMIT = 1 << 24;
    auto low = [&](const float* v) { return int(std::floor(std::clamp(*std::min_element(v, v + 4), -LIMIT, LIMIT))) - 1; };
    auto high = [&](const float* v) { return int(std::ceil(std::clamp(*std::max_element(v, v + 4), -LIMIT, LIMIT))) + 1; };
    out = RasterClip{low(xs), low(ys), high(xs), high(ys)};
    return true;
}

// A picture drawn texel for pixel, upright and unmirrored: it lands on the
// same pixels with the same texels wherever it lies inside one pixel's step,
// as each pixel takes the texel under its centre. The whole pixel it snaps
// to, or none when it lies too near a step to be sure (rounding in the
// rasterizer could tip it either way).
bool snappedOrigin(const RasterDraw& d, int& x, int& y) {
    const RasterPlacement& p = d.placement;
    if (d.kind != RasterDraw::Kind::IMAGE || p.rowAxis.x != float(d.source.w) || p.rowAxis.y != 0.0f ||
        p.columnAxis.x != 0.0f || p.columnAxis.y != float(d.source.h))
        return false;
    constexpr double MARGIN = 1e-3;
    auto snap = [](double at, int& whole) {
        const double shifted = at - 0.5;
        const double below = std::floor(shifted);
        const double fraction = shifted - below;
        if (fraction < MARGIN || fraction > 1.0 - MARGIN || std::fabs(below) > 1e7) return false;
        whole = int(below);
        return true;
    };
    return snap(p.origin.x, x) && snap(p.origin.y, y);
}

bool samePlace(const RasterDraw& a, const RasterDraw& b) {
    if (sameVec(a.placement.origin, b.placement.origin) && sameVec(a.placement.rowAxis, b.placement.rowAxis) &&
        sameVec(a.placement.columnAxis, b.placement.columnAxis))
        return true;
    int ax = 0, ay = 0, bx = 0, by = 0;
    return snappedOrigin(a, ax, ay) && snappedOrigin(b, bx, by) && ax == bx && ay == by &&
           sameVec(a.placement.rowAxis, b.placement.rowAxis) && sameVec(a.placement.columnAxis, b.placement.columnAxis);
}

} // namespace

bool RasterDraw::sameAs(const RasterDraw& o) const {
    return kind == o.kind && blend == o.blend && imageId == o.imageId && sameColour(color, o.color) &&
           source.x == o.source.x && source.y == o.source.y && source.w == o.source.w && source.h == o.source.h &&
           sameClip(clip, o.clip) && samePlace(*this, o);
}

void RasterFrame::begin(const RasterTarget& target, const Color4B& clear) {
    target_ = target;
    clear_ = clear;
    current_.clear();
    recording_ = true;
}

void RasterFrame::add(RasterDraw draw) {
    if (!recording_) return;
    RasterClip reached;
    // A draw that can write no pixel is left out: it cannot change the frame.
    if (!reach(draw.placement, reached)) return;
    draw.bounds = intersect(intersect(reached, draw.clip), RasterClip{0, 0, target_.width, target_.height});
    if (empty(draw.bounds)) return;
    current_.push_back(draw);
}

void RasterFrame::draw(const RasterDraw& d, const RasterClip& window) const {
    if (d.kind == RasterDraw::Kind::IMAGE)
        raster::drawImage(target_, d.clip, window, d.image, d.source, d.placement, d.color, d.blend);
    else
        raster::fill(target_, d.clip, window, d.placement, d.color, d.blend);
}

void RasterFrame::drawAll() {
    const RasterClip whole{0, 0, target_.width, target_.height};
    raster::clear(target_, whole, clear_);
    for (const RasterDraw& d : current_) draw(d, whole);
}

void RasterFrame::drawNow() {
    if (!recording_) return;
    drawAll();
    recording_ = false;
    current_.clear();
    forget();
}

void RasterFrame::finish() {
    if (!recording_) return;
    recording_ = false;
    const bool sameTarget = previousValid_ && previousTarget_.pixels == target_.pixels &&
                            previousTarget_.width == target_.width && previousTarget_.height == target_.height &&
                            previousTarget_.pitch == target_.pitch && sameColour(previousClear_, clear_);
    if (sameTarget) {
        tilesWide_ = (target_.width + TILE - 1) / TILE;
        tilesHigh_ = (target_.height + TILE - 1) / TILE;
        marked_.assign(std::size_t(tilesWide_) * std::size_t(tilesHigh_), 0);
        markChanges();
        drawMarked();
    } else {
        drawAll();
        lastShare_ = 1.0;
    }
    previous_.swap(current_);
    current_.clear();
    previousTarget_ = target_;
    previousClear_ = clear_;
    previousValid_ = true;
}

void RasterFrame::mark(const RasterClip& b) {
    const int tx0 = b.x0 / TILE, ty0 = b.y0 / TILE;
    const int tx1 = std::min(tilesWide_, (b.x1 + TILE - 1) / TILE), ty1 = std::min(tilesHigh_, (b.y1 + TILE - 1) / TILE);
    for (int ty = ty0; ty < ty1; ++ty)
        std::fill(marked_.begin() + std::ptrdiff_t(ty) * tilesWide_ + tx0,
                  marked_.begin() + std::ptrdiff_t(ty) * tilesWide_ + tx1, std::uint8_t(1));
}

// Pairs the draws of both frames in order; what pairs with no same draw
// marks its tiles. Any pairing that keeps the order is correct; looking a
// few draws ahead finds the common case of draws added or removed in the
// middle (a target appears, a label changes length) without marking all
// that follows.
void RasterFrame::markChanges() {
    constexpr std::size_t LOOK_AHEAD = 16;
    const std::size_t P = previous_.size(), C = current_.size();
    std::size_t i = 0, j = 0;
    while (i < P && j < C) {
        if (current_[j].sameAs(previous_[i])) {
            ++i;
            ++j;
            continue;
        }
        bool resynced = false;
        for (std::size_t d = 1; d <= LOOK_AHEAD && !resynced; ++d) {
            if (i + d < P && previous_[i + d].sameAs(current_[j])) {
                for (std::size_t k = i; k < i + d; ++k) mark(previous_[k].bounds);
                i += d;
                resynced = true;
            } else if (j + d < C && current_[j + d].sameAs(previous_[i])) {
                for (std::size_t k = j; k < j + d; ++k) mark(current_[k].bounds);
                j += d;
                resynced = true;
            }
        }
        if (resynced) continue;
        mark(previous_[i++].bounds);
        mark(current_[j++].bounds);
    }
    for (; i < P; ++i) mark(previous_[i].bounds);
    for (; j < C; ++j) mark(current_[j].bounds);
}

// Marked tiles are drawn as rectangles: runs along each row of tiles, and a
// run joined to the one below when they match.
void RasterFrame::drawMarked() {
    // Lists kept from frame to frame: drawing allocates nothing.
    std::vector<Run>& open = runsOpen_;
    std::vector<Run>& next = runsNext_;
    std::vector<Run>& done = runsDone_;
    open.clear();
    done.clear();
    std::size_t drawn = 0;
    for (int ty = 0; ty < tilesHigh_; ++ty) {
        next.clear();
        const std::uint8_t* row = marked_.data() + std::ptrdiff_t(ty) * tilesWide_;
        for (int tx = 0; tx < tilesWide_;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tilesWide_ && row[end]) ++end;
            drawn += std::size_t(end - tx);
            auto above = std::find_if(open.begin(), open.end(), [&](const Run& r) { return r.x0 == tx && r.x1 == end; });
            if (above != open.end()) {
                next.push_back(Run{tx, end, above->y0, ty + 1});
                open.erase(above);
            } else {
                next.push_back(Run{tx, end, ty, ty + 1});
            }
            tx = end;
        }
        done.insert(done.end(), open.begin(), open.end());
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    lastShare_ = marked_.empty() ? 0.0 : double(drawn) / double(marked_.size());
    // Most of it changed (rain all over, the landscape scrolling): one pass
    // over the whole frame costs less than each draw set up window by window.
    if (lastShare_ > WHOLE_ABOVE) {
        drawAll();
        lastShare_ = 1.0;
        return;
    }

    for (const Run& r : done) {
        const RasterClip window{r.x0 * TILE, r.y0 * TILE, std::min(target_.width, r.x1 * TILE),
                                std::min(target_.height, r.y1 * TILE)};
        raster::clear(target_, window, clear_);
        for (const RasterDraw& d : current_)
            if (!empty(intersect(d.bounds, window))) draw(d, intersect(window, d.bounds));
    }
}

} // namespace engine
