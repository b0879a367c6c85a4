#pragma once
// The horizontal zoom-flip: the outgoing picture turns about its vertical
// axis while shrinking to half size, the incoming one turns the rest of the
// way while growing back. Behind them the clear colour (black).
#include "engine/core/TransitionScene.h"

namespace engine {

class TransitionZoomFlipX : public TransitionScene {
public:
    static TransitionZoomFlipX* create(float duration, Scene* scene);
    void drawTransition(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) override;

    // The horizontal and overall scale of the shown picture at a progress.
    static float widthAt(float progress);
    static float zoomAt(float progress);

protected:
    TransitionZoomFlipX() = default;
};

} // namespace engine
