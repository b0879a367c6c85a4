/*
 * Draws a flip by squeezing one scene horizontally about the window's centre while shrinking it.
 * The scenes change places at half progress, where the width is practically zero, so the swap is
 * not seen.
 */
#include "engine/transitions/TransitionZoomFlipX.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

TransitionZoomFlipX* TransitionZoomFlipX::create(float duration, Scene* scene) {
    return keepCreated(new (std::nothrow) TransitionZoomFlipX(),
                       [&](TransitionZoomFlipX& transition) { return transition.initWithDuration(duration, scene); });
}

float TransitionZoomFlipX::widthAt(float progress) {
    // A quarter turn out, a quarter turn in: the seen width is |cos|.
    return std::fabs(std::cos(std::clamp(progress, 0.0f, 1.0f) * 3.14159265f));
}

// Falls from 1 to 0.5 at the halfway point and returns to 1; at 0.25 it is about 0.65.
float TransitionZoomFlipX::zoomAt(float progress) {
    return 1.0f - 0.5f * std::sin(std::clamp(progress, 0.0f, 1.0f) * 3.14159265f);
}

void TransitionZoomFlipX::drawTransition(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    float progress = getProgress();
    Scene* shown = progress < 0.5f ? getOutScene() : getInScene();
    if (!shown) return;
    float zoom = zoomAt(progress);
    float width = widthAt(progress) * zoom;
    // Seen edge-on the picture has no visible width, so the nearly singular transform is never
    // passed on.
    if (width <= 0.001f) return;
    Size size = Director::getInstance()->getWinSize();
    float cx = size.width * 0.5f, cy = size.height * 0.5f;
    // Scale about the centre of the window.
    AffineTransform turn{width, 0, 0, zoom, cx - cx * width, cy - cy * zoom};
    shown->visit(renderer, transform.concat(turn), opacity);
}

} // namespace engine
