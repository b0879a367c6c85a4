// A run played in a real window with real X input (xdotool's clicks and keys,
// at the pace of the real clock) is recorded by --record-runs, and the
// verifier plays it again headless to the numbers the window showed.
#include "WindowRun.h"
#if PLOVARIN_HAVE_X11
#include "XWindowClose.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

using desktop::RunResult;
using desktop::WindowRun;

namespace {

namespace fs = std::filesystem;

// These checks are handed to waitForDump as plain function pointers, so they can look at nothing
// but the dump.
bool onMenu(const e2e::Json& dump) { return desktop::screenClass(dump) == "MenuScene"; }
bool inLevel(const e2e::Json& dump) { return desktop::screenClass(dump) == "GameScene"; }
bool playing(const e2e::Json& dump) { return inLevel(dump) && dump["game"]["isPlaying"].asBool(); }
// A level whose banner is still up is not playing either; the shot count tells a pause from that.
bool paused(const e2e::Json& dump) {
    return inLevel(dump) && !dump["game"]["isPlaying"].asBool() && dump["game"]["numOfShots"].asInt() > 0;
}

std::string everyQuarterSecondDump() {
    std::string script;
    // 240 dumps a quarter second apart cover 60 s of game time, the same as the --quit-after given
    // below.
    for (int i = 1; i <= 240; ++i) script += std::to_string(i * 0.25) + " dump now.json\n";
    return script;
}

// The verifier's one line of output, and its exit status.
std::string verifyRun(const fs::path& record, int& status) {
    const std::string command = std::string(PLOVARIN_BINARY) + " --verify-run '" + record.string() + "' 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // When the pipe cannot be opened, status keeps the caller's -1, so the test's check for 0
    // fails.
    if (!pipe) return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // This is a wait status, not a bare exit code; it is 0 only if the command exited normally
    // with 0.
    status = pclose(pipe);
    return out;
}

TEST(RunRecordWindowTest, ARunPlayedInTheWindowVerifiesToWhatTheWindowShowed) {
    const WindowRun::RealInput tools = WindowRun::realInput();
    if (!tools.missing.empty()) GTEST_SKIP() << tools.missing;
    const std::string& xdotool = tools.xdotool;
    const std::string& timeout = tools.timeout;
#if !PLOVARIN_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#else
    WindowRun run;
    run.script(everyQuarterSecondDump());
    // A folder inside this run's own work folder, so the count of files at the end concerns this
    // run alone.
    const fs::path records = run.workDir() / "runs";
    run.launch({"--quit-after", "60", "--record-runs", records.string()});
    std::optional<std::string> display = run.display();
    ASSERT_TRUE(display) << "the X server did not start";
    std::string found;
    ASSERT_EQ(run.onDisplay({timeout, "20", xdotool, "search", "--sync", "--name", "^Plovarin$"}, &found), 0);
    // xdotool prints one window id a line; the first is taken, without its newline.
    const std::string window = found.substr(0, found.find('\n'));
    ASSERT_TRUE(run.waitForDump("now.json", onMenu)) << "the menu never came";

    // Play, at (480, 260) of the menu's design, y measured upwards; then the
    // first touch on the landscape drops the banner, and play starts.
    ASSERT_EQ(run.onDisplay({xdotool, "mousemove", "--window", window, "480", "380", "click", "1"}), 0);
    ASSERT_TRUE(run.waitForDump("now.json", inLevel)) << "Play did not start a level";
    // X counts y downwards in a window 640 high, so the design's 260 was clicked at 640 - 260 =
    // 380. This click, at (480, 320), is the middle of the window.
    ASSERT_EQ(run.onDisplay({xdotool, "mousemove", "--window", window, "480", "320", "click", "1"}), 0);
    ASSERT_TRUE(run.waitForDump("now.json", playing)) << "the level did not start";

    // Shots over the sky, a drag along the landscape, more shots, then Back pauses.
    for (int i = 0; i < 6; ++i) {
        // x goes from 200 to 700 in steps of 100, while y cycles through 150, 190 and 230.
        const std::string x = std::to_string(200 + 100 * i), y = std::to_string(150 + 40 * (i % 3));
        ASSERT_EQ(run.onDisplay({xdotool, "mousemove", "--window", window, x, y, "click", "1"}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }
    // The whole drag is one xdotool command: press at (700, 300), move to (500, 300), wait 0.1 s,
    // move to (300, 310), release. The button stays down throughout.
    ASSERT_EQ(run.onDisplay({xdotool,     "mousemove", "--window", window, "700",     "300",   "mousedown", "1",
                             "mousemove", "--window",  window,     "500",  "300",     "sleep", "0.1",       "mousemove",
                             "--window",  window,      "300",      "310",  "mouseup", "1"}),
              0);
    for (int i = 0; i < 4; ++i) {
        // Four more clicks, at x = 250, 370, 490 and 610.
        const std::string x = std::to_string(250 + 120 * i);
        ASSERT_EQ(run.onDisplay({xdotool, "mousemove", "--window", window, x, "200", "click", "1"}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ASSERT_EQ(run.onDisplay({xdotool, "key", "Escape"}), 0);
    std::optional<e2e::Json> shown = run.waitForDump("now.json", paused);
    ASSERT_TRUE(shown) << "Back did not pause the level";
    // Longer than the quarter second between dumps, so the next read gets a later dump and shows
    // that the pause lasts.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    shown = run.dump("now.json");
    ASSERT_TRUE(shown && paused(*shown));

    // Closing the window ends the run, left in the middle of the level.
    std::string error;
    ASSERT_TRUE(desktop::askWindowToClose(*display, run.xauthority(), std::stoul(window), error)) << error;
    // The final dump and the record are read only after the run has ended.
    RunResult result = run.wait(20);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::optional<e2e::Json> final = run.dump("final.json");
    ASSERT_TRUE(final);
    const e2e::Json& game = (*final)["game"];

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(records)) files.push_back(entry.path());
    // One level played and left has to give exactly one record.
    ASSERT_EQ(files.size(), 1u);
    // Starts at a value that fails the check below unless the verifier really ran.
    int status = -1;
    std::string error2;
    const e2e::Json verified = e2e::Json::parse(verifyRun(files[0], status), error2);
    ASSERT_EQ(status, 0) << error2;
    ASSERT_TRUE(verified["ok"].asBool());
    ASSERT_EQ(verified["levels"].size(), 1u);
    const e2e::Json& level = verified["levels"][0];
    EXPECT_EQ(level["outcome"].asString(), "left");
    EXPECT_EQ(level["score"].asInt(), game["score"].asInt());
    EXPECT_EQ(level["shots"].asInt(), game["numOfShots"].asInt());
    // Ten single clicks were sent after play began; four shots are enough to show that clicks
    // reach the game, without requiring each one to fire.
    EXPECT_GE(level["shots"].asInt(), 4) << "the clicks did not shoot";
    const e2e::Json& registry = game["registry"];
    // A lower bound, not an equality: the replay's hits may exceed the sum of these four counters.
    EXPECT_GE(level["hits"].asInt(), registry["countFar"].asInt() + registry["countMiddle"].asInt() +
                                         registry["countNear"].asInt() + registry["countStand"].asInt());
    // The best score does not go below zero: a level left at -25 is expected to give 0, one left
    // at 40 gives 40.
    EXPECT_EQ(verified["bestScore"].asInt(), std::max(0, game["score"].asInt()));
#endif
}

} // namespace
