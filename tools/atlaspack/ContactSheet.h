#pragma once
// A contact sheet: every frame of every atlas, cut back out of its texture
// the way the game will see it, shown on a checkerboard with its name and
// size under it, atlas by atlas.
#include "Atlas.h"

#include <string>
#include <vector>

namespace atlaspack {

struct ContactSheetStyle {
    int columns = 8;
    int cellWidth = 200; // thumbnail box; larger frames are scaled down
    int cellHeight = 150;
    int nameSize = 15; // font sizes in pixels
    int detailSize = 12;
};

// A picture the game loads as a file of its own (the splash).
struct PlainPicture {
    std::string name;
    engine::Image picture;
};

// False with error set when the font cannot be opened.
bool renderContactSheet(const std::vector<Atlas>& atlases, const std::vector<PlainPicture>& pictures,
                        const std::string& fontPath, const ContactSheetStyle& style, engine::Image& out,
                        std::string& error);

} // namespace atlaspack
