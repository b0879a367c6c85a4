#pragma once
// The atlas description: an XML property list of format 2 (frames with
// "frame", "offset", "rotated", "sourceColorRect", "sourceSize"; metadata
// with "format", "textureFileName", "size"). Rects and points are written
// "{{x,y},{w,h}}" and "{x,y}" with the frame's upright size. Names are
// escaped as engine/formats/XmlText.h escapes them, and the description is
// read back with the engine's own property list reader.
#include "Atlas.h"

#include <string>

namespace atlaspack {

std::string writeAtlasPlist(const Atlas& atlas);

// Reads a description written by writeAtlasPlist back into frames (the
// texture is left empty). False with error set when it is malformed: not a
// property list, a value missing or of the wrong kind, a number that is not
// a whole pixel, a frame given twice or lying outside its texture.
struct AtlasDescription {
    std::string textureFileName;
    int width = 0, height = 0;
    std::vector<AtlasFrame> frames;
};
bool readAtlasPlist(const std::string& text, AtlasDescription& out, std::string& error);

} // namespace atlaspack
