#pragma once
// Fade through a colour (black by default): the outgoing scene darkens to
// the colour during the first half, the incoming scene comes out of it
// during the second.
#include "engine/core/TransitionScene.h"

namespace engine {

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    void drawTransition(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) override;

    // How much of the colour covers the picture at a progress (0 to 1).
    static float coverAt(float progress);

protected:
    TransitionFade() = default;

private:
    Color3B color_ = Color3B::BLACK;
};

} // namespace engine
