// Widgets driven the way the game drives them: a running scene, touches
// injected through the event dispatcher, frames stepped one by one.
#include "MediaTestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/resources/Texture.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace media_test;

namespace {

using Phase = Widget::TouchEventType;

// Gives each test a fresh running scene and a 100 by 50 sprite frame cached as button.png.
// Listeners set by the tests append to phases, which is then compared with the expected order.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        Texture* texture = Texture::createWithImage(solidImage(100, 50, Color4B::WHITE));
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture), "button.png");
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // The cache is a singleton that outlives the test, so frames added here or in a test body
        // are dropped before the next one.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    // Always finger 0, and no frame is stepped: a test that needs the widgets to update between
    // touches calls frames itself.
    void touch(TouchPhase phase, float x, float y) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, Vec2(x, y));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoopStep();
    }

    Scene* scene = nullptr;
    std::vector<Phase> phases;
};

} // namespace

TEST_F(WidgetTest, ButtonActsOnlyWhenLiftedOnIt) {
    Button* button = Button::create("button.png");
    ASSERT_NE(button, nullptr);
    button->setPosition(200, 100); // covers x 150..250, y 75..125
    button->addTouchEventListener([&](Ref* sender, Phase phase) {
        EXPECT_EQ(sender, button);
        phases.push_back(phase);
    });
    scene->addChild(button);
    frames(1);

    // Each case is one whole gesture, from press to lift or cancel, with the phases the listener
    // should see. Leaving the button does not silence it: at x 400, beyond the edge at 250, the
    // move is still reported, and where the finger lifts decides between ENDED and CANCELED. A
    // press at x 100 is outside, so its lift over the button reports nothing.
    struct Case {
        const char* name;
        std::vector<std::pair<TouchPhase, Vec2>> touches;
        std::vector<Phase> expected;
    } cases[] = {
        {"tap on it", {{TouchPhase::BEGAN, {200, 100}}, {TouchPhase::ENDED, {201, 101}}}, {Phase::BEGAN, Phase::ENDED}},
        {"slide off and lift",
         {{TouchPhase::BEGAN, {200, 100}}, {TouchPhase::MOVED, {400, 100}}, {TouchPhase::ENDED, {400, 100}}},
         {Phase::BEGAN, Phase::MOVED, Phase::CANCELED}},
        {"slide off and back",
         {{TouchPhase::BEGAN, {200, 100}},
          {TouchPhase::MOVED, {400, 100}},
          {TouchPhase::MOVED, {210, 90}},
          {TouchPhase::ENDED, {210, 90}}},
         {Phase::BEGAN, Phase::MOVED, Phase::MOVED, Phase::ENDED}},
        {"down beside it", {{TouchPhase::BEGAN, {100, 100}}, {TouchPhase::ENDED, {200, 100}}}, {}},
        {"cancelled",
         {{TouchPhase::BEGAN, {200, 100}}, {TouchPhase::CANCELLED, {200, 100}}},
         {Phase::BEGAN, Phase::CANCELED}},
    };
    for (const Case& c : cases) {
        // The cases share one button and one list, so the phases of the last gesture must go
        // first.
        phases.clear();
        for (const auto& [phase, point] : c.touches) {
            touch(phase, point.x, point.y);
            frames(1);
        }
        EXPECT_EQ(phases, c.expected) << c.name;
    }
    EXPECT_EQ(button->getTouchBeganPosition(), Vec2(200, 100));
}

TEST_F(WidgetTest, DisabledButtonTakesNoTouches) {
    Button* button = Button::create("button.png", "", "");
    button->setPosition(200, 100);
    button->addTouchEventListener([&](Ref*, Phase phase) { phases.push_back(phase); });
    scene->addChild(button);
    button->setEnabled(false);
    // The same tap is sent twice, first disabled and then enabled, so the empty result cannot come
    // from a missed position. No frame is stepped, so the listener has to run during the dispatch
    // itself.
    touch(TouchPhase::BEGAN, 200, 100);
    touch(TouchPhase::ENDED, 200, 100);
    EXPECT_TRUE(phases.empty());
    button->setEnabled(true);
    touch(TouchPhase::BEGAN, 200, 100);
    touch(TouchPhase::ENDED, 200, 100);
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::BEGAN, Phase::ENDED}));
}

TEST_F(WidgetTest, LoadTextureNormalChangesTheFrameAndKeepsMissingOnesOut) {
    Texture* texture = Texture::createWithImage(solidImage(40, 20, Color4B::WHITE));
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture), "small.png");
    Button* button = Button::create("button.png");
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
    button->loadTextureNormal("small.png");
    EXPECT_EQ(button->getNormalImageName(), "small.png");
    EXPECT_EQ(button->getContentSize(), Size(40, 20));
    // Made just before the failing load, so the count covers that call. A missing frame must leave
    // the earlier name in place and log a single line naming it.
    LogWatch log;
    button->loadTextureNormal("absent.png");
    EXPECT_EQ(button->getNormalImageName(), "small.png");
    EXPECT_EQ(log.count("absent.png"), 1);
    // A button whose picture is missing is still a button (the game goes on).
    EXPECT_NE(Button::create("absent2.png"), nullptr);
}

namespace {

// Adds a horizontal scroll view over the 960 by 640 window, with a listener that records its
// phases. Tests drag it with finger 0 and read the container's x, which goes negative as the
// content moves left.
class ScrollTest : public WidgetTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it creates the scene that the view is added to
        // below.
        WidgetTest::SetUp();
        view = ScrollView::create();
        view->setDirection(ScrollView::Direction::HORIZONTAL);
        view->setContentSize(Size(960, 640));
        // The container is three windows wide, so its x runs from 0 at the left end to 960 - 2880
        // = -1920 at the right end.
        view->setInnerContainerSize(Size(2880, 640));
        view->setAnchorPoint(Vec2(0.5f, 0.5f));
        // With the anchor in the middle, this centres the view so that it covers x 0..960 and y
        // 0..640, and touches anywhere in the window land on it.
        view->setPosition(480, 320);
        view->addTouchEventListener([&](Ref*, Phase phase) { phases.push_back(phase); });
        scene->addChild(view);
        frames(1);
    }
    float x() const { return view->getInnerContainerPosition().x; }
    // A drag of dx in steps of step units, one step a frame.
    void drag(float fromX, float dx, float step, bool lift = true) {
        touch(TouchPhase::BEGAN, fromX, 300);
        frames(1);
        // The division is cut to a whole number, so dx should be a multiple of step; otherwise the
        // lift lands beyond the last move. For example, -150 in steps of 5 gives 30 moves and ends
        // at fromX - 150.
        int steps = int(std::abs(dx) / step);
        float direction = dx < 0 ? -1.0f : 1.0f;
        for (int i = 1; i <= steps; ++i) {
            touch(TouchPhase::MOVED, fromX + direction * step * float(i), 300);
            frames(1);
        }
        // No frame follows the lift, so a caller can read the position at that moment before any
        // fling begins. With lift false the finger stays down and the test must end the touch
        // itself.
        if (lift) touch(TouchPhase::ENDED, fromX + dx, 300);
    }

    ScrollView* view = nullptr;
};

} // namespace

TEST_F(ScrollTest, StartsAtTheLeftEndWithChildrenInTheContainer) {
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    Node* child = Node::create();
    view->addChild(child, 4);
    // The view passes children on to its inner container, so the parent is the container and not
    // the view, yet removal through the view must still find the child.
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    view->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(ScrollTest, DragMovesTheContainerByTheDragDistance) {
    drag(600, -150, 5, false);
    // A finger that stops before lifting leaves no speed behind.
    frames(20);
    touch(TouchPhase::ENDED, 450, 300);
    // Time for a fling to show itself: had the lift left any speed, x would have gone past -150 by
    // now.
    frames(30);
    EXPECT_FLOAT_EQ(x(), -150.0f);
    EXPECT_EQ(phases.front(), Phase::BEGAN);
    EXPECT_EQ(phases.back(), Phase::ENDED);
    EXPECT_GT(std::count(phases.begin(), phases.end(), Phase::MOVED), 20);
    EXPECT_EQ(view->getTouchBeganPosition(), Vec2(600, 300));
    EXPECT_EQ(view->getTouchEndPosition(), Vec2(450, 300));
}

TEST_F(ScrollTest, FlingKeepsMovingAndSlowing) {
    // Starting at -800 leaves room on both sides. The drag ends at -1000, still 920 short of the
    // right end, so the end does not cut the start of the fling short.
    view->setInnerContainerPosition(Vec2(-800, 0));
    drag(700, -200, 40);
    float atLift = x();
    EXPECT_FLOAT_EQ(atLift, -1000.0f);
    std::vector<float> positions;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        positions.push_back(x());
    }
    EXPECT_LT(positions.front(), atLift);
    // Compares each frame's step with the one before, which takes three positions, hence the start
    // at 2. Moving left makes both differences positive; they may shrink but not grow, apart from
    // a small allowance for float rounding.
    for (std::size_t i = 2; i < positions.size(); ++i) {
        float before = positions[i - 2] - positions[i - 1];
        float now = positions[i - 1] - positions[i];
        EXPECT_GE(now, 0.0f) << "frame " << i;
        EXPECT_LE(now, before + 1e-3f) << "frame " << i;
    }
    frames(300);
    EXPECT_FALSE(view->isScrolling());
    float rest = x();
    // Exact equality is meant here: once the view says it has stopped, further frames must not
    // shift it at all.
    frames(10);
    EXPECT_EQ(x(), rest);
}

TEST_F(ScrollTest, NeverPassesEitherEnd) {
    // Towards the left end from the start: stays at 0.
    drag(300, 400, 40);
    frames(120);
    EXPECT_EQ(x(), 0.0f);
    // A long fast fling to the right end stops exactly there.
    for (int i = 0; i < 3; ++i) {
        // Each drag alone covers 800, so three make 2400, more than the 1920 available even
        // without a fling. The bounds are checked on every frame after a lift, so a brief
        // overshoot that springs back would fail too.
        drag(900, -800, 80);
        for (int f = 0; f < 120; ++f) {
            frames(1);
            ASSERT_GE(x(), -1920.0f);
            ASSERT_LE(x(), 0.0f);
        }
    }
    EXPECT_EQ(x(), -1920.0f);
    EXPECT_FALSE(view->isScrolling());
}

namespace {

// What the scroll view's callback saw: the phase, and the finger it reported.
struct Reported {
    Phase phase;
    int finger;
    Vec2 began, ended;
    // Needed so that EXPECT_EQ can compare whole lists of reports as well as single ones.
    bool operator==(const Reported& o) const {
        return phase == o.phase && finger == o.finger && began == o.began && ended == o.ended;
    }
};

// Records what the view reports about each finger, read inside the callback while the event is
// being handled. Moves are left out, so the list holds just the presses and lifts in order.
class TwoFingerScrollTest : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        view->addTouchEventListener([this](Ref*, Phase phase) {
            if (phase != Phase::MOVED)
                reported.push_back(
                    {phase, view->getTouchId(), view->getTouchBeganPosition(), view->getTouchEndPosition()});
        });
    }
    // Unlike touch, this takes a finger id and steps a frame after the event.
    void finger(TouchPhase phase, int id, float x, float y = 300) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, Vec2(x, y));
        frames(1);
    }
    // Finger id walks from x by dx in steps of 10, a step a frame.
    void walk(int id, float from, float dx) {
        // Sends moves only; the press and the lift are up to the test. walk(0, 700, -100) goes
        // 690, 680 and so on to 600.
        for (int i = 1; i <= int(std::abs(dx) / 10); ++i)
            finger(TouchPhase::MOVED, id, from + (dx < 0 ? -10.0f : 10.0f) * i);
    }
    std::vector<Reported> reported;
};

} // namespace

TEST_F(TwoFingerScrollTest, TheDragFollowsItsFingerAndASecondFingersTapIsATap) {
    view->setInnerContainerPosition(Vec2(-500, 0));
    finger(TouchPhase::BEGAN, 0, 700);
    walk(0, 700, -100);
    // A second finger comes down mid-drag, wanders, and lifts where it came down.
    finger(TouchPhase::BEGAN, 1, 200, 500);
    // Out by 60 and back again, so the finger lifts on its starting point. The container must
    // still be at -600, from -500 less the first finger's 100.
    walk(1, 200, 60);
    walk(1, 260, -60);
    finger(TouchPhase::ENDED, 1, 200, 500);
    EXPECT_FLOAT_EQ(x(), -600.0f) << "the second finger moved the landscape";
    walk(0, 600, -200);
    frames(20); // the first finger rests: no fling
    finger(TouchPhase::ENDED, 0, 400);
    frames(30);
    EXPECT_FLOAT_EQ(x(), -800.0f);
    // Both presses report an end of zero, as no finger has lifted yet. The last entry shows that
    // the first finger kept its own start at 700, though the second came down at 200 in between.
    EXPECT_EQ(reported, (std::vector<Reported>{{Phase::BEGAN, 0, {700, 300}, {0, 0}},
                                               {Phase::BEGAN, 1, {200, 500}, {0, 0}},
                                               {Phase::ENDED, 1, {200, 500}, {200, 500}},
                                               {Phase::ENDED, 0, {700, 300}, {400, 300}}}));
}

TEST_F(TwoFingerScrollTest, TheFirstFingerLiftingFirstLeavesTheLandscapeWhereItIs) {
    finger(TouchPhase::BEGAN, 0, 700);
    walk(0, 700, -150);
    finger(TouchPhase::BEGAN, 1, 300);
    frames(20);
    // The finger rested for 20 frames, so this lift gives no fling, and the container should stay
    // at -150 with finger 1 still down.
    finger(TouchPhase::ENDED, 0, 550);
    frames(30);
    EXPECT_FLOAT_EQ(x(), -150.0f);
    // The finger left behind does not take the drag over, and its lift is its own tap.
    walk(1, 300, -100);
    walk(1, 200, 100);
    finger(TouchPhase::ENDED, 1, 300);
    EXPECT_FLOAT_EQ(x(), -150.0f);
    // An ASSERT, because the next line reads index 3. The four entries are the presses of fingers
    // 0 and 1, then their lifts in the same order.
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_EQ(reported[3], (Reported{Phase::ENDED, 1, {300, 300}, {300, 300}}));
    // A new finger then drags afresh.
    finger(TouchPhase::BEGAN, 2, 500);
    // Drags right by 100, so x goes from -150 to -50, which shows that the earlier pair of fingers
    // left nothing behind to block a new drag.
    walk(2, 500, 100);
    frames(20);
    finger(TouchPhase::ENDED, 2, 600);
    EXPECT_FLOAT_EQ(x(), -50.0f);
}
