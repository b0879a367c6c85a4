#include "Atlas.h"

namespace atlaspack {

Bitmap extractFrame(const Bitmap& texture, const AtlasFrame& f) {
    const IntRect stored = f.rotated ? IntRect{f.frame.x, f.frame.y, f.frame.h, f.frame.w} : f.frame;
    Bitmap trimmed = crop(texture, stored);
    if (f.rotated) trimmed = rotateCounterClockwise(trimmed);
    Bitmap whole(f.sourceWidth, f.sourceHeight);
    blit(trimmed, whole, f.sourceColorRect.x, f.sourceColorRect.y);
    return whole;
}

} // namespace atlaspack
