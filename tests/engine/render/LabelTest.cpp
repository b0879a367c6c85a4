// TrueType labels: drawn text, rendering only on change, a missing font.
#include "MediaTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/SoftwareRenderer.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace media_test;

namespace {

// Checks what a label puts on the screen by drawing it into an offscreen frame and reading the
// pixels back, and checks its render counter and its behaviour without a font. Frames have y
// running down while nodes have y running up, so the drawing tests pass a transform that flips y,
// and pin the label by its top left corner to know where its box falls. The tests that need real
// glyphs skip themselves when the font is not installed. Each test drains the shared autorelease
// pool last, after its final use of the label.
const char* FONT = "/usr/share/fonts/opentype/kaushanscript/KaushanScript-Regular.otf";

bool haveFont() { return std::filesystem::exists(FONT); }

} // namespace

TEST(Label, DrawsItsTextInItsColourInsideItsBox) {
    if (!haveFont()) GTEST_SKIP() << "no test font";
    auto renderer = SoftwareRenderer::createOffscreen(200, 100);
    Scene* scene = Scene::create();
    // The test's own reference, given back by the release before the drain.
    scene->retain();
    Label* label = Label::createWithTTF("Score:12", FONT, 40, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->hasFont());
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(10, 90);
    scene->addChild(label);
    Size size = label->getContentSize();
    EXPECT_GT(size.width, 60);
    EXPECT_GT(size.height, 30);

    renderer->beginFrame(Color4B::BLACK);
    // The flip gives row = 100 - y, so the label's top left corner at (10, 90) lands on pixel (10,
    // 10), where the box test below starts.
    scene->visit(*renderer, AffineTransform{1, 0, 0, -1, 0, 100}, 255);
    renderer->endFrame();
    Image frame;
    ASSERT_TRUE(renderer->readPixels(frame));
    int inked = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            Color4B c = pixel(frame, x, y);
            // The threshold of 40 leaves out the faintest smoothed edges of the glyphs on the
            // black background.
            bool lit = c.r > 40 || c.g > 40 || c.b > 40;
            bool inBox = x >= 10 && x < 10 + size.width && y >= 10 && y < 10 + size.height;
            if (lit && inBox) {
                ++inked;
                // The bound scales with red because edge pixels are dimmer: red 200 allows green
                // up to 52, red 41 only 12.
                EXPECT_LE(c.g, c.r / 4 + 2) << "text must be red at " << x << "," << y;
            }
            if (lit && !inBox) ++outside;
        }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(outside, 0);
    scene->release();
    AutoreleasePool::instance().drain();
}

TEST(Label, RendersAgainOnlyWhenTheTextOrStyleChanges) {
    if (!haveFont()) GTEST_SKIP() << "no test font";
    Label* label = Label::createWithTTF("", FONT, 30);
    ASSERT_NE(label, nullptr);
    // An empty string has nothing to render, so the counter starts at zero.
    EXPECT_EQ(label->getRenderCount(), 0u);
    label->setString("1:30");
    EXPECT_EQ(label->getRenderCount(), 1u);
    label->setString("1:30");
    // Neither the same string nor a new colour may cost a render; the count is read after both, so
    // either one would show.
    label->setTextColor(Color4B(0, 255, 0, 255));
    EXPECT_EQ(label->getRenderCount(), 1u);
    label->setString("1:29");
    EXPECT_EQ(label->getRenderCount(), 2u);
    label->setFontSize(40);
    EXPECT_EQ(label->getRenderCount(), 3u);
    AutoreleasePool::instance().drain();
}

TEST(Label, FixedBoxAlignsTheText) {
    if (!haveFont()) GTEST_SKIP() << "no test font";
    Label* label = Label::createWithTTF("Hi", FONT, 30, Size(300, 100), TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    // With a box given, the content size is that box and not the extent of the two letters.
    EXPECT_EQ(label->getContentSize(), Size(300, 100));
    AutoreleasePool::instance().drain();
}

TEST(Label, MissingFontGivesOneLineAndAnEmptyLabel) {
    // Stands before the first label so that it is already there when the missing font is reported.
    LogWatch log;
    Label* first = Label::createWithTTF("Level:1", "NoSuchFont.ttf", 50);
    Label* second = Label::createWithTTF("Level:2", "NoSuchFont.ttf", 50);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->hasFont());
    EXPECT_EQ(first->getString(), "Level:1");
    EXPECT_EQ(first->getContentSize(), Size::ZERO);
    // Two labels ask for the same missing font, yet the log may name it once only.
    EXPECT_EQ(log.count("NoSuchFont.ttf"), 1);
    auto renderer = SoftwareRenderer::createOffscreen(16, 16);
    renderer->beginFrame(Color4B::BLACK);
    // A label without a font must still survive a visit; the frame is not read back.
    first->visit(*renderer, AffineTransform{1, 0, 0, -1, 0, 16}, 255);
    renderer->endFrame();
    AutoreleasePool::instance().drain();
}

namespace {

// The label drawn once at (10, 10) from the top left of a 240 x 100 frame.
Image drawLabel(Label* label, const Color4B& background) {
    auto renderer = SoftwareRenderer::createOffscreen(240, 100);
    // Set on every call, so that frames drawn with different effects line up pixel for pixel with
    // the bare one.
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(10, 90);
    renderer->beginFrame(background);
    label->visit(*renderer, AffineTransform{1, 0, 0, -1, 0, 100}, 255);
    renderer->endFrame();
    Image frame;
    renderer->readPixels(frame);
    return frame;
}

// Whether any pixel within reach (in whole pixels, either way) of (x, y),
// moved by (dx, dy), is inked in the mask.
bool inkNear(const std::vector<bool>& ink, int x, int y, int dx, int dy, int reach) {
    // Searches backwards from the drawn pixel: with a move of (4, 4), a dark pixel at (54, 34) is
    // explained by ink around (50, 30).
    for (int sy = y - dy - reach; sy <= y - dy + reach; ++sy)
        for (int sx = x - dx - reach; sx <= x - dx + reach; ++sx)
            if (sx >= 0 && sx < 240 && sy >= 0 && sy < 100 && ink[std::size_t(sy) * 240 + sx]) return true;
    return false;
}

} // namespace

// White text over white (a clock over a cloud) shows only by its outline
// and its shadow: dark pixels hugging the glyphs, or the glyphs' shape moved
// by the shadow's offset, and nowhere else; the text itself stays white.
TEST(Label, OutlineAndShadowDrawDarkAroundWhiteTextOnWhite) {
    if (!haveFont()) GTEST_SKIP() << "no test font";
    struct Case {
        const char* name;
        int outline;
        bool shadow;
    };
    const Case cases[] = {{"no effects", 0, false}, {"outline 3", 3, false}, {"shadow", 0, true}, {"both", 2, true}};
    const Vec2 shadowOffset(4, -4); // right and down, in node units (y up)
    Label* label = Label::createWithTTF("1:29 -50", FONT, 48);
    ASSERT_NE(label, nullptr);
    // Keeps the label for all the cases; released just before the drain.
    label->retain();
    // Where the glyphs' ink lies: the bare text, white on black.
    const Image bare = drawLabel(label, Color4B::BLACK);
    const Size bareSize = label->getContentSize();
    std::vector<bool> ink(240 * 100), solid(240 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 240; ++x) {
            // Two masks from one frame. Ink takes in even faint edge pixels, so effects are
            // measured from the glyphs' outermost reach; solid keeps only fully covered pixels,
            // where nothing beneath may show through. An edge pixel of 128 is ink but not solid,
            // and may darken.
            ink[std::size_t(y) * 240 + x] = pixel(bare, x, y).r > 8;
            solid[std::size_t(y) * 240 + x] = pixel(bare, x, y).r > 250;
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one label, so without this the outline of 3 would carry over into the
        // shadow case.
        label->disableEffects();
        if (c.outline) label->enableOutline(Color4B(20, 20, 40, 255), c.outline);
        if (c.shadow) label->enableShadow(Color4B(0, 0, 0, 160), shadowOffset);
        EXPECT_EQ(label->getContentSize(), bareSize) << "effects spill over the box, they do not grow it";
        const Image frame = drawLabel(label, Color4B::WHITE);
        int dark = 0, stray = 0, darkenedText = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 240; ++x) {
                // Black at alpha 160 over white leaves about 95, well under the limit, as is the
                // outline's red of 20; fainter fringes are not counted.
                const bool isDark = pixel(frame, x, y).r < 160;
                if (!isDark) continue;
                ++dark;
                if (solid[std::size_t(y) * 240 + x]) ++darkenedText;
                const bool byOutline = c.outline && inkNear(ink, x, y, 0, 0, c.outline);
                // The y offset changes sign because frame rows run down: -4 in node units is 4
                // rows lower. The reach grows with the outline, so it is 1 for the shadow alone
                // and 3 for the case with both.
                const bool byShadow =
                    c.shadow && inkNear(ink, x, y, int(shadowOffset.x), -int(shadowOffset.y), c.outline + 1);
                if (!byOutline && !byShadow) ++stray;
            }
        // The control case ends here, since the demand for dark pixels below applies only when an
        // effect is on.
        if (!c.outline && !c.shadow) {
            EXPECT_EQ(dark, 0) << "white on white shows nothing";
            continue;
        }
        EXPECT_GT(dark, 300);
        EXPECT_EQ(stray, 0) << "dark pixels away from the glyphs";
        EXPECT_EQ(darkenedText, 0) << "the text is drawn over its outline and shadow";
    }
    label->release();
    AutoreleasePool::instance().drain();
}
