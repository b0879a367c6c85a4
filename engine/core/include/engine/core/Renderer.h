#pragma once
// The one drawing interface of the engine. Nodes draw through it; there is
// one implementation per backend, each in a file of its own:
//   SdlRenderer       SDL's renderer: one SDL_RenderCopyExF per quad (a GPU)
//   SoftwareRenderer  the engine's rasterizer, for machines without a GPU
//                     and for off-screen pictures (screenshots)
//   NullRenderer      counts what it is asked to draw and draws nothing
//
// Coordinates: a node draws in its own space (y up, origin bottom left of its
// content rectangle); the transform it is handed maps that space to window
// pixels (origin top left, y down), so a renderer never needs to know about
// design resolutions or the scene graph.
#include "engine/base/Types.h"
#include "engine/resources/Texture.h"
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace engine {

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

class Renderer : public TextureRecordKeeper {
public:
    // Lets go of any record still kept; a backend whose records need it
    // alive to be freed lets go of them first (see forgetAllTextures).
    virtual ~Renderer();

    // Starts a frame by clearing the whole output.
    virtual void beginFrame(const Color4B& clear) = 0;
    // Finishes the frame: its pixels can be read back from here on.
    virtual void endFrame() = 0;
    // Shows the finished frame in the window (nothing off screen).
    virtual void present() {}
    // Output size in pixels.
    virtual Size getOutputSize() const = 0;
    // The last finished frame, RGBA. False (and a log line) when there is none.
    virtual bool readPixels(Image& out) = 0;
    // Writes the last finished frame as PNG. False (and a log line) on failure.
    virtual bool saveScreenshot(const std::string& path);

    // --- drawing -------------------------------------------------------------
    // A textured rectangle; transform maps node space to window pixels.
    virtual void drawQuad(const Quad& quad, const AffineTransform& transform) = 0;
    // A solid rectangle given in node space.
    virtual void fillRect(const Rect& rect, const AffineTransform& transform, const Color4B& color,
                          BlendMode blend = BlendMode::ALPHA) = 0;
    // Clipping to a rectangle of window pixels; clips nest (intersect).
    virtual void pushClip(const Rect& windowRect) = 0;
    virtual void popClip() = 0;

    // Called by a texture that is going away (or moving to another
    // renderer): the renderer lets go of the record it keeps for it.
    void forgetTexture(const Texture* texture) final;

protected:
    // Attaches a record this renderer made for a texture (the renderer that
    // held the texture's last record lets go of it) and remembers the texture,
    // so that the record goes with whichever of the two goes first.
    void keepRecord(const Texture& texture, std::unique_ptr<TextureRecord> record);
    // Lets go of every record kept. A backend calls it first in its
    // destructor, while what its records free (SDL textures) still works.
    void forgetAllTextures();

private:
    std::unordered_set<const Texture*> recorded_;
};

} // namespace engine
