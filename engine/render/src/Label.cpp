/*
 * Lays out text as glyphs from a font atlas and draws them as textured quads, with an optional
 * outline and shadow. The setters here that change the shape of the text run updateLayout, which
 * rebuilds glyphs_, lines_ and textSize_ together. draw only reads that result: it places the text
 * block inside the content size and sends the glyphs in up to three passes. Colours and the shadow
 * are read at draw time and need no new layout. Layout counts whole pixels downward from the top
 * of the text, and drawGlyphs turns that into the node's upward y.
 */
#include "engine/render/Label.h"

#include "engine/base/Create.h"
#include "engine/base/JsonWriter.h"
#include "FontCache.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/core/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Label::Label() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Room for a clock, a score or a report line, so that changing them
    // never grows the buffers.
    glyphs_.reserve(24);
    lines_.reserve(2);
}
Label::~Label() = default;

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return keepCreated(new (std::nothrow) Label(), [&](Label& label) {
        return label.initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    });
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateLayout();
    // A missing font leaves an empty label rather than no label: the game
    // goes on without its text.
    return true;
}

void Label::setString(const std::string& text) {
    // A score set again to the same text every frame costs one comparison and keeps the layout.
    if (text == text_) return;
    text_ = text;
    updateLayout();
}

// Call this after the font size and the outline are set: it readies the characters only in the
// current atlas and only for the current outline width.
void Label::prepareGlyphs(const std::string& characters) {
    if (!atlas_) return;
    atlas_->prepare(characters);
    if (outlineWidth_ > 0) atlas_->prepareOutlined(characters, outlineWidth_);
}

void Label::enableOutline(const Color4B& color, int width) {
    // Stored ahead of the early return, so that a new colour at the same width still shows at the
    // next draw.
    outlineColor_ = color;
    // A negative width becomes 0, which turns the outline off.
    width = std::clamp(width, 0, MAX_OUTLINE_WIDTH);
    if (width == outlineWidth_) return;
    outlineWidth_ = width;
    // Each placed glyph holds the atlas place of its ring for one width, so another width needs a
    // new layout.
    updateLayout();
}

void Label::enableShadow(const Color4B& color, const Vec2& offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::disableEffects() {
    shadow_ = false;
    // The shadow is no part of the layout, so dropping it alone costs nothing more.
    if (outlineWidth_ == 0) return;
    outlineWidth_ = 0;
    updateLayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlignment_ && v == vAlignment_) return;
    hAlignment_ = h;
    vAlignment_ = v;
    updateLayout();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    updateLayout();
}

// Appends the glyphs of the bytes from begin up to end to glyphs_ and returns the line's width, 0
// for an empty line. top is how far the line lies below the top of the text. atlas_ must not be
// null, and the range must hold no newline.
int Label::layOutLine(std::size_t begin, std::size_t end, int top) {
    // The line's box starts at the leftmost of the pen and any glyph's box,
    // and ends at the rightmost of either, as the font engine sizes a line.
    // Kerning adds up in fractions of a pixel; each glyph sits on the whole
    // pixel below its exact place.
    const std::size_t first = glyphs_.size();
    int exact = 0, left = 0, right = 0;
    char32_t previous = 0;
    // nextCodePoint moves i on, since one character may take several bytes.
    for (std::size_t i = begin; i < end;) {
        char32_t codePoint = GlyphAtlas::nextCodePoint(text_, i);
        const GlyphAtlas::Glyph& glyph = atlas_->glyph(codePoint);
        if (previous) exact += atlas_->kerning(previous, codePoint);
        const int pen = GlyphAtlas::wholePixelsBelow(exact);
        left = std::min(left, pen + glyph.minX);
        right = std::max(right, pen + glyph.maxX);
        // A glyph without a picture is not placed but still moves the pen, so glyphs_ may hold
        // fewer entries than the text has characters.
        if (glyph.w > 0) {
            PlacedGlyph placed{glyph.x, glyph.y, glyph.w, glyph.h, pen + glyph.inkLeft, top + glyph.inkTop};
            if (outlineWidth_ > 0) {
                const GlyphAtlas::Glyph& ring = atlas_->outlined(codePoint, outlineWidth_);
                placed.outlineX = ring.x;
                placed.outlineY = ring.y;
                placed.outlineWidth = ring.w;
                placed.outlineHeight = ring.h;
            }
            glyphs_.push_back(placed);
        }
        // The advance counts as well as the box, so a space at the end widens the line.
        right = std::max(right, pen + glyph.advance);
        // Advances are whole pixels and are scaled up to the kerning's finer unit before they are
        // added. After an advance of 10 and a kerning of minus half a pixel, the pen stands at 9.
        exact += glyph.advance * GlyphAtlas::KERNING_UNIT;
        previous = codePoint;
    }
    // Moves the line so that its leftmost edge is at 0. If the first glyph reaches to -2, every
    // glyph moves right by 2 and the width is 2 larger.
    for (std::size_t g = first; g < glyphs_.size(); ++g) glyphs_[g].x -= left;
    return right - left;
}

void Label::updateLayout() {
    glyphs_.clear();
    lines_.clear();
    textSize_ = Size::ZERO;
    // The atlas needs a whole size of at least 1: 20.4 gives 20, and 0.3 gives 1.
    int pixelSize = std::max(1, int(std::lround(fontSize_)));
    // The atlas is looked up only when the size changes: the lookup copies
    // the font's name into a key.
    if (!atlas_ || pixelSize != atlasPixelSize_) {
        // A failed lookup leaves atlas_ null, so the next layout tries again even at the same
        // size.
        atlas_ = glyphAtlas(fontFile_, pixelSize);
        atlasPixelSize_ = pixelSize;
    }
    fontOk_ = atlas_ != nullptr;
    if (atlas_ && !text_.empty()) {
        const int lineSkip = atlas_->getLineSkip();
        int width = 0;
        std::size_t start = 0;
        // A newline at the very end still opens a last, empty line, so "a\n" is two lines high.
        while (true) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string::npos) end = text_.size();
            std::size_t firstGlyph = glyphs_.size();
            int lineWidth = layOutLine(start, end, int(lines_.size()) * lineSkip);
            lines_.push_back(Line{firstGlyph, lineWidth});
            width = std::max(width, lineWidth);
            if (end == text_.size()) break;
            start = end + 1;
        }
        // Needs a second pass, because the widest line is known only after the first. In a width
        // of 100, a line of 60 moves by 20 when centred and by 40 when set right.
        for (std::size_t l = 0; l < lines_.size(); ++l) {
            const Line& line = lines_[l];
            int x = hAlignment_ == TextHAlignment::LEFT     ? 0
                    : hAlignment_ == TextHAlignment::CENTER ? (width - line.width) / 2
                                                            : width - line.width;
            std::size_t last = l + 1 < lines_.size() ? lines_[l + 1].firstGlyph : glyphs_.size();
            for (std::size_t g = line.firstGlyph; g < last; ++g) glyphs_[g].x += x;
        }
        // The last line counts with the font's height instead of the skip: three lines with a skip
        // of 30 and a height of 26 make 86.
        int height = lineSkip * int(lines_.size() - 1) + atlas_->getFontHeight();
        textSize_ = Size(float(width), float(height));
        ++renderCount_;
    }
    // A side of 0 or less follows the text. A box of 200 by 0 around text of 120 by 30 gives 200
    // by 30; the text is neither wrapped nor shrunk to fit.
    bool boxed = dimensions_.width > 0 || dimensions_.height > 0;
    Size content = textSize_;
    if (boxed) {
        if (dimensions_.width > 0) content.width = dimensions_.width;
        if (dimensions_.height > 0) content.height = dimensions_.height;
    }
    setContentSize(content);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    if (!atlas_ || glyphs_.empty() || textSize_.width <= 0 || opacity == 0) return;
    const Texture* texture = atlas_->getTexture();
    if (!texture) return;
    const Size& content = getContentSize();
    // Text wider than its box gives a negative x when centred or set right, and hangs out over the
    // edge.
    float x = hAlignment_ == TextHAlignment::LEFT     ? 0.0f
              : hAlignment_ == TextHAlignment::CENTER ? (content.width - textSize_.width) * 0.5f
                                                      : content.width - textSize_.width;
    float y = vAlignment_ == TextVAlignment::TOP      ? content.height - textSize_.height
              : vAlignment_ == TextVAlignment::CENTER ? (content.height - textSize_.height) * 0.5f
                                                      : 0.0f;
    // Whole pixels in the node's space, as in the layout, so that glyphs are not placed between
    // pixels by the alignment.
    const float left = std::round(x);
    const float top = std::round(y) + textSize_.height;
    Quad quad;
    quad.texture = texture;
    auto faded = [opacity](const Color4B& color) {
        return Color4B(color.r, color.g, color.b, std::uint8_t(color.a * opacity / 255));
    };
    const bool outlined = outlineWidth_ > 0;
    if (shadow_ && shadowColor_.a > 0) {
        quad.color = faded(shadowColor_);
        // Drawn first to lie beneath the rest, and with the ring shapes if there is an outline, so
        // that it matches the full outlined shape.
        drawGlyphs(renderer, transform, quad, left, top, shadowOffset_.x, shadowOffset_.y, outlined);
    }
    if (outlined && outlineColor_.a > 0) {
        quad.color = faded(outlineColor_);
        drawGlyphs(renderer, transform, quad, left, top, 0.0f, 0.0f, true);
    }
    const Color3B& tint = getColor();
    // The node's colour tints only the face, while opacity fades all three passes.
    quad.color = Color4B(std::uint8_t(textColor_.r * tint.r / 255), std::uint8_t(textColor_.g * tint.g / 255),
                         std::uint8_t(textColor_.b * tint.b / 255), std::uint8_t(textColor_.a * opacity / 255));
    drawGlyphs(renderer, transform, quad, left, top, 0.0f, 0.0f, false);
}

void Label::drawGlyphs(Renderer& renderer, const AffineTransform& transform, Quad& quad, float left, float top,
                       float dx, float dy, bool outlined) const {
    const float grow = outlined ? float(outlineWidth_) : 0.0f;
    for (const PlacedGlyph& glyph : glyphs_) {
        const int width = outlined ? glyph.outlineWidth : glyph.width;
        const int height = outlined ? glyph.outlineHeight : glyph.height;
        if (width == 0) continue;
        quad.source = outlined ? Rect(float(glyph.outlineX), float(glyph.outlineY), float(width), float(height))
                               : Rect(float(glyph.sourceX), float(glyph.sourceY), float(width), float(height));
        // The destination's y is the glyph's lower edge. With top at 40, a glyph 5 down and 12
        // high starts at 23; a ring of width 2 and height 16 starts at 21.
        quad.destination = Rect(left + dx + float(glyph.x) - grow, top + dy - float(glyph.y) + grow - float(height),
                                float(width), float(height));
        renderer.drawQuad(quad, transform);
    }
}

void Label::dumpProperties(JsonWriter& json) const {
    Node::dumpProperties(json);
    json.field("text", text_);
}

} // namespace engine
