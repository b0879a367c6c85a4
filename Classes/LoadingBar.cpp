/*
 * Draws a progress bar as two filled rectangles, using the fraction last stored by setFraction()
 * and the node's content size at each draw.
 */
#include "LoadingBar.h"

#include "engine/base/Create.h"
#include "engine/core/Renderer.h"

#include <algorithm>
#include <new>

namespace {

// The barn's dark wood under the straw yellow the page's bar uses too.
const engine::Color4B TRACK(59, 42, 26, 230);
const engine::Color4B FILL(242, 193, 78, 255);
// Units between the track's edge and the fill.
constexpr float INSET = 4.0f;

engine::Color4B faded(engine::Color4B color, std::uint8_t opacity) {
    // The product is computed as int, so it doesn't wrap at 8 bits: alpha 230 at opacity 128 gives
    // 29440 / 255 = 115.
    color.a = std::uint8_t(color.a * opacity / 255);
    return color;
}

} // namespace

LoadingBar* LoadingBar::create(const engine::Size& size) {
    return engine::keepCreated(new (std::nothrow) LoadingBar(), [&](LoadingBar& bar) {
        if (!bar.init()) return false;
        bar.setContentSize(size);
        // Centred, so setPosition() places the bar's middle.
        bar.setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        return true;
    });
}

// Clamping here keeps the fill inside the track whatever the caller passes.
void LoadingBar::setFraction(float value) { fraction = std::clamp(value, 0.0f, 1.0f); }

void LoadingBar::draw(engine::Renderer& renderer, const engine::AffineTransform& transform, std::uint8_t opacity) {
    const engine::Size size = getContentSize();
    renderer.fillRect(engine::Rect(0, 0, size.width, size.height), transform, faded(TRACK, opacity));
    // A width of 600 leaves 592 inside the insets, so a fraction of 0.5 fills 296 units from x =
    // 4. A bar narrower than both insets gives 0 instead of a negative width.
    const float inner = std::max(0.0f, size.width - 2 * INSET);
    if (fraction > 0 && inner > 0)
        renderer.fillRect(engine::Rect(INSET, INSET, inner * fraction, std::max(0.0f, size.height - 2 * INSET)),
                          transform, faded(FILL, opacity));
}
