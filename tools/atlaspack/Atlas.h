#pragma once
// An atlas: one texture and the named frames inside it, as the game's
// sprite-frame cache reads them.
#include "Trim.h"

#include "engine/formats/Image.h"
#include "engine/formats/PvrCcz.h"

#include <string>
#include <vector>

namespace atlaspack {

struct AtlasFrame {
    std::string name;
    // The trimmed picture in the texture (origin top left) with its upright
    // width and height; when rotated it occupies h x w texture pixels,
    // turned 90 degrees clockwise.
    IntRect frame;
    bool rotated = false;
    Offset offset;           // untrimmed centre to trimmed centre, y up
    IntRect sourceColorRect; // the trimmed part within the untrimmed picture
    int sourceWidth = 0, sourceHeight = 0;
};

struct Atlas {
    std::string name;
    engine::PvrFormat format = engine::PvrFormat::RGBA8888;
    engine::Image texture;
    std::vector<AtlasFrame> frames; // in the order they were given

    std::string plistFileName() const { return name + ".plist"; }
    std::string textureFileName() const { return name + ".pvr.ccz"; }
};

// The untrimmed, upright picture of a frame, cut back out of its texture.
engine::Image extractFrame(const engine::Image& texture, const AtlasFrame& frame);

} // namespace atlaspack
