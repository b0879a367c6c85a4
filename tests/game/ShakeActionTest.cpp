// The shake action, stepped frame by frame on a node of a running scene.
#include "ShakeAction.h"
#include "ScopedAssertHandler.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The shake works through the director's frame steps, so the node has to sit in a running scene.
// The running scene keeps the node alive, and node is a plain pointer that must not be used after
// the director is reset.
class ShakeActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::applySeed(11);
        director = engine::Director::getInstance();
        director->reset();
        auto* scene = engine::Scene::create();
        node = engine::Node::create();
        // Position and rotation start away from zero, so that a restored start can be told from a
        // mere reset to 0.
        node->setPosition(100, 50);
        node->setRotation(3.0f);
        scene->addChild(node);
        director->runWithScene(scene);
    }
    void TearDown() override { director->reset(); }

    // One step of the main loop advances the running actions once. Nothing moves between calls,
    // which lets tests count steps exactly.
    void frame() { director->mainLoopStep(); }

    engine::Director* director = nullptr;
    engine::Node* node = nullptr;
};

TEST_F(ShakeActionTest, EachFrameMovesAtMostTheStrengthAndTiltsWithinTheRange) {
    node->runAction(ShakeAction::create(1.0f, 5.0f, 5.0f, 1, 0.2f));
    // Movement is measured from frame to frame, not from the start: each step shifts the node from
    // where it is, so the distance to the start may exceed 5.
    engine::Vec2 previous = node->getPosition();
    int moves = 0;
    for (int i = 0; i < 50; i++) {
        frame();
        engine::Vec2 now = node->getPosition();
        EXPECT_LE(std::fabs(now.x - previous.x), 5.0f) << "frame " << i;
        EXPECT_LE(std::fabs(now.y - previous.y), 5.0f) << "frame " << i;
        // The tilt is bound to 0.3 times its strength, here 0.3 x 0.2 = 0.06, with 1e-6 for float
        // rounding. The node began at 3.0, so this also shows that the tilt replaces the rotation
        // instead of adding to it.
        EXPECT_LE(std::fabs(node->getRotation()), 0.06f + 1e-6f) << "frame " << i;
        if (now != previous) moves++;
        previous = now;
    }
    EXPECT_EQ(moves, 50) << "interval 1 steps on every frame";
}

TEST_F(ShakeActionTest, TheGameShakeEndsWithTheNodeExactlyWhereItStarted) {
    node->runAction(ShakeAction::create(0.03f, 5.0f, 5.0f, 1, 0.2f));
    frame();
    EXPECT_NE(node->getPosition(), engine::Vec2(100, 50));
    // The 0.03 seconds run out within these frames. The finished action is removed, and the start
    // it remembered is written back, which is why the comparisons can be exact.
    for (int i = 0; i < 5; i++) frame();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), engine::Vec2(100, 50));
    EXPECT_EQ(node->getRotation(), 3.0f);
}

TEST_F(ShakeActionTest, StopRestoresTheStartWhateverTheNodeDidMeanwhile) {
    auto* shake = ShakeAction::create(1.0f, 2.0f, 2.0f, 1, 1.0f);
    node->runAction(shake);
    frame();
    // The node is moved and turned by other code during the shake. Stopping writes back the values
    // from when the shake began, so such changes are lost.
    node->setPosition(-400, 999);
    node->setRotation(45);
    frame();
    node->stopAction(shake);
    EXPECT_EQ(node->getPosition(), engine::Vec2(100, 50));
    EXPECT_EQ(node->getRotation(), 3.0f);
}

TEST_F(ShakeActionTest, ZeroStrengthsNeitherMoveNorTurnButStopStillWritesBack) {
    node->runAction(ShakeAction::create(0.2f, 0.0f, 0.0f, 1, 0.0f));
    frame();
    EXPECT_EQ(node->getPosition(), engine::Vec2(100, 50));
    EXPECT_EQ(node->getRotation(), 0.0f) << "the rotation is set (0 x strength), not added";
    // Twenty more frames let the 0.2 seconds run out. Until then the rotation is 0, and the end of
    // the shake brings back the 3.0.
    for (int i = 0; i < 20; i++) frame();
    EXPECT_EQ(node->getPosition(), engine::Vec2(100, 50));
    EXPECT_EQ(node->getRotation(), 3.0f);
}

// The first update always steps, then every Nth: interval 3 gives 1, 4 and 7. Intervals of 0 and
// below act like 1.
TEST_F(ShakeActionTest, AnIntervalOfNStepsOnUpdates1ThenEveryNth) {
    const struct {
        int interval;
        std::vector<int> steppingFrames;
    } cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7}},
        {1, {1, 2, 3, 4, 5, 6, 7}},
        {3, {1, 4, 7}},
        {-2, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        node->setPosition(100, 50);
        auto* shake = ShakeAction::create(1.0f, 5.0f, 5.0f, c.interval, 1.0f);
        node->runAction(shake);
        std::vector<int> stepped;
        engine::Vec2 previous = node->getPosition();
        for (int i = 1; i <= 7; i++) {
            frame();
            if (node->getPosition() != previous) stepped.push_back(i);
            previous = node->getPosition();
        }
        // Without this stop the shake would still run in the next round, and its steps would mix
        // with those of the next interval.
        node->stopAction(shake);
        EXPECT_EQ(stepped, c.steppingFrames) << "interval " << c.interval;
    }
}

TEST_F(ShakeActionTest, ACloneStartsWithAFreshCountdownWhileARestartedShakeCarriesItsOwnOn) {
    // Interval 3: a fresh shake steps on its updates 1, 4, 7, ...
    auto stepsOver = [this](ShakeAction* shake, int frames) {
        node->setPosition(100, 50);
        node->runAction(shake);
        std::vector<int> stepped;
        for (int i = 1; i <= frames; i++) {
            const engine::Vec2 before = node->getPosition();
            frame();
            if (node->getPosition() != before) stepped.push_back(i);
        }
        node->stopAction(shake);
        return stepped;
    };
    // RefPtr keeps the action alive after stopAction, when the node no longer holds it, so that
    // the same object can be run a second time.
    engine::RefPtr<ShakeAction> kept(ShakeAction::create(1.0f, 5.0f, 5.0f, 3, 1.0f));
    EXPECT_EQ(stepsOver(kept.get(), 2), std::vector<int>({1})) << "two updates: its countdown is left at 2";
    engine::RefPtr<ShakeAction> copy(kept->clone());
    EXPECT_EQ(stepsOver(copy.get(), 4), std::vector<int>({1, 4})) << "the clone counts from the start";
    // Its first run covered updates 1 and 2. This run begins with its update 3, which does not
    // step, and then reaches update 4, so the step falls on frame 2. The next would be frame 5,
    // beyond the four watched.
    EXPECT_EQ(stepsOver(kept.get(), 4), std::vector<int>({2})) << "run again, the kept one goes on counting";
}

TEST_F(ShakeActionTest, ACloneShakesAnotherNodeWithTheSameSettings) {
    // Only the clone is run; the original just supplies the settings. Strength 1 bounds the first
    // offset to 1 on each axis.
    auto* original = ShakeAction::create(0.5f, 1.0f, 1.0f, 1, 0.0f);
    auto* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDuration(), 0.5f);
    node->runAction(copy);
    frame();
    engine::Vec2 delta = node->getPosition() - engine::Vec2(100, 50);
    EXPECT_LE(std::fabs(delta.x), 1.0f);
    EXPECT_LE(std::fabs(delta.y), 1.0f);
    EXPECT_NE(delta, engine::Vec2::ZERO);
}

TEST_F(ShakeActionTest, ReverseReportsTheAssertionAndGivesNothing) {
    // While this handler is in scope a failed assertion is written to the log, where the loop
    // below looks for it.
    ScopedAssertHandler logged(&engine::Log::logAssert);
    engine::Log::clear();
    auto* shake = ShakeAction::create(0.5f, 1.0f, 1.0f, 1, 0.0f);
    EXPECT_EQ(shake->reverse(), nullptr);
    bool reported = false;
    for (const auto& line : engine::Log::lines())
        if (line.find("ShakeAction doesn't support the 'reverse' method") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
    EXPECT_EQ(node->getPosition(), engine::Vec2(100, 50));
}

TEST(RandFloatTest, AnEmptyRangeGivesItsBoundAndDrawsStayInRange) {
    srand48(1);
    EXPECT_EQ(randFloat(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(randFloat(-7.0f, -7.0f), -7.0f);
    // Both start at the opposite end of the range, so the first draw replaces them.
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 100000; i++) {
        float r = randFloat(-1.0f, 1.0f);
        ASSERT_GE(r, -1.0f);
        // The upper bound is included: the largest lrand48 value, 2147483647, rounds up to
        // 2147483648 as a float, and the quotient becomes 1.
        ASSERT_LE(r, 1.0f);
        lowest = std::fmin(lowest, r);
        highest = std::fmax(highest, r);
    }
    // A draw falls below -0.99 with a chance of 0.01 / 2, so about 500 of the 100000 do, and as
    // many lie above 0.99.
    EXPECT_LT(lowest, -0.99f);
    EXPECT_GT(highest, 0.99f);
}

TEST(RandFloatTest, FollowsTheCLibrarysSequence) {
    srand48(42);
    long first = lrand48();
    // Seeding again makes randFloat take the same number that was just drawn. It is divided by
    // 2^31, multiplied by the width 10 and shifted by -5, so a draw of 2^30 would give 0. Exact
    // equality also needs the same order of float operations.
    srand48(42);
    float expected = 10.0f * (static_cast<float>(first) / 2147483648.0f) + -5.0f;
    EXPECT_EQ(randFloat(-5.0f, 5.0f), expected);
}

} // namespace
