// The window's run ended from outside, each way as closing the window ends
// it: the settings saved, the final dump written, exit status 0.
#include "WindowRun.h"
#if PLOVARIN_HAVE_X11
#include "XWindowClose.h"
#endif

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

using desktop::RunResult;
using desktop::WindowRun;

namespace {

// Needs the menu as well as the setting, so a dump from any other screen does not count.
bool soundOff(const e2e::Json& dump) {
    return desktop::screenClass(dump) == "MenuScene" && dump["settings"]["isSound"].asInt() == 0;
}

// HANGUP signals the process, WINDOW_DESTROYED has another X client destroy its window, and
// CONNECTION_KILLED has the X server drop its connection.
enum class End { HANGUP, WINDOW_DESTROYED, CONNECTION_KILLED };

class WindowEndTest : public ::testing::TestWithParam<End> {};

// The setup and the closing checks are the same for each way; only the switch in the middle
// differs. The sound is turned off first so that the save has a change to show.
TEST_P(WindowEndTest, EndsAsAClosedWindowDoesWithTheSaveAndTheDump) {
    const WindowRun::RealInput tools = WindowRun::realInput();
    if (!tools.missing.empty()) GTEST_SKIP() << tools.missing;
    const std::string& xdotool = tools.xdotool;
    const std::string& timeout = tools.timeout;
#if !PLOVARIN_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#else
    WindowRun run;
    std::string script;
    // 160 dumps reach 40 s of game time, short of the 45 s at which the run would quit by itself.
    for (int i = 1; i <= 160; ++i) script += std::to_string(i * 0.25) + " dump now.json\n";
    run.script(script);
    run.launch({"--quit-after", "45"});
    std::optional<std::string> display = run.display();
    ASSERT_TRUE(display) << "the X server did not start";
    std::string found;
    ASSERT_EQ(run.onDisplay({timeout, "20", xdotool, "search", "--sync", "--name", "^Plovarin$"}, &found), 0);
    const std::string window = found.substr(0, found.find('\n'));
    // The sound switch, top right, once the menu is there: a setting the end must leave on disk.
    ASSERT_TRUE(run.waitForDump("now.json", [](const e2e::Json& d) { return desktop::screenClass(d) == "MenuScene"; }));
    ASSERT_EQ(run.onDisplay({xdotool, "mousemove", "--window", window, "900", "60", "click", "1"}), 0);
    ASSERT_TRUE(run.waitForDump("now.json", soundOff)) << "the click did not switch the sound off";

    std::string error;
    switch (GetParam()) {
    case End::HANGUP: {
        // The process the test started is xvfb-run, not the game, so the game's own pid is asked
        // of its window. stoi stops at the newline after the number.
        std::string pid;
        ASSERT_EQ(run.onDisplay({xdotool, "getwindowpid", window}, &pid), 0);
        ASSERT_EQ(::kill(std::stoi(pid), SIGHUP), 0);
        break;
    }
    case End::WINDOW_DESTROYED:
        // The authority file is known only once display() has succeeded, as it has above.
        ASSERT_TRUE(desktop::destroyWindow(*display, run.xauthority(), std::stoul(window), error)) << error;
        break;
    // Status 0 here says only that xdotool did its part; how the game took it is checked after the
    // wait.
    case End::CONNECTION_KILLED: ASSERT_EQ(run.onDisplay({xdotool, "windowkill", window}), 0); break;
    }
    const RunResult result = run.wait(20);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto final = run.dump("final.json");
    ASSERT_TRUE(final) << "no final dump; stderr:\n" << result.err;
    // A run that went on to --quit-after would show about 45 s, so a time below 40 proves that it
    // ended early.
    EXPECT_LT((*final)["time"].asNumber(), 40.0) << "the run ended at --quit-after, not at the end asked for";
    // Read from disk after the process is gone, so this is what was really saved, not what the
    // game held in memory.
    const std::string stored = desktop::readText(run.dataDir() / "settings.xml");
    EXPECT_NE(stored.find("key=\"isSound\" type=\"int\">0<"), std::string::npos) << stored;
#endif
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowEndTest,
                         ::testing::Values(End::HANGUP, End::WINDOW_DESTROYED, End::CONNECTION_KILLED),
                         [](const auto& info) {
                             // The names become part of the test names, so they must differ from
                             // each other and hold only letters, digits or underscores.
                             return info.param == End::HANGUP             ? "Hangup"
                                    : info.param == End::WINDOW_DESTROYED ? "WindowDestroyed"
                                                                          : "ConnectionKilled";
                         });

} // namespace

namespace {

// "KEY=VALUE" lines (xdotool --shell) as a number, -1 when missing.
int shellNumber(const std::string& text, const std::string& key) {
    // Takes the first place where the key and its "=" occur; stoi stops at the line's end, so
    // "WIDTH=5792" followed by a new line gives 5792.
    const std::size_t at = text.find(key + "=");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + key.size() + 1));
}

// Uses xdotool alone and no Xlib helper, so unlike the test above it has no build without it to
// skip.
TEST(WindowLimitTest, AWindowStretchedPastTheLargestSurfaceIsSetBackAndPlayGoesOn) {
    const WindowRun::RealInput tools = WindowRun::realInput();
    if (!tools.missing.empty()) GTEST_SKIP() << tools.missing;
    const std::string& xdotool = tools.xdotool;
    const std::string& timeout = tools.timeout;
    WindowRun run;
    std::string script;
    for (int i = 1; i <= 160; ++i) script += std::to_string(i * 0.25) + " dump now.json\n";
    run.script(script);
    // Nothing closes this window: the run has to reach its own end at 12 s of game time, after the
    // check for 8 s below.
    run.launch({"--quit-after", "12", "--renderer", "software"});
    ASSERT_TRUE(run.display()) << "the X server did not start";
    std::string found;
    ASSERT_EQ(run.onDisplay({timeout, "20", xdotool, "search", "--sync", "--name", "^Plovarin$"}, &found), 0);
    const std::string window = found.substr(0, found.find('\n'));
    ASSERT_TRUE(run.waitForDump("now.json", [](const e2e::Json& d) { return desktop::screenClass(d) == "MenuScene"; }));
    // 16000x16000 (a gigabyte a surface) is set back to the largest square
    // within 32 megapixels.
    ASSERT_EQ(run.onDisplay({xdotool, "windowsize", window, "16000", "16000"}), 0);
    std::string geometry;
    // The resize and its correction happen some time after xdotool returns, so the size is polled,
    // with 50 pauses of 0.1 s. If it never drops, the checks below fail and print the geometry.
    for (int i = 0; i < 50; ++i) {
        ::usleep(100000);
        ASSERT_EQ(run.onDisplay({xdotool, "getwindowgeometry", "--shell", window}, &geometry), 0);
        if (shellNumber(geometry, "WIDTH") < 16000) break;
    }
    // 32 megapixels are 32 x 1024 x 1024 = 33,554,432. 5792 squared is 33,547,264 and fits; 5793
    // squared is 33,558,849 and does not.
    EXPECT_EQ(shellNumber(geometry, "WIDTH"), 5792) << geometry;
    EXPECT_EQ(shellNumber(geometry, "HEIGHT"), 5792) << geometry;
    // The game draws at that size and goes on to its end.
    ASSERT_TRUE(run.waitForDump("now.json", [](const e2e::Json& d) { return d["time"].asNumber() > 8.0; }));
    const RunResult result = run.wait(60);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The game also has to say on stderr why it changed the size.
    EXPECT_NE(result.err.find("past the largest drawing surface"), std::string::npos) << result.err;
}

} // namespace
