#pragma once
// Trimming the fully transparent border of a frame, and what a sprite needs
// to put the trimmed picture back where it was.
#include "engine/formats/Image.h"

namespace atlaspack {

// A rectangle of whole pixels, origin top left.
struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const IntRect&) const = default;
};

// The smallest rect holding every pixel with alpha above 0, in picture
// coordinates (origin top left). A wholly transparent picture keeps one
// pixel at its centre so it still has a place in the atlas.
IntRect opaqueBounds(const engine::Image& picture);

// From the centre of the untrimmed picture to the centre of the trimmed
// part, y up (the sprite's convention, not the picture's). Half pixels
// happen when the trimmed and untrimmed sizes differ by an odd amount.
struct Offset {
    double x = 0, y = 0;
};
Offset trimOffset(int sourceWidth, int sourceHeight, const IntRect& trimmed);

// Gives fully transparent pixels next to visible ones the colour of their
// visible neighbours (alpha stays 0), so that linear filtering of a
// straight-alpha texture does not pull dark fringes in from transparent
// black. A few passes cover the reach of a bilinear sample.
void bleedColourIntoTransparent(engine::Image& picture, int passes = 2);

} // namespace atlaspack
