/*
 * Undoes the packing of one frame: cuts out the stored rectangle, its sides swapped if rotated,
 * turns it upright and lays it on a blank picture of the source size.
 */
#include "Atlas.h"

#include "engine/formats/ImageOps.h"

namespace atlaspack {

engine::Image extractFrame(const engine::Image& texture, const AtlasFrame& f) {
    const IntRect stored = f.rotated ? IntRect{f.frame.x, f.frame.y, f.frame.h, f.frame.w} : f.frame;
    engine::Image trimmed = engine::cropImage(texture, stored.x, stored.y, stored.w, stored.h);
    if (f.rotated) trimmed = engine::rotateCounterClockwise(trimmed);
    engine::Image whole = engine::blankImage(f.sourceWidth, f.sourceHeight);
    engine::blit(trimmed, whole, f.sourceColorRect.x, f.sourceColorRect.y);
    return whole;
}

} // namespace atlaspack
