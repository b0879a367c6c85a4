#pragma once
// Every glyph of one font at one pixel size, rendered once (white, blended)
// into one texture. A label that changes its text every second then only
// looks glyphs up and draws one quad per glyph: no new picture, no heap.
//
// A glyph is rendered the first time a text needs it, and the texture is
// made again before it is next drawn, once for all glyphs added since. So
// the atlas holds only what is shown (a whole alphabet at a hundred pixels
// is megabytes); prepare() renders a set ahead, such as a clock's digits.
// The atlas keeps only the glyphs' coverage, a byte a texel, to remake its
// texture from.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/formats/Image.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Texture;

class GlyphAtlas : public Ref {
public:
    struct Glyph {
        // The ink in the atlas (origin top left); w == 0 for a glyph without ink.
        int x = 0, y = 0, w = 0, h = 0;
        // Where the ink starts, from the pen position on the line's top edge.
        int inkLeft = 0, inkTop = 0;
        // The glyph's box from the pen (it widens a line like the ink does).
        int minX = 0, maxX = 0;
        int advance = 0;
    };

    // Kerning comes in 64ths of a pixel: the font engine adds up fractions
    // of pixels along a line and places each glyph at the whole pixel below.
    static constexpr int KERNING_UNIT = 64;
    static int wholePixelsBelow(int units) {
        return units >= 0 ? units / KERNING_UNIT : -((-units + KERNING_UNIT - 1) / KERNING_UNIT);
    }

    // The fonts stay open for the atlas' life (or until fontClosed()).
    // fineFont is the same font at KERNING_UNIT times the size, to read the
    // fractions of kerning from (null: whole pixels only). Null when the font
    // is null. Autoreleased, as every create() is.
    static GlyphAtlas* create(TTF_Font* font, TTF_Font* fineFont, const std::string& sourceName);
    ~GlyphAtlas() override;

    // The glyph of a code point, rendered the first time it is met.
    const Glyph& glyph(char32_t codePoint);
    // The glyph's ink grown by width pixels all round (a round pen), made the
    // first time it is asked from the glyph's own coverage and kept in the
    // same texture: an outline, or the shadow of outlined text, is then one
    // quad a glyph. Its ink starts width pixels left of and above the glyph's.
    static constexpr int MAX_OUTLINE = 8;
    const Glyph& outlined(char32_t codePoint, int width);
    // Makes the outlined glyphs of a UTF-8 text now (see prepare).
    void prepareOutlined(const std::string& text, int width);
    // Renders the glyphs of a UTF-8 text now, if they are not yet, and asks
    // the kerning of every pair of characters prepared so far.
    void prepare(const std::string& text);
    // The code point at text[i], moving i past it. A broken sequence stands
    // for one replacement character per byte, as the font engine shows it.
    static char32_t nextCodePoint(const std::string& text, std::size_t& i);
    // The kerning between two code points, in KERNING_UNITs. ASCII pairs
    // are asked of the font the first time and kept in a table; any other
    // pair is measured the first time and remembered.
    int kerning(char32_t previous, char32_t next);

    // The texture with every glyph rendered so far: made again here when
    // glyphs were added since. A glyph's place in it never changes.
    Texture* getTexture();
    int getLineSkip() const { return lineSkip_; }
    int getFontHeight() const { return fontHeight_; }

    // The font is going away: the glyphs already rendered stay usable, new
    // code points get an empty glyph.
    void fontClosed() { font_ = fineFont_ = nullptr; }

private:
    GlyphAtlas() = default;
    // Renders a glyph into a picture of its own (no packing yet).
    bool renderGlyph(char32_t codePoint, Glyph& glyph, Image& ink);
    // Finds room for w x h on the shelves, growing the picture if needed.
    void place(Glyph& glyph, const Image& ink);
    void add(char32_t codePoint, Glyph& glyph);
    void addOutlined(const Glyph& base, int width, Glyph& outlined);
    void rebuildTexture();
    void growCoverage(int width, int height);
    int askKerning(char32_t previous, char32_t next);
    int measuredKerning(char32_t previous, char32_t next);
    bool isAscii(char32_t codePoint) const { return codePoint >= FIRST_ASCII && codePoint <= LAST_ASCII; }

    static constexpr char32_t FIRST_ASCII = 0x20;
    static constexpr char32_t LAST_ASCII = 0x7e;
    static constexpr int ASCII_COUNT = int(LAST_ASCII - FIRST_ASCII + 1);

    TTF_Font* font_ = nullptr;
    TTF_Font* fineFont_ = nullptr;
    std::string sourceName_;
    int lineSkip_ = 1;
    int fontHeight_ = 1;
    bool kerns_ = true;

    Glyph ascii_[ASCII_COUNT];
    bool asciiMade_[ASCII_COUNT] = {};
    static constexpr std::int32_t NOT_ASKED = INT32_MIN;
    std::vector<std::int32_t> asciiKerning_; // ASCII_COUNT * ASCII_COUNT, NOT_ASKED until asked
    bool asciiPrepared_[ASCII_COUNT] = {};
    std::unordered_map<char32_t, Glyph> others_;
    std::unordered_map<std::uint64_t, Glyph> outlined_; // by code point and width
    std::unordered_map<std::uint64_t, int> otherKerning_;

    // The packed glyphs' coverage (kept: the texture may let its pixels go
    // after upload, and is made again from this when glyphs are added).
    std::vector<std::uint8_t> coverage_;
    int width_ = 0, height_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool stale_ = false; // glyphs added since the texture was made
    RefPtr<Texture> texture_;
};

} // namespace engine
