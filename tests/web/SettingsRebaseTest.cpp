// A tab's save meeting what another tab stored meanwhile: the settings are
// rebased onto the stored copy with the game's rule for the records (the
// larger best, the hits added, digests that still hold), and the local
// board keeps the larger value of each line.
#include "BrowserStorage.h"
#include "GameRecordsRule.h"
#include "GameTestSupport.h"
#include "MD5.h"
#include "SaveManager.h"
#include "ScoreManager.h"
#include "SettingsRebase.h"
#include "TestFiles.h"
#include "engine/base/Random.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using engine::SettingsStore;
namespace fs = std::filesystem;

struct Records {
    int best = 0;
    int hits = 0;
};

SettingsStore& store() { return *SettingsStore::getInstance(); }

class SettingsRebaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::seed(11);
        engine::HostBridge::setCurrent(&host);
        // Hits another test left unsaved go into a scratch store.
        gametest::openStore((dir.path() / "scratch").string());
        ScoreManager::getInstance()->setScore(0);
        ScoreManager::getInstance()->saveMaxScore();
        gametest::closeStore();
    }
    void TearDown() override {
        engine::HostBridge::setCurrent(nullptr);
        store().reset();
    }

    // A settings file as a copy of the game leaves it: the records written
    // through the tamper-evident store, and plain keys beside them.
    std::string settingsFile(Records records, const std::map<std::string, int>& plain = {}) {
        const fs::path folder = dir.path() / ("made-" + std::to_string(made++));
        gametest::openStore(folder.string());
        SaveManager::setInt(ScoreManager::SCORE_KEY, records.best);
        SaveManager::setInt(ScoreManager::COUNT_KEY, records.hits);
        for (const auto& [key, value] : plain) store().setIntegerForKey(key, value);
        gametest::closeStore();
        return testsupport::readText(folder / "settings.xml");
    }

    // This tab: the store loaded from text, which is the base.
    void openTab(const std::string& text) {
        fs::create_directories(tab());
        testsupport::writeText(tab() / "settings.xml", text);
        gametest::openStore(tab().string());
        rebase.takeBase();
    }

    // This tab plays a game up to score with hits targets hit, then saves, as leaving a level does.
    static void play(int score, int hits) {
        ScoreManager* scores = ScoreManager::getInstance();
        scores->setScore(score);
        for (int i = 0; i < hits; i++) scores->increaseChicken();
        scores->saveMaxScore();
        scores->setScore(0);
        store().flush();
    }

    // The other tab's copy, as the page stages it for the merge.
    std::string stage(const std::string& text) {
        const fs::path staged = dir.path() / "staged-settings.xml";
        testsupport::writeText(staged, text);
        return staged.string();
    }

    // The records as a fresh start reads them from this tab's file.
    Records reread() {
        gametest::closeStore();
        gametest::openStore(tab().string());
        Records r{ScoreManager::getInstance()->getMaxScore(), ScoreManager::getInstance()->getMaxChicken()};
        rebase.takeBase();
        return r;
    }

    fs::path tab() const { return dir.path() / "tab"; }

    gametest::TempDir dir;
    gametest::RecordingHost host;
    SettingsRebase rebase{std::make_unique<GameRecordsRule>()};
    int made = 0;
};

TEST_F(SettingsRebaseTest, RecordsNeverGoBackAndNoHitIsLost) {
    const std::map<std::string, int> sounds{{"isSound", 1}, {"isMusic", 1}};
    const struct {
        const char* what;
        Records base;
        std::optional<Records> stored; // none: nothing stored
        Records played;                // score reached, targets hit
        Records merged;
    } table[] = {
        {"the other tab raised both", {10, 5}, Records{45, 8}, {15, 1}, {45, 9}},
        {"this tab's best is the larger", {10, 5}, Records{20, 6}, {30, 2}, {30, 8}},
        {"an equal best", {10, 5}, Records{30, 6}, {30, 2}, {30, 8}},
        {"nothing stored yet", {0, 0}, std::nullopt, {15, 1}, {15, 1}},
        {"a negative score", {0, 0}, Records{0, 3}, {-40, 2}, {0, 5}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        // Made first: making a file uses the one store this tab plays on.
        const std::string staged =
            row.stored ? stage(settingsFile(*row.stored, {{"isSound", 1}, {"isMusic", 0}})) : std::string();
        openTab(settingsFile(row.base, sounds));
        play(row.played.best, row.played.hits);
        store().setIntegerForKey("isSound", 0); // this tab's own change
        ASSERT_TRUE(rebase.rebaseOnto(staged));

        // This tab sees the merged records at once, and a fresh start reads them from the file.
        EXPECT_EQ(ScoreManager::getInstance()->getMaxScore(), row.merged.best);
        EXPECT_EQ(ScoreManager::getInstance()->getMaxChicken(), row.merged.hits);
        const Records again = reread();
        EXPECT_EQ(again.best, row.merged.best);
        EXPECT_EQ(again.hits, row.merged.hits);
        // Each tab's change of a plain key survives the other's.
        EXPECT_EQ(store().getIntegerForKey("isSound", -1), 0);
        EXPECT_EQ(store().getIntegerForKey("isMusic", -1), row.stored ? 0 : 1);
    }
}

TEST_F(SettingsRebaseTest, ManyRoundsOfTwoTabsAddEveryHitAndKeepTheBest) {
    // Each round the other tab saves first, then this one, each from what it
    // read before: the stored total is every hit of both.
    openTab(settingsFile({0, 0}));
    Records other;
    int best = 0;
    int hits = 0;
    for (int round = 1; round <= 12; round++) {
        SCOPED_TRACE(round);
        const std::string mine = testsupport::readText(tab() / "settings.xml");
        other = {std::max(other.best, (round * 37) % 100), hits + round % 4};
        const std::string theirs = settingsFile(other);
        hits = other.hits;
        best = std::max(best, other.best);

        openTab(mine);
        const int score = (round * 53) % 90;
        play(score, round % 3);
        hits += round % 3;
        best = std::max(best, score);
        ASSERT_TRUE(rebase.rebaseOnto(stage(theirs)));
        const Records now = reread();
        EXPECT_EQ(now.best, best);
        EXPECT_EQ(now.hits, hits);
        other = now; // what the other tab reads next
    }
    EXPECT_GT(hits, 12);
}

TEST_F(SettingsRebaseTest, ATabThatSavedNothingKeepsTheStoredCopyAsItIs) {
    const std::string theirs = settingsFile({45, 8});
    openTab(settingsFile({10, 5}));
    ASSERT_TRUE(rebase.rebaseOnto(stage(theirs)));
    EXPECT_EQ(testsupport::readText(tab() / "settings.xml"), theirs); // nonces and digests untouched
}

TEST_F(SettingsRebaseTest, AStoredTotalThatFailsItsCheckStartsAgainFromThisTabsHits) {
    std::string theirs = settingsFile({45, 8});
    const std::string count = "key=\"PlovarinCount\" type=\"int\">8<";
    ASSERT_NE(theirs.find(count), std::string::npos);
    theirs.replace(theirs.find(count), count.size(), "key=\"PlovarinCount\" type=\"int\">800<");
    openTab(settingsFile({10, 5}));
    play(15, 2);
    ASSERT_TRUE(rebase.rebaseOnto(stage(theirs)));
    const Records now = reread();
    EXPECT_EQ(now.best, 45);
    EXPECT_EQ(now.hits, 2);
}

TEST_F(SettingsRebaseTest, ABrokenStoredCopyIsKeptAsideAndThisTabsStateStaysWhole) {
    openTab(settingsFile({10, 5}));
    play(15, 1);
    const std::string broken = "<settings version=\"1\"><entry key=";
    ASSERT_TRUE(rebase.rebaseOnto(stage(broken)));
    EXPECT_EQ(testsupport::readText(tab() / "settings.xml.corrupt-1"), broken);
    const Records now = reread();
    EXPECT_EQ(now.best, 15);
    EXPECT_EQ(now.hits, 6);
}

TEST_F(SettingsRebaseTest, ASaveTheBrowserRefusedIsMadeAgainAndCountedOnce) {
    const std::string first = settingsFile({45, 8});
    const std::string second = settingsFile({45, 9}); // the other tab hit one more meanwhile
    openTab(settingsFile({10, 5}));
    play(15, 2);
    ASSERT_TRUE(rebase.rebaseOnto(stage(first)));
    rebase.finishSave(false); // the browser refused the write
    play(0, 1);
    ASSERT_TRUE(rebase.rebaseOnto(stage(second)));
    rebase.finishSave(true);
    EXPECT_EQ(reread().hits, 9 + 2 + 1);
}

TEST_F(SettingsRebaseTest, ASaveThatFailedBeforeItMergedLeavesTheBaseAlone) {
    const std::string first = settingsFile({45, 8});
    const std::string second = settingsFile({45, 11}); // this tab's kept save, and one hit more of the other
    openTab(settingsFile({10, 5}));
    play(15, 2);
    ASSERT_TRUE(rebase.rebaseOnto(stage(first)));
    rebase.finishSave(true);
    rebase.finishSave(false); // the next transaction could not even start
    play(0, 1);
    ASSERT_TRUE(rebase.rebaseOnto(stage(second)));
    rebase.finishSave(true);
    EXPECT_EQ(reread().hits, 11 + 1);
}

TEST_F(SettingsRebaseTest, AMergeLeavesTheGamesRandomSequenceAsItWas) {
    // A total that adds both tabs' hits needs a new nonce; a seeded run must
    // not draw differently because another tab saved.
    const auto draws = [] {
        std::vector<int> out;
        for (int i = 0; i < 8; i++) out.push_back(engine::Random::intInRange(0, 1000000));
        return out;
    };
    const std::string theirs = settingsFile({45, 8});
    openTab(settingsFile({10, 5}));
    play(15, 2);
    engine::Random::seed(5);
    const std::vector<int> expected = draws();
    engine::Random::seed(5);
    ASSERT_TRUE(rebase.rebaseOnto(stage(theirs)));
    EXPECT_EQ(draws(), expected);
    EXPECT_EQ(reread().hits, 10);
}

TEST(BoardMerge, EachLineKeepsTheLargerValue) {
    const std::string stored =
        "<settings version=\"1\"><entry key=\"board.0\" type=\"int\">45</entry>"
        "<entry key=\"board.1\" type=\"int\">8</entry></settings>";
    const std::string mine =
        "<settings version=\"1\"><entry key=\"board.0\" type=\"int\">30</entry>"
        "<entry key=\"board.1\" type=\"int\">9</entry>"
        "<entry key=\"board.2\" type=\"int\">1</entry></settings>";
    std::string merged;
    std::string reason;
    ASSERT_TRUE(BrowserStorage::mergeBest(stored, mine, merged, reason)) << reason;
    std::map<std::string, SettingsStore::Entry> entries;
    ASSERT_TRUE(SettingsStore::parse(merged, entries, reason)) << reason;
    EXPECT_EQ(entries["board.0"].intValue, 45);
    EXPECT_EQ(entries["board.1"].intValue, 9);
    EXPECT_EQ(entries["board.2"].intValue, 1);
    EXPECT_FALSE(BrowserStorage::mergeBest("<settings", mine, merged, reason));
}

} // namespace
