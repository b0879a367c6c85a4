// The game's sounds as a played run mixes them: the built-in player's busy
// levels (a shot, then the reload or the empty click, a tick, a farm call,
// rain, all over the tune) summed as the audio engine sums them, at the times
// the dump's sound journal records. The busiest moment stays under full
// scale, so nothing clips on the device. tools/synth/mix_level.py does the
// mixing; it prints the figures.
#include "GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(SoundMixTest, TheBusiestMomentOfFiveMinutesOfPlayStaysUnderFullScale) {
    if (std::string(PLOVARIN_SYNTH_PYTHON).empty())
        GTEST_SKIP() << "no python3 with numpy (the sounds were not built here)";
    for (unsigned seed : {1u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        e2e::GameRun run;
        run.seed(seed);
        ASSERT_EQ(run.start({"--autoplay", "--quit-after", "300"}).exitCode, 0);
        // Out of the way of the next run, which clears the work folder's dumps.
        const std::filesystem::path journal = run.workDir() / "played.dump";
        std::filesystem::copy_file(run.workDir() / "final.json", journal);
        const std::string sounds =
            (std::filesystem::path(e2e::GameRun::binary()).parent_path() / "Resources" / "Sound").string();
        e2e::RunResult mixed = run.startRaw({PLOVARIN_SYNTH_PYTHON, PLOVARIN_SOURCE_DIR "/tools/synth/mix_level.py",
                                             journal.string(), sounds, "--fail-over", "-0.5"});
        EXPECT_EQ(mixed.exitCode, 0) << mixed.out << mixed.err;
    }
}

} // namespace
