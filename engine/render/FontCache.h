#pragma once
// Open TrueType fonts by file and size, shared by every label. A font that
// cannot be found or opened is reported once.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Null when the font is missing or unreadable (logged once per file).
TTF_Font* openFont(const std::string& fontFile, int pixelSize);
// Closes every font (end of a run, tests).
void closeAllFonts();

} // namespace engine
