// The pieces that stand between the game and files or text from outside:
// numbers and echoes of typed text, regular-file reads with a limit, the
// atomic write and the place a broken file is kept, and the store's backoff
// after a failed save.
#include "EngineTestSupport.h"

#include "engine/platform/InputText.h"
#include "engine/base/RegularFile.h"
#include "engine/base/AtomicFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The refused rows are mostly text that strtod would accept in whole or in part: hexadecimal, inf,
// nan, a leading space, or a number with something after it. The two ends of the range differ:
// "1e-400" is too small for a double and is taken as 0, while "1e400" and "-1e309" are too large
// and are refused.
TEST(ParseDecimal, TakesPlainDecimalsOnly) {
    struct Case {
        const char* text;
        bool taken;
        double value;
    };
    const Case cases[] = {
        {"12", true, 12},    {"-0.5", true, -0.5},    {"+3", true, 3},     {".5", true, 0.5},    {"5.", true, 5},
        {"1e3", true, 1000}, {"2.5E-2", true, 0.025}, {"1e-400", true, 0}, {"", false, 0},       {"0x10", false, 0},
        {"inf", false, 0},   {"nan", false, 0},       {"1e400", false, 0}, {"-1e309", false, 0}, {" 1", false, 0},
        {"1 ", false, 0},    {"+", false, 0},         {"1e", false, 0},    {"--1", false, 0},    {"1,5", false, 0},
        {".", false, 0},     {"1e+", false, 0},
    };
    for (const Case& c : cases) {
        // Starting from -99 shows that a taken text really wrote its value. Without it, a parser
        // that accepted "1e-400" but stored nothing could pass on a leftover 0.
        double value = -99;
        EXPECT_EQ(parseDecimal(c.text, value), c.taken) << '"' << c.text << '"';
        if (c.taken) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ParseWholeNumber, TakesDigitsOnlyAndAllOf64Bits) {
    const struct {
        const char* text;
        bool taken;
        std::uint64_t value;
    } cases[] = {
        {"0", true, 0},
        {"007", true, 7},
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0}, // one past 2^64-1 must not wrap
        {"", false, 0},
        {"-1", false, 0}, // strtoull would give 2^64-1
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"0x10", false, 0},
        {"1e3", false, 0},
    };
    for (const auto& c : cases) {
        // The 12345 must survive a refusal, so a caller can load its default first and ignore a
        // bad text. A parser that stored digits as it went would leave 1 behind for "1e3" and fail
        // here.
        std::uint64_t value = 12345;
        EXPECT_EQ(parseWholeNumber(c.text, value), c.taken) << '"' << c.text << '"';
        EXPECT_EQ(value, c.taken ? c.value : 12345u) << '"' << c.text << '"';
    }
}

// Each byte that is escaped becomes a backslash, an x and two lower-case hex digits, so a newline
// turns into \x0a. The backslash itself is doubled, which keeps a typed "\x1b" distinct from a
// real escape byte. Valid UTF-8 letters pass through, but broken, cut or overlong sequences are
// escaped byte by byte.
TEST(EscapeControlCharacters, NothingReachesATerminalThatActsOnIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"title\x1b]0;x\x07", "title\\x1b]0;x\\x07"},
        {"tab\tnewline\ncr\r", "tab\\x09newline\\x0acr\\x0d"},
        {"del\x7f", "del\\x7f"},
        {"B\xe1\xba\xafn g\xc3\xa0", "B\xe1\xba\xafn g\xc3\xa0"}, // Vietnamese stays readable
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xc2\\x9b31m"}, // the one-byte CSI, UTF-8 encoded
        {"bad \xff\xfe", "bad \\xff\\xfe"},
        {"cut \xe1\xba", "cut \\xe1\\xba"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(escapeControlCharacters(in), out);
}

// Gives each test an empty folder of its own under the system's temporary directory. The process
// number and the test name in the path keep test programs that run at the same time out of each
// other's files. The suites below are aliases or subclasses of this fixture.
class FileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("plovarin-hostile-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers are reused, so a run that was killed before its TearDown may have left a
        // folder of this very name. Clearing it first keeps old files out of the directory
        // listings that the tests compare.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A file that cannot be opened reads as an empty string, the same as an empty file. Checks
    // made through this helper therefore compare against text that is not empty.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Directory iteration has no promised order, so the names are sorted before they are compared
    // with a fixed list.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir_)) found.push_back(e.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }
    fs::path dir_;
};

using RegularFileRead = FileFixture;

// Runs the same paths through the reading and the mapping functions, which must agree on status
// and bytes. The limit is 1000 bytes, so "small" with 5 fits and "big" with 2000 does not.
TEST_F(RegularFileRead, OnlyARegularFileUnderTheLimitIsRead) {
    using Status = FileReadResult::Status;
    write(dir_ / "small", "hello");
    write(dir_ / "big", std::string(2000, 'x'));
    ::mkfifo((dir_ / "fifo").c_str(), 0644);
    fs::create_directories(dir_ / "folder");
    fs::create_symlink(dir_ / "small", dir_ / "link");
    // This link leads to a device that never runs out of bytes, so the kind of file has to be
    // judged on what the link points to. The fifo is a trap of another sort: a plain blocking open
    // for reading would wait for a writer that never comes, and the test would hang.
    fs::create_symlink("/dev/zero", dir_ / "zero");
    // Links are followed, so "link" gives the text of "small". A path that runs through a regular
    // file, as "small/below" does, counts as missing and not as the wrong kind of file.
    const std::pair<fs::path, Status> cases[] = {
        {dir_ / "small", Status::OK},
        {dir_ / "link", Status::OK},
        {dir_ / "big", Status::TOO_BIG},
        {dir_ / "fifo", Status::NOT_A_FILE},
        {dir_ / "folder", Status::NOT_A_FILE},
        {dir_ / "zero", Status::NOT_A_FILE},
        {"/dev/null", Status::NOT_A_FILE},
        {dir_ / "missing", Status::MISSING},
        {dir_ / "small" / "below", Status::MISSING},
    };
    for (const auto& [path, status] : cases) {
        // The old text must be gone after a refusal too, so a caller that overlooks the status
        // cannot take earlier contents for the file's.
        std::string text = "left over";
        const FileReadResult result = readRegularFile(path, 1000, text);
        EXPECT_EQ(result.status, status) << path << ": " << result.reason;
        EXPECT_EQ(text, status == Status::OK ? "hello" : "") << path;
        // A reason is given exactly when the status is not OK.
        EXPECT_EQ(result.reason.empty(), status == Status::OK) << path;
        // Mapped, the same refusals and the same bytes.
        MappedFile mapped;
        const FileReadResult viaMap = mapRegularFile(path, 1000, mapped);
        EXPECT_EQ(viaMap.status, status) << path << ": " << viaMap.reason;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.data()), mapped.size()),
                  status == Status::OK ? "hello" : "")
            << path;
    }
    // An empty file cannot be mapped: it is read, as nothing.
    write(dir_ / "empty", "");
    // Mapping a length of zero fails with mmap, so this case needs a path of its own. The result
    // still counts as a success, with size 0.
    MappedFile empty;
    EXPECT_TRUE(mapRegularFile((dir_ / "empty").string(), 1000, empty).ok());
    EXPECT_EQ(empty.size(), 0u);
}

using AtomicWrite = FileFixture;

// Each link leads to a file outside the data folder. A writer that opened one of these names and
// followed it would overwrite "not yours", which is what the check on the outside file would
// catch.
TEST_F(AtomicWrite, APlantedLinkIsNeverFollowedAndNoTemporaryIsLeft) {
    const fs::path outside = dir_ / "outside.txt";
    write(outside, "not yours");
    fs::create_directories(dir_ / "data");
    // The names a fixed-name writer would have used, and a guess at ours.
    for (const char* name : {"settings.xml.tmp", "settings.xml.tmp-1", "settings.xml.new"})
        fs::create_symlink(outside, dir_ / "data" / name);
    std::string error;
    ASSERT_TRUE(writeFileAtomically((dir_ / "data" / "settings.xml").string(), "new text", error)) << error;
    EXPECT_EQ(read(outside), "not yours");
    EXPECT_EQ(read(dir_ / "data" / "settings.xml"), "new text");
    int temporaries = 0;
    // symlink_status looks at the link itself and not at its target, so the three planted links
    // are left out of the count. What remains should be settings.xml alone, and anything else is a
    // temporary that was not cleaned up.
    for (const auto& e : fs::directory_iterator(dir_ / "data"))
        if (!fs::is_symlink(e.symlink_status())) temporaries += e.path().filename() != "settings.xml";
    EXPECT_EQ(temporaries, 0);
}

// The parent of the target is a regular file, so no temporary can be created beside it, whatever
// rights the test runs with. The error must carry the system's own text for that failure.
TEST_F(AtomicWrite, AFailedWriteLeavesTheOldFileAndReportsWhy) {
    write(dir_ / "not-a-folder", "mine");
    std::string error;
    EXPECT_FALSE(writeFileAtomically((dir_ / "not-a-folder" / "settings.xml").string(), "x", error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
    EXPECT_EQ(read(dir_ / "not-a-folder"), "mine");
}

// The callback looks at the disk in the middle of the write. The target holds the old text until
// the rename and the whole new text after it, so a reader never meets a half-written file under
// the real name.
TEST_F(AtomicWrite, EveryStageIsSeenInOrderWithTheTemporaryBesideTheTarget) {
    std::vector<WriteStage> stages;
    std::string temporary;
    const std::string target = (dir_ / "settings.xml").string();
    write(target, "old");
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, "the new text", error, [&](WriteStage stage, const std::string& temp) {
        stages.push_back(stage);
        if (stage == WriteStage::BEGUN) {
            // At this stage half of the text is on disk: 6 of the 12 characters of "the new text".
            EXPECT_EQ(read(temp), "the ne");
        }
        if (stage == WriteStage::BEFORE_RENAME) {
            EXPECT_EQ(read(temp), "the new text");
            EXPECT_EQ(read(target), "old");
        }
        if (stage == WriteStage::AFTER_RENAME) {
            EXPECT_EQ(read(target), "the new text");
        }
        temporary = temp;
    }));
    EXPECT_EQ(stages, (std::vector<WriteStage>{WriteStage::STARTING, WriteStage::BEGUN, WriteStage::BEFORE_RENAME,
                                               WriteStage::AFTER_RENAME}));
    // The temporary has to share the target's folder because a rename replaces a file in one step
    // only within one file system.
    EXPECT_EQ(fs::path(temporary).parent_path(), dir_);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(fs::path(temporary).filename().string().rfind("settings.xml.tmp-", 0), 0u);
}

TEST_F(AtomicWrite, LeftoverTemporariesGoButLinksAndOtherFilesStay) {
    // A writer that has died: a child that has come and gone.
    const pid_t gone = ::fork();
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // copied from the test program. The waitpid after it matters as well: until it is collected,
    // an ended child still holds its process number.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    write(dir_ / "settings.xml", "kept");
    write(dir_ / ("settings.xml.tmp-" + std::to_string(gone) + "-2-3"), "half");
    write(dir_ / "settings.xml.tmp-9", "half");
    write(dir_ / "leaderboard.xml.tmp-1", "not ours");
    fs::create_symlink(dir_ / "settings.xml", dir_ / "settings.xml.tmp-link");
    // The two removed are the one with the dead child's number and "settings.xml.tmp-9". The
    // leaderboard's temporary belongs to another target, and the link stays although its name
    // begins like a leftover.
    EXPECT_EQ(removeLeftoverTemporaries((dir_ / "settings.xml").string()), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"leaderboard.xml.tmp-1", "settings.xml", "settings.xml.tmp-link"}));
}

TEST_F(AtomicWrite, ATemporaryWhoseWriterStillRunsStaysUntilItIsGone) {
    // Another copy of the game writing right now: its process is alive, or
    // it holds its lock on the temporary (as every write does).
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::pause();
        ::_exit(0);
    }
    // The two files are protected in different ways. This one has no lock, but the process named
    // in it is alive; the other carries the test's own number and is held by a lock.
    const fs::path ofTheLiving = dir_ / ("settings.xml.tmp-" + std::to_string(writer) + "-0-1");
    const fs::path locked = dir_ / ("settings.xml.tmp-" + std::to_string(::getpid()) + "-0-2");
    write(ofTheLiving, "half");
    write(locked, "half");
    // flock belongs to the opened file and not to the process, so this lock also blocks a second
    // open made from inside this same program.
    const int held = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(removeLeftoverTemporaries((dir_ / "settings.xml").string()), 0);
    EXPECT_TRUE(fs::exists(ofTheLiving));
    EXPECT_TRUE(fs::exists(locked));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(held);
    // Both protections have ended, so both files go. The test's own process is still running,
    // which shows that its number alone does not keep a temporary once the lock is released.
    EXPECT_EQ(removeLeftoverTemporaries((dir_ / "settings.xml").string()), 2);
    EXPECT_EQ(names(), std::vector<std::string>{});
}

// The number at the end of the name rises with each call, from .corrupt-1 to .corrupt-3. Reading
// all three back afterwards proves that no later move replaced an earlier file.
TEST_F(AtomicWrite, EachFileMovedAsideGetsANameOfItsOwn) {
    const fs::path file = dir_ / "leaderboard.xml";
    for (int i = 1; i <= 3; ++i) {
        write(file, "broken " + std::to_string(i));
        std::string error;
        EXPECT_EQ(moveAside(file.string(), error), file.string() + ".corrupt-" + std::to_string(i)) << error;
    }
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(read(file.string() + ".corrupt-" + std::to_string(i)), "broken " + std::to_string(i));
    std::string error;
    // The third move took the file away, so this call has no source. Failure is told by an empty
    // name together with a filled error.
    EXPECT_EQ(moveAside(file.string(), error), "") << "nothing left to move";
    EXPECT_FALSE(error.empty());
}

// The store and the log are shared by the whole program, so both are put into a known state before
// a test. The store is reset again afterwards, while its folder still exists.
class SaveBackoff : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        Log::setEcho(false);
        Log::clear();
        SettingsStore::getInstance()->reset();
    }
    void TearDown() override {
        SettingsStore::getInstance()->reset();
        FileFixture::TearDown();
    }
    // Counts the lines that contain the text, not how often it occurs: a line holding it twice
    // adds one.
    static int logged(const std::string& text) {
        int n = 0;
        for (const auto& line : Log::lines()) n += line.find(text) != std::string::npos;
        return n;
    }
};

// A change every frame for a minute on a disk that refuses: one line, and the
// changes are saved once the disk is back.
TEST_F(SaveBackoff, AFailingSaveIsReportedOnceAndTriedAgainAfterAWhile) {
    // A regular file stands where the data folder should be, so every save fails in the same way,
    // even for a user whom file permissions would not stop.
    const fs::path blocker = dir_ / "data";
    write(blocker, "a file where the folder should be");
    SettingsStore* store = SettingsStore::getInstance();
    store->setDataDirectory(blocker.string());
    // 3600 frames of a sixtieth of a second make one minute. The value changes on each frame, so
    // there is always something to save.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        store->setIntegerForKey("frame", frame);
        store->endOfFrame(1.0 / 60.0);
    }
    EXPECT_EQ(logged("settings: cannot save"), 1);
    EXPECT_TRUE(store->isFailing());
    EXPECT_EQ(read(blocker), "a file where the folder should be");

    fs::remove(blocker);
    // The loop allows 3660 frames, or 61 seconds, so a wait of up to a minute that began just
    // before the disk came back still runs out. The values start at 100000, clear of the last
    // 3599, so each call is a real change.
    for (int frame = 0; frame < 60 * 61 && store->isDirty(); ++frame) {
        store->setIntegerForKey("frame", 100000 + frame);
        store->endOfFrame(1.0 / 60.0);
    }
    EXPECT_FALSE(store->isDirty()) << "saved within the longest wait";
    EXPECT_FALSE(store->isFailing());
    EXPECT_EQ(logged("saved again"), 1);
    // The blocker was deleted and nothing here made a folder in its place, so finding the file
    // means that the store created the folder itself.
    EXPECT_NE(read(blocker / "settings.xml").find("key=\"frame\""), std::string::npos);
}

// A save is only tried once the wait is over, even when the disk is back
// part way through it.
TEST_F(SaveBackoff, NoSaveIsTriedBeforeTheWaitIsOver) {
    const fs::path blocker = dir_ / "data";
    write(blocker, "x");
    SettingsStore* store = SettingsStore::getInstance();
    store->setDataDirectory(blocker.string());
    store->setIntegerForKey("a", 1);
    store->endOfFrame(1.0 / 60.0); // fails: waits 3 s
    fs::remove(blocker);
    // These 120 frames cover two of the three seconds. A new change on each of them must not cut
    // the wait short, though a save would succeed by now.
    for (int frame = 0; frame < 60 * 2; ++frame) {
        store->setIntegerForKey("a", frame);
        store->endOfFrame(1.0 / 60.0);
    }
    EXPECT_TRUE(store->isDirty()) << "two seconds into a three-second wait";
    EXPECT_FALSE(fs::exists(blocker / "settings.xml"));
    // With these the wait has seen 181 frames, about 3.02 seconds; the one beyond 180 absorbs
    // rounding in the summed times. Nothing is changed here, so the retry must come from the time
    // alone.
    for (int frame = 0; frame < 61; ++frame) store->endOfFrame(1.0 / 60.0);
    EXPECT_FALSE(store->isDirty());
    EXPECT_TRUE(fs::exists(blocker / "settings.xml"));
}

} // namespace
