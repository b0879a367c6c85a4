#pragma once
// A frame for the rasterizer, drawn again only where it changed.
//
// Most of a frame is the same as the last: the landscape stands still while
// a few targets move over it. The frame's drawing is recorded, compared with
// the last frame's, and only the tiles under what was added, removed or
// changed are cleared and drawn again, every recorded draw clipped to them.
// A pixel no changed draw touches is covered by the same draws in the same
// order as before, so it keeps its colour; and a draw clipped to a tile
// writes there exactly what it writes when drawn whole, so the result is the
// frame drawn in full, pixel for pixel.
//
// Pictures are told apart by an id that is never reused, never by address:
// a picture freed and another made at the same place must not look alike.
//
// When most of what is drawn texel for pixel moved by one whole-pixel step
// (the landscape scrolled), the last frame's pixels are moved by that step
// first; what scrolled then counts as unchanged, and only the strip it
// uncovered and what moved otherwise are drawn again.
#include "engine/render/Rasterizer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct RasterDraw {
    enum class Kind : std::uint8_t { IMAGE, FILL };
    Kind kind = Kind::IMAGE;
    BlendMode blend = BlendMode::ALPHA;
    Color4B color;
    std::uint64_t imageId = 0; // 0 for a fill
    RasterImage image;         // read only while the frame is drawn
    RasterSource source;
    RasterPlacement placement;
    RasterClip clip;
    // Worked out when recorded: the pixels it can write, and for a picture
    // drawn texel for pixel the whole pixel its origin snaps to.
    RasterClip bounds;
    bool snapped = false;
    int snapX = 0, snapY = 0;
    // Where it may paint over whatever lies under it (opaque, or replacing
    // what is there): nothing drawn before it shows through there.
    bool mayCover = false;
    RasterClip cover;

    // The same draw: same picture, same look, and the same place (or, for a
    // picture drawn texel for pixel, a place that gives the same pixels).
    bool sameAs(const RasterDraw& other) const;
};

class RasterWorkers;

class RasterFrame {
public:
    RasterFrame();
    ~RasterFrame();
    RasterFrame(const RasterFrame&) = delete;
    RasterFrame& operator=(const RasterFrame&) = delete;

    static constexpr int TILE = 32;
    // Past this share of changed tiles the frame is drawn whole.
    static constexpr double WHOLE_ABOVE = 0.6;

    // Starts recording a frame for the target, cleared to the colour.
    void begin(const RasterTarget& target, const Color4B& clear);
    bool isRecording() const { return recording_; }
    void add(RasterDraw draw);
    // Draws the frame: where it changed since the last one finished, or
    // whole when there is no last frame on this target to build on.
    void finish();
    // Draws everything recorded so far now and stops recording: what comes
    // next in this frame is drawn straight away (SDL draws in between), and
    // the next frame is drawn whole.
    void drawNow();
    // The pixels of the last frame can no longer be built on.
    void forget();

    // Share of the frame's tiles drawn at the last finish (1 when whole).
    double lastDrawnShare() const { return lastShare_; }
    // Past this share of changed tiles a frame is drawn whole, in one pass
    // (WHOLE_ABOVE unless set; above 1, never: tests see every window).
    void setWholeAbove(double share) { wholeAbove_ = share; }
    // Threads that draw alongside the caller (none unless set): the pixels
    // come out the same with any number.
    void setHelpers(int helpers);
    // Those threads, for other work between frames; null when there are none.
    RasterWorkers* workers() const { return workers_.get(); }

private:
    // A whole-pixel step the last frame's pixels were moved by; valid is
    // where moved pixels landed.
    struct Scroll {
        bool on = false;
        int dx = 0, dy = 0;
        RasterClip valid;
    };
    bool findScroll(Scroll& scroll);
    void moveLastFrame(const Scroll& scroll);
    bool matches(const RasterDraw& last, const RasterDraw& now, const Scroll& scroll) const;
    bool spansRows(const RasterDraw& d) const;
    void findCover(RasterDraw& d) const;
    bool covers(const RasterDraw& d, const RasterClip& window) const;
    void findFirstDraws();
    RasterClip lastBounds(const RasterDraw& last, const Scroll& scroll) const;
    void drawAll();
    bool drawOverUnderlay();
    int drawingBands() const;
    void drawWindow(const RasterClip& window, std::size_t firstDraw) const;
    void markChanges(const Scroll& scroll);
    void mark(const RasterClip& bounds);
    void drawMarked();
    void draw(const RasterDraw& d, const RasterClip& window) const;

    RasterTarget target_;
    Color4B clear_;
    bool recording_ = false;
    std::vector<RasterDraw> current_, previous_;
    RasterTarget previousTarget_;
    Color4B previousClear_;
    bool previousValid_ = false;
    int tilesWide_ = 0, tilesHigh_ = 0;
    std::vector<std::uint8_t> marked_;
    // For each marked tile, one more than the index of the last draw that
    // paints it whole (drawing starts there), or 0: cleared, then all.
    std::vector<std::uint32_t> firstDraw_;
    std::vector<std::uint32_t> coverers_;
    struct Run {
        int x0, x1, y0, y1; // in tiles
        std::uint32_t firstDraw;
    };
    std::vector<Run> runsOpen_, runsNext_, runsDone_, pieces_;
    struct Vote {
        int dx, dy;
        long long area;
    };
    std::vector<Vote> votes_;
    double lastShare_ = 1.0;
    double wholeAbove_ = WHOLE_ABOVE;
    std::shared_ptr<RasterWorkers> workers_;
    // The frame under a trailing run of small draws (rain), kept in pixels
    // of its own and built on like any frame; made when first needed.
    std::unique_ptr<RasterFrame> underlay_;
    std::vector<std::uint32_t> underlayPixels_;
};

} // namespace engine
