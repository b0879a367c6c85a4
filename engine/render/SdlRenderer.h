#pragma once
// The SDL implementation of the renderer. With a GPU every quad is one
// SDL_RenderCopyExF (position, scale, rotation, flip, colour and alpha
// modulation) and SDL_RenderGeometry draws real triangles and sheared quads.
// Without one (headless, or a window SDL can only draw in software) quads and
// rectangles are drawn by the engine's own rasterizer straight into the
// window's pixels, and only triangles still go through SDL.
#include "engine/render/RasterFrame.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Image.h"
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
public:
    // A renderer for a window (accelerated with vsync where possible, else
    // software). Null (and a log line) on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync = true);
    // An off-screen surface of width x height, drawn by the rasterizer (or,
    // when asked, by SDL's software renderer, to compare the two).
    static std::unique_ptr<SdlRenderer> createHeadless(int width, int height, bool useRasterizer = true);
    ~SdlRenderer() override;

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    Size getOutputSize() const override;
    bool saveScreenshot(const std::string& path) override;

    void drawQuad(const Quad& quad, const AffineTransform& transform) override;
    void fillRect(const Rect& rect, const AffineTransform& transform, const Color4B& color,
                  BlendMode blend) override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count, const AffineTransform& transform,
                       BlendMode blend) override;
    void pushClip(const Rect& windowRect) override;
    void popClip() override;
    void forgetTexture(const Texture* texture) override;

    // The last finished frame (the current one while drawing, off screen).
    bool readPixels(Image& out);
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    bool isSoftware() const { return surface_ != nullptr || software_; }
    // Whether quads are drawn by the engine's rasterizer rather than by SDL.
    bool drawsWithRasterizer() const { return raster_; }
    // How many draws were made with geometry instead of a copy (tests).
    unsigned geometryDrawCount() const { return geometryDraws_; }
    // Without a GPU: the share of the last frame drawn again (1 = all of it).
    double lastFrameDrawnShare() const { return frame_.lastDrawnShare(); }
    // Without a GPU, a blended picture is laid out only over the part of it
    // that shows (on unless turned off; tests compare both ways).
    void setTrimsClearTexels(bool on) { trimsClearTexels_ = on; }

private:
    struct RasterTexture;
    SdlRenderer() = default;
    SDL_Texture* textureFor(const Texture* texture);
    RasterTexture* rasterTextureFor(const Texture* texture);
    // Takes a texture over from whichever renderer held it: its pixels, or
    // null (and a log line) when they went with an earlier copy.
    const Image* takeOver(const Texture* texture);
    void dropTexture(const Texture* texture);
    // The pixels the rasterizer writes to, found at the start of each frame.
    bool acquireTarget();
    RasterClip currentClip() const;
    // SDL queues its drawing; it must land before the rasterizer writes.
    void flushSdl();
    void applyClip();
    // Whether a quad's window-pixel parallelogram meets the output and the clip.
    bool touchesDrawArea(const Vec2& origin, const Vec2& rowAxis, const Vec2& columnAxis) const;

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // off-screen target (headless)
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool raster_ = false;
    bool trimsClearTexels_ = true;
    RasterTarget target_;
    RasterFrame frame_; // the frame drawn only where it changed
    bool sdlPending_ = false;
    std::unordered_set<const Texture*> uploaded_;
    std::vector<Rect> clips_;
    std::string pendingScreenshot_; // window mode: written before the next present
    unsigned geometryDraws_ = 0;
    Size frameSize_;       // the output, read once a frame
    bool inFrame_ = false;
};

} // namespace engine
