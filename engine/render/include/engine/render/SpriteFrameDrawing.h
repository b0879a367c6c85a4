#pragma once
// Draws a sprite frame as its untrimmed original: the trimmed picture where
// the packer cut it from, stored rotation undone, optional mirroring.
#include "engine/core/Renderer.h"

namespace engine {

class SpriteFrame;

void drawSpriteFrame(Renderer& renderer, const SpriteFrame& frame, const AffineTransform& transform,
                     const Color4B& color, bool flipX = false, bool flipY = false, BlendMode blend = BlendMode::ALPHA);

} // namespace engine
