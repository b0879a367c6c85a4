#pragma once
// PNG files in and out (through SDL_image).
#include "Bitmap.h"

#include <string>

namespace atlaspack {

// False with error set ("cannot read X: why") when the file is missing or
// not a picture.
bool loadPng(const std::string& path, Bitmap& out, std::string& error);
bool savePng(const Bitmap& bitmap, const std::string& path, std::string& error);

} // namespace atlaspack
