#pragma once
// How the game's text stands out: a dark outline and a soft drop shadow, so
// white text reads over a white cloud, a white chicken or the sail as well as
// over the sky. A loss is told from a gain by its fill, not by its outline.
namespace engine {
class Label;
}

class TextStyle {
public:
    // The outline and shadow every text over the level wears; the outline
    // widens with the font size, about a twentieth of it.
    static void outline(engine::Label* label);
    // A floating score: outlined, with a red-tinted fill for a loss ("-50").
    static void score(engine::Label* label, bool negative);
};
