#pragma once
// How the game's text stands out: a dark outline and a soft drop shadow, so
// white text reads over a white cloud, a white chicken or the sail as well as
// over the sky. A loss is told from a gain by its fill, not by its outline.
// Text written on a panel's paper is dark ink instead, and the clock's fill
// warns when the time runs out.
#include "engine/base/Types.h"

namespace engine {
class Label;
}

class TextStyle {
public:
    // The outline every text over the level wears, about a twentieth of the
    // font size wide. Text that comes and goes (the banner, a hint) also
    // casts a shadow; the clock and the score, always on screen over a
    // scrolling sky, keep to the outline, which is half the drawing.
    static void outline(engine::Label* label, bool shadow = false);
    // A floating score: outlined and shadowed, with a red-tinted fill for a loss ("-50").
    static void score(engine::Label* label, bool negative);
    // A line written on a panel's cream board: a deep barn red, not a
    // glaring pure red, with a cream halo that keeps it whole where it runs
    // over a picture on the board.
    static void onBoard(engine::Label* label);
    // The clock in a level's last ten seconds: the fill turns warning red,
    // so the time running out is seen as well as heard; back to the usual
    // white when added seconds lift the clock above ten again.
    static void clock(engine::Label* label, bool runningOut);

    static const engine::Color4B BOARD_INK;
    static const engine::Color4B CLOCK_RUNNING_OUT;
};
