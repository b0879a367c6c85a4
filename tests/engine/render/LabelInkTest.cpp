// Labels drawn glyph by glyph from the atlas put their ink where the font
// engine puts it when it draws each whole line at once.
#include "MediaTestSupport.h"
#include "engine/render/src/FontCache.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Label.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/resources/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace engine;
using namespace media_test;

namespace {

const char* FONT = "/usr/share/fonts/opentype/kaushanscript/KaushanScript-Regular.otf";
const int FONT_SIZE = 40;

bool haveFont() { return std::filesystem::exists(FONT); }

// The text as whole lines from the font engine (alpha only), stacked
// lineSkip apart and aligned in a block as wide as the widest line.
Image wholeLines(const std::string& text, TextHAlignment alignment) {
    TTF_Font* font = openFont(FONT, FONT_SIZE);
    std::vector<Image> lines;
    int width = 0;
    for (std::size_t start = 0;;) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        Image line;
        if (end > start) {
            SDL_Surface* drawn =
                TTF_RenderUTF8_Blended(font, text.substr(start, end - start).c_str(), SDL_Color{255, 255, 255, 255});
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(drawn);
            line.width = rgba->w;
            line.height = rgba->h;
            line.pixels.resize(std::size_t(line.width) * line.height * 4);
            for (int y = 0; y < line.height; ++y)
                std::memcpy(line.pixelAt(0, y), static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                            std::size_t(line.width) * 4);
            SDL_FreeSurface(rgba);
        }
        width = std::max(width, line.width);
        lines.push_back(std::move(line));
        if (end == text.size()) break;
        start = end + 1;
    }
    int skip = TTF_FontLineSkip(font);
    Image block = solidImage(width, skip * int(lines.size() - 1) + TTF_FontHeight(font), Color4B(0, 0, 0, 0));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Image& line = lines[i];
        int x = alignment == TextHAlignment::LEFT     ? 0
                : alignment == TextHAlignment::CENTER ? (width - line.width) / 2
                                                      : width - line.width;
        for (int y = 0; y < line.height && int(i) * skip + y < block.height; ++y)
            for (int col = 0; col < line.width; ++col)
                block.pixelAt(x + col, int(i) * skip + y)[3] = line.pixelAt(col, y)[3];
    }
    return block;
}

// How much ink each pixel of a frame has (0-255).
struct Coverage {
    int width = 0, height = 0;
    std::vector<int> value;
    Coverage(int w, int h) : width(w), height(h), value(std::size_t(w) * h, 0) {}
    int& at(int x, int y) { return value[std::size_t(y) * width + x]; }
    int at(int x, int y) const { return x < 0 || x >= width ? 0 : value[std::size_t(y) * width + x]; }
};

// Faint edge texels are left out: the two pictures blend them differently
// where glyphs overlap.
const int INK = 24;
const int SOLID = 128;

struct InkBox {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

InkBox inkBox(const Coverage& c) {
    InkBox box;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.at(x, y) > INK) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
    return box;
}

// Solid ink in one picture with no ink in the other within a pixel across.
int strayInk(const Coverage& from, const Coverage& in) {
    int stray = 0;
    for (int y = 0; y < from.height; ++y)
        for (int x = 0; x < from.width; ++x)
            if (from.at(x, y) > SOLID && in.at(x - 1, y) <= INK && in.at(x, y) <= INK && in.at(x + 1, y) <= INK)
                ++stray;
    return stray;
}

} // namespace

TEST(LabelInk, GlyphByGlyphMatchesWholeLinesAsTheTextChanges) {
    if (!haveFont()) GTEST_SKIP() << "no test font";
    struct Case {
        const char* text;
        TextHAlignment alignment;
    };
    const Case cases[] = {
        {"Score:1270", TextHAlignment::LEFT},
        {"1:29", TextHAlignment::LEFT},
        {"+25", TextHAlignment::CENTER},
        {"Total 12/30\nAccuracy 85%", TextHAlignment::CENTER},
        {"Level:1\n\nTarget:500", TextHAlignment::RIGHT},
        // Beyond ASCII the font engine kerns by fractions of a pixel that
        // no pair shows, so only short texts stay within a pixel.
        {"Čas 1:29", TextHAlignment::LEFT},
        {"Žluť kůň", TextHAlignment::CENTER},
    };
    // One label for every case: each new text and alignment is laid out anew.
    Label* label = Label::createWithTTF("", FONT, FONT_SIZE);
    ASSERT_NE(label, nullptr);
    label->retain();
    label->setAnchorPoint(Vec2(0, 1));
    const int margin = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->setString(c.text);
        label->setAlignment(c.alignment);
        Image expected = wholeLines(c.text, c.alignment);
        Size size = label->getContentSize();
        EXPECT_NEAR(size.width, expected.width, 1);
        EXPECT_EQ(size.height, expected.height);

        const int width = expected.width + 2 * margin, height = expected.height + 2 * margin;
        auto renderer = SoftwareRenderer::createOffscreen(width, height);
        label->setPosition(float(margin), float(height - margin));
        renderer->beginFrame(Color4B::BLACK);
        label->visit(*renderer, AffineTransform{1, 0, 0, -1, 0, float(height)}, 255);
        renderer->endFrame();
        Image frame;
        ASSERT_TRUE(renderer->readPixels(frame));

        Coverage drawn(width, height), wanted(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) drawn.at(x, y) = pixel(frame, x, y).r;
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x) wanted.at(x + margin, y + margin) = expected.pixelAt(x, y)[3];
        InkBox got = inkBox(drawn), want = inkBox(wanted);
        ASSERT_GE(want.x1, 0) << "the font draws nothing";
        EXPECT_NEAR(got.x0, want.x0, 1);
        EXPECT_NEAR(got.x1, want.x1, 1);
        EXPECT_NEAR(got.y0, want.y0, 1);
        EXPECT_NEAR(got.y1, want.y1, 1);
        // The same strokes, not only the same box.
        EXPECT_EQ(strayInk(drawn, wanted), 0);
        EXPECT_EQ(strayInk(wanted, drawn), 0);
    }
    label->release();
    AutoreleasePool::instance().drain();
}

TEST(LabelInk, AGlyphIsAddedToTheAtlasOnceWhenFirstShownOrPrepared) {
    if (!haveFont()) GTEST_SKIP() << "no test font";
    GlyphAtlas* atlas = glyphAtlas(FONT, 33);
    ASSERT_NE(atlas, nullptr);
    Label* label = Label::createWithTTF("1:29", FONT, 33);
    // Each kept, so that no new texture can take its address.
    RefPtr<Texture> clock = atlas->getTexture();
    label->setString("9:21");
    EXPECT_EQ(atlas->getTexture(), clock) << "the same glyphs again";
    label->setString("ř");
    RefPtr<Texture> withR = atlas->getTexture();
    EXPECT_NE(withR, clock);
    EXPECT_GT(label->getContentSize().width, 5);
    Label::createWithTTF("řř", FONT, 33);
    EXPECT_EQ(atlas->getTexture(), withR);
    label->prepareGlyphs("0123456789");
    RefPtr<Texture> digits = atlas->getTexture();
    EXPECT_NE(digits, withR);
    label->setString("8:03");
    EXPECT_EQ(atlas->getTexture(), digits);
    AutoreleasePool::instance().drain();
}

// Each texel of an outlined glyph is the strongest of the glyph's coverage
// within a disc of the outline's width, weighted down over the disc's last
// half pixel. Worked out here texel by texel in the plainest way (in float,
// as the atlas does, so that a value on a half rounds the same), against the
// atlas' row-at-a-time loop and its clipped bounds.
TEST(LabelInk, OutlinedGlyphsAreTheirGlyphGrownByARoundPen) {
    if (!haveFont()) GTEST_SKIP() << "no test font";
    GlyphAtlas* atlas = glyphAtlas(FONT, FONT_SIZE);
    ASSERT_NE(atlas, nullptr);
    for (const char32_t codePoint : {U'a', U'W', U'.', U'\u0159'}) {
        for (const int width : {1, 3, 8}) {
            SCOPED_TRACE("U+" + std::to_string(unsigned(codePoint)) + " width " + std::to_string(width));
            const GlyphAtlas::Glyph base = atlas->glyph(codePoint);
            const GlyphAtlas::Glyph outlined = atlas->outlined(codePoint, width);
            ASSERT_GT(base.w, 0);
            ASSERT_EQ(outlined.w, base.w + 2 * width);
            ASSERT_EQ(outlined.h, base.h + 2 * width);
            EXPECT_EQ(outlined.inkLeft, base.inkLeft - width);
            EXPECT_EQ(outlined.inkTop, base.inkTop - width);
            const Image& image = atlas->getTexture()->getImage();
            auto coverage = [&](int x, int y) { return image.pixelAt(base.x + x, base.y + y)[3]; };
            int wrong = 0;
            for (int y = 0; y < outlined.h; ++y)
                for (int x = 0; x < outlined.w; ++x) {
                    float strongest = 0.0f;
                    for (int dy = -width; dy <= width; ++dy)
                        for (int dx = -width; dx <= width; ++dx) {
                            const int gx = x - width + dx, gy = y - width + dy;
                            if (gx < 0 || gx >= base.w || gy < 0 || gy >= base.h) continue;
                            const float weight =
                                std::clamp(float(width) + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                            strongest = std::max(strongest, coverage(gx, gy) * weight);
                        }
                    const int got = image.pixelAt(outlined.x + x, outlined.y + y)[3];
                    if (got != std::lround(strongest) && ++wrong <= 3)
                        ADD_FAILURE() << "texel " << x << "," << y << ": " << got << ", not " << std::lround(strongest);
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}
