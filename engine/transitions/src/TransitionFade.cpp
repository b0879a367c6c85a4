/*
 * Draws a fade by showing one scene at a time under a full-window rectangle of the chosen colour.
 * The rectangle's alpha rises to full at the halfway point, which hides the switch from the
 * outgoing to the incoming scene.
 */
#include "engine/transitions/TransitionFade.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

#include <algorithm>

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return keepCreated(new (std::nothrow) TransitionFade(), [&](TransitionFade& transition) {
        if (!transition.initWithDuration(duration, scene)) return false;
        transition.color_ = color;
        return true;
    });
}

// A triangle over progress: 0.25 gives 0.5, 0.5 gives 1, and 0.75 gives 0.5 again.
float TransitionFade::coverAt(float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    return progress < 0.5f ? progress * 2.0f : (1.0f - progress) * 2.0f;
}

void TransitionFade::drawTransition(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    float progress = getProgress();
    Scene* shown = progress < 0.5f ? getOutScene() : getInScene();
    if (shown) shown->visit(renderer, transform, opacity);
    Size size = Director::getInstance()->getWinSize();
    // Adding 0.5 rounds to nearest instead of truncating: a cover of 0.5 becomes 128.
    auto alpha = std::uint8_t(std::clamp(coverAt(progress), 0.0f, 1.0f) * 255.0f + 0.5f);
    renderer.fillRect(Rect(0, 0, size.width, size.height), transform, Color4B(color_.r, color_.g, color_.b, alpha));
}

} // namespace engine
