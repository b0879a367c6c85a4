#pragma once
// The one drawing interface of the engine. Nodes draw through it; the SDL
// implementation turns each textured quad into one SDL_RenderCopyExF call.
// Headless runs use the same implementation on SDL's software renderer.
#include "engine/base/Types.h"
#include <string>

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame by clearing the whole output.
    virtual void beginFrame(const Color4B& clear) = 0;
    // Finishes the frame (presents it in a window).
    virtual void endFrame() = 0;
    // Output size in pixels.
    virtual Size getOutputSize() const = 0;
    // Writes the last finished frame as PNG. False (and a log line) on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;
};

} // namespace engine
