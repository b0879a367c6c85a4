/*
 * Turns a sprite frame into one textured quad placed within the untrimmed original, and submits
 * nothing when there is no texture or the colour is fully transparent.
 */
#include "engine/render/SpriteFrameDrawing.h"

#include "engine/resources/SpriteFrame.h"

namespace engine {

void drawSpriteFrame(Renderer& renderer, const SpriteFrame& frame, const AffineTransform& transform,
                     const Color4B& color, bool flipX, bool flipY, BlendMode blend) {
    if (!frame.getTexture() || color.a == 0) return;
    const Size& size = frame.getOriginalSize();
    Rect trimmed = frame.getTrimmedRectInOriginal();
    // Mirroring also mirrors where the trimmed picture sits inside the original.
    if (flipX) trimmed.origin.x = size.width - trimmed.origin.x - trimmed.size.width;
    // In a height of 100, a picture at y 10 and 30 high moves to 100 - 10 - 30 = 60.
    if (flipY) trimmed.origin.y = size.height - trimmed.origin.y - trimmed.size.height;
    Quad quad;
    quad.texture = frame.getTexture();
    quad.source = frame.getStoredRect();
    // The source rectangle has width and height swapped when rotated, while the destination is
    // upright, so the renderer needs this flag to match them.
    quad.sourceRotated = frame.isRotated();
    quad.destination = trimmed;
    quad.flipX = flipX;
    quad.flipY = flipY;
    quad.color = color;
    quad.blend = blend;
    renderer.drawQuad(quad, transform);
}

} // namespace engine
