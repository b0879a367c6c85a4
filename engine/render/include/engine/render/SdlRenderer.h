#pragma once
// Drawing through SDL's renderer: every quad is one SDL_RenderCopyExF
// (position, scale, rotation, flip, colour and alpha modulation), and only a
// sheared quad takes SDL_RenderGeometry. This is the path of a window with a
// GPU (OpenGL, OpenGL ES, WebGL). Off screen it runs on SDL's own software
// renderer, which tests and benchmarks hold the engine's rasterizer against.
#include "engine/core/Renderer.h"
#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
union SDL_Event;

namespace engine {

class SdlRenderer : public Renderer {
public:
    // SDL's renderer for a window, with vsync where asked. Null (and a log
    // line) when SDL has none to give.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync = true);
    // SDL's software renderer on an off-screen surface of width x height.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    ~SdlRenderer() override;

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void present() override;
    Size getOutputSize() const override;
    bool readPixels(Image& out) override;

    void drawQuad(const Quad& quad, const AffineTransform& transform) override;
    void fillRect(const Rect& rect, const AffineTransform& transform, const Color4B& color, BlendMode blend) override;
    void pushClip(const Rect& windowRect) override;
    void popClip() override;

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // What draws when that is no GPU: SDL's own software renderer, or an
    // OpenGL that is itself software (llvmpipe, softpipe, swrast), named as
    // the driver names itself. Empty on a real GPU.
    std::string softwareDrawer() const;

private:
    struct Record;
    SdlRenderer() = default;
    SDL_Texture* textureFor(const Texture* texture);
    void applyClip();
    void watchForLostDevice();
    static int onEvent(void* self, SDL_Event* event);

    SDL_Surface* surface_ = nullptr; // off screen
    SDL_Renderer* renderer_ = nullptr;
    std::vector<Rect> clips_;
    Size frameSize_; // the output, read once a frame
    // The GPU keeps a copy of each texture it is given: the texture may let
    // its own pixels go (SDL's software renderer is not one).
    bool holdsCopies_ = false;
    bool watching_ = false;
    std::atomic<bool> deviceLost_{false};
};

} // namespace engine
