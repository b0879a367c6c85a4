// Score keeping: level targets, the two records and what they post.
#include "GameTestSupport.h"
#include "MD5.h"
#include "SaveManager.h"
#include "ScoreManager.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// The check entry of the best score: it changes on every write of the record.
std::string md5Key() { return md5(md5("PlovarinScore")); }

TEST(ScoreManagerTargetTest, TargetScoresOfTheFirstLevelsAndBeyond) {
    const struct {
        int level;
        int target;
    } table[] = {
        {0, 500},   {1, 1500},  {2, 3000},  {3, 5200},   {4, 7600},   {5, 10200},  {6, 13000},
        {7, 16000}, {8, 18100}, {9, 20200}, {10, 22300}, {11, 24400}, {20, 43300}, {100, 211300},
    };
    // The table reaches far past the point where the steps become constant: level 20 is 18100 + 12
    // * 2100 = 43300, and level 100 is 18100 + 92 * 2100 = 211300.
    for (const auto& row : table) EXPECT_EQ(ScoreManager::targetScore(row.level), row.target) << "level " << row.level;
}

TEST(ScoreManagerTargetTest, StepsGrowBy200UpToLevel7ThenStayAt2100) {
    // The loop starts at 3 because the first two steps, 1000 and 1500, do not follow the formula.
    // Level 3 gives 5200 - 3000 = 2200 and level 7 gives 16000 - 13000 = 3000, which is 2200 + 4 *
    // 200.
    for (int n = 3; n <= 7; n++)
        EXPECT_EQ(ScoreManager::targetScore(n) - ScoreManager::targetScore(n - 1), 2200 + (n - 3) * 200) << n;
    for (int n = 8; n <= 30; n++) EXPECT_EQ(ScoreManager::targetScore(n) - ScoreManager::targetScore(n - 1), 2100) << n;
}

// Works on the single ScoreManager, whose score and unsaved hits carry over from test to test, so
// SetUp brings both to zero. A save adds the hits to the stored total, raises the stored best if
// the score beats it, and posts both to the host, with 0 marking the best and 1 the total. Tests
// read these posts from the HostBridge journal.
class ScoreManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::seed(3);
        gametest::openStore(dir.str());
        // The recording host must be in place before the save below, because that save already
        // posts.
        engine::HostBridge::setCurrent(&host);
        scores = ScoreManager::getInstance();
        scores->setScore(0);
        scores->saveMaxScore(); // moves any hits left by another test out of the way
        gametest::closeStore();
        gametest::openStore(dir.str());
        // The save above left two posts in the journal; without this the tests would count them as
        // their own.
        engine::HostBridge::clearJournal();
    }
    void TearDown() override {
        // The host is a member of this fixture, so the bridge must let go of its address before
        // the fixture is destroyed.
        engine::HostBridge::setCurrent(nullptr);
        engine::SettingsStore::getInstance()->reset();
    }

    // Fresh store: no records at all.
    void emptyStore() {
        // The store is reset before the file is removed, so the reopening finds neither loaded
        // entries nor a file. SetUp alone is not enough, as its save has already written a total.
        engine::SettingsStore::getInstance()->reset();
        std::filesystem::remove(dir.path() / "settings.xml");
        gametest::openStore(dir.str());
    }

    gametest::TempDir dir;
    gametest::RecordingHost host;
    ScoreManager* scores = nullptr;
};

TEST_F(ScoreManagerTest, AFirstSaveWritesTheTotalEvenWhenZeroAndPostsBoth) {
    emptyStore();
    EXPECT_EQ(scores->getMaxScore(), 0);
    EXPECT_EQ(scores->getMaxChicken(), 0);
    scores->saveMaxScore();
    EXPECT_TRUE(engine::SettingsStore::getInstance()->hasKey("PlovarinCount"));
    EXPECT_FALSE(engine::SettingsStore::getInstance()->hasKey("PlovarinScore")) << "0 is not better than 0";
    EXPECT_EQ(gametest::hostCalls(), (Calls{"updateTopScoreLeaderboard(0,0)", "updateTopScoreLeaderboard(0,1)"}));
}

TEST_F(ScoreManagerTest, AnEqualBestIsNotRewrittenOneMoreIs) {
    SaveManager::setInt("PlovarinScore", 1200);
    // In spite of its name, nonceBefore holds the check entry. It changes with each write even for
    // an equal value, so finding it unchanged proves that the record was not rewritten.
    std::string nonceBefore = engine::SettingsStore::getInstance()->getStringForKey(md5Key());

    scores->setScore(1200);
    scores->saveMaxScore();
    EXPECT_EQ(engine::SettingsStore::getInstance()->getStringForKey(md5Key()), nonceBefore);
    EXPECT_EQ(scores->getMaxScore(), 1200);

    scores->setScore(1201);
    scores->saveMaxScore();
    EXPECT_EQ(scores->getMaxScore(), 1201);
    Calls calls = gametest::hostCalls();
    // Two saves with two posts each: the best is at index 0 and 2, the total at 1 and 3.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "updateTopScoreLeaderboard(1200,0)");
    EXPECT_EQ(calls[2], "updateTopScoreLeaderboard(1201,0)");
}

TEST_F(ScoreManagerTest, HitsAreAddedOnceAndTheSecondSavePostsTheSameValues) {
    int before = scores->getMaxChicken();
    scores->setScore(250);
    for (int i = 0; i < 7; i++) scores->increaseChicken();
    scores->saveMaxScore();
    // The first save emptied the hit counter, so this one adds 0 and the total stays at before +
    // 7.
    scores->saveMaxScore();
    EXPECT_EQ(scores->getMaxChicken(), before + 7);
    EXPECT_EQ(scores->getNumOfChicken(), 0);
    std::string best = std::to_string(scores->getMaxScore());
    std::string total = std::to_string(before + 7);
    Calls expected{"updateTopScoreLeaderboard(" + best + ",0)", "updateTopScoreLeaderboard(" + total + ",1)"};
    // The copy is needed because a vector must not be given its own range to insert.
    Calls once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(gametest::hostCalls(), expected);
}

TEST_F(ScoreManagerTest, ResetSavesTheAbandonedGamesBestBeforeClearing) {
    // Going 500 above the stored best makes a new record whatever the store held before.
    scores->setScore(scores->getMaxScore() + 500);
    int reached = scores->getScore();
    scores->increaseChicken();
    scores->resetScore();
    EXPECT_EQ(scores->getScore(), 0);
    EXPECT_EQ(scores->getMaxScore(), reached);
    // Reopening the file shows that resetScore wrote the record out and did not just keep it in
    // memory.
    gametest::closeStore();
    gametest::openStore(dir.str());
    EXPECT_EQ(scores->getMaxScore(), reached) << "the record is on disk";
}

TEST_F(ScoreManagerTest, ANegativeScoreNeverReplacesABestOfZero) {
    emptyStore();
    scores->setScore(-50);
    scores->saveMaxScore();
    EXPECT_EQ(scores->getMaxScore(), 0);
    // The post carries the stored best, 0, and not the score of -50 just played.
    EXPECT_EQ(gametest::hostCalls()[0], "updateTopScoreLeaderboard(0,0)");
}

TEST_F(ScoreManagerTest, ATamperedRecordCountsAsZeroAndIsReplacedByTheNextSave) {
    SaveManager::setInt("PlovarinScore", 90000);
    SaveManager::setInt("PlovarinCount", 400);
    // Writing straight to the store leaves the nonce and check of 90000 and 400 in place, so both
    // records read as 0. The save then compares 300 with 0 and adds 2 hits to 0.
    engine::SettingsStore::getInstance()->setIntegerForKey("PlovarinScore", 99999);
    engine::SettingsStore::getInstance()->setIntegerForKey("PlovarinCount", 99999);
    scores->setScore(300);
    scores->increaseChicken();
    scores->increaseChicken();
    scores->saveMaxScore();
    EXPECT_EQ(scores->getMaxScore(), 300);
    EXPECT_EQ(scores->getMaxChicken(), 2);
}

TEST_F(ScoreManagerTest, EachPostIsLogged) {
    engine::Log::clear();
    scores->setScore(0);
    scores->saveMaxScore();
    int posts = 0;
    for (const auto& line : engine::Log::lines())
        if (line.rfind("game Score ", 0) == 0) posts++;
    // One line for the best and one for the total, even though nothing improved.
    EXPECT_EQ(posts, 2);
}

} // namespace
