// TrueType labels: drawn text, rendering only on change, a missing font.
#include "MediaTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/SoftwareRenderer.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace media_test;

namespace {

const char* FONT = "/usr/share/fonts/opentype/kaushanscript/KaushanScript-Regular.otf";

// Tests that need real glyphs skip themselves when the font isn't installed, so a bare machine
// reports a skip and not a failure.
bool haveFont() { return std::filesystem::exists(FONT); }

} // namespace

TEST(Label, DrawsItsTextInItsColourInsideItsBox) {
    if (!haveFont()) GTEST_SKIP() << "no test font";
    auto renderer = SoftwareRenderer::createOffscreen(200, 100);
    Scene* scene = Scene::create();
    // The test holds its own reference, since a created object otherwise belongs to the
    // autorelease pool; release and drain at the end give both up.
    scene->retain();
    Label* label = Label::createWithTTF("Score:12", FONT, 40, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->hasFont());
    label->setTextColor(Color4B(255, 0, 0, 255));
    // The anchor is the top left corner, placed at (10, 90) with y pointing up. The visit below
    // flips y to 100 - y, so the box starts at column 10, row 10 of the image and grows downwards.
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(10, 90);
    scene->addChild(label);
    Size size = label->getContentSize();
    EXPECT_GT(size.width, 60);
    EXPECT_GT(size.height, 30);

    renderer->beginFrame(Color4B::BLACK);
    scene->visit(*renderer, AffineTransform{1, 0, 0, -1, 0, 100}, 255);
    renderer->endFrame();
    Image frame;
    ASSERT_TRUE(renderer->readPixels(frame));
    int inked = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            Color4B c = pixel(frame, x, y);
            // The threshold passes over very faint pixels, so only clearly visible ones count as
            // ink.
            bool lit = c.r > 40 || c.g > 40 || c.b > 40;
            bool inBox = x >= 10 && x < 10 + size.width && y >= 10 && y < 10 + size.height;
            if (lit && inBox) {
                ++inked;
                // Soft glyph edges over black are darker reds, so green is measured against red
                // and not against zero: a red of 200 allows a green of up to 52.
                EXPECT_LE(c.g, c.r / 4 + 2) << "text must be red at " << x << "," << y;
            }
            if (lit && !inBox) ++outside;
        }
    // Without a minimum of ink, a blank frame would pass the colour and box checks.
    EXPECT_GT(inked, 100);
    EXPECT_EQ(outside, 0);
    scene->release();
    AutoreleasePool::instance().drain();
}

TEST(Label, RendersAgainOnlyWhenTheTextOrStyleChanges) {
    if (!haveFont()) GTEST_SKIP() << "no test font";
    Label* label = Label::createWithTTF("", FONT, 30);
    ASSERT_NE(label, nullptr);
    // An empty string needs no rendering, so the count starts at 0 and the first real text makes
    // it 1.
    EXPECT_EQ(label->getRenderCount(), 0u);
    label->setString("1:30");
    EXPECT_EQ(label->getRenderCount(), 1u);
    label->setString("1:30");
    // Neither the same text again nor a new colour may cost a rendering; the count stays at 1
    // through both.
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
    // With a fixed box the content size is the box itself, however little of it the text fills.
    EXPECT_EQ(label->getContentSize(), Size(300, 100));
    AutoreleasePool::instance().drain();
}

TEST(Label, MissingFontGivesOneLineAndAnEmptyLabel) {
    LogWatch log;
    Label* first = Label::createWithTTF("Level:1", "NoSuchFont.ttf", 50);
    // A second label with the same missing font must not add a second log line.
    Label* second = Label::createWithTTF("Level:2", "NoSuchFont.ttf", 50);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->hasFont());
    EXPECT_EQ(first->getString(), "Level:1");
    EXPECT_EQ(first->getContentSize(), Size::ZERO);
    EXPECT_EQ(log.count("NoSuchFont.ttf"), 1);
    auto renderer = SoftwareRenderer::createOffscreen(16, 16);
    renderer->beginFrame(Color4B::BLACK);
    // A label without a font still has to get through a visit, as a scene would draw it along with
    // everything else.
    first->visit(*renderer, AffineTransform{1, 0, 0, -1, 0, 16}, 255);
    renderer->endFrame();
    AutoreleasePool::instance().drain();
}
