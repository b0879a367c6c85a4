// Two copies of the game on one data folder, in process: what the other copy
// saved is written into the folder between this copy's saves, the way it
// lands there, and this copy's next save must keep both.
#include "LocalLeaderboard.h"
#include "SaveManager.h"
#include "ScoreManager.h"
#include "SettingsFiles.h"
#include "TestFiles.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        // Hits left by an earlier test in this process go to a store in memory.
        engine::SettingsStore::getInstance()->reset();
        ScoreManager::getInstance()->saveMaxScore();
        engine::SettingsStore::getInstance()->reset();
    }
    void TearDown() override { engine::SettingsStore::getInstance()->reset(); }
    // The other copy's save: the whole file replaced at once.
    void otherCopySaves(int best, int hits, bool soundOn) {
        reliability::SettingsEntries e;
        reliability::putRecord(e, ScoreManager::SCORE_KEY, best, 4242);
        reliability::putRecord(e, ScoreManager::COUNT_KEY, hits, 777);
        e["isSound"] = {true, soundOn ? "1" : "0"};
        std::string error;
        ASSERT_TRUE(engine::writeFileAtomically((dir_ / "settings.xml").string(), reliability::settingsXml(e), error))
            << error;
    }
    void play(int score, int hits) {
        ScoreManager* scores = ScoreManager::getInstance();
        scores->setScore(score);
        for (int i = 0; i < hits; ++i) scores->increaseChicken();
        scores->saveMaxScore();
        ASSERT_TRUE(engine::SettingsStore::getInstance()->flush());
    }
    testsupport::TempDir temp_{"plovarin-shared"};
    const fs::path& dir_ = temp_.path();
};

TEST_F(SharedFolder, TheBestIsTheLargerAndTheHitsAddUpAndTheOtherCopysSettingsStay) {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setDataDirectory(dir_.string());
    ScoreManager::getInstance()->setScore(0);
    play(300, 5);
    EXPECT_EQ(ScoreManager::getInstance()->getMaxScore(), 300);
    EXPECT_EQ(ScoreManager::getInstance()->getMaxChicken(), 5);

    // The other copy had read the same file, hit 35 more and reached 900.
    otherCopySaves(900, 40, false);
    play(500, 3); // this copy's view: a best of 300, so 500 is written as a new best
    EXPECT_EQ(ScoreManager::getInstance()->getMaxScore(), 900) << "the better best stays";
    EXPECT_EQ(ScoreManager::getInstance()->getMaxChicken(), 43) << "40 on disk and this copy's 3 since its save";
    EXPECT_EQ(store->getIntegerForKey("isSound", -1), 0) << "a setting only the other changed is the other's";

    // The other copy adds 2 hits to what it finds (45); this copy, with 4 of
    // its own and a running score below the best, adds just those.
    otherCopySaves(900, 45, false);
    play(100, 4);
    EXPECT_EQ(ScoreManager::getInstance()->getMaxChicken(), 49);
    EXPECT_EQ(ScoreManager::getInstance()->getMaxScore(), 900);

    // What is on disk reads the same, every record passing its check.
    store->setDataDirectory(dir_.string());
    EXPECT_EQ(SaveManager::getInt(ScoreManager::SCORE_KEY), 900);
    EXPECT_EQ(SaveManager::getInt(ScoreManager::COUNT_KEY), 49);
}

TEST_F(SharedFolder, AMergedRecordLeavesTheRunsRandomSequenceAsItWas) {
    // A seeded run plays the same whatever another copy saved meanwhile: the
    // nonce of a record the merge writes anew is not drawn from the run's sequence.
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setDataDirectory(dir_.string());
    ScoreManager* scores = ScoreManager::getInstance();
    scores->setScore(0);
    play(300, 5);
    for (int i = 0; i < 3; ++i) scores->increaseChicken();
    scores->saveMaxScore(); // this copy's own write, not yet on disk
    otherCopySaves(900, 40, false);
    engine::Random::seed(7);
    const int next = engine::Random::intInRange(0, 1 << 30);
    engine::Random::seed(7);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(scores->getMaxChicken(), 43) << "the merge wrote the total anew";
    EXPECT_EQ(engine::Random::intInRange(0, 1 << 30), next);
}

TEST_F(SharedFolder, TheLeaderboardKeepsTheBetterScoreOfEitherCopy) {
    LocalLeaderboard first(dir_.string());
    LocalLeaderboard second(dir_.string());
    first.load(); // read before the other posted
    second.post(900, 0);
    second.post(40, 1);
    first.post(500, 0);
    first.post(45, 1);
    LocalLeaderboard later(dir_.string());
    later.load();
    EXPECT_EQ(later.getBest(0), 900);
    EXPECT_EQ(later.getBest(1), 45);
    EXPECT_EQ(first.getBest(0), 900) << "the copy that saved last sees the other's best too";
}

} // namespace
