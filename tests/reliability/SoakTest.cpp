// The built-in player plays level after level in this process (no drawing):
// nothing breaks, the records in the settings store are exactly what the
// player reached, and the heap stops growing after the first level.
// Long form: PLOVARIN_SOAK_LEVELS=100 reliability_tests --gtest_filter='Soak.*'
#include "Autoplay.h"
#include "InProcessGame.h"
#include "GameScene.h"
#include "SaveManager.h"
#include "engine/core/Director.h"
#include "engine/core/TransitionScene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/src/ActionManager.h"
#include "engine/resources/TextureCache.h"
#include "ScoreManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

TEST(Soak, TheBuiltInPlayerPlaysOnAndTheRecordsAreWhatItReached) {
    const int levels = envInt("PLOVARIN_SOAK_LEVELS", 10);
    const std::uint64_t seed = static_cast<std::uint64_t>(envInt("PLOVARIN_SOAK_SEED", 7));
    const fs::path data = fs::temp_directory_path() / ("plovarin-soak-" + std::to_string(::getpid()));
    fs::remove_all(data);

    reliability::InProcessGame game(seed, data);
    ASSERT_TRUE(game.launch());
    Autoplay player(seed);
    player.setLevelLimit(levels);
    player.start();

    // A level lasts 90 s plus its panels; a lost one can also run on its bonus seconds.
    const std::uint64_t frameLimit = static_cast<std::uint64_t>(levels) * 240 * 60;
    std::vector<std::size_t> heapAtStart;
    const GameScene* lastLevel = nullptr;
    std::size_t journalled = 0;
    std::uint64_t frames = 0;
    for (; frames < frameLimit && !player.finished(); ++frames) {
        game.step();
        // The heap is compared at the same moment of every level: its layer
        // freshly built and shown, nothing spawned yet.
        const bool levelShown =
            GameScene::getInstance() && GameScene::getInstance() != lastLevel &&
            !dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
        if (levelShown) {
            lastLevel = GameScene::getInstance();
            // The journals kept for the state dump grow with every sound, host
            // call and log line by design; the game's own memory is what is left.
            journalled += engine::AudioEngine::getInstance()->getJournalSize() + engine::HostBridge::journal().size() +
                          engine::Log::lines().size();
            engine::AudioEngine::getInstance()->clearJournal();
            engine::HostBridge::clearJournal();
            engine::Log::clear();
            heapAtStart.push_back(reliability::InProcessGame::heapInUse());
            if (std::getenv("PLOVARIN_SOAK_VERBOSE"))
                std::printf("soak: level start %zu: heap %zu, timers %zu, actions %zu\n", heapAtStart.size(),
                            heapAtStart.back(), engine::Director::getInstance()->getScheduler()->timerCount(),
                            engine::Director::getInstance()->getActionManager()->getNumberOfRunningActions());
        }
    }
    const Autoplay::Stats& s = player.stats();
    std::printf(
        "soak: %d levels (%d won, highest %d), %llu frames, %d shots, %lld hits, %d reloads, %d pauses, "
        "%d help visits, best %d\n",
        s.levelsPlayed, s.levelsWon, s.highestLevel + 1, static_cast<unsigned long long>(frames), s.shots, s.hits,
        s.reloads, s.pauses, s.helpVisits, s.bestScore);
    ASSERT_TRUE(player.finished()) << "the player got stuck after " << s.levelsPlayed << " levels (seed " << seed
                                   << ")";
    EXPECT_EQ(s.levelsPlayed, levels);
    EXPECT_GT(s.hits, 0);
    EXPECT_GT(s.reloads, 0);

    // What the game saved, as it reads it, and as a fresh load from disk reads it.
    EXPECT_EQ(ScoreManager::getInstance()->getMaxScore(), s.bestScore);
    EXPECT_EQ(ScoreManager::getInstance()->getMaxChicken(), s.hits);
    ASSERT_TRUE(engine::SettingsStore::getInstance()->flush());
    engine::SettingsStore::getInstance()->setDataDirectory(data.string());
    EXPECT_EQ(SaveManager::getInt(ScoreManager::SCORE_KEY), s.bestScore);
    EXPECT_EQ(SaveManager::getInt(ScoreManager::COUNT_KEY), s.hits);

    // Every level builds and frees the same things.
    // Every level builds and frees the same things. What may stay is a cache
    // filling the first time a season, its weather or its bonus shows up (a
    // step of a few hundred KB, a bounded number of times); anything that
    // creeps up level after level is a leak.
    ASSERT_GE(heapAtStart.size(), 3u);
    const double cacheStep = 128 * 1024;
    double drift = 0.0;
    int cacheFills = 0;
    for (std::size_t i = 2; i < heapAtStart.size(); ++i) {
        const double delta = static_cast<double>(heapAtStart[i]) - static_cast<double>(heapAtStart[i - 1]);
        if (delta > cacheStep) cacheFills++;
        else
            drift += delta;
    }
    const double perLevel = drift / static_cast<double>(heapAtStart.size() - 2);
    std::printf(
        "soak: heap at the start of level 2 %zu bytes, of the last %zu bytes; %d cache fills, drift %.0f "
        "bytes a level; %zu journal entries (sounds, host calls, log lines) dropped on the way\n",
        heapAtStart[1], heapAtStart.back(), cacheFills, perLevel, journalled);
    EXPECT_LT(perLevel, 16 * 1024) << "the heap creeps up level after level";
    EXPECT_LE(cacheFills, 12) << "more first-time fills than the game has seasons, weathers and bonuses";
    fs::remove_all(data);
}

} // namespace
