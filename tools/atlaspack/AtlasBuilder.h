#pragma once
// Turns a set of named pictures into an atlas: trim, pack, place with
// extruded edges.
#include "Atlas.h"

#include <string>
#include <vector>

namespace atlaspack {

struct SourceFrame {
    std::string name;
    engine::Image picture;
};

struct PackOptions {
    engine::PvrFormat format = engine::PvrFormat::RGBA8888;
    int maxSide = 4096;
    // Pixels between two frames. Each frame's edge pixels are repeated into
    // half of it, so a filtered sample at a frame's edge sees the frame's
    // own colours, never a neighbour's.
    int padding = 2;
    bool allowRotation = true;
};

// False with error naming the atlas (and the frame, where one is at fault)
// when the frames cannot be packed: duplicate names, an empty picture, a
// frame larger than the atlas may be, or more than fits in maxSide x maxSide.
bool buildAtlas(const std::string& atlasName, const std::vector<SourceFrame>& frames, const PackOptions& options,
                Atlas& out, std::string& error);

} // namespace atlaspack
