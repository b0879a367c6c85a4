/*
 * Checks how a window's pixels map to the design space that scenes are laid out in, and how the
 * director reports both. A view is created, handed to the director and then given a design size
 * and a policy; that last call fixes the layout, and a later change of frame size only scales it.
 * Window points count down from the top left and design points up from the bottom left, so the
 * conversions flip y. The remaining tests cover the default frame size, a refused screenshot and
 * the director's clock.
 */
#include "EngineTestSupport.h"

#include "engine/core/View.h"

using namespace engine;
using enginetest::EngineTest;

namespace {
class DirectorTest : public EngineTest {};
} // namespace

TEST_F(DirectorTest, DesignRulesGiveWindowAndVisibleSizes) {
    struct Case {
        float frameW, frameH;
        ResolutionPolicy policy;
        float winW, winH, scaleX, scaleY;
    };
    // EXACT_FIT keeps 960 by 640 and scales each axis alone, so 1136 wide gives 1136/960 across
    // and 1 down. FIXED_HEIGHT keeps 640 high and lets the width follow the window: 1024 by 768
    // gives a scale of 768/640 = 1.2 and a width of 640 * 1024 / 768, about 853.3.
    const Case cases[] = {
        {960, 640, ResolutionPolicy::EXACT_FIT, 960, 640, 1, 1},
        {1136, 640, ResolutionPolicy::EXACT_FIT, 960, 640, 1136.0f / 960, 1},
        {1024, 768, ResolutionPolicy::EXACT_FIT, 960, 640, 1024.0f / 960, 1.2f},
        {960, 640, ResolutionPolicy::FIXED_HEIGHT, 960, 640, 1, 1},
        {1136, 640, ResolutionPolicy::FIXED_HEIGHT, 1136, 640, 1, 1},
        {1024, 768, ResolutionPolicy::FIXED_HEIGHT, 640.0f * 1024 / 768, 640, 1.2f, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frameW)) + "x" + std::to_string(int(c.frameH)) + " policy " +
                     std::to_string(int(c.policy)));
        View* view = View::createWithRect("My Game", Rect(0, 0, c.frameW, c.frameH));
        director().setView(view);
        view->setDesignResolutionSize(960, 640, c.policy);
        EXPECT_FLOAT_EQ(director().getWinSize().width, c.winW);
        EXPECT_FLOAT_EQ(director().getWinSize().height, c.winH);
        EXPECT_FLOAT_EQ(director().getVisibleSize().width, c.winW);
        EXPECT_FLOAT_EQ(director().getVisibleSize().height, c.winH);
        EXPECT_EQ(director().getVisibleOrigin(), Vec2::ZERO);
        EXPECT_EQ(director().getFrameSize(), Size(c.frameW, c.frameH));
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY);
        // The window's corners are the design space's corners.
        const Vec2 bottomLeft = director().convertToDesign(Vec2(0, c.frameH));
        const Vec2 topRight = director().convertToDesign(Vec2(c.frameW, 0));
        EXPECT_NEAR(bottomLeft.x, 0, 1e-3f);
        EXPECT_NEAR(bottomLeft.y, 0, 1e-3f);
        EXPECT_NEAR(topRight.x, c.winW, 1e-3f);
        EXPECT_NEAR(topRight.y, c.winH, 1e-3f);
        const Vec2 back = director().convertToWindow(Vec2(480, 320));
        // Converting there and back must return the same point, so the two conversions have to
        // stay inverse to each other.
        const Vec2 there = director().convertToDesign(back);
        EXPECT_NEAR(there.x, 480, 1e-3f);
        EXPECT_NEAR(there.y, 320, 1e-3f);
    }
}

// A window resized after the layout keeps the layout: stretched under
// EXACT_FIT, scaled whole and centred between bars under FIXED_HEIGHT. A
// touch is read through the same mapping the frame is drawn with.
TEST_F(DirectorTest, AResizedWindowLetterboxesTheLayoutAndTouchesFollow) {
    struct Case {
        ResolutionPolicy policy;
        float frameW, frameH;
        float scaleX, scaleY;
        // Where the design space's corners land, in window pixels (top left origin).
        Vec2 bottomLeft, topRight;
    };
    // After a resize, FIXED_HEIGHT uses the smaller of the two axis ratios and centres the rest.
    // For 480 by 640 that is min(0.5, 1) = 0.5, so the layout is drawn 480 by 320 and the spare
    // 320 pixels split into 160 above and below. Its bottom edge is then at 640 - 160 = 480 and
    // its top edge at 160.
    const Case cases[] = {
        {ResolutionPolicy::FIXED_HEIGHT, 1280, 640, 1, 1, Vec2(160, 640), Vec2(1120, 0)}, // bars left and right
        {ResolutionPolicy::FIXED_HEIGHT, 960, 800, 1, 1, Vec2(0, 720), Vec2(960, 80)},    // bars above and below
        {ResolutionPolicy::FIXED_HEIGHT, 480, 640, 0.5f, 0.5f, Vec2(0, 480), Vec2(480, 160)},
        {ResolutionPolicy::FIXED_HEIGHT, 1920, 1280, 2, 2, Vec2(0, 1280), Vec2(1920, 0)}, // same aspect: no bars
        {ResolutionPolicy::EXACT_FIT, 1280, 800, 1280.0f / 960, 1.25f, Vec2(0, 800), Vec2(1280, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frameW)) + "x" + std::to_string(int(c.frameH)) + " policy " +
                     std::to_string(int(c.policy)));
        View* view = View::createWithRect("My Game", Rect(0, 0, 960, 640));
        director().setView(view);
        view->setDesignResolutionSize(960, 640, c.policy);
        // The resize comes after the layout on purpose. In the opposite order, FIXED_HEIGHT would
        // compute a new design width and there would be no bars to test.
        view->setFrameSize(c.frameW, c.frameH);
        EXPECT_EQ(director().getFrameSize(), Size(c.frameW, c.frameH));
        EXPECT_EQ(director().getWinSize(), Size(960, 640)) << "the layout stays as it was";
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY);
        const Vec2 origin = director().convertToDesign(c.bottomLeft);
        const Vec2 opposite = director().convertToDesign(c.topRight);
        EXPECT_NEAR(origin.x, 0, 1e-3f);
        EXPECT_NEAR(origin.y, 0, 1e-3f);
        EXPECT_NEAR(opposite.x, 960, 1e-3f);
        EXPECT_NEAR(opposite.y, 640, 1e-3f);
        // The last point lies off the centre and off the corners, so a swapped or mirrored axis
        // cannot cancel out by symmetry.
        for (const Vec2& design : {Vec2(0, 0), Vec2(960, 640), Vec2(480, 320), Vec2(123.5f, 601)}) {
            const Vec2 window = director().convertToWindow(design);
            const Vec2 back = director().convertToDesign(window);
            EXPECT_NEAR(back.x, design.x, 1e-3f);
            EXPECT_NEAR(back.y, design.y, 1e-3f);
        }
        // Drawing uses this transform while touches go through the director, so both must put the
        // design origin on the same pixel, or taps would miss what is shown.
        const Vec2 drawnOrigin = view->getDesignToWindowTransform().apply(Vec2(0, 0));
        EXPECT_NEAR(drawnOrigin.x, c.bottomLeft.x, 1e-3f);
        EXPECT_NEAR(drawnOrigin.y, c.bottomLeft.y, 1e-3f);
    }

    // A touch on the left bar lands left of the design space, where no node is.
    View* view = View::createWithRect("My Game", Rect(0, 0, 960, 640));
    director().setView(view);
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::FIXED_HEIGHT);
    view->setFrameSize(1280, 640);
    // The scale is 1 and the left bar is (1280 - 960) / 2 = 160 pixels wide, so window x 80
    // becomes 80 - 160 = -80. The point is not clamped to the edge, where it could hit a node.
    EXPECT_NEAR(director().convertToDesign(Vec2(80, 320)).x, -80, 1e-3f);

    // Laying out again fits the new window: wider, and no bars.
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::FIXED_HEIGHT);
    // Here the width is worked out from the current window, 640 * 1280 / 640 = 1280, so the layout
    // fills it.
    EXPECT_EQ(director().getWinSize(), Size(1280, 640));
    EXPECT_FLOAT_EQ(view->getScaleX(), 1);
    const Vec2 origin = director().convertToDesign(Vec2(0, 640));
    const Vec2 opposite = director().convertToDesign(Vec2(1280, 0));
    EXPECT_NEAR(origin.x, 0, 1e-3f);
    EXPECT_NEAR(origin.y, 0, 1e-3f);
    EXPECT_NEAR(opposite.x, 1280, 1e-3f);
    EXPECT_NEAR(opposite.y, 640, 1e-3f);
}

// A scene takes its size when it is created, so a new one is made after each change of rule.
TEST_F(DirectorTest, ScenesTakeTheWindowSizeOfTheRuleInForce) {
    View* view = View::createWithRect("My Game", Rect(0, 0, 1136, 640));
    director().setView(view);
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(Scene::create()->getContentSize(), Size(1136, 640));
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(Scene::create()->getContentSize(), Size(960, 640));
}

TEST_F(DirectorTest, DefaultFrameSize) {
    View::setDefaultFrameSize(Size(1024, 768));
    EXPECT_EQ(View::create("My Game")->getFrameSize(), Size(1024, 768));
    // The default is shared by all views created later, so 960 by 640 is set again for the tests
    // that follow.
    View::setDefaultFrameSize(Size(960, 640));
}

TEST_F(DirectorTest, ScreenshotWithoutARendererFailsWithALogLine) {
    EXPECT_FALSE(director().saveScreenshot("/tmp/never.png"));
    // This check stops the test if it fails, because the next line reads the first log entry and
    // needs it to exist.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find("/tmp/never.png"), std::string::npos);
}

TEST_F(DirectorTest, ClockRunsWhileTheAnimationIsStopped) {
    director().stopAnimation();
    // Sixty steps of a sixtieth of a second add up to one second, within rounding. Frames and time
    // must both go on counting while the animation is stopped.
    step(60);
    EXPECT_EQ(director().getTotalFrames(), 60u);
    EXPECT_NEAR(director().getTotalTime(), 1.0, 1e-6);
}
