#pragma once
// The packer's files on disk: an atlas as <name>.plist and <name>.pvr.ccz
// side by side, and the pictures it is made from. Errors name the file at
// fault.
#include "Atlas.h"

#include "engine/formats/Image.h"

#include <cstddef>
#include <string>

namespace atlaspack {

// Reads a picture file (PNG, or a texture the game reads).
bool loadPicture(const std::string& path, engine::Image& out, std::string& error);

// Writes a file all at once and flushed to the disk, so a failed or
// interrupted build never leaves half a texture that looks up to date. A file
// that already holds exactly the bytes is not touched, so its time stays and
// the build does not redo what depends on it.
bool writeOutput(const std::string& path, const void* data, std::size_t size, std::string& error);

bool saveAtlas(const Atlas& atlas, const std::string& directory, std::string& error);
// Reads a description and the texture it names (looked for beside it).
bool loadAtlas(const std::string& plistPath, Atlas& out, std::string& error);

} // namespace atlaspack
