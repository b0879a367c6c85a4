#pragma once
// How the game's text stands out: a dark outline and a soft drop shadow, so
// white text reads over a white cloud, a white chicken or the sail as well as
// over the sky. A loss is told from a gain by its fill, not by its outline.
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
};
