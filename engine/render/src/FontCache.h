#pragma once
// Open TrueType fonts by file and size, and their glyph atlases, shared by
// every label. A font that cannot be found or opened is reported once.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class GlyphAtlas;

// Null when the font is missing or unreadable (logged once per file).
TTF_Font* openFont(const std::string& fontFile, int pixelSize);
// The glyphs of a font at a size, made on first use; null when the font is
// missing. A label keeps its own reference.
GlyphAtlas* glyphAtlas(const std::string& fontFile, int pixelSize);
// Closes every font (end of a run, tests). Atlases still held by labels keep
// the glyphs they have but can add no more.
void closeAllFonts();

} // namespace engine
