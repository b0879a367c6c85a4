#include "engine/render/GlyphAtlas.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/resources/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// Transparent texels between glyphs, so that a scaled quad sampling at its
// edge never picks up a neighbour.
constexpr int PADDING = 1;
// Rows added at a time when a glyph needs room.
constexpr int GROWTH_ROWS = 32;

int nextPowerOfTwo(int value) {
    int result = 1;
    while (result < value && result < (1 << 14)) result <<= 1;
    return result;
}

// Copies the inked part of a rendered glyph; false when it has no ink.
bool cropInk(const SDL_Surface& rgba, Image& ink, int& left, int& top) {
    int x0 = rgba.w, y0 = rgba.h, x1 = -1, y1 = -1;
    for (int y = 0; y < rgba.h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba.pixels) + std::size_t(y) * rgba.pitch;
        for (int x = 0; x < rgba.w; ++x)
            if (row[x * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) return false;
    ink.width = x1 - x0 + 1;
    ink.height = y1 - y0 + 1;
    ink.pixels.resize(std::size_t(ink.width) * ink.height * 4);
    for (int y = 0; y < ink.height; ++y)
        std::memcpy(ink.pixelAt(0, y),
                    static_cast<const std::uint8_t*>(rgba.pixels) + std::size_t(y0 + y) * rgba.pitch + x0 * 4,
                    std::size_t(ink.width) * 4);
    left = x0;
    top = y0;
    return true;
}

constexpr char32_t REPLACEMENT = 0xFFFD;

std::uint64_t pairKey(char32_t previous, char32_t next) { return (std::uint64_t(previous) << 32) | next; }

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

char32_t GlyphAtlas::nextCodePoint(const std::string& text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (extra < 0 || lead >= 0xF5) return REPLACEMENT;
    char32_t value = lead & (0x3F >> extra);
    std::size_t at = i;
    for (int k = 0; k < extra; ++k, ++at) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return REPLACEMENT;
        value = (value << 6) | (static_cast<unsigned char>(text[at]) & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < smallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return REPLACEMENT;
    i = at;
    return value;
}

GlyphAtlas* GlyphAtlas::create(TTF_Font* font, TTF_Font* fineFont, const std::string& sourceName) {
    if (!font) return nullptr;
    return keepCreated(new (std::nothrow) GlyphAtlas(), [&](GlyphAtlas& made) {
        GlyphAtlas* atlas = &made;
        atlas->font_ = font;
        atlas->fineFont_ = fineFont;
        atlas->sourceName_ = sourceName;
        atlas->lineSkip_ = std::max(1, TTF_FontLineSkip(font));
        atlas->fontHeight_ = std::max(1, TTF_FontHeight(font));

        // Wide enough for a line of a dozen glyphs; it grows downwards as needed.
        atlas->growCoverage(std::clamp(nextPowerOfTwo(atlas->fontHeight_ * 12), 64, 4096), 0);
        atlas->shelfX_ = PADDING;
        atlas->shelfY_ = PADDING;

        // ASCII pairs are asked when first met, or when prepared: asking all
        // 9,025 costs some 25 ms a font size, for the few a game's texts use.
        atlas->kerns_ = TTF_GetFontKerning(font) != 0;
        atlas->asciiKerning_.assign(std::size_t(ASCII_COUNT) * ASCII_COUNT, NOT_ASKED);
        return true;
    });
}

void GlyphAtlas::growCoverage(int width, int height) {
    std::vector<std::uint8_t> grown(std::size_t(width) * std::size_t(height), 0);
    for (int y = 0; y < std::min(height, height_); ++y)
        std::memcpy(grown.data() + std::size_t(y) * width, coverage_.data() + std::size_t(y) * width_,
                    std::size_t(std::min(width, width_)));
    coverage_.swap(grown);
    width_ = width;
    height_ = height;
}

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::renderGlyph(char32_t codePoint, Glyph& glyph, Image& ink) {
    glyph = Glyph();
    ink = Image();
    if (!font_) return false;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, Uint32(codePoint), &minX, &maxX, &minY, &maxY, &advance) != 0) {
        Log::print("%s: no glyph for U+%04X (%s)", sourceName_.c_str(), unsigned(codePoint), TTF_GetError());
        return false;
    }
    glyph.minX = minX;
    glyph.maxX = maxX;
    glyph.advance = advance;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, Uint32(codePoint), white);
    if (!rendered) return true; // nothing to draw (a zero-width glyph), still advances the pen
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        Log::print("%s: cannot draw the glyph U+%04X (%s)", sourceName_.c_str(), unsigned(codePoint), SDL_GetError());
        return true;
    }
    // A glyph reaching left of its pen is drawn shifted right by that much,
    // as it would be at the start of a line.
    int penX = std::max(0, -minX);
    int left = 0, top = 0;
    if (cropInk(*rgba, ink, left, top)) {
        glyph.inkLeft = left - penX;
        glyph.inkTop = top;
        glyph.w = ink.width;
        glyph.h = ink.height;
    }
    SDL_FreeSurface(rgba);
    return true;
}

void GlyphAtlas::place(Glyph& glyph, const Image& ink) {
    if (ink.empty()) return;
    if (ink.width + 2 * PADDING > width_) growCoverage(ink.width + 2 * PADDING, height_);
    if (shelfX_ + ink.width + PADDING > width_) {
        shelfY_ += shelfHeight_ + PADDING;
        shelfX_ = PADDING;
        shelfHeight_ = 0;
    }
    const int bottom = shelfY_ + ink.height + PADDING;
    if (bottom > height_) growCoverage(width_, bottom + GROWTH_ROWS);
    // Rendered white: the ink is all in the alpha.
    for (int y = 0; y < ink.height; ++y) {
        const std::uint8_t* in = ink.pixelAt(0, y);
        std::uint8_t* out = coverage_.data() + std::size_t(shelfY_ + y) * width_ + shelfX_;
        for (int x = 0; x < ink.width; ++x) out[x] = in[x * 4 + 3];
    }
    glyph.x = shelfX_;
    glyph.y = shelfY_;
    shelfX_ += ink.width + PADDING;
    shelfHeight_ = std::max(shelfHeight_, ink.height);
}

void GlyphAtlas::add(char32_t codePoint, Glyph& glyph) {
    Image ink;
    renderGlyph(codePoint, glyph, ink);
    if (ink.empty()) return;
    place(glyph, ink);
    stale_ = true;
}

const GlyphAtlas::Glyph& GlyphAtlas::outlined(char32_t codePoint, int width) {
    width = std::clamp(width, 1, MAX_OUTLINE);
    const std::uint64_t key = (std::uint64_t(codePoint) << 8) | std::uint64_t(width);
    auto found = outlined_.find(key);
    if (found != outlined_.end()) return found->second;
    const Glyph base = glyph(codePoint); // a copy: adding may move the table it lives in
    Glyph& made = outlined_[key];
    addOutlined(base, width, made);
    return made;
}

void GlyphAtlas::prepareOutlined(const std::string& text, int width) {
    for (std::size_t i = 0; i < text.size();) outlined(nextCodePoint(text, i), width);
}

void GlyphAtlas::addOutlined(const Glyph& base, int width, Glyph& made) {
    made = base;
    if (base.w == 0) return;
    // Each texel takes the strongest ink within a disc of the width round it,
    // softened over its last half pixel so the ring's edge is smooth.
    Image ink;
    ink.width = base.w + 2 * width;
    ink.height = base.h + 2 * width;
    ink.pixels.assign(std::size_t(ink.width) * ink.height * 4, 255);
    const float reach = float(width) + 0.5f;
    const int side = 2 * width + 1;
    std::vector<float> weight(std::size_t(side) * side);
    for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx)
            weight[std::size_t(dy + width) * side + (dx + width)] =
                std::clamp(reach - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
    // Tap by tap over whole rows, so the inner loop runs straight along a row
    // of coverage (and vectorises): the first label drawn with an outline
    // waits on this for every glyph it shows.
    std::vector<float> strongest(std::size_t(ink.width) * ink.height, 0.0f);
    for (int y = 0; y < ink.height; ++y) {
        float* out = strongest.data() + std::size_t(y) * ink.width;
        const int dyFrom = std::max(-width, width - y), dyTo = std::min(width, base.h - 1 - y + width);
        for (int dy = dyFrom; dy <= dyTo; ++dy) {
            const std::uint8_t* row = coverage_.data() + std::size_t(base.y + y - width + dy) * width_ + base.x;
            for (int dx = -width; dx <= width; ++dx) {
                const float w = weight[std::size_t(dy + width) * side + (dx + width)];
                if (w <= 0.0f) continue;
                // The texels x whose tap lands inside the glyph: 0 <= x + shift < base.w.
                const int shift = dx - width;
                for (int x = -shift; x < base.w - shift; ++x) out[x] = std::max(out[x], row[x + shift] * w);
            }
        }
    }
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            ink.pixelAt(x, y)[3] = std::uint8_t(std::lround(strongest[std::size_t(y) * ink.width + x]));
    made.w = ink.width;
    made.h = ink.height;
    made.inkLeft = base.inkLeft - width;
    made.inkTop = base.inkTop - width;
    place(made, ink);
    stale_ = true;
}

void GlyphAtlas::rebuildTexture() {
    Image image;
    image.width = width_;
    image.height = std::max(height_, 1);
    image.pixels.assign(std::size_t(image.width) * image.height * 4, 255);
    for (std::size_t i = 0; i < coverage_.size(); ++i) image.pixels[i * 4 + 3] = coverage_[i];
    if (coverage_.empty()) std::fill(image.pixels.begin(), image.pixels.end(), 0);
    texture_ = Texture::createWithImage(std::move(image));
    if (texture_) texture_->setSourceName(sourceName_);
    else
        Log::print("%s: cannot make the glyph texture", sourceName_.c_str());
    stale_ = false;
}

Texture* GlyphAtlas::getTexture() {
    if (stale_ || !texture_) rebuildTexture();
    return texture_.get();
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t codePoint) {
    if (isAscii(codePoint)) {
        const std::size_t i = codePoint - FIRST_ASCII;
        if (!asciiMade_[i]) {
            asciiMade_[i] = true;
            add(codePoint, ascii_[i]);
        }
        return ascii_[i];
    }
    auto found = others_.find(codePoint);
    if (found != others_.end()) return found->second;
    Glyph& added = others_[codePoint];
    add(codePoint, added);
    return added;
}

void GlyphAtlas::prepare(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        glyph(c);
        if (isAscii(c)) asciiPrepared_[c - FIRST_ASCII] = true;
    }
    // Every pair of prepared characters is asked now: asking later, while a
    // level runs, can make the font engine load a glyph again, which allocates.
    for (int a = 0; a < ASCII_COUNT; ++a)
        for (int b = 0; b < ASCII_COUNT && asciiPrepared_[a]; ++b)
            if (asciiPrepared_[b]) kerning(FIRST_ASCII + char32_t(a), FIRST_ASCII + char32_t(b));
}

int GlyphAtlas::kerning(char32_t previous, char32_t next) {
    if (!kerns_) return 0;
    if (isAscii(previous) && isAscii(next)) {
        std::int32_t& known = asciiKerning_[std::size_t(previous - FIRST_ASCII) * ASCII_COUNT + (next - FIRST_ASCII)];
        if (known == NOT_ASKED) known = font_ ? askKerning(previous, next) : 0;
        return known;
    }
    std::uint64_t key = pairKey(previous, next);
    auto found = otherKerning_.find(key);
    if (found != otherKerning_.end()) return found->second;
    if (!font_) return 0;
    int value = measuredKerning(previous, next);
    otherKerning_[key] = value;
    return value;
}

int GlyphAtlas::askKerning(char32_t previous, char32_t next) {
    if (fineFont_) return TTF_GetFontKerningSizeGlyphs32(fineFont_, Uint32(previous), Uint32(next));
    return TTF_GetFontKerningSizeGlyphs32(font_, Uint32(previous), Uint32(next)) * KERNING_UNIT;
}

int GlyphAtlas::measuredKerning(char32_t previous, char32_t next) {
    // The font's kerning table often leaves accented letters out and the
    // shaper kerns them from other tables; what the font engine makes of the
    // pair is read back from the width it gives the two of them.
    const int asked = askKerning(previous, next);
    const Glyph& a = glyph(previous);
    const Glyph& b = glyph(next);
    std::string pair;
    appendUtf8(pair, previous);
    appendUtf8(pair, next);
    int measured = 0, ignored = 0;
    if (TTF_SizeUTF8(font_, pair.c_str(), &measured, &ignored) != 0) return asked;
    auto widthWith = [&](int kerning) {
        int pen = a.advance + kerning;
        int left = std::min({0, a.minX, pen + b.minX});
        int right = std::max({a.maxX, a.advance, pen + b.maxX, pen + b.advance});
        return right - left;
    };
    const int whole = wholePixelsBelow(asked);
    if (widthWith(whole) == measured) return asked;
    // The whole pixel nearest the asked value that gives the measured width.
    for (int distance = 1; distance <= fontHeight_; ++distance) {
        if (widthWith(whole - distance) == measured) return (whole - distance) * KERNING_UNIT;
        if (widthWith(whole + distance) == measured) return (whole + distance) * KERNING_UNIT;
    }
    return asked;
}

} // namespace engine
