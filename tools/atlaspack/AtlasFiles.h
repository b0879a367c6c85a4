#pragma once
// An atlas on disk: <name>.plist and <name>.pvr.ccz side by side.
#include "Atlas.h"

#include <string>

namespace atlaspack {

bool saveAtlas(const Atlas& atlas, const std::string& directory, std::string& error);
// Reads a description and the texture it names (looked for beside it).
// Errors name the file at fault.
bool loadAtlas(const std::string& plistPath, Atlas& out, std::string& error);

} // namespace atlaspack
