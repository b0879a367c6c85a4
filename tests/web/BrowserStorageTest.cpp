// The queued runs in the browser's storage, as the page's saves see them: a
// run is "kept" only once a completed save holds it as it is now, a run (or any
// file) the game removed leaves the store in the next save, and a run another tab took
// out of the store (it posted it) is removed here rather than written back.
#include "BrowserStorage.h"
#include "GameRecordsRule.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Merge = BrowserStorage::Merge;

bool isRun(const std::string& name) { return name.rfind("run-", 0) == 0; }

class TransientFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What the page read from the store before the game started.
        testsupport::writeText(dir.path() / "run-old.json", "{}");
        testsupport::writeText(dir.path() / "leaderboard.xml", "<settings version=\"1\"></settings>");
        storage = std::make_unique<BrowserStorage>(dir.str(), std::make_unique<GameRecordsRule>());
        storage->setTransientFiles(isRun);
        // Any stored copy, staged by the page.
        testsupport::writeText(dir.path() / "stored", "<settings version=\"1\"></settings>");
    }
    // One save, as the page makes it: each file meets its stored copy (or none), then the removals.
    std::vector<std::string> save(const std::vector<std::pair<std::string, bool>>& files, bool completes,
                                  std::vector<Merge>* merges = nullptr) {
        for (const auto& [name, stored] : files) {
            const Merge m = storage->mergeStored(name, stored ? (dir.path() / "stored").string() : "");
            if (merges) merges->push_back(m);
        }
        std::vector<std::string> removed = storage->removedSinceKept();
        storage->finishSave(completes);
        return removed;
    }

    testsupport::TempDir dir;
    std::unique_ptr<BrowserStorage> storage;
};

TEST_F(TransientFilesTest, ARunIsKeptOnceACompletedSaveHoldsItAsItIsNow) {
    EXPECT_TRUE(storage->isKept("run-old.json")) << "read from the store at start";
    testsupport::writeText(dir.path() / "run-new.json", "{\"record\":\"a\"}");
    EXPECT_FALSE(storage->isKept("run-new.json"));
    save({{"run-new.json", false}}, false);
    EXPECT_FALSE(storage->isKept("run-new.json")) << "the browser refused that save";
    save({{"run-new.json", false}}, true);
    EXPECT_TRUE(storage->isKept("run-new.json"));
    // Rewritten (its ticket dropped): not kept again until the next save holds the new copy.
    fs::remove(dir.path() / "run-new.json");
    testsupport::writeText(dir.path() / "run-new.json", "{\"record\":\"ab\"}");
    EXPECT_FALSE(storage->isKept("run-new.json"));
}

TEST_F(TransientFilesTest, ARemovedRunLeavesTheStoreAndOneAnotherTabPostedIsRemovedHere) {
    fs::remove(dir.path() / "run-old.json");
    EXPECT_EQ(save({{"leaderboard.xml", true}}, false), std::vector<std::string>{"run-old.json"});
    EXPECT_EQ(save({{"leaderboard.xml", true}}, true), std::vector<std::string>{"run-old.json"})
        << "asked again after a save the browser refused";
    EXPECT_EQ(save({{"leaderboard.xml", true}}, true), std::vector<std::string>{});

    // Kept here, gone from the store: another tab was done with it. The board, gone from the
    // store, is this tab's to write back.
    testsupport::writeText(dir.path() / "run-2.json", "{}");
    save({{"run-2.json", false}}, true);
    std::vector<Merge> merges;
    save({{"run-2.json", false}, {"leaderboard.xml", false}}, true, &merges);
    EXPECT_EQ(merges, (std::vector<Merge>{Merge::FAILED, Merge::STORE_AS_IS}));
    EXPECT_FALSE(fs::exists(dir.path() / "run-2.json"));
    EXPECT_TRUE(fs::exists(dir.path() / "leaderboard.xml"));
}

TEST_F(TransientFilesTest, AnyFileTheGameRemovedLeavesTheStoreOnce) {
    // Not only the queued runs: whatever left the folder would come back at the next start.
    testsupport::writeText(dir.path() / "notes.txt", "x");
    save({{"notes.txt", false}}, true);
    fs::remove(dir.path() / "notes.txt");
    fs::remove(dir.path() / "leaderboard.xml");
    EXPECT_EQ(save({}, true), (std::vector<std::string>{"leaderboard.xml", "notes.txt"}));
    EXPECT_EQ(save({}, true), std::vector<std::string>{});
    // Never stored, gone again before a save: nothing to take out.
    testsupport::writeText(dir.path() / "scratch", "x");
    fs::remove(dir.path() / "scratch");
    EXPECT_EQ(save({}, true), std::vector<std::string>{});
}

} // namespace
