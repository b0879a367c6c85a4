// Closing the game mid-level is leaving the level: a signal to the headless
// binary (as a desktop session's logout or a service manager sends) keeps the
// level's best score and hits on disk, saved once, as the level's own leaving
// would. The built-in player scores; a dump before a held frame is the
// moment the signal is sent.
#include "PlayHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

using e2e::GameRun;
using e2e::Json;

int postsSince(const Json& dump, double from) { return play::hostCalls(dump, "updateTopScoreLeaderboard", from); }

TEST(QuitKeepsRecordsTest, ASignalMidLevelSavesTheLevelsBestScoreAndHitsOnce) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        GameRun run;
        std::string script = "20 dump mid.json\n";
        // Held frames: the signal lands in one of them, well before the level's end.
        for (int i = 1; i <= 10; ++i) script += play::timedLine(20 + 0.02 * i, "stall 1");
        script += "40 dump late.json\n";
        run.script(script);
        run.signalWhenWritten("mid.json", signal);
        auto result = run.start({"--start-level", "0", "--autoplay"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_FALSE(std::filesystem::exists(run.workDir() / "late.json")) << "the run went on past the signal";

        const Json& mid = run.dump("mid.json");
        ASSERT_TRUE(mid["game"]["isPlaying"].asBool()) << "not mid-level when the signal came";
        EXPECT_EQ(mid["records"]["maxChicken"].asInt(), 0) << "nothing saved before the quit";
        const Json& last = run.finalDump();
        const int score = last["records"]["score"].asInt();
        ASSERT_GT(score, 0) << "the player scored nothing to keep";
        EXPECT_EQ(last["records"]["maxScore"].asInt(), score);
        const int hits = last["records"]["maxChicken"].asInt();
        EXPECT_GT(hits, 0);
        EXPECT_EQ(postsSince(last, 20.0), 2) << "one save: the best score and the hits, posted once each";

        // What the next launch reads from disk (this run's dumps go with it).
        run.script("0.1 dump records.json\n0.2 quit\n");
        ASSERT_EQ(run.start().exitCode, 0);
        EXPECT_EQ(run.dump("records.json")["records"]["maxScore"].asInt(), score);
        EXPECT_EQ(run.dump("records.json")["records"]["maxChicken"].asInt(), hits);
    }
}

} // namespace
