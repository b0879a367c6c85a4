#pragma once
// Drawing with the engine's own rasterizer, for a window on a machine
// without a GPU and for pictures taken off screen (screenshots of headless
// runs). A frame is drawn whole into pixels of the renderer's own, on the
// calling thread; a window is then shown a copy of them. A frame too big
// for one core (a 4K window) is drawn when it ends instead, in bands of
// rows shared with a second thread: what is drawn is only written down
// until then.
//
// Textures are drawn from the pixels they were loaded with, in place; all
// the renderer keeps of one is where anything in it shows, so that a
// picture is laid out only over that part (a rain drop is a streak down the
// middle of a clear square, and hundreds fall at once).
#include "engine/core/Renderer.h"
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;

namespace engine {

class FrameSplit;
struct RasterClip;
struct RasterTarget;

class SoftwareRenderer : public Renderer {
public:
    // Pictures of width x height that only code reads.
    static std::unique_ptr<SoftwareRenderer> createOffscreen(int width, int height);
    // Frames shown in the window through its surface: the window must have
    // no SDL renderer. Null (and a log line) when SDL gives it no surface.
    static std::unique_ptr<SoftwareRenderer> createForWindow(SDL_Window* window);
    ~SoftwareRenderer() override;

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void present() override;
    Size getOutputSize() const override;
    bool readPixels(Image& out) override;
    // A copy of the frame, encoded and written on a thread of its own: the
    // file is there once the exit is announced (or PictureWriter finishes).
    bool saveScreenshot(const std::string& path) override;

    void drawQuad(const Quad& quad, const AffineTransform& transform) override;
    void fillRect(const Rect& rect, const AffineTransform& transform, const Color4B& color, BlendMode blend) override;
    void pushClip(const Rect& windowRect) override;
    void popClip() override;

    // Laying pictures out only where they show is on unless turned off;
    // tests compare both ways.
    void setTrimsClearTexels(bool on) { trimsClearTexels_ = on; }
    // Frames of at least this many pixels are shared with a second thread
    // where there is a second core; tests lower it to compare both ways.
    void setSplitFrom(long pixels) { splitFrom_ = pixels; }

private:
    struct Record;
    struct Command;
    void drawRows(int piece, int pieces);
    SoftwareRenderer();
    const Record& recordFor(const Texture& texture);
    RasterTarget target();
    RasterClip currentClip() const;
    // Clears the whole frame if beginFrame's clear is still owed.
    void clearIfOwed();

    SDL_Window* window_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_; // RGBA bytes, rows packed
    std::vector<RasterClip> clips_;
    bool trimsClearTexels_ = true;
    // Two threads pay from about a 1920x1080 frame (some 2 ms of drawing);
    // below it the hand-over costs more than it saves.
    long splitFrom_ = 1920L * 1080L;
    bool splitting_ = false; // this frame is written down, drawn when it ends
    bool shownRows_ = false; // and copied to the window's surface as it was drawn
    // Drawn on one thread, the clear waits for the first drawing: a
    // background filled over the whole frame makes it needless.
    bool clearOwed_ = false;
    Color4B clearColor_;
    std::vector<Command> commands_;
    std::unique_ptr<FrameSplit> split_;
    bool splitTried_ = false;
};

} // namespace engine
