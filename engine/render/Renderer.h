#pragma once
// The one drawing interface of the engine. Nodes draw through it; the SDL
// implementation turns each textured quad into one SDL_RenderCopyExF call on
// a GPU, and into one pass of the engine's rasterizer without one (headless
// runs and software-only windows).
//
// Coordinates: a node draws in its own space (y up, origin bottom left of its
// content rectangle); the transform it is handed maps that space to window
// pixels (origin top left, y down), so the renderer never needs to know about
// design resolutions or the scene graph.
#include "engine/base/Types.h"
#include <cstdint>
#include <string>

namespace engine {

class Texture;

enum class BlendMode : std::uint8_t {
    ALPHA,    // straight alpha: src * a + dst * (1 - a)
    ADDITIVE, // src * a + dst (glows, sparks)
    NONE,     // overwrite
};

// One textured rectangle.
struct Quad {
    const Texture* texture = nullptr;
    // The picture's pixels in the texture, origin top left. For a rotated
    // frame this is the region as stored, i.e. already turned: its width is
    // the picture's height.
    Rect source;
    // The picture is stored turned 90 degrees clockwise in the texture.
    bool sourceRotated = false;
    // Where the picture lands in node space (y up).
    Rect destination;
    // Mirror the picture inside its destination.
    bool flipX = false;
    bool flipY = false;
    // Colour and alpha modulation (a = opacity).
    Color4B color = Color4B::WHITE;
    BlendMode blend = BlendMode::ALPHA;
};

// A corner of a triangle for what truly needs triangles.
struct Vertex {
    Vec2 position; // node space
    Color4B color = Color4B::WHITE;
    Vec2 texCoord; // 0..1, origin top left of the texture
};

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

    // --- drawing -------------------------------------------------------------
    // A textured rectangle; transform maps node space to window pixels.
    virtual void drawQuad(const Quad& quad, const AffineTransform& transform) = 0;
    // A solid rectangle given in node space.
    virtual void fillRect(const Rect& rect, const AffineTransform& transform, const Color4B& color,
                          BlendMode blend = BlendMode::ALPHA) = 0;
    // Filled triangles (count vertices, three per triangle); texture may be null.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int count,
                               const AffineTransform& transform, BlendMode blend = BlendMode::ALPHA) = 0;
    // Clipping to a rectangle of window pixels; clips nest (intersect).
    virtual void pushClip(const Rect& windowRect) = 0;
    virtual void popClip() = 0;

    // Called by a texture that is going away, so that a backend can drop what
    // it made from it. Safe to call for a texture the renderer never saw.
    virtual void forgetTexture(const Texture* texture) = 0;
};

} // namespace engine
