#pragma once
// Pictures and property lists read from the game's files (found through
// FileUtils). The formats themselves are in engine/formats.
#include "engine/formats/Image.h"
#include "engine/formats/Plist.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Reads a file and hands its bytes to parse, which fills error when they are
// not what it reads. On failure logs one line naming the file and the fault
// (missing, too big, or what parse said), and returns false.
using ResourceParser = std::function<bool(const std::vector<std::uint8_t>& bytes, std::string& error)>;
bool loadResourceFile(const std::string& filename, const ResourceParser& parse);

// Reads and decodes a picture file. On failure logs one line naming the file
// and the fault, and returns false.
bool loadImageFile(const std::string& filename, Image& out);

// Reads a property list file. On failure logs one line naming the file and
// the fault, and returns false.
bool loadPlistFile(const std::string& filename, PlistValue& out);

} // namespace engine
