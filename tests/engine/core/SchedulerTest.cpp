/*
 * Runs node timers frame by frame and checks on which frames they fire, at 60 frames to the
 * second. Each test puts a node into a running scene, schedules callbacks on it and moves time on
 * with step. The callbacks note the frame or count themselves, and the checks compare that with
 * whole-frame arithmetic.
 */
#include "EngineTestSupport.h"

#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"

#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

class SchedulerTest : public EngineTest {};

// A node with two member timers, as the level layer has its spawn and countdown.
class Ticker : public Node {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void spawn(float) { spawnFrames.push_back(frameNow()); }
    void countDown(float) { countFrames.push_back(frameNow()); }
    // The total does not yet count the frame being run, hence the one added: a timer due after 54
    // frames notes 54.
    static int frameNow() { return static_cast<int>(Director::getInstance()->getTotalFrames()) + 1; }
    std::vector<int> spawnFrames, countFrames;
};

} // namespace

TEST_F(SchedulerTest, TimersAtPointNineAndOneSecondFireOnTheirFramesFor100Seconds) {
    Scene* scene = runScene();
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::spawn, 0.9f);
    t->schedule(&Ticker::countDown, 1.0f);
    step(6000);
    // 6000 frames hold 111 whole periods of 54 frames (the last ends at 5994) and 100 of 60.
    // Checking each entry catches rounding that builds up.
    ASSERT_EQ(t->spawnFrames.size(), 111u);
    ASSERT_EQ(t->countFrames.size(), 100u);
    for (std::size_t i = 0; i < t->spawnFrames.size(); ++i) EXPECT_EQ(t->spawnFrames[i], 54 * int(i + 1));
    for (std::size_t i = 0; i < t->countFrames.size(); ++i) EXPECT_EQ(t->countFrames[i], 60 * int(i + 1));
}

TEST_F(SchedulerTest, PauseFreezesBothTimersAndResumeContinuesWithoutAJump) {
    Scene* scene = runScene();
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->schedule(&Ticker::spawn, 0.9f);
    t->schedule(&Ticker::countDown, 1.0f);
    step(100); // spawn at 54, count at 60; 46 and 40 frames into the next periods
    t->pause();
    step(600);
    EXPECT_EQ(t->spawnFrames, std::vector<int>{54});
    EXPECT_EQ(t->countFrames, std::vector<int>{60});
    t->resume();
    // Frames 101 to 700 passed while paused, so the timer with 8 frames to go fires at 708 and the
    // one with 20 to go at 720.
    step(100);
    // The periods go on where they stopped: 8 and 20 frames after the resume.
    EXPECT_EQ(t->spawnFrames, (std::vector<int>{54, 708, 762}));
    EXPECT_EQ(t->countFrames, (std::vector<int>{60, 720, 780}));
}

TEST_F(SchedulerTest, OneShotFiresOnceAndCanBeRescheduledFromItsCallback) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<int> fired;
    std::function<void(float)> again;
    again = [&](float) {
        fired.push_back(frame() + 1);
        // Reuses the key of the timer now firing. The frame is noted first, so the third call sees
        // a size of 3 and schedules nothing.
        if (fired.size() < 3) node->scheduleOnce(again, 0.5f, "again");
    };
    node->scheduleOnce(again, 1.0f, "again");
    step(300);
    EXPECT_EQ(fired, (std::vector<int>{60, 90, 120}));
    EXPECT_FALSE(node->isScheduled("again"));
}

TEST_F(SchedulerTest, UnscheduleFromInsideACallbackAndRepeatCount) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int a = 0, b = 0, c = 0;
    node->schedule(
        [&](float) {
            if (++a == 2) node->unschedule("a");
        },
        0.1f, "a");
    // A callback that unschedules another timer that is due on the same frame.
    node->schedule(
        [&](float) {
            ++b;
            // Both are due at frame 30 and b was scheduled first, so c goes before its turn. At
            // 60, 90 and 120 the key is already gone.
            node->unschedule("c");
        },
        0.5f, "b");
    node->schedule([&](float) { ++c; }, 0.5f, "c");
    node->schedule([&](float) {}, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, "every-frame");
    step(120);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(c, 0);
    EXPECT_TRUE(node->isScheduled("every-frame"));
    // The repeat count comes on top of the first call, so 2 gives three calls.
    node->schedule([&](float) { ++c; }, 0.1f, 2, 0.1f, "three-times");
    step(60);
    EXPECT_EQ(c, 3);
}

TEST_F(SchedulerTest, SchedulingAKeyAgainChangesItsIntervalOnly) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int n = 0;
    node->schedule([&](float) { ++n; }, 1.0f, "k");
    node->schedule([&](float) { ++n; }, 0.5f, "k");
    EXPECT_EQ(director().getScheduler()->timerCount(), 1u);
    step(60);
    // Fires at frames 30 and 60. The old interval would give one call, two separate timers three.
    EXPECT_EQ(n, 2);
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameWithTheFrameTime) {
    struct Updater : Node {
        int calls = 0;
        float total = 0;
        void update(float dt) override {
            ++calls;
            total += dt;
        }
    };
    Scene* scene = runScene();
    auto* u = new Updater();
    u->autorelease();
    scene->addChild(u);
    u->scheduleUpdate();
    step(60);
    EXPECT_EQ(u->calls, 60);
    EXPECT_NEAR(u->total, 1.0f, 1e-5f);
    u->unscheduleUpdate();
    step(10);
    EXPECT_EQ(u->calls, 60);
}
