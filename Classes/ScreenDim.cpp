#include "ScreenDim.h"

#include "engine/core/Renderer.h"

#include "engine/base/Create.h"
#include <new>

ScreenDim* ScreenDim::create(const engine::Color4B& color) {
    return engine::keepCreated(new (std::nothrow) ScreenDim(), [&](ScreenDim& dim) {
        if (!dim.init()) return false;
        dim.color = color;
        return true;
    });
}

void ScreenDim::draw(engine::Renderer& renderer, const engine::AffineTransform& /*transform*/, std::uint8_t opacity) {
    // In window pixels, not the parent's space: the whole window, however
    // far the panel above it has slid.
    const engine::Size output = renderer.getOutputSize();
    engine::Color4B shade = color;
    shade.a = std::uint8_t(color.a * opacity / 255);
    if (shade.a == 0) return;
    renderer.fillRect(engine::Rect(0, 0, output.width, output.height), engine::AffineTransform{}, shade);
}
