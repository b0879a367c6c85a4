#include "TextStyle.h"

#include "engine/base/Types.h"
#include "engine/render/Label.h"

#include <algorithm>
#include <cmath>

namespace {

// A warm near-black, the ink of the farm's own outlines, rather than pure black.
const engine::Color4B OUTLINE(40, 24, 12, 255);
const engine::Color4B SHADOW(20, 12, 6, 110);
const engine::Color4B GAIN_FILL(255, 255, 255, 255);
const engine::Color4B LOSS_FILL(255, 112, 96, 255);

} // namespace

void TextStyle::outline(engine::Label* label, bool shadow) {
    if (!label) return;
    const int width = std::clamp(int(std::lround(label->getFontSize() / 20.0f)), 2, 5);
    label->enableOutline(OUTLINE, width);
    const float drop = float(width) * 0.5f + 1.0f;
    if (shadow) label->enableShadow(SHADOW, engine::Vec2(drop, -drop));
}

void TextStyle::score(engine::Label* label, bool negative) {
    if (!label) return;
    outline(label, true);
    label->setTextColor(negative ? LOSS_FILL : GAIN_FILL);
}
