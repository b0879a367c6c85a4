// Drawing reads the game and changes none of it: the same seeded level,
// played by the built-in player, leaves the same state dump whether every
// frame is drawn or none is.
#include "GameRun.h"

#include <gtest/gtest.h>

namespace {

#if PLOVARIN_SANITIZED
// Drawn frames cost twenty times as much under the sanitizers.
const char* const LEVEL_SECONDS = "20";
#else
const char* const LEVEL_SECONDS = "95";
#endif

class DrawingLeavesTheGameAsItWas : public ::testing::TestWithParam<unsigned> {};

TEST_P(DrawingLeavesTheGameAsItWas, TheDumpOfALevelDrawnEveryFrameIsTheDumpOfOneNeverDrawn) {
    std::string dumps[2];
    for (int drawn = 0; drawn < 2; ++drawn) {
        e2e::GameRun run;
        run.seed(GetParam());
        std::vector<std::string> options = {"--start-level", "0", "--autoplay", "--quit-after", LEVEL_SECONDS};
        if (drawn) options.push_back("--draw-every-frame");
        const e2e::RunResult result = run.start(options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        dumps[drawn] = e2e::readText(run.workDir() / "final.json");
        ASSERT_FALSE(dumps[drawn].empty());
        ASSERT_GT(run.finalDump()["game"]["numOfShots"].asInt(), 0) << "the player never shot";
    }
    EXPECT_TRUE(dumps[0] == dumps[1]) << "drawing changed the game";
}

// Seed 8 rains all through its first level.
INSTANTIATE_TEST_SUITE_P(Seeds, DrawingLeavesTheGameAsItWas, ::testing::Values(3u, 7u, 8u));

} // namespace
