#pragma once
// A line (or lines, split at '\n') of TrueType text, drawn glyph by glyph
// from the font's shared atlas. The text is laid out again only when the
// text, font, size, alignment or box changes, into buffers the label keeps,
// so a clock or a score that changes while a level runs costs no heap.
// Colour is applied when drawing. A missing font gives one log line and an
// empty label.
//
// An outline and a drop shadow are drawn from the same glyph atlas: the
// outline as each glyph's ink grown by the outline's width (made once in the
// atlas), under the text; the shadow as that outlined shape again, moved and
// in one flat colour, under both: three quads a glyph in all. Neither
// changes the label's size: they spill over its box the way a shadow does,
// so the text sits where it would without them.
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/GlyphAtlas.h"
#include <string>
#include <vector>

namespace engine {

struct Quad;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // dimensions: a fixed box to align the text in; Size::ZERO (no box)
    // makes the label exactly as large as its text. There is no width limit:
    // lines never wrap.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    // Renders these characters into the font's glyph atlas now (a clock's
    // digits, say), so that texts made of them later cost nothing to show.
    void prepareGlyphs(const std::string& characters);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    // A ring of width pixels (1 to MAX_OUTLINE_WIDTH) around every glyph;
    // width 0 takes it away. Glyphs prepared after this get their outline
    // prepared too.
    static constexpr int MAX_OUTLINE_WIDTH = GlyphAtlas::MAX_OUTLINE;
    void enableOutline(const Color4B& color, int width);
    // The outlined text's shape again, offset in node units (y up), under it.
    void enableShadow(const Color4B& color, const Vec2& offset);
    void disableEffects();
    void setAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Whether the font was found and opened.
    bool hasFont() const { return fontOk_; }
    // How many times the text has been laid out (a check that unchanged
    // text is not laid out again).
    unsigned getRenderCount() const { return renderCount_; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) override;
    void dumpProperties(JsonWriter& json) const override;

protected:
    Label();
    ~Label() override;

private:
    // One glyph's ink: its texels in the atlas and its place in the text,
    // from the text's top left corner (y down).
    struct PlacedGlyph {
        int sourceX, sourceY, width, height;
        int x, y;
        // The outlined ink in the atlas (when outlined); it starts the
        // outline's width left of and above x, y.
        int outlineX = 0, outlineY = 0, outlineWidth = 0, outlineHeight = 0;
    };
    struct Line {
        std::size_t firstGlyph;
        int width;
    };
    void updateLayout();
    // Every glyph once (its outlined ink when outlined), moved by (dx, dy)
    // in node units, in the quad's colour.
    void drawGlyphs(Renderer& renderer, const AffineTransform& transform, Quad& quad, float left, float top, float dx,
                    float dy, bool outlined) const;
    // Lays one line's glyphs out from the pen at 0; returns the line's width.
    int layOutLine(std::size_t begin, std::size_t end, int top);

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Color4B textColor_ = Color4B::WHITE;
    RefPtr<GlyphAtlas> atlas_;
    int atlasPixelSize_ = 0;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<Line> lines_;
    Size textSize_;
    bool fontOk_ = false;
    unsigned renderCount_ = 0;

    int outlineWidth_ = 0;
    Color4B outlineColor_ = Color4B(0, 0, 0, 255);
    bool shadow_ = false;
    Color4B shadowColor_ = Color4B(0, 0, 0, 128);
    Vec2 shadowOffset_;
};

} // namespace engine
