// Files and disks set against the game: pictures that claim to be huge, FIFOs,
// devices and folders where files belong, links planted where the game makes
// its temporaries, files far too big, numbers past a float, terminal escapes,
// a full disk, a read-only folder and a data folder that is a file. Each row
// runs the real binary under a timeout and prints what it said, its exit
// status and its peak memory; none may hang, blow up, write outside its data
// folder, or lose the file already on disk.
#include "GameRun.h"
#include "SettingsFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::RunResult;

// Puts the game through a table of awkward files and arguments, then through unreadable files and
// failing disks. A HostileCase row prepares the data folder, resource tree and script and may hand
// back extra arguments; one shared test body launches the game, prints a table row, compares exit
// status, peak memory and stderr, and runs the row's own look at the disk last. The helpers build
// PNG headers with false sizes, resource trees made of links, sparse files and minute-long scripts
// of saves. Tests that mount a tmpfs or change user skip themselves where that is not allowed.
constexpr long MAX_PEAK_KB = 400 * 1024; // a whole level with drawing stays under 100 MB

// The menu after the splash: its sound switch (each press is a save) and its
// high-score button (posts to the leaderboard, which then loads and saves).
const char* SOUND_SWITCH = "900 60";
const char* SCORE_BUTTON = "575 500";

// The first count lines a run said on stderr, for the table.
std::string whatItSaid(const std::string& text, int count) {
    std::string out;
    std::size_t at = 0;
    while (count > 0 && at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a newline is taken up to the end; at then lands past the size, which
        // ends the loop.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        out += "    " + line + "\n";
        --count;
    }
    return out;
}

// One row of the table, in the test's output.
void report(const std::string& name, const RunResult& result) {
    std::printf("hostile | %-34s | status %3d | peak %6.1f MB | %s\n", name.c_str(), result.exitCode,
                static_cast<double>(result.peakKb) / 1024.0, result.timedOut ? "TIMED OUT" : "");
    std::printf("%s", whatItSaid(result.err, 3).c_str());
}

// Counts occurrences of what, not lines, so a line that holds it twice counts twice. The callers
// pass the start of a message, so one hit stands for one report.
int countLines(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// An ofstream follows symbolic links, so if path is a link, its target is overwritten. The
// resource helpers must therefore leave the file they replace out of their links.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A sparse file of that many bytes: big on paper, nothing on the disk.
void makeSparse(const fs::path& path, std::uintmax_t bytes) {
    writeBytes(path, "");
    fs::resize_file(path, bytes);
}

// Most significant byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D and 65535 becomes
// 00 00 FF FF.
std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A PNG signature and an IHDR claiming this size, then filler: the header is
// all a careful reader needs to refuse it.
std::string pngClaiming(std::uint32_t width, std::uint32_t height, std::size_t filler) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The 13 bytes of IHDR are width, height and five more: 8 bits a channel, colour type 6 (RGBA)
    // and three zeros. The explicit length of 5 is needed, because a string built from the bare
    // literal would stop at the first zero byte and hold two. The checksum fields are filled with
    // zero.
    png += be32(13) + "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
    png += be32(static_cast<std::uint32_t>(filler)) + "IDAT" + std::string(filler, '\0') + be32(0);
    return png;
}

// The game's resources with one file replaced: links to every other file.
fs::path resourcesWith(const fs::path& where, const std::string& name, const std::string& bytes) {
    fs::create_directories(where);
    // A link keeps its target as written, so PLOVARIN_RESOURCES_DIR has to be an absolute path for
    // the links to resolve from here. name must be a top-level file: with one inside Sound/ the
    // whole folder would be linked, and the write below would go through to the game's own file.
    for (const auto& entry : fs::directory_iterator(PLOVARIN_RESOURCES_DIR))
        if (entry.path().filename() != name) fs::create_symlink(entry.path(), where / entry.path().filename());
    writeBytes(where / name, bytes);
    return where;
}

// The game's resources with one file left out (links to every other file,
// and to every file of its folder when it is in Sound/): the case puts what
// it wants in its place.
fs::path resourcesWithout(const fs::path& where, const std::string& name) {
    const fs::path file(name);
    // The first part of the path: Sound for Sound/ClickSound.mp3, and the name itself for
    // Splash.png. That entry is left out of the links.
    const std::string top = file.begin()->string();
    fs::create_directories(where);
    for (const auto& entry : fs::directory_iterator(PLOVARIN_RESOURCES_DIR))
        if (entry.path().filename() != top) fs::create_symlink(entry.path(), where / entry.path().filename());
    // The folder is made anew and filled with links, so what a case creates in it stays in this
    // run's tree and does not reach the game's own Sound folder. This covers one folder level.
    if (file.has_parent_path()) {
        fs::create_directories(where / file.parent_path());
        for (const auto& entry : fs::directory_iterator(fs::path(PLOVARIN_RESOURCES_DIR) / file.parent_path()))
            if (entry.path().filename() != file.filename())
                fs::create_symlink(entry.path(), where / file.parent_path() / entry.path().filename());
    }
    return where;
}

// The first bytes of one of the game's own files, and then noise.
std::string damaged(const std::string& name, std::size_t keep) {
    // The intact start lets a decoder recognise the format, so the trouble comes up later, in the
    // noise. With keep at 3000 the result is at most 7000 bytes long.
    std::string bytes = e2e::readText(fs::path(PLOVARIN_RESOURCES_DIR) / name).substr(0, keep);
    // A linear congruential generator with a fixed seed gives the same bytes each time. Unsigned
    // arithmetic wraps by rule, and the top byte is taken because the low bits of such a generator
    // repeat quickly.
    std::uint32_t noise = 7;
    for (int i = 0; i < 4000; ++i) bytes.push_back(char((noise = noise * 1103515245u + 12345u) >> 24));
    return bytes;
}

// The check of the damaged PNG and MP3 rows: the game must report the fault in its own words. The
// search covers all of stderr, so a game message containing one of these words fails too.
void saysNoRawLibraryLines(GameRun&, const RunResult& result) {
    for (const char* raw : {"libpng", "Note:", "Warning:", "[src/libmpg123", "error:"})
        EXPECT_EQ(result.err.find(raw), std::string::npos) << raw << "\n" << result.err;
}

// Tests compare the file on disk with a second call of this, so equal entries must give equal text
// each time.
std::string goodSettings() {
    reliability::SettingsEntries e;
    reliability::putRecord(e, "PlovarinScore", 1200, 250);
    reliability::putRecord(e, "PlovarinCount", 37, 99999);
    e["isSound"] = {true, "1"};
    return reliability::settingsXml(e);
}

// Menu presses that each change a setting, once a second for a minute of game time.
std::string minuteOfSaves() {
    std::string script;
    // t runs from 2 to 61, which makes 60 presses.
    for (int t = 2; t < 62; ++t) script += std::to_string(t) + " tap " + SOUND_SWITCH + "\n";
    return script + "62 quit\n";
}

// One row of the table. check defaults to a function that does nothing, so a row can leave it out
// and the test can call it without asking; calling an empty std::function would throw.
struct HostileCase {
    const char* name;
    // Prepares the run (files, script); returns extra arguments.
    std::function<std::vector<std::string>(GameRun&)> setUp;
    int exitCode;
    std::vector<std::string> said; // each must appear on stderr
    // Further checks on what is left on disk.
    std::function<void(GameRun&, const RunResult&)> check = [](GameRun&, const RunResult&) {};
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, RefusedWithOneClearLineNeverHangsOrBlowsUp) {
    const HostileCase& c = GetParam();
    GameRun run;
    run.timeout(60);
    // The folder has to exist before setUp, since rows put FIFOs, links and files straight into
    // it.
    fs::create_directories(run.dataDir());
    const std::vector<std::string> extra = c.setUp(run);
    std::vector<std::string> args = {"--mute"};
    args.insert(args.end(), extra.begin(), extra.end());
    const RunResult result = run.start(args);
    report(c.name, result);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_LT(result.peakKb, MAX_PEAK_KB);
    for (const std::string& text : c.said)
        EXPECT_NE(result.err.find(text), std::string::npos) << text << "\n" << result.err;
    // UndefinedBehaviorSanitizer by default prints a runtime error line and lets the program go
    // on, so the exit status alone would not show it.
    for (const char* crash : {"Sanitizer", "runtime error", "terminate called", "bad_alloc"})
        EXPECT_EQ(result.err.find(crash), std::string::npos) << result.err;
    c.check(run, result);
}

// A file outside the data folder that a planted link points at.
fs::path bystander(GameRun& run) { return run.workDir() / "bystander.txt"; }

// Opening the planted link for writing would land in the bystander, whose text bystanderUntouched
// compares. The empty list means no extra arguments, so a row can return this call as its setUp
// result.
std::vector<std::string> plantLink(GameRun& run, const std::string& linkName, const std::string& script) {
    writeBytes(bystander(run), "not the game's");
    fs::create_symlink(bystander(run), run.dataDir() / linkName);
    run.script(script);
    return {};
}

void bystanderUntouched(GameRun& run, const RunResult&) { EXPECT_EQ(e2e::readText(bystander(run)), "not the game's"); }

const std::string TAP_SWITCH_AND_QUIT = std::string("2.0 tap ") + SOUND_SWITCH + "\n2.5 quit\n";
const std::string TAP_SCORES_AND_QUIT = std::string("2.0 tap ") + SCORE_BUTTON + "\n2.5 quit\n";

INSTANTIATE_TEST_SUITE_P(
    Table, HostileFiles,
    ::testing::Values(
        HostileCase{"SplashClaiming65535Square",
                    [](GameRun& run) {
                        // At four bytes a pixel, 65535 x 65535 comes to 17179344900 bytes. Worked
                        // out in 32 bits that wraps to 4294443012, a buffer far too small for the
                        // picture.
                        run.script("2.0 quit\n");
                        return std::vector<std::string>{
                            "--resources",
                            resourcesWith(run.workDir() / "res", "Splash.png", pngClaiming(65535, 65535, 8)).string()};
                    },
                    0,
                    {"Splash.png", "65535x65535"}},
        HostileCase{
            "SplashOf20000SquareInAMegabyte",
            [](GameRun& run) {
                // 20000 x 20000 pixels at four bytes are 1.6 billion bytes. Filling such a buffer
                // would break the limit of MAX_PEAK_KB, so the picture has to be refused by its
                // size, however much data follows the header.
                run.script("2.0 quit\n");
                return std::vector<std::string>{
                    "--resources",
                    resourcesWith(run.workDir() / "res", "Splash.png", pngClaiming(20000, 20000, 1 << 20)).string()};
            },
            0,
            {"Splash.png", "20000x20000"}},
        HostileCase{"SettingsIsAFifo",
                    [](GameRun& run) {
                        ::mkfifo((run.dataDir() / "settings.xml").c_str(), 0644);
                        // Opening a FIFO to read normally blocks until someone opens it to write,
                        // and nobody does here, so a plain open would run into the timeout. The
                        // press of the switch makes the game save, which is how a regular
                        // settings.xml appears beside the FIFO set aside.
                        run.script(TAP_SWITCH_AND_QUIT);
                        return std::vector<std::string>{};
                    },
                    0,
                    {"settings.xml is unreadable (is a FIFO, not a file); kept as"},
                    [](GameRun& run, const RunResult&) {
                        EXPECT_TRUE(fs::is_fifo(run.dataDir() / "settings.xml.corrupt-1"));
                        EXPECT_TRUE(fs::is_regular_file(run.dataDir() / "settings.xml")) << "saved afresh";
                    }},
        HostileCase{"LeaderboardIsAFifo",
                    [](GameRun& run) {
                        ::mkfifo((run.dataDir() / "leaderboard.xml").c_str(), 0644);
                        run.script(TAP_SCORES_AND_QUIT);
                        return std::vector<std::string>{};
                    },
                    0,
                    {"leaderboard.xml", "is a FIFO"}},
        HostileCase{"SettingsLinkedToDevZero",
                    [](GameRun& run) {
                        // /dev/zero reports a size of 0 and never ends, so a size limit checked
                        // beforehand would not stop a reader; the kind of file has to be looked
                        // at.
                        fs::create_symlink("/dev/zero", run.dataDir() / "settings.xml");
                        run.script(TAP_SWITCH_AND_QUIT);
                        return std::vector<std::string>{};
                    },
                    0,
                    {"settings.xml is unreadable (is a device, not a file); kept as"}},
        HostileCase{"SettingsOf100Megabytes",
                    [](GameRun& run) {
                        std::string big = goodSettings();
                        // The padding goes inside the root element, so the XML stays well formed
                        // and its size is the one thing to refuse. 100u << 20 is 104857600 bytes.
                        big.insert(big.find("</settings>"),
                                   "<entry key=\"pad\" type=\"string\">" + std::string(100u << 20, 'x') + "</entry>");
                        writeBytes(run.dataDir() / "settings.xml", big);
                        run.script(TAP_SWITCH_AND_QUIT);
                        return std::vector<std::string>{};
                    },
                    0,
                    {"settings.xml is unreadable (is 100.0 MB, over the limit of 2.0 MB; not read)"},
                    [](GameRun& run, const RunResult&) {
                        EXPECT_GT(fs::file_size(run.dataDir() / "settings.xml.corrupt-1"), 100u << 20)
                            << "kept aside whole";
                    }},
        // Named as a temporary a killed write leaves behind, so that start-up's
        // clean-up and the writes that follow both meet it.
        HostileCase{"SettingsTemporaryIsALinkOutside",
                    [](GameRun& run) { return plantLink(run, "settings.xml.tmp-4242-0-1", TAP_SWITCH_AND_QUIT); },
                    0,
                    {},
                    [](GameRun& run, const RunResult& result) {
                        bystanderUntouched(run, result);
                        EXPECT_TRUE(fs::is_symlink(run.dataDir() / "settings.xml.tmp-4242-0-1"))
                            << "the clean-up removes only files it could have written";
                        // Shows that a save did take place; without this the checks on the link
                        // and the bystander would also pass for a game that wrote nothing.
                        EXPECT_NE(e2e::readText(run.dataDir() / "settings.xml").find("isSound"), std::string::npos);
                    }},
        HostileCase{"LeaderboardTemporaryIsALinkOutside",
                    [](GameRun& run) { return plantLink(run, "leaderboard.xml.tmp-4242-0-1", TAP_SCORES_AND_QUIT); },
                    0,
                    {},
                    [](GameRun& run, const RunResult& result) {
                        bystanderUntouched(run, result);
                        EXPECT_TRUE(fs::is_symlink(run.dataDir() / "leaderboard.xml.tmp-4242-0-1"));
                        EXPECT_NE(e2e::readText(run.dataDir() / "leaderboard.xml").find("board.0"), std::string::npos);
                    }},
        HostileCase{"ScriptIsAFolder",
                    [](GameRun& run) {
                        fs::create_directories(run.workDir() / "folder");
                        return std::vector<std::string>{"--script", (run.workDir() / "folder").string()};
                    },
                    2,
                    {"folder: cannot read the script file (is a folder, not a file)"}},
        HostileCase{"ScriptIsDevNull",
                    [](GameRun&) {
                        // This reads as an empty file, so without a look at its kind it would pass
                        // for a script with no commands.
                        return std::vector<std::string>{"--script", "/dev/null"};
                    },
                    2,
                    {"/dev/null: cannot read the script file (is a device, not a file)"}},
        HostileCase{"ScriptOf200Megabytes",
                    [](GameRun& run) {
                        makeSparse(run.workDir() / "huge.txt", 200u << 20);
                        return std::vector<std::string>{"--script", (run.workDir() / "huge.txt").string()};
                    },
                    2,
                    {"huge.txt: cannot read the script file (is 200.0 MB, over the limit"}},
        HostileCase{"CoordinatePastAFloat",
                    [](GameRun& run) {
                        // 1e39 fits a double but not a float, whose largest value is about 3.4e38,
                        // and converting such a double to float is undefined in C++. The bound has
                        // to be checked before the conversion.
                        run.script("1.0 move 1e39 320\n2.0 quit\n");
                        return std::vector<std::string>{};
                    },
                    2,
                    {"script.txt:1: \"1e39\" is too far off the window"}},
        HostileCase{"TerminalEscapesInAScriptLine",
                    [](GameRun& run) {
                        // Sent raw, these sequences would set a terminal's title and turn its text
                        // red. The backslashes in the expected message are doubled, because the
                        // escape byte must come out as four visible characters.
                        run.script("1.0 \x1b]0;owned\x07\x1b[31mtap 1 1\n");
                        return std::vector<std::string>{};
                    },
                    2,
                    {"script.txt:1: unknown command \"\\x1b]0;owned\\x07\\x1b[31mtap\""},
                    [](GameRun&, const RunResult& result) {
                        EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
                    }},
        HostileCase{"QuitAfterForever",
                    [](GameRun&) {
                        // 1e308 is still a finite double, so a test for infinity would let it
                        // through; the upper bound of 86400, one day in seconds, refuses it.
                        return std::vector<std::string>{"--quit-after", "1e308"};
                    },
                    2,
                    {"--quit-after: \"1e308\" is not a decimal number of seconds from 0 to 86400"}},
        HostileCase{"QuitAfterInHex",
                    [](GameRun&) {
                        // strtod would accept this as 16, which lies within the bounds, so the
                        // spelling has to be checked as well as the value.
                        return std::vector<std::string>{"--quit-after", "0x10"};
                    },
                    2,
                    {"--quit-after: \"0x10\" is not a decimal number"}},
        HostileCase{"SplashIsAFolder",
                    [](GameRun& run) {
                        const fs::path res = resourcesWithout(run.workDir() / "res", "Splash.png");
                        fs::create_directories(res / "Splash.png");
                        run.script("2.0 quit\n");
                        return std::vector<std::string>{"--resources", res.string()};
                    },
                    0,
                    {"Splash.png: is a folder, not a file"}},
        HostileCase{"AtlasIsALoopOfLinks",
                    [](GameRun& run) {
                        const fs::path res = resourcesWithout(run.workDir() / "res", "Chicken.pvr.ccz");
                        // The link names itself as its target, so following it ends in the
                        // system's error for too many links. An atlas is needed to draw, so the
                        // launch fails here, while the folder in place of the splash costs just a
                        // picture.
                        fs::create_symlink(res / "Chicken.pvr.ccz", res / "Chicken.pvr.ccz");
                        run.script("2.0 quit\n");
                        return std::vector<std::string>{"--resources", res.string()};
                    },
                    2,
                    {"Chicken.pvr.ccz: is a loop of symbolic links"}},
        HostileCase{"SoundIsAFolder",
                    [](GameRun& run) {
                        const fs::path res = resourcesWithout(run.workDir() / "res", "Sound/ClickSound.mp3");
                        fs::create_directories(res / "Sound" / "ClickSound.mp3");
                        run.script(TAP_SWITCH_AND_QUIT);
                        return std::vector<std::string>{"--resources", res.string()};
                    },
                    0,
                    {"ClickSound.mp3: the sound file is a folder, not a file"}},
        HostileCase{"DamagedSplashPng",
                    [](GameRun& run) {
                        run.script("2.0 quit\n");
                        return std::vector<std::string>{
                            "--resources",
                            resourcesWith(run.workDir() / "res", "Splash.png", damaged("Splash.png", 3000)).string()};
                    },
                    0,
                    {"Splash.png: damaged PNG: "},
                    saysNoRawLibraryLines},
        HostileCase{"DamagedMusicMp3",
                    [](GameRun& run) {
                        const fs::path res = resourcesWithout(run.workDir() / "res", "Sound/background_huhn.mp3");
                        writeBytes(res / "Sound" / "background_huhn.mp3", damaged("Sound/background_huhn.mp3", 3000));
                        run.script("3.0 quit\n");
                        return std::vector<std::string>{"--resources", res.string()};
                    },
                    0,
                    {"background_huhn.mp3: cannot play (damaged MP3: "},
                    saysNoRawLibraryLines},
        HostileCase{"StartLevelPastItsBound",
                    [](GameRun&) {
                        return std::vector<std::string>{"--start-level", "99999999"};
                    },
                    2,
                    {"--start-level: \"99999999\" is not a level number (0 to 1000000)"}},
        HostileCase{"DataFolderIsAFile",
                    [](GameRun& run) {
                        // A folder cannot be made where a file stands, so the 60 saves of the
                        // minute all fail. The check then wants a single report and the file's own
                        // text unchanged.
                        writeBytes(run.workDir() / "not-a-folder", "mine");
                        run.script(minuteOfSaves());
                        return std::vector<std::string>{"--data-dir", (run.workDir() / "not-a-folder").string()};
                    },
                    0,
                    {"cannot save"},
                    [](GameRun& run, const RunResult& result) {
                        EXPECT_EQ(countLines(result.err, "settings: cannot save"), 1) << "reported once in a minute";
                        EXPECT_EQ(e2e::readText(run.workDir() / "not-a-folder"), "mine");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A second broken leaderboard is kept beside the first, not over it.
TEST(HostileFiles, EachBrokenLeaderboardIsKeptUnderANameOfItsOwn) {
    GameRun run;
    run.timeout(60);
    fs::create_directories(run.dataDir());
    run.script(TAP_SCORES_AND_QUIT);
    for (int i = 1; i <= 2; ++i) {
        // Replaces whatever the previous launch saved under this name, so the second launch meets
        // a broken file again.
        writeBytes(run.dataDir() / "leaderboard.xml", "broken " + std::to_string(i));
        const RunResult result = run.start({"--mute"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    EXPECT_EQ(e2e::readText(run.dataDir() / "leaderboard.xml.corrupt-1"), "broken 1");
    EXPECT_EQ(e2e::readText(run.dataDir() / "leaderboard.xml.corrupt-2"), "broken 2");
}

// A settings file and a leaderboard the player may not read are reported and
// left alone: nothing is saved over them, so the records come back once the
// permission does. Root reads everything, so the game runs as nobody.
TEST(HostileFiles, FilesThatMayNotBeReadAreLeftWhereTheyAre) {
    // Changing to another user takes root, and root itself passes over file permissions, so the
    // test needs both root and the tool.
    if (::access("/usr/bin/setpriv", X_OK) != 0 || ::geteuid() != 0)
        GTEST_SKIP() << "needs root and setpriv to run the game as another user";
    GameRun run;
    run.timeout(60);
    fs::create_directories(run.dataDir());
    const fs::path settings = run.dataDir() / "settings.xml";
    const fs::path leaderboard = run.dataDir() / "leaderboard.xml";
    writeBytes(settings, goodSettings());
    writeBytes(leaderboard, "<settings version=\"1\"><entry key=\"board.0\" type=\"int\">900</entry></settings>");
    ::chmod(settings.c_str(), 0);
    ::chmod(leaderboard.c_str(), 0);
    // Renaming or replacing a file takes rights on its folder, not on the file. With the folders
    // open to all, the game could move both files although it cannot read them, so finding them in
    // place shows that it left them alone.
    for (const fs::path& dir : {run.dataDir(), run.workDir(), run.dataDir().parent_path()})
        fs::permissions(dir, fs::perms::all);
    // The press at 1.9 brings in the leaderboard, and the 60 switch presses from 2 on change a
    // setting that must not be saved. The script's path is passed by hand below, as startRaw is
    // given the whole command line.
    e2e::writeText(run.workDir() / "script.txt", std::string("1.9 tap ") + SCORE_BUTTON + "\n" + minuteOfSaves());
    // The build folder may lie where nobody cannot look (a clone in a private
    // temporary folder): the game and its resources run from copies beside the data.
    const fs::path game = run.workDir() / "game";
    fs::create_directories(game);
    fs::copy_file(GameRun::binary(), game / "plovarin");
    fs::copy(fs::path(GameRun::binary()).parent_path() / "Resources", game / "Resources", fs::copy_options::recursive);
    // Read and execute for others let nobody list the folders, load the resources and start the
    // game. The iterator does not yield the game folder itself, hence the separate call after the
    // loop.
    for (const auto& entry : fs::recursive_directory_iterator(game))
        fs::permissions(entry.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(game, fs::perms::all);
    // 65534 is the usual id of nobody. --clear-groups drops root's supplementary groups, which
    // could otherwise still open files to the game.
    const RunResult result =
        run.startRaw({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                      (game / "plovarin").string(), "--headless", "--mute", "--data-dir", run.dataDir().string(),
                      "--script", (run.workDir() / "script.txt").string()});
    report("SettingsMayNotBeRead", result);
    // 127 is the conventional status for a command that could not be run, so it says nothing about
    // the game.
    if (result.exitCode == 127) GTEST_SKIP() << "the game cannot be run as nobody here";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("settings.xml cannot be read (cannot open: Permission denied); left as it is"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(countLines(result.err, "settings: "), 1) << result.err;
    EXPECT_NE(result.err.find("leaderboard.xml: the leaderboard cannot be read (cannot open: Permission denied)"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(run.dataDir() / "settings.xml.corrupt-1"));
    EXPECT_FALSE(fs::exists(run.dataDir() / "leaderboard.xml.corrupt-1"));
    ::chmod(settings.c_str(), 0644);
    ::chmod(leaderboard.c_str(), 0644);
    EXPECT_EQ(e2e::readText(settings), goodSettings());
    EXPECT_NE(e2e::readText(leaderboard).find(">900<"), std::string::npos);
}

// A tmpfs of its own, unmounted at the end; skips the test where mounting is
// not allowed.
class Tmpfs {
public:
    explicit Tmpfs(const fs::path& where, const std::string& options) : where_(where) {
        fs::create_directories(where_);
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        // errno is turned into text at once, before another call can change it; the tests print it
        // when they skip.
        if (!mounted_) error_ = std::strerror(errno);
    }
    ~Tmpfs() {
        // MNT_DETACH takes the mount out of the tree at once, even if something still uses it.
        // After a failed mount there is nothing to take down.
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    // Remounts the same tmpfs, so files written earlier stay and can be read. What a test needs on
    // the disk has to be written before this call.
    bool makeReadOnly() { return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    fs::path where_;
    bool mounted_ = false;
    std::string error_;
};

// Writes into dir until the disk is full.
void fill(const fs::path& dir) {
    std::FILE* f = std::fopen((dir / "filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'f');
    // fwrite may merely fill the stdio buffer; the flush after each block sends it to the disk and
    // reports when there is no room. The filler file stays, which keeps the disk full during the
    // run.
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
}

enum class Disk { FULL, READ_ONLY };

class FailingDisk : public ::testing::TestWithParam<Disk> {};

TEST_P(FailingDisk, SaveFailsOnceInAMinuteOfChangesAndTheFileOnDiskIsUntouched) {
    GameRun run;
    run.timeout(120);
    // Declared after run, so it is destroyed and unmounted first, while run still exists. The
    // small size lets fill() reach the end quickly.
    Tmpfs disk(run.dataDir(), "size=256k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.error() << "); the disk faults need one";
    writeBytes(run.dataDir() / "settings.xml", goodSettings());
    if (GetParam() == Disk::FULL) {
        fill(run.dataDir());
    } else {
        ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
    }
    run.script(minuteOfSaves());
    const RunResult result = run.start({"--mute"});
    report(GetParam() == Disk::FULL ? "FullDisk" : "ReadOnlyFolder", result);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(countLines(result.err, "settings: cannot save"), 1) << result.err;
    EXPECT_NE(result.err.find(GetParam() == Disk::FULL ? "No space left on device" : "Read-only file system"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(e2e::readText(run.dataDir() / "settings.xml"), goodSettings()) << "the old file is never touched";
    std::vector<std::string> names;
    // The lock file (empty) that a save takes may be there too.
    for (const auto& entry : fs::directory_iterator(run.dataDir()))
        if (entry.path().extension() != ".lock") names.push_back(entry.path().filename());
    // The full disk holds settings.xml and filler, so two names; the read-only one holds
    // settings.xml alone. A temporary left by a failed save would add one.
    EXPECT_EQ(names.size(), GetParam() == Disk::FULL ? 2u : 1u) << "no temporary is left behind";
}

// A data folder that cannot be made says why (not "no such file").
TEST(FailingDiskFolder, AFolderThatCannotBeMadeOnAReadOnlyDiskSaysSo) {
    GameRun run;
    run.timeout(60);
    Tmpfs disk(run.workDir() / "disk", "size=64k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.error() << ")";
    ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
    run.script(TAP_SWITCH_AND_QUIT);
    // The plovarin folder does not exist yet, so making it is the step that fails. A game that
    // passed over this and opened a file in it would report a missing file instead, which the last
    // check rules out.
    const RunResult result = run.start({"--mute", "--data-dir", (run.workDir() / "disk" / "plovarin").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("cannot make the folder"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Read-only file system"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("No such file or directory"), std::string::npos) << result.err;
}

// The function names the two rows in the test list; without it GoogleTest would number them 0 and
// 1.
INSTANTIATE_TEST_SUITE_P(Mounted, FailingDisk, ::testing::Values(Disk::FULL, Disk::READ_ONLY),
                         [](const auto& info) { return info.param == Disk::FULL ? "FullDisk" : "ReadOnlyFolder"; });

} // namespace
