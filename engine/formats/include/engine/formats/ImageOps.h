#pragma once
// Cutting, turning and pasting pictures, for the tools that pack atlases and
// the tests that take them apart again. Every call makes a new picture or
// writes inside the one given; none reads or writes past a picture's edge.
#include "engine/formats/Image.h"

namespace engine {

// The width x height part of src whose top left pixel is (x, y); an empty
// picture when that part does not lie wholly within src.
Image cropImage(const Image& src, int x, int y, int width, int height);
// src turned 90 degrees clockwise: a w x h picture becomes h x w, and its top
// left pixel becomes the top right one.
Image rotateClockwise(const Image& src);
// The inverse of rotateClockwise.
Image rotateCounterClockwise(const Image& src);
// Copies src into dst with its top left corner at (x, y), replacing what was
// there (no blending); what falls outside dst is left out.
void blit(const Image& src, Image& dst, int x, int y);

} // namespace engine
