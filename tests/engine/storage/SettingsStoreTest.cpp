/*
 * Tests a store of keys with integer or text values that is kept in settings.xml, from single
 * reads up to several processes writing one file. Most tests take the same path: point the store
 * at a scratch folder, change entries, let a frame, an application event or flush() write them,
 * then set the same folder again. That last step reloads from the file, so the reads after it tell
 * what was really saved. The store and the log are shared by the whole process, so tests that
 * count log lines clear the log first. Tests of killed or competing writers fork child processes
 * that use the store themselves.
 */
#include "EngineTestSupport.h"

#include "engine/base/Lifecycle.h"
#include "engine/core/Application.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
using enginetest::EngineTest;
namespace fs = std::filesystem;

namespace {

// Adds a scratch folder and plain file access to the engine fixture. The store does not use the
// folder until a test calls setDataDirectory().
class SettingsStoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Process id and test name together keep test runs that go on at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("plovarin-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are used again, so a run that was cut short may have left a folder of this
        // name behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The engine is taken down first and the folder removed last, so it is still there while
        // the base class does its work.
        EngineTest::TearDown();
        fs::remove_all(dir_);
    }
    std::string file() const { return (dir_ / "settings.xml").string(); }
    // Binary mode hands the bytes back as they are, which the comparisons with files kept aside
    // rely on. A file that cannot be opened gives an empty text.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::string& path, const std::string& text) {
        // The stream is a temporary: it is closed at the end of this statement, so the text is in
        // the file before the function returns. An older file is overwritten.
        std::ofstream(path, std::ios::binary) << text;
    }
    SettingsStore& store() { return *SettingsStore::getInstance(); }

    fs::path dir_;
};

} // namespace

// Values convert both ways when read: 1 comes back as "1" and "42" as 42. A text that is not a
// number as a whole, such as "4x2", gives the caller's default and not the leading 4.
TEST_F(SettingsStoreTest, DefaultsAndTypes) {
    EXPECT_EQ(store().getIntegerForKey("missing"), 0);
    EXPECT_EQ(store().getIntegerForKey("missing", 7), 7);
    EXPECT_EQ(store().getStringForKey("missing", "x"), "x");
    store().setIntegerForKey("isSound", 1);
    store().setStringForKey("text", "42");
    store().setStringForKey("word", "4x2");
    EXPECT_TRUE(store().hasKey("isSound"));
    EXPECT_EQ(store().getIntegerForKey("isSound"), 1);
    EXPECT_EQ(store().getStringForKey("isSound"), "1");
    EXPECT_EQ(store().getIntegerForKey("text"), 42);
    EXPECT_EQ(store().getIntegerForKey("word", -1), -1);
}

TEST_F(SettingsStoreTest, AwkwardKeysAndTextsSurviveTheFile) {
    store().setDataDirectory(dir_.string());
    const std::pair<std::string, std::string> texts[] = {
        {"a key with \"quotes\" & <angles>", "value with 'both' \"quotes\""},
        {"e0f1c2d3b4a5968778695a4b3c2d1e0f", "  leading and trailing spaces  "},
        {"lines", "one\ntwo\n"},
        {"carriage\rreturns", "dos\r\nline\rend\r"},
        {"tabs\tin\tkey", "\ttabbed\t"},
        {"unicode ščř 鶏", "Điểm cao"},
        {"empty", ""},
        // Texts of whitespace alone, which an XML reader would otherwise drop.
        {"one space", " "},
        {"spaces", "   "},
        {"form feed", "\f"},
        {"whitespace mix", " \t\n\v\f\r "},
        {"control characters",
         "\x01"
         "bell\x07"},
    };
    for (const auto& [k, v] : texts) store().setStringForKey(k, v);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    store().setIntegerForKey("negative", -2147483647 - 1);
    ASSERT_TRUE(store().flush());
    store().setDataDirectory(dir_.string()); // reload from the file
    // The default "?" differs from all the saved texts, so a key that was lost cannot pass for one
    // saved with an empty text.
    for (const auto& [k, v] : texts) EXPECT_EQ(store().getStringForKey(k, "?"), v) << k;
    EXPECT_EQ(store().getIntegerForKey("negative"), -2147483647 - 1);
    EXPECT_NE(read(file()).find("<settings version=\"1\">"), std::string::npos);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SettingsStoreTest, WrittenAtTheEndOfTheFrameThatChangedIt) {
    store().setDataDirectory(dir_.string());
    store().setIntegerForKey("PlovarinScore", 10);
    store().setStringForKey("nonce", "abc");
    // Setting a value changes memory alone; the file appears once step() has run a frame.
    EXPECT_FALSE(fs::exists(file()));
    step();
    std::map<std::string, SettingsStore::Entry> entries;
    std::string reason;
    // The file is parsed directly, without the store, so values still held in memory cannot hide a
    // missing write.
    ASSERT_TRUE(SettingsStore::parse(read(file()), entries, reason)) << reason;
    EXPECT_EQ(entries.size(), 2u);
    // An unchanged frame writes nothing.
    fs::remove(file());
    step();
    EXPECT_FALSE(fs::exists(file()));
}

// A key's first value is a change even when it matches what a fresh entry
// holds (the empty key set to 0 once looked like an entry already there).
TEST_F(SettingsStoreTest, AKeysFirstValueIsSavedWhateverItIs) {
    store().setDataDirectory(dir_.string());
    store().setIntegerForKey("", 0);
    EXPECT_TRUE(store().isDirty());
    ASSERT_TRUE(store().flush());
    store().setDataDirectory(dir_.string());
    EXPECT_TRUE(store().hasKey(""));
    // The default is -1 so that a stored 0 can be told from a missing key.
    EXPECT_EQ(store().getIntegerForKey("", -1), 0);
}

// No frame is run here: the two application events have to do the writing by themselves.
TEST_F(SettingsStoreTest, WrittenOnBackgroundAndExit) {
    store().setDataDirectory(dir_.string());
    store().setIntegerForKey("isMusic", 0);
    Application::dispatchDidEnterBackground();
    EXPECT_TRUE(fs::exists(file()));
    Application::dispatchWillEnterForeground();
    store().setIntegerForKey("isMusic", 1);
    Application::dispatchWillExit();
    // Reloading shows that the 1 set after the return to the foreground reached the file, and not
    // just the 0 from before.
    store().setDataDirectory(dir_.string());
    EXPECT_EQ(store().getIntegerForKey("isMusic", -1), 1);
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideWithOneLogLineAndTheStoreStartsEmpty) {
    // A good file, used for the first case, where it is cut off at half its length.
    std::string valid =
        "<?xml version=\"1.0\"?>\n<settings version=\"1\"><entry key=\"isSound\" type=\"int\">1</entry>"
        "<entry key=\"PlovarinScore\" type=\"int\">1234</entry></settings>\n";
    // An empty file counts as unreadable, not as a missing one. The garbage text is built with its
    // length of 11 because it contains zero bytes, which would otherwise end it early.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)},
        {"empty", ""},
        {"other root", "<prefs version=\"1\"/>"},
        {"no version", "<settings><entry key=\"a\" type=\"int\">1</entry></settings>"},
        {"bad integer", "<settings version=\"1\"><entry key=\"a\" type=\"int\">12abc</entry></settings>"},
        {"unknown type", "<settings version=\"1\"><entry key=\"a\" type=\"float\">1.5</entry></settings>"},
        {"entry without key", "<settings version=\"1\"><entry type=\"int\">1</entry></settings>"},
    };
    // Files kept aside are numbered from 1 and stay in the folder, so the n-th case must produce
    // the suffix "-n". A number used twice would overwrite an earlier file.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        Log::clear();
        write(file(), c.text);
        store().setDataDirectory(dir_.string());
        EXPECT_TRUE(store().entries().empty());
        // ASSERT, because the next line reads the first entry of the log.
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_NE(Log::lines()[0].find(file()), std::string::npos) << Log::lines()[0];
        // The bad file is moved and not copied: nothing is left under the old name, and the text
        // kept aside equals the original byte for byte.
        EXPECT_FALSE(fs::exists(file()));
        const std::string aside = file() + ".corrupt-" + std::to_string(n);
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(read(aside), c.text);
    }
    // The store goes on working and writes a good file again.
    store().setIntegerForKey("isSound", 1);
    step();
    Log::clear();
    store().setDataDirectory(dir_.string());
    EXPECT_EQ(store().getIntegerForKey("isSound"), 1);
    EXPECT_TRUE(Log::lines().empty());
}

// A device can die at any instant of a write. A child process writes in a
// loop and is killed at a random moment; the file is then the old one or the
// new one (its two entries always agree), never a broken one.
TEST_F(SettingsStoreTest, AWriteKilledAtAnyPointLeavesTheOldOrTheNewFile) {
    // A fixed seed gives the same row of delays in every run, up to 30 milliseconds each; how far
    // the child gets in that time still varies.
    std::mt19937 rng(12345);
    // The last count found in the file; -1 until a round has left one.
    int previous = -1;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block. Its loop has no end and the kill stops it, so it does
        // not go on into the rest of the test.
        if (child == 0) {
            SettingsStore* s = SettingsStore::getInstance();
            s->setDataDirectory(dir_.string());
            const std::string padding(20000, 'p'); // a write long enough to be cut
            // Counting goes on from the saved number, so the count grows over the rounds and a
            // file that fell back to an older state would be noticed. With no file yet it starts
            // at 0 + 1 = 1.
            for (int i = s->getIntegerForKey("n") + 1;; ++i) {
                s->setIntegerForKey("n", i);
                s->setStringForKey("padding", padding + std::to_string(i));
                // The three entries carry the same number and are saved by one flush(), so a file
                // mixed from two writes would show numbers that differ.
                s->setStringForKey("check", std::to_string(i));
                s->flush();
            }
        }
        ::usleep(std::uniform_int_distribution<int>(0, 30000)(rng));
        ::kill(child, SIGKILL);
        // The child is waited for before the file is looked at, so nothing is writing while it is
        // read.
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed before its first save leaves no file. That is allowed until a file has
        // been seen once, after which it must not vanish.
        if (!fs::exists(file())) {
            EXPECT_EQ(previous, -1) << "the file vanished after round " << round;
            continue;
        }
        std::map<std::string, SettingsStore::Entry> entries;
        std::string reason;
        ASSERT_TRUE(SettingsStore::parse(read(file()), entries, reason)) << "round " << round << ": " << reason;
        const int n = entries.at("n").intValue;
        EXPECT_EQ(entries.at("check").text, std::to_string(n));
        EXPECT_EQ(entries.at("padding").text, std::string(20000, 'p') + std::to_string(n));
        EXPECT_GE(n, previous);
        previous = n;
    }
    // Makes sure that at least one round got as far as a save; otherwise the checks above would
    // have been skipped in all forty.
    EXPECT_GT(previous, 0);
    Log::clear();
    store().setDataDirectory(dir_.string());
    EXPECT_EQ(store().getIntegerForKey("n"), previous);
    EXPECT_TRUE(Log::lines().empty());
}

namespace {

using Entries = SettingsStore::Entries;

// Builds a set of integer entries from short lists. The key is given twice because an entry
// carries its own key beside the one it is filed under.
Entries entriesOf(std::initializer_list<std::pair<const char*, int>> values) {
    Entries out;
    for (const auto& [key, value] : values) out[key] = {key, SettingsStore::Type::INTEGER, value, ""};
    return out;
}

// A counter kept with a check beside it ("n" and "n.check" = n * 7), merged
// by adding each side's increase, as the game merges its hit count.
SettingsStore::MergeGroup addingCounter() {
    return {{"n", "n.check"}, [](const SettingsStore::MergeSides& sides, Entries& merged) {
                // A side without the counter counts as 0, so the rule also works for the first
                // save, when there is nothing to start from.
                auto value = [](const Entries& e) {
                    auto it = e.find("n");
                    return it == e.end() ? 0 : it->second.intValue;
                };
                // What both sides have, less the start they share. From a base of 10, a file at 15
                // and a copy at 13 give 15 + 13 - 10 = 18.
                const int n = value(sides.disk) + value(sides.mine) - value(sides.base);
                merged["n"] = {"n", SettingsStore::Type::INTEGER, n, ""};
                // The check is worked out from the merged count. Adding up the checks of both
                // sides would tie it to their values and not to the result.
                merged["n.check"] = {"n.check", SettingsStore::Type::INTEGER, n * 7, ""};
            }};
}

} // namespace

TEST_F(SettingsStoreTest, AMergeKeepsEachCopysOwnChangesAndMovesAGroupWhole) {
    // "base" is the state both copies started from, "disk" what the file holds now and "mine" what
    // this copy wants to save. A side has changed a key when its value differs from base.
    struct Case {
        const char* what;
        Entries base, disk, mine, want;
    };
    // This group has no rule, so its keys are taken together from one side: from this copy if it
    // changed either of them, else from the file.
    const std::vector<SettingsStore::MergeGroup> groups = {{{"v", "v.check"}, {}}};
    const Case cases[] = {
        {"nobody else wrote", entriesOf({{"a", 1}}), entriesOf({{"a", 1}}), entriesOf({{"a", 2}}),
         entriesOf({{"a", 2}})},
        {"the other copy's key stays", entriesOf({{"a", 1}}), entriesOf({{"a", 1}, {"b", 5}}), entriesOf({{"a", 2}}),
         entriesOf({{"a", 2}, {"b", 5}})},
        {"a key only the other changed takes its value", entriesOf({{"a", 1}, {"b", 1}}),
         entriesOf({{"a", 1}, {"b", 9}}), entriesOf({{"a", 3}, {"b", 1}}), entriesOf({{"a", 3}, {"b", 9}})},
        {"both changed one key: this copy's", entriesOf({{"a", 1}}), entriesOf({{"a", 8}}), entriesOf({{"a", 3}}),
         entriesOf({{"a", 3}})},
        {"a key this copy removed goes", entriesOf({{"a", 1}, {"b", 1}}), entriesOf({{"a", 1}, {"b", 1}}),
         entriesOf({{"b", 1}}), entriesOf({{"b", 1}})},
        {"a key the other removed goes", entriesOf({{"a", 1}, {"b", 1}}), entriesOf({{"b", 1}}),
         entriesOf({{"a", 1}, {"b", 1}}), entriesOf({{"b", 1}})},
        {"a group changed here in one key comes whole from here", entriesOf({{"v", 1}, {"v.check", 10}}),
         entriesOf({{"v", 4}, {"v.check", 40}}), entriesOf({{"v", 1}, {"v.check", 11}}),
         entriesOf({{"v", 1}, {"v.check", 11}})},
        {"a group not changed here comes whole from the file", entriesOf({{"v", 1}, {"v.check", 10}}),
         entriesOf({{"v", 4}, {"v.check", 40}}), entriesOf({{"v", 1}, {"v.check", 10}, {"a", 2}}),
         entriesOf({{"v", 4}, {"v.check", 40}, {"a", 2}})},
    };
    // In the group changed here, v is still 1 and just the check went from 10 to 11. The result is
    // 1 with 11, where merging key by key would pair the file's 4 with 11.
    for (const Case& c : cases) EXPECT_EQ(SettingsStore::merge(c.base, c.disk, c.mine, groups), c.want) << c.what;
    // A group's rule decides its value from the three sides.
    EXPECT_EQ(SettingsStore::merge(entriesOf({{"n", 10}, {"n.check", 70}}), entriesOf({{"n", 15}, {"n.check", 105}}),
                                   entriesOf({{"n", 13}, {"n.check", 91}}), {addingCounter()}),
              entriesOf({{"n", 18}, {"n.check", 126}}));
}

TEST_F(SettingsStoreTest, TwoProcessesSavingToOneFolderLoseNothing) {
    // Two copies count up one counter each saving after every step: with the
    // lock and the adding rule, every step of both is in the file at the end,
    // with its check, and neither copy's save ever fails.
    constexpr int STEPS = 300;
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsStore* s = SettingsStore::getInstance();
            // The rule is registered before the first save. Without it, a count raised by both
            // copies would take this copy's value and lose the other's steps.
            s->addMergeGroup(addingCounter());
            s->setDataDirectory(dir_.string());
            int failures = 0;
            for (int i = 0; i < STEPS; ++i) {
                // Adds one to whatever this copy holds now, so each step puts an increase of
                // exactly 1 on top of the shared start.
                const int n = s->getIntegerForKey("n") + 1;
                s->setIntegerForKey("n", n);
                s->setIntegerForKey("n.check", n * 7);
                // Failures are counted rather than reported here, since the child's test results
                // do not reach the parent; the exit code carries them over.
                failures += !s->flush();
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = -1;
        ::waitpid(child, &status, 0);
        // A child that was ended by a signal fails this too, as its exit code would mean nothing.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed in one copy";
    }
    store().setDataDirectory(dir_.string());
    // Two copies of 300 steps make 600, and the check must be 600 * 7 = 4200. A save that
    // overwrote the other copy's would leave less.
    EXPECT_EQ(store().getIntegerForKey("n"), 2 * STEPS);
    EXPECT_EQ(store().getIntegerForKey("n.check"), 2 * STEPS * 7);
    // No file with ".tmp-" in its name may remain once both writers are done.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(SettingsStoreTest, ASaveKeepsTheFilesModeAndWritesThroughThePlayersLink) {
    // settings.xml of mode 0600, and the same file reached through a link to
    // a folder elsewhere (a synced folder): both stay as the player made them.
    const fs::path elsewhere = dir_ / "synced";
    fs::create_directories(elsewhere / "data");
    // The real file lies in "synced", while the store is pointed at "data", which holds nothing
    // but a link to it.
    write((elsewhere / "settings.xml").string(), SettingsStore::serialize(entriesOf({{"a", 1}})));
    fs::permissions(elsewhere / "settings.xml", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(dir_ / "data");
    fs::create_symlink(elsewhere / "settings.xml", dir_ / "data" / "settings.xml");
    store().setDataDirectory((dir_ / "data").string());
    EXPECT_EQ(store().getIntegerForKey("a"), 1);
    store().setIntegerForKey("a", 2);
    ASSERT_TRUE(store().flush());
    // Putting a new file in the place of the link would still read back correctly below, so the
    // link itself has to be checked, and then the file it leads to.
    EXPECT_TRUE(fs::is_symlink(dir_ / "data" / "settings.xml"));
    EXPECT_NE(read((elsewhere / "settings.xml").string()).find(">2<"), std::string::npos);
    // Just the permission bits are compared. A file made anew with default rights would usually be
    // readable by others and fail here.
    EXPECT_EQ(fs::status(elsewhere / "settings.xml").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    store().setDataDirectory((dir_ / "data").string());
    EXPECT_EQ(store().getIntegerForKey("a"), 2);
}

TEST_F(SettingsStoreTest, ALinkThatIsNotThePlayersToFollowIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        // Sets up the folder for one case, which must leave settings.xml there as a link.
        std::function<bool(const fs::path& dir)> make; // false: cannot be made here (skipped)
        const char* said;
    };
    const Case cases[] = {
        {"a loop of links",
         [](const fs::path& dir) {
             // The two links point at each other, so following them never arrives at a file.
             fs::create_symlink(dir / "b", dir / "settings.xml");
             fs::create_symlink(dir / "settings.xml", dir / "b");
             return true;
         },
         "symbolic links"},
        {"someone else's link",
         [](const fs::path& dir) {
             std::ofstream(dir / "theirs.xml") << SettingsStore::serialize(entriesOf({{"a", 1}}));
             fs::create_symlink(dir / "theirs.xml", dir / "settings.xml");
             // lchown() changes the owner of the link itself and not of the file behind it. Where
             // it is not permitted, the case reports false and is passed over.
             return ::lchown((dir / "settings.xml").c_str(), 65534, 65534) == 0; // needs root
         },
         "is a link that belongs to another user; not written through"},
    };
    Log::setEcho(false);
    for (const Case& c : cases) {
        // The cases use the same names, and create_symlink() throws when one exists already, so
        // each starts with an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (!c.make(dir_)) continue;
        Log::clear();
        store().setDataDirectory(dir_.string());
        store().setIntegerForKey("a", 2);
        // The value is accepted in memory; it is the save that has to report failure, and the link
        // must still be in place afterwards.
        EXPECT_FALSE(store().flush()) << c.what;
        EXPECT_TRUE(fs::is_symlink(dir_ / "settings.xml")) << c.what;
        bool said = false;
        // All lines are searched, because loading may log something of its own before the save
        // gives its reason.
        for (const std::string& line : Log::lines()) said = said || line.find(c.said) != std::string::npos;
        EXPECT_TRUE(said) << c.what;
    }
}
