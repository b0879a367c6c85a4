// The input recorder: a run's input as the frame loop feeds it, stamped with
// its update, and the run's random start: a given seed, or the generators
// left exactly as they were.
#include "EngineTestSupport.h"

#include "engine/base/Random.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/InputRecorder.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using engine::InputRecorder;
using engine::RunInput;
using engine::RunRecord;
using Kind = RunInput::Kind;

class InputRecorderTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        view_ = engine::View::createWithRect("My Game", engine::Rect(0, 0, 960, 640));
        director().setOpenGLView(view_);
        runScene();
        InputRecorder::setIdentity("9.9", "beef");
        InputRecorder::setRunEndedHandler([this](const RunRecord& r) { ended_ = r; });
    }
    void TearDown() override {
        InputRecorder::endRun(0, {});
        InputRecorder::setRunEndedHandler(nullptr);
        EngineTest::TearDown();
    }

    // What the play would draw next: a few of each generator.
    static std::vector<long> draws() {
        std::vector<long> out;
        for (int i = 0; i < 4; ++i) out.push_back(engine::Random::intInRange(0, 1 << 30));
        for (int i = 0; i < 4; ++i) out.push_back(lrand48());
        return out;
    }

    engine::View* view_ = nullptr;
    engine::FrameLoop loop_;
    std::optional<RunRecord> ended_;
};

TEST_F(InputRecorderTest, InputIsStampedWithItsUpdateSinceTheRunBeganAndEndsInTheRecord) {
    loop_.touchDown(0, engine::Vec2(1, 1)); // before the run: not the run's
    loop_.step();
    InputRecorder::startRun(1);
    loop_.touchDown(0, engine::Vec2(10, 20));
    loop_.step();
    loop_.step();
    loop_.touchMove(0, engine::Vec2(10.25f, 21.1f));
    loop_.touchUp(0, engine::Vec2(11, 22));
    loop_.keyPress(engine::KeyCode::BACK);
    loop_.keyRelease(engine::KeyCode::BACK);
    loop_.enterBackground();
    loop_.step();
    loop_.enterForeground();
    view_->setFrameSize(1136, 640); // seen before the next input or update
    loop_.step();
    loop_.touchCancel(2, engine::Vec2(0, 0));
    EXPECT_EQ(InputRecorder::updatesSinceStart(), 4u);
    InputRecorder::endRun(7, {{0, 120, 3, 4, engine::RunLevelResult::Outcome::LEFT}});
    loop_.touchDown(0, engine::Vec2(5, 5)); // after the end: not the run's

    ASSERT_TRUE(ended_);
    const RunRecord& r = *ended_;
    EXPECT_EQ(r.startKind, 1);
    EXPECT_EQ(r.endReason, 7);
    EXPECT_EQ(r.version, "9.9");
    EXPECT_EQ(r.resourceDigest, "beef");
    EXPECT_EQ(r.updates, 4u);
    EXPECT_EQ(r.frameWidth, 960.0f);
    ASSERT_EQ(r.levels.size(), 1u);
    EXPECT_EQ(r.levels[0].score, 120);
    const std::vector<std::pair<std::uint32_t, Kind>> expected = {
        {0, Kind::TOUCH_DOWN}, {2, Kind::TOUCH_MOVE},  {2, Kind::TOUCH_UP},
        {2, Kind::KEY_PRESS},  {2, Kind::KEY_RELEASE}, {2, Kind::BACKGROUND},
        {3, Kind::FOREGROUND}, {3, Kind::RESIZE},      {4, Kind::TOUCH_CANCEL}};
    ASSERT_EQ(r.inputs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.inputs[i].update, expected[i].first) << "input " << i;
        EXPECT_EQ(r.inputs[i].kind, expected[i].second) << "input " << i;
    }
    EXPECT_EQ(r.inputs[1].x, 10.25f);
    EXPECT_EQ(r.inputs[1].y, 21.1f);
    EXPECT_EQ(r.inputs[3].id, 6);
    EXPECT_EQ(r.inputs[7].x, 1136.0f);
    EXPECT_EQ(r.inputs[8].id, 2);
    EXPECT_FALSE(InputRecorder::isRecording());
}

TEST_F(InputRecorderTest, WithNoSeedGivenTheRunDrawsWhatTheGameWouldHaveDrawn) {
    engine::FrameLoop::applySeed(99);
    draws(); // the game has drawn a while before the run
    const engine::Random::State before = engine::Random::getState();
    const std::vector<long> unrecorded = draws();
    engine::Random::setState(before);

    InputRecorder::startRun(0);
    EXPECT_EQ(draws(), unrecorded);
    InputRecorder::endRun(0, {});
    ASSERT_TRUE(ended_);
    EXPECT_FALSE(ended_->seeded);
    EXPECT_TRUE(ended_->startState == before);

    // Replayed from that record, the run draws the same again, whatever came between.
    draws();
    InputRecorder::setNextRunStart(*ended_);
    InputRecorder::startRun(0);
    EXPECT_EQ(draws(), unrecorded);
}

TEST_F(InputRecorderTest, AGivenSeedStartsOneRunFromItBothGeneratorsAlike) {
    engine::FrameLoop::applySeed(12345);
    const std::vector<long> fromSeed = draws();
    engine::FrameLoop::applySeed(3);
    draws();

    InputRecorder::setNextRunSeed(12345);
    InputRecorder::startRun(0);
    EXPECT_EQ(draws(), fromSeed);
    InputRecorder::endRun(0, {});
    ASSERT_TRUE(ended_);
    EXPECT_TRUE(ended_->seeded);
    EXPECT_EQ(ended_->seed, 12345u);

    // The next run was given nothing: it goes on from where the draws are.
    const engine::Random::State now = engine::Random::getState();
    InputRecorder::startRun(0);
    InputRecorder::endRun(0, {});
    EXPECT_FALSE(ended_->seeded);
    EXPECT_TRUE(ended_->startState == now);
}

TEST_F(InputRecorderTest, TheSideSourceNeverMovesThePlaysDraws) {
    engine::FrameLoop::applySeed(5);
    const std::vector<long> plain = draws();
    engine::FrameLoop::applySeed(5);
    for (int i = 0; i < 10; ++i) engine::Random::sideIntInRange(0, 100000);
    EXPECT_EQ(draws(), plain);
}

} // namespace
