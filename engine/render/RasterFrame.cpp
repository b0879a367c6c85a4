#include "engine/render/RasterFrame.h"

#include "engine/render/RasterOpacity.h"
#include "engine/render/RasterWorkers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

// A picture drawn texel for pixel, upright and unmirrored, lands on the
// same pixels with the same texels wherever it lies within one pixel's
// step: the pixel it starts from is all that tells two places apart.
bool snapOrigin(const RasterDraw& d, int& x, int& y) {
    return d.kind == RasterDraw::Kind::IMAGE && raster::pixelAligned(d.placement, d.source, x, y);
}

bool sameAxes(const RasterDraw& a, const RasterDraw& b) {
    return sameVec(a.placement.rowAxis, b.placement.rowAxis) && sameVec(a.placement.columnAxis, b.placement.columnAxis);
}

// The same picture drawn the same way, wherever it lies.
bool sameLook(const RasterDraw& a, const RasterDraw& b) {
    return a.kind == b.kind && a.blend == b.blend && a.imageId == b.imageId && sameColour(a.color, b.color) &&
           a.source.x == b.source.x && a.source.y == b.source.y && a.source.w == b.source.w &&
           a.source.h == b.source.h && sameAxes(a, b);
}

bool samePlace(const RasterDraw& a, const RasterDraw& b) {
    if (sameVec(a.placement.origin, b.placement.origin) && sameAxes(a, b)) return true;
    return a.snapped && b.snapped && a.snapX == b.snapX && a.snapY == b.snapY && sameAxes(a, b);
}

RasterClip shifted(const RasterClip& c, int dx, int dy) { return RasterClip{c.x0 + dx, c.y0 + dy, c.x1 + dx, c.y1 + dy}; }

} // namespace

bool RasterDraw::sameAs(const RasterDraw& o) const { return sameLook(*this, o) && sameClip(clip, o.clip) && samePlace(*this, o); }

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
    draw.snapped = snapOrigin(draw, draw.snapX, draw.snapY);
    findCover(draw);
    current_.push_back(draw);
}

namespace {

// Whether every texel of the source is opaque. A small one (a sky's single
// column) is looked at texel by texel: the blocks of the opacity map around
// it hold its neighbours in the atlas too.
bool opaqueThroughout(const RasterImage& image, const RasterSource& src) {
    if (image.opacity && image.opacity->opaque(src.x, src.y, src.x + src.w, src.y + src.h)) return true;
    constexpr long long SMALL = 4096;
    if (!image.pixels || (long long)src.w * src.h > SMALL) return false;
    for (int y = src.y; y < src.y + src.h; ++y) {
        const std::uint32_t* row = image.pixels + std::ptrdiff_t(y) * image.width;
        for (int x = src.x; x < src.x + src.w; ++x)
            if (row[x] >> 24 != 0xFFu) return false;
    }
    return true;
}

} // namespace

// A picture or fill that writes opaque colour, or replaces what is there,
// upright. Drawn texel for pixel, it may cover the pixels it lands on, and
// where its picture is opaque is asked tile by tile; anything else must be
// opaque throughout and counts only on pixels whose centres lie half a
// pixel inside its edges, far from any rounding.
void RasterFrame::findCover(RasterDraw& d) const {
    d.mayCover = false;
    const bool replaces = d.blend == BlendMode::NONE || (d.blend == BlendMode::ALPHA && d.color.a == 255);
    const RasterPlacement& p = d.placement;
    if (!replaces || p.rowAxis.y != 0.0f || p.columnAxis.x != 0.0f) return;
    const bool image = d.kind == RasterDraw::Kind::IMAGE, seeThrough = image && d.blend == BlendMode::ALPHA;
    const RasterSource& src = d.source;
    RasterClip area;
    if (image && d.snapped) {
        if (seeThrough && !d.image.opacity) return;
        area = RasterClip{d.snapX, d.snapY, d.snapX + src.w, d.snapY + src.h};
    } else {
        if (seeThrough && !opaqueThroughout(d.image, src)) return;
        constexpr float LIMIT = 1 << 24;
        const float xa = p.origin.x, xb = p.origin.x + p.rowAxis.x, ya = p.origin.y, yb = p.origin.y + p.columnAxis.y;
        if (!std::isfinite(xa) || !std::isfinite(xb) || !std::isfinite(ya) || !std::isfinite(yb)) return;
        auto inner = [&](float a, float b, int& lo, int& hi) {
            lo = int(std::ceil(std::clamp(std::min(a, b), -LIMIT, LIMIT)));
            hi = int(std::floor(std::clamp(std::max(a, b), -LIMIT, LIMIT)));
        };
        inner(xa, xb, area.x0, area.x1);
        inner(ya, yb, area.y0, area.y1);
    }
    d.cover = intersect(intersect(area, d.clip), d.bounds);
    d.mayCover = !empty(d.cover);
}

bool RasterFrame::covers(const RasterDraw& d, const RasterClip& w) const {
    if (w.x0 < d.cover.x0 || w.y0 < d.cover.y0 || w.x1 > d.cover.x1 || w.y1 > d.cover.y1) return false;
    if (d.kind != RasterDraw::Kind::IMAGE || !d.snapped || d.blend != BlendMode::ALPHA) return true;
    const int u = d.source.x - d.snapX, v = d.source.y - d.snapY;
    return d.image.opacity->opaque(w.x0 + u, w.y0 + v, w.x1 + u, w.y1 + v);
}

// What lies under the last draw that paints a tile whole cannot show there:
// the tile is drawn from that draw on, and not cleared.
void RasterFrame::findFirstDraws() {
    coverers_.clear();
    for (std::size_t i = 0; i < current_.size(); ++i)
        if (current_[i].mayCover) coverers_.push_back(std::uint32_t(i));
    firstDraw_.assign(marked_.size(), 0);
    if (coverers_.empty()) return;
    for (int ty = 0; ty < tilesHigh_; ++ty)
        for (int tx = 0; tx < tilesWide_; ++tx) {
            const std::size_t t = std::size_t(ty) * std::size_t(tilesWide_) + std::size_t(tx);
            if (!marked_[t]) continue;
            const RasterClip window{tx * TILE, ty * TILE, std::min(target_.width, (tx + 1) * TILE),
                                    std::min(target_.height, (ty + 1) * TILE)};
            for (std::size_t k = coverers_.size(); k-- > 0;)
                if (covers(current_[coverers_[k]], window)) {
                    firstDraw_[t] = coverers_[k] + 1;
                    break;
                }
        }
}

void RasterFrame::draw(const RasterDraw& d, const RasterClip& window) const {
    if (d.kind == RasterDraw::Kind::IMAGE)
        raster::drawImage(target_, d.clip, window, d.image, d.source, d.placement, d.color, d.blend);
    else
        raster::fill(target_, d.clip, window, d.placement, d.color, d.blend);
}

RasterFrame::RasterFrame() = default;
RasterFrame::~RasterFrame() = default;

void RasterFrame::setHelpers(int helpers) {
    helpers = std::max(helpers, 0);
    if (helpers == (workers_ ? workers_->helpers() : 0)) return;
    workers_.reset(helpers ? new RasterWorkers(helpers) : nullptr);
    if (underlay_) underlay_->workers_ = workers_;
}

void RasterFrame::drawWindow(const RasterClip& window, std::size_t firstDraw) const {
    if (firstDraw == 0) raster::clear(target_, window, clear_);
    for (std::size_t i = firstDraw ? firstDraw - 1 : 0; i < current_.size(); ++i) {
        const RasterDraw& d = current_[i];
        if (!empty(intersect(d.bounds, window))) draw(d, intersect(window, d.bounds));
    }
}

void RasterFrame::forget() {
    previous_.clear();
    previousValid_ = false;
    if (underlay_) underlay_->forget();
}

// Rain all over the screen changes most tiles in every frame, though little
// under it changes. When a frame changed that much and ends with a run of
// many small draws, what lies under the run is drawn as a frame of its own,
// into pixels kept for it, built on from its last frame like any other; the
// frame is then those pixels with the small draws over them.
bool RasterFrame::drawOverUnderlay() {
    constexpr std::size_t FEWEST = 32;
    constexpr long long SMALL = 64 * 64; // pixels a draw may reach
    std::size_t split = current_.size();
    auto small = [&](const RasterDraw& d) {
        return (long long)(d.bounds.x1 - d.bounds.x0) * (d.bounds.y1 - d.bounds.y0) <= SMALL;
    };
    while (split > 0 && small(current_[split - 1])) --split;
    if (current_.size() - split < FEWEST) return false;
    if (!underlay_) {
        underlay_.reset(new RasterFrame());
        underlay_->workers_ = workers_;
    }
    const std::size_t size = std::size_t(target_.width) * std::size_t(target_.height);
    if (underlayPixels_.size() != size) {
        underlayPixels_.assign(size, 0);
        underlay_->forget();
    }
    const RasterTarget under{underlayPixels_.data(), target_.width, target_.height, target_.width};
    underlay_->begin(under, clear_);
    for (std::size_t i = 0; i < split; ++i) underlay_->add(current_[i]);
    underlay_->finish();
    // The frame: the underlay's rows, then the small draws over them.
    const int bands = drawingBands();
    runPieces(workers_.get(), bands, [&](int i) {
        const RasterClip band{0, target_.height * i / bands, target_.width, target_.height * (i + 1) / bands};
        for (int y = band.y0; y < band.y1; ++y)
            std::memcpy(target_.pixels + std::ptrdiff_t(y) * target_.pitch,
                        under.pixels + std::ptrdiff_t(y) * under.pitch, std::size_t(target_.width) * sizeof(std::uint32_t));
        drawWindow(band, split + 1);
    });
    return true;
}

// Bands across the frame, a few for each drawing thread (one without them),
// at least eight rows high: every draw is set up once for each band it touches.
int RasterFrame::drawingBands() const {
    return workers_ ? workers_->piecesFor(std::max(1, target_.height / 8)) : 1;
}

void RasterFrame::drawAll() {
    const int bands = drawingBands();
    runPieces(workers_.get(), bands, [&](int i) {
        drawWindow(RasterClip{0, target_.height * i / bands, target_.width, target_.height * (i + 1) / bands}, 0);
    });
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
        Scroll scroll;
        if (findScroll(scroll)) {
            moveLastFrame(scroll);
            // What the move uncovered holds nothing of the last frame.
            const RasterClip& v = scroll.valid;
            mark(RasterClip{0, 0, target_.width, v.y0});
            mark(RasterClip{0, v.y1, target_.width, target_.height});
            mark(RasterClip{0, v.y0, v.x0, v.y1});
            mark(RasterClip{v.x1, v.y0, target_.width, v.y1});
        }
        markChanges(scroll);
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
    if (empty(b)) return;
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
void RasterFrame::markChanges(const Scroll& scroll) {
    constexpr std::size_t LOOK_AHEAD = 16;
    const std::size_t P = previous_.size(), C = current_.size();
    std::size_t i = 0, j = 0;
    while (i < P && j < C) {
        if (matches(previous_[i], current_[j], scroll)) {
            ++i;
            ++j;
            continue;
        }
        bool resynced = false;
        for (std::size_t d = 1; d <= LOOK_AHEAD && !resynced; ++d) {
            if (i + d < P && matches(previous_[i + d], current_[j], scroll)) {
                for (std::size_t k = i; k < i + d; ++k) mark(lastBounds(previous_[k], scroll));
                i += d;
                resynced = true;
            } else if (j + d < C && matches(previous_[i], current_[j + d], scroll)) {
                for (std::size_t k = j; k < j + d; ++k) mark(current_[k].bounds);
                j += d;
                resynced = true;
            }
        }
        if (resynced) continue;
        mark(lastBounds(previous_[i++], scroll));
        mark(current_[j++].bounds);
    }
    for (; i < P; ++i) mark(lastBounds(previous_[i], scroll));
    for (; j < C; ++j) mark(current_[j].bounds);
}

// A sky spanning the screen is the same after any sideways move, whether
// the pixels were moved or not: a landscape scrolled by part of a pixel
// moves it without a whole step to follow. After a move, only a picture
// drawn texel for pixel that moved by the step can be taken as it is: its
// pixels moved with it exactly. Its clip must agree where moved pixels
// landed.
bool RasterFrame::matches(const RasterDraw& last, const RasterDraw& now, const Scroll& scroll) const {
    if (scroll.dy == 0 && spansRows(last) && spansRows(now) && sameLook(last, now) && sameClip(last.clip, now.clip) &&
        last.placement.origin.y == now.placement.origin.y)
        return true;
    if (!scroll.on) return now.sameAs(last);
    if (!last.snapped || !now.snapped || now.snapX != last.snapX + scroll.dx || now.snapY != last.snapY + scroll.dy)
        return false;
    return sameLook(last, now) &&
           sameClip(intersect(shifted(last.clip, scroll.dx, scroll.dy), scroll.valid), intersect(now.clip, scroll.valid));
}

// A solid fill, or a picture whose texels do not change along its rows (a
// sky stretched from one column), drawn upright from side to side of the
// screen: a sideways scroll leaves it as it was.
bool RasterFrame::spansRows(const RasterDraw& d) const {
    const RasterPlacement& p = d.placement;
    const bool even = d.kind == RasterDraw::Kind::FILL || d.source.w == 1;
    return even && p.rowAxis.y == 0.0f && p.columnAxis.x == 0.0f && p.rowAxis.x > 0.0f && p.origin.x <= 0.0f &&
           p.origin.x + p.rowAxis.x >= float(target_.width) && d.clip.x0 <= 0 && d.clip.x1 >= target_.width;
}

RasterClip RasterFrame::lastBounds(const RasterDraw& last, const Scroll& scroll) const {
    if (!scroll.on) return last.bounds;
    return intersect(shifted(last.bounds, scroll.dx, scroll.dy), RasterClip{0, 0, target_.width, target_.height});
}

// The step most of the texel-for-pixel pictures took since the last frame,
// weighed by their size, paired in order as the frames are compared.
bool RasterFrame::findScroll(Scroll& scroll) {
    constexpr std::size_t MOST_VOTES = 8; // distinct steps looked at; the room is taken once
    votes_.reserve(MOST_VOTES);
    votes_.clear();
    const std::size_t P = previous_.size(), C = current_.size();
    for (std::size_t i = 0, j = 0; i < P && j < C;) {
        const RasterDraw& last = previous_[i];
        const RasterDraw& now = current_[j];
        if (!sameLook(last, now)) {
            // Out of step (a draw came or went): look a little ahead on either side.
            if (i + 1 < P && sameLook(previous_[i + 1], now)) ++i;
            else if (j + 1 < C && sameLook(last, current_[j + 1])) ++j;
            else ++i, ++j;
            continue;
        }
        if (last.snapped && now.snapped && (now.snapX != last.snapX || now.snapY != last.snapY)) {
            const int dx = now.snapX - last.snapX, dy = now.snapY - last.snapY;
            const long long area = (long long)(now.bounds.x1 - now.bounds.x0) * (now.bounds.y1 - now.bounds.y0);
            auto vote = std::find_if(votes_.begin(), votes_.end(), [&](const Vote& v) { return v.dx == dx && v.dy == dy; });
            if (vote != votes_.end()) vote->area += area;
            else if (votes_.size() < MOST_VOTES) votes_.push_back(Vote{dx, dy, area});
        }
        ++i;
        ++j;
    }
    if (votes_.empty()) return false;
    const Vote best = *std::max_element(votes_.begin(), votes_.end(),
                                        [](const Vote& a, const Vote& b) { return a.area < b.area; });
    // Worth it only when a good part of the screen scrolled, by less than half of it.
    const long long screen = (long long)target_.width * target_.height;
    if (best.area * 4 < screen || std::abs(best.dx) * 2 > target_.width || std::abs(best.dy) * 2 > target_.height)
        return false;
    scroll.on = true;
    scroll.dx = best.dx;
    scroll.dy = best.dy;
    scroll.valid = RasterClip{std::max(0, best.dx), std::max(0, best.dy), std::min(target_.width, target_.width + best.dx),
                              std::min(target_.height, target_.height + best.dy)};
    return true;
}

void RasterFrame::moveLastFrame(const Scroll& s) {
    const RasterClip& v = s.valid;
    const std::size_t bytes = std::size_t(v.x1 - v.x0) * sizeof(std::uint32_t);
    auto moveRow = [&](int y) {
        std::uint32_t* to = target_.pixels + std::ptrdiff_t(y) * target_.pitch + v.x0;
        const std::uint32_t* from = target_.pixels + std::ptrdiff_t(y - s.dy) * target_.pitch + (v.x0 - s.dx);
        std::memmove(to, from, bytes);
    };
    // Rows are taken before they are written over. Moved sideways, each row
    // keeps to itself, and bands of rows can move at once.
    if (s.dy == 0 && workers_) {
        const int rows = v.y1 - v.y0, bands = workers_->piecesFor(rows);
        workers_->run(bands, [&](int i) {
            for (int y = v.y0 + rows * i / bands, end = v.y0 + rows * (i + 1) / bands; y < end; ++y) moveRow(y);
        });
    } else if (s.dy > 0) {
        for (int y = v.y1 - 1; y >= v.y0; --y) moveRow(y);
    } else {
        for (int y = v.y0; y < v.y1; ++y) moveRow(y);
    }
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
    for (std::uint8_t m : marked_) drawn += m;
    lastShare_ = marked_.empty() ? 0.0 : double(drawn) / double(marked_.size());
    // Most of it changed (rain all over, the landscape scrolling): one pass
    // over the whole frame costs less than each draw set up window by window.
    if (lastShare_ > wholeAbove_) {
        if (!drawOverUnderlay()) drawAll();
        lastShare_ = 1.0;
        return;
    }
    findFirstDraws();

    for (int ty = 0; ty < tilesHigh_; ++ty) {
        next.clear();
        const std::uint8_t* row = marked_.data() + std::ptrdiff_t(ty) * tilesWide_;
        const std::uint32_t* first = firstDraw_.data() + std::ptrdiff_t(ty) * tilesWide_;
        for (int tx = 0; tx < tilesWide_;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tilesWide_ && row[end] && first[end] == first[tx]) ++end;
            auto above = std::find_if(open.begin(), open.end(), [&](const Run& r) {
                return r.x0 == tx && r.x1 == end && r.firstDraw == first[tx];
            });
            if (above != open.end()) {
                next.push_back(Run{tx, end, above->y0, ty + 1, first[tx]});
                open.erase(above);
            } else {
                next.push_back(Run{tx, end, ty, ty + 1, first[tx]});
            }
            tx = end;
        }
        done.insert(done.end(), open.begin(), open.end());
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());

    auto windowOf = [&](const Run& r) {
        return RasterClip{r.x0 * TILE, r.y0 * TILE, std::min(target_.width, r.x1 * TILE),
                          std::min(target_.height, r.y1 * TILE)};
    };
    if (!workers_) {
        for (const Run& r : done) drawWindow(windowOf(r), r.firstDraw);
        return;
    }
    // Shared out in pieces at most two tiles high, so that one tall run
    // does not keep a thread long after the others are done.
    std::vector<Run>& pieces = pieces_;
    pieces.clear();
    for (const Run& r : done)
        for (int y = r.y0; y < r.y1; y += 2) pieces.push_back(Run{r.x0, r.x1, y, std::min(r.y1, y + 2), r.firstDraw});
    workers_->run(int(pieces.size()), [&](int i) { drawWindow(windowOf(pieces[std::size_t(i)]), pieces[std::size_t(i)].firstDraw); });
}

} // namespace engine
