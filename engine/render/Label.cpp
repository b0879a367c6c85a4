/*
 * Lays text out as glyphs of an atlas and draws them as quads. updateLayout() splits the text into
 * lines, layOutLine() places the glyphs of each, and the result stays in glyphs_ until text, font
 * size, alignment or box changes; draw() only reads it. Shadow and outline are not part of the
 * layout but further copies of the same glyphs drawn underneath. Layout counts y downwards from
 * the top of the text, and drawing turns that into the node's upward axis.
 */
#include "engine/render/Label.h"

#include "engine/base/JsonWriter.h"
#include "engine/render/FontCache.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Renderer.h"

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
    auto* label = new Label();
    if (!label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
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
    // Setting the same text again costs one comparison, so a caller may do it every frame.
    if (text == text_) return;
    text_ = text;
    updateLayout();
}

// Does nothing without an atlas. The characters are prepared in the current atlas only, and a
// later change of font size may select another.
void Label::prepareGlyphs(const std::string& characters) {
    if (atlas_) atlas_->prepare(characters);
}

void Label::enableOutline(const Color4B& color, int width) {
    outlineColor_ = color;
    // A negative width becomes 0, which means no outline. The content size does not grow with the
    // outline.
    outlineWidth_ = std::clamp(width, 0, MAX_OUTLINE_WIDTH);
    updateOutlineRing();
}

void Label::enableShadow(const Color4B& color, const Vec2& offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::disableEffects() {
    outlineWidth_ = 0;
    // The ring has to go along with the width: drawSilhouette() looks only at the ring, so a
    // leftover one would thicken a shadow enabled later.
    outlineRing_.clear();
    shadow_ = false;
}

void Label::updateOutlineRing() {
    // Whole-pixel steps round the circle, so each copy lands on texels as
    // crisply as the glyph itself; more steps as the ring widens, so that no
    // gap opens between neighbouring copies on a thin stroke.
    outlineRing_.clear();
    if (outlineWidth_ == 0) return;
    // Width 1 with 8 steps gives the eight neighbouring pixels, since 0.707 on the diagonals
    // rounds to 1.
    const int steps = outlineWidth_ <= 2 ? 8 : outlineWidth_ <= 4 ? 16 : 24;
    const float radius = float(outlineWidth_);
    for (int i = 0; i < steps; ++i) {
        const double angle = 2.0 * 3.14159265358979323846 * i / steps;
        const Vec2 offset(float(std::lround(radius * std::cos(angle))), float(std::lround(radius * std::sin(angle))));
        // Two angles that round to the same pixel must count once, or a translucent outline would
        // be blended twice there.
        if (std::find(outlineRing_.begin(), outlineRing_.end(), offset) == outlineRing_.end())
            outlineRing_.push_back(offset);
    }
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlignment_ && v == vAlignment_) return;
    hAlignment_ = h;
    vAlignment_ = v;
    updateLayout();
}

void Label::setDimensions(float width, float height) {
    Size size(width, height);
    if (size == dimensions_) return;
    dimensions_ = size;
    updateLayout();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    updateLayout();
}

// Takes byte offsets into text_, with end just past the line's last byte, appends the line's
// glyphs to glyphs_ and returns its width in pixels. An empty range adds nothing and returns 0.
int Label::layOutLine(std::size_t begin, std::size_t end, int top) {
    // The line's box starts at the leftmost of the pen and any glyph's box,
    // and ends at the rightmost of either, as the font engine sizes a line.
    // Kerning adds up in fractions of a pixel; each glyph sits on the whole
    // pixel below its exact place.
    const std::size_t first = glyphs_.size();
    // exact counts in units of 1/KERNING_UNIT pixel, while left and right are whole pixels.
    int exact = 0, left = 0, right = 0;
    char32_t previous = 0;
    for (std::size_t i = begin; i < end;) {
        // Moves i past the character it reads; nothing else advances the loop.
        char32_t codePoint = GlyphAtlas::nextCodePoint(text_, i);
        const GlyphAtlas::Glyph& glyph = atlas_->glyph(codePoint);
        if (previous) exact += atlas_->kerning(previous, codePoint);
        const int pen = GlyphAtlas::wholePixelsBelow(exact);
        left = std::min(left, pen + glyph.minX);
        right = std::max(right, pen + glyph.maxX);
        // A blank such as a space has no picture to place, but its advance below still moves the
        // pen.
        if (glyph.w > 0)
            glyphs_.push_back(PlacedGlyph{glyph.x, glyph.y, glyph.w, glyph.h, pen + glyph.inkLeft, top + glyph.inkTop});
        right = std::max(right, pen + glyph.advance);
        exact += glyph.advance * GlyphAtlas::KERNING_UNIT;
        previous = codePoint;
    }
    // Shifts only this line's glyphs so that its box starts at 0: with left at -2 each moves 2
    // pixels right, and the width becomes right + 2.
    for (std::size_t g = first; g < glyphs_.size(); ++g) glyphs_[g].x -= left;
    return right - left;
}

void Label::updateLayout() {
    glyphs_.clear();
    lines_.clear();
    textSize_ = Size::ZERO;
    // 12.4 becomes 12, and a size of 0 or less becomes 1.
    int pixelSize = std::max(1, int(std::lround(fontSize_)));
    // The atlas is looked up only when the size changes: the lookup copies
    // the font's name into a key.
    if (!atlas_ || pixelSize != atlasPixelSize_) {
        atlas_ = glyphAtlas(fontFile_, pixelSize);
        atlasPixelSize_ = pixelSize;
    }
    // Without an atlas the layout stays empty with zero text size, and the next layout looks the
    // atlas up again.
    fontOk_ = atlas_ != nullptr;
    if (atlas_ && !text_.empty()) {
        const int lineSkip = atlas_->getLineSkip();
        int width = 0;
        std::size_t start = 0;
        while (true) {
            std::size_t end = text_.find('\n', start);
            // The last line has no newline of its own. A text ending in one gets a further empty
            // line, which adds to the height.
            if (end == std::string::npos) end = text_.size();
            std::size_t firstGlyph = glyphs_.size();
            int lineWidth = layOutLine(start, end, int(lines_.size()) * lineSkip);
            lines_.push_back(Line{firstGlyph, lineWidth});
            width = std::max(width, lineWidth);
            if (end == text_.size()) break;
            start = end + 1;
        }
        for (std::size_t l = 0; l < lines_.size(); ++l) {
            const Line& line = lines_[l];
            // Lines are aligned to the widest one here, and the whole block to the box in draw().
            // With widths 100 and 60, the second line moves 20 pixels when centred and 40 when
            // right-aligned.
            int x = hAlignment_ == TextHAlignment::LEFT     ? 0
                    : hAlignment_ == TextHAlignment::CENTER ? (width - line.width) / 2
                                                            : width - line.width;
            // A line's glyphs run up to the first glyph of the next line; for an empty line both
            // indexes are equal and nothing moves.
            std::size_t last = l + 1 < lines_.size() ? lines_[l + 1].firstGlyph : glyphs_.size();
            for (std::size_t g = line.firstGlyph; g < last; ++g) glyphs_[g].x += x;
        }
        // The last line counts with the font height instead of the skip: three lines with skip 20
        // and height 18 make 2 * 20 + 18 = 58.
        int height = lineSkip * int(lines_.size() - 1) + atlas_->getFontHeight();
        textSize_ = Size(float(width), float(height));
        ++renderCount_;
    }
    bool boxed = dimensions_.width > 0 || dimensions_.height > 0;
    Size content = textSize_;
    if (boxed) {
        // Each side is fixed on its own, and 0 leaves it to the text. The box neither wraps nor
        // clips; it only sets the area in which draw() aligns.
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
    // A 40-pixel text centred in a 100-pixel box starts at 30. In a 20-pixel box it starts at -10
    // and sticks out on both sides.
    float x = hAlignment_ == TextHAlignment::LEFT     ? 0.0f
              : hAlignment_ == TextHAlignment::CENTER ? (content.width - textSize_.width) * 0.5f
                                                      : content.width - textSize_.width;
    float y = vAlignment_ == TextVAlignment::TOP      ? content.height - textSize_.height
              : vAlignment_ == TextVAlignment::CENTER ? (content.height - textSize_.height) * 0.5f
                                                      : 0.0f;
    // Centring can give half pixels, such as 30.5, which would blur the glyphs; rounding puts them
    // back on whole ones.
    const float left = std::round(x);
    // The upper edge of the text block, from which glyph positions are subtracted.
    const float top = std::round(y) + textSize_.height;
    Quad quad;
    quad.texture = texture;
    // Alpha 128 at opacity 128 gives 128 * 128 / 255 = 64. The product is computed as int, so it
    // does not overflow a byte.
    auto faded = [opacity](const Color4B& color) {
        return Color4B(color.r, color.g, color.b, std::uint8_t(color.a * opacity / 255));
    };
    // Painted from back to front: shadow, outline, text. The shadow goes through the outline ring
    // too, so it is as wide as the outlined text.
    if (shadow_ && shadowColor_.a > 0) {
        quad.color = faded(shadowColor_);
        drawSilhouette(renderer, transform, quad, left, top, shadowOffset_.x, shadowOffset_.y);
    }
    if (outlineWidth_ > 0 && outlineColor_.a > 0) {
        quad.color = faded(outlineColor_);
        drawSilhouette(renderer, transform, quad, left, top, 0.0f, 0.0f);
    }
    const Color3B& tint = getColor();
    // The node's tint multiplies the text colour only, 200 with a tint of 128 giving 100; shadow
    // and outline keep their own colours and share just the opacity.
    quad.color = Color4B(std::uint8_t(textColor_.r * tint.r / 255), std::uint8_t(textColor_.g * tint.g / 255),
                         std::uint8_t(textColor_.b * tint.b / 255), std::uint8_t(textColor_.a * opacity / 255));
    drawGlyphs(renderer, transform, quad, left, top, 0.0f, 0.0f);
}

void Label::drawGlyphs(Renderer& renderer, const AffineTransform& transform, Quad& quad, float left, float top,
                       float dx, float dy) const {
    for (const PlacedGlyph& glyph : glyphs_) {
        quad.source = Rect(float(glyph.sourceX), float(glyph.sourceY), float(glyph.width), float(glyph.height));
        // The rectangle starts at its lower edge, hence the added height: a glyph at y 3 and 10
        // high, with top at 50, starts at 37.
        quad.destination = Rect(left + dx + float(glyph.x), top + dy - float(glyph.y + glyph.height),
                                float(glyph.width), float(glyph.height));
        renderer.drawQuad(quad, transform);
    }
}

// Without an outline the ring is empty and one copy is drawn. Otherwise each ring step draws all
// glyphs again, so 8 steps and 10 glyphs cost 80 quads.
void Label::drawSilhouette(Renderer& renderer, const AffineTransform& transform, Quad& quad, float left, float top,
                           float dx, float dy) const {
    if (outlineRing_.empty()) {
        drawGlyphs(renderer, transform, quad, left, top, dx, dy);
        return;
    }
    for (const Vec2& step : outlineRing_) drawGlyphs(renderer, transform, quad, left, top, dx + step.x, dy + step.y);
}

void Label::dumpProperties(JsonWriter& json) const {
    Node::dumpProperties(json);
    json.field("text", text_);
}

} // namespace engine
