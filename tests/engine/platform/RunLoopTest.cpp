// The one run loop's pacing, on a clock the test moves by hand: every update
// the clock owes runs before one picture, a stall is caught up to a second
// and no more, time that is forgiven is not owed, and the run ends where the
// script, --quit-after or a stop says.
#include "EngineTestSupport.h"

#include "engine/core/Application.h"
#include "engine/platform/RunLoop.h"
#include "engine/render/NullRenderer.h"

#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

class FakeClock : public RunClock {
public:
    double seconds() override { return now; }
    double now = 100.0;
};

class SceneApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->runWithScene(Scene::create());
        return launches;
    }
    bool launches = true;
};

constexpr double STEP = 1.0 / 60.0;

// A loop on a fake clock, started, its first pass (which updates and draws at once) run.
struct PacedRun {
    explicit PacedRun(const RunOptions& options = RunOptions{}) : loop(options, &clock) {}
    void start() {
        ASSERT_TRUE(loop.start(app));
        const RunLoop::Pass first = loop.runPass();
        ASSERT_EQ(first.updates, 1);
        ASSERT_TRUE(first.drew);
    }
    FakeClock clock;
    RunLoop loop;
    SceneApp app;
};

class RunLoopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director().setRenderer(&renderer_);
    }
    void TearDown() override {
        director().setRenderer(nullptr);
        EngineTest::TearDown();
    }
    NullRenderer renderer_;
};

// A pass after the clock moved by `advance` seconds: the updates it ran and whether it drew.
struct PassCase {
    const char* what;
    double advance;
    int updates;
    bool drew;
};

TEST_F(RunLoopTest, APassRunsEveryUpdateTheClockOwesThenDrawsOnce) {
    const PassCase cases[] = {
        {"a frame at 60 Hz", STEP, 1, true},
        {"a quarter frame (a 240 Hz screen)", STEP / 4, 0, false},
        {"two and a half frames late", 2.5 * STEP, 2, true},
        {"half a second's stall", 0.5, 30, true},
        {"five seconds' stall: a second caught up, the rest let go", 5.0, 60, true},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.what);
        director().reset();
        PacedRun run;
        run.start();
        FakeClock& clock = run.clock;
        RunLoop& loop = run.loop;
        const std::uint64_t framesBefore = director().getTotalFrames();
        const std::uint64_t drawnBefore = director().getDrawnFrames();
        clock.now += c.advance;
        RunLoop::Pass pass = loop.runPass();
        EXPECT_EQ(pass.updates, c.updates);
        EXPECT_EQ(pass.drew, c.drew);
        EXPECT_EQ(director().getTotalFrames() - framesBefore, std::uint64_t(c.updates));
        EXPECT_EQ(director().getDrawnFrames() - drawnBefore, c.drew ? 1u : 0u);
        if (!c.drew) {
            EXPECT_GT(pass.idleSeconds, 0.0) << "a pass with nothing to show says how long to wait";
        }
        EXPECT_EQ(loop.pacing().mostUpdatesInAPass, std::max(1, c.updates));
    }
}

TEST_F(RunLoopTest, OwedTimeAddsUpAcrossShortPassesWithoutDrift) {
    PacedRun run;
    run.start();
    FakeClock& clock = run.clock;
    RunLoop& loop = run.loop;
    // Ten seconds of a 144 Hz screen: exactly 600 updates, and no picture without one.
    int updates = 0, drawn = 0;
    for (int i = 0; i < 1440; ++i) {
        clock.now += 1.0 / 144.0;
        const RunLoop::Pass pass = loop.runPass();
        updates += pass.updates;
        drawn += pass.drew;
        EXPECT_EQ(pass.drew, pass.updates > 0);
    }
    EXPECT_NEAR(updates, 600, 1);
    EXPECT_EQ(drawn, updates);
}

TEST_F(RunLoopTest, ForgivenTimeIsNotOwed) {
    PacedRun run;
    run.start();
    FakeClock& clock = run.clock;
    RunLoop& loop = run.loop;
    clock.now += 30.0; // a page hidden for half a minute
    loop.forgiveElapsed();
    EXPECT_EQ(loop.runPass().updates, 0);
    clock.now += STEP;
    EXPECT_EQ(loop.runPass().updates, 1);
}

TEST_F(RunLoopTest, TheRunEndsOnItsGameTimeWhateverTheClockDid) {
    struct EndCase {
        const char* what;
        std::vector<ScriptCommand> script;
        std::optional<double> quitAfter;
        bool endsWithScript;
        bool stop;
        std::uint64_t frames; // updates run when the run ended
    };
    ScriptCommand quitAt1;
    quitAt1.time = 1.0;
    quitAt1.kind = ScriptCommand::Kind::QUIT;
    ScriptCommand keyAt1;
    keyAt1.time = 1.0;
    keyAt1.kind = ScriptCommand::Kind::KEY;
    keyAt1.keyCode = int(KeyCode::BACK);
    const EndCase cases[] = {
        {"--quit-after 2", {}, 2.0, false, false, 120},
        {"a script's quit at 1 s", {quitAt1}, std::nullopt, false, false, 60},
        {"a page: the frame after the script's last input", {keyAt1}, std::nullopt, true, false, 61},
        {"a stop request", {}, std::nullopt, false, true, 1},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        director().reset();
        RunOptions options;
        options.quitAfter = c.quitAfter;
        PacedRun run(options);
        FakeClock& clock = run.clock;
        RunLoop& loop = run.loop;
        loop.setScript(c.script);
        loop.setEndsWithScript(c.endsWithScript);
        ASSERT_TRUE(loop.start(run.app));
        // Passes of a quarter second each, far past the end.
        for (int i = 0; i < 40 && !loop.ended(); ++i) {
            loop.runPass();
            if (c.stop) loop.requestStop();
            clock.now += 0.25;
        }
        EXPECT_TRUE(loop.ended());
        EXPECT_EQ(director().getTotalFrames(), c.frames);
        EXPECT_EQ(loop.runPass().updates, 0) << "an ended run updates no more";
        EXPECT_EQ(loop.finish(), 0);
        EXPECT_TRUE(loop.finished());
    }
}

TEST_F(RunLoopTest, WithoutAClockAPassIsOneUpdateDrawnOnlyWhenAsked) {
    for (const bool draws : {false, true}) {
        SCOPED_TRACE(draws ? "drawing every pass" : "drawing for screenshots only");
        director().reset();
        RunLoop loop(RunOptions{}, nullptr);
        loop.setDrawsEveryPass(draws);
        SceneApp app;
        ASSERT_TRUE(loop.start(app));
        for (int i = 0; i < 10; ++i) EXPECT_EQ(loop.runPass().updates, 1);
        EXPECT_EQ(director().getTotalFrames(), 10u);
        EXPECT_EQ(director().getDrawnFrames(), draws ? 10u : 0u);
    }
}

TEST_F(RunLoopTest, AFailedLaunchIsReportedAndAFailedDumpIsStatusOne) {
    RunOptions options;
    options.dumpPath = "/dev/null/dump.json"; // under a file: no folder can be made for it
    RunLoop loop(options, nullptr);
    SceneApp app;
    app.launches = false;
    EXPECT_FALSE(loop.start(app));
    director().reset();
    RunLoop dumping(options, nullptr);
    SceneApp fine;
    ASSERT_TRUE(dumping.start(fine));
    dumping.runPass();
    EXPECT_EQ(dumping.finish(), 1);
    EXPECT_EQ(dumping.finish(), 1) << "finishing twice writes nothing more and says the same";
}

} // namespace
