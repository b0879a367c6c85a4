#pragma once
// Pictures and property lists read from the game's files (found through
// FileUtils). The formats themselves are in engine/formats.
#include "engine/formats/Image.h"
#include "engine/formats/Plist.h"
#include <string>

namespace engine {

// Reads and decodes a picture file. On failure logs one line naming the file
// and the fault, and returns false.
bool loadImageFile(const std::string& filename, Image& out);

// Reads a property list file. On failure logs one line naming the file and
// the fault, and returns false.
bool loadPlistFile(const std::string& filename, PlistValue& out);

} // namespace engine
