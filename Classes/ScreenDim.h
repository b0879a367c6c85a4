#pragma once
// A translucent layer over the whole window, wherever its parent sits: put
// under a panel that slides in, it dims the level behind the panel while the
// panel moves; put in a scrolling landscape after its sky, it greys that sky
// however far it scrolls. It fades with its parent's opacity like any child.
#include "engine/base/Types.h"
#include "engine/core/Node.h"

class ScreenDim : public engine::Node {
public:
    static ScreenDim* create(const engine::Color4B& color);
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, std::uint8_t opacity) override;

protected:
    ScreenDim() = default;

private:
    engine::Color4B color;
};
