#include "TextStyle.h"

#include "engine/base/Types.h"
#include "engine/render/Label.h"

#include <algorithm>
#include <cmath>

namespace {

// A warm near-black, the ink of the farm's own outlines, rather than pure black.
const engine::Color4B kOutline(40, 24, 12, 255);
const engine::Color4B kShadow(20, 12, 6, 110);
const engine::Color4B kGainFill(255, 255, 255, 255);
const engine::Color4B kLossFill(255, 112, 96, 255);
// The board's own cream, a shade lighter: invisible on the board, a clean edge over a picture.
const engine::Color4B kBoardHalo(255, 250, 232, 255);
constexpr int BOARD_HALO_WIDTH = 5;

} // namespace

// The barn's red, deepened: a contrast of about 6:1 against the cream board,
// where pure red gives 3.4:1 and seems to vibrate at its edges.
const engine::Color4B TextStyle::BOARD_INK(168, 28, 22, 255);
// Hot, but still a light fill inside the dark outline, so it reads over the sky.
const engine::Color4B TextStyle::CLOCK_RUNNING_OUT(255, 86, 60, 255);

void TextStyle::outline(engine::Label* label, bool shadow) {
    if (!label) return;
    // Font size 60 gives 3; size 24 gives 1.2, raised to 2; size 140 gives 7, cut to 5.
    const int width = std::clamp(int(std::lround(label->getFontSize() / 20.0f)), 2, 5);
    label->enableOutline(kOutline, width);
    // A width of 2 drops the shadow by 2, a width of 5 by 3.5.
    const float drop = float(width) * 0.5f + 1.0f;
    if (shadow) label->enableShadow(kShadow, engine::Vec2(drop, -drop));
}

void TextStyle::score(engine::Label* label, bool negative) {
    if (!label) return;
    outline(label, true);
    label->setTextColor(negative ? kLossFill : kGainFill);
}

void TextStyle::onBoard(engine::Label* label) {
    if (!label) return;
    label->setTextColor(BOARD_INK);
    label->enableOutline(kBoardHalo, BOARD_HALO_WIDTH);
}

void TextStyle::clock(engine::Label* label, bool runningOut) {
    if (!label) return;
    label->setTextColor(runningOut ? CLOCK_RUNNING_OUT : kGainFill);
}
