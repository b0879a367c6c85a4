// Real X input into the running window: a mouse click is the finger, Escape
// is Back, and the window manager's close ends the run with everything
// written. The game writes a dump every quarter second of game time, which
// the test watches to know where the game is.
#include "WindowRun.h"
#include "engine/formats/ImageOps.h"
#if PLOVARIN_HAVE_X11
#include "XWindowClose.h"
#endif

#include <gtest/gtest.h>

#include <sstream>

using desktop::RunResult;
using desktop::WindowRun;

namespace {

bool onMenu(const e2e::Json& dump) { return desktop::screenClass(dump) == "MenuScene"; }
bool onHelp(const e2e::Json& dump) { return desktop::screenClass(dump) == "HelpScene"; }
bool scoredMidLevel(const e2e::Json& dump) {
    return dump["game"]["isPlaying"].asBool() && dump["records"]["score"].asInt() > 0;
}
bool soundOff(const e2e::Json& dump) { return onMenu(dump) && dump["settings"]["isSound"].asInt() == 0; }

std::string everyQuarterSecondDump() {
    std::string script;
    for (int i = 1; i <= 160; ++i) script += std::to_string(i * 0.25) + " dump now.json\n";
    return script;
}

// "KEY=VALUE" lines (xdotool --shell) as a number, -1 when missing.
int shellValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return std::stoi(line.substr(key.size() + 1));
    return -1;
}

TEST(RealInputTest, MouseClickAndEscapeReachTheGameAndClosingEndsTheRun) {
    const WindowRun::RealInput tools = WindowRun::realInput();
    if (!tools.missing.empty()) GTEST_SKIP() << tools.missing;
    const std::string& xdotool = tools.xdotool;
    const std::string& timeout = tools.timeout;
#if !PLOVARIN_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#else
    WindowRun run;
    run.script(everyQuarterSecondDump());
    run.launch({"--quit-after", "45"});
    std::optional<std::string> display = run.display();
    ASSERT_TRUE(display) << "the X server did not start";

    std::string found;
    ASSERT_EQ(run.onDisplay({timeout, "20", xdotool, "search", "--sync", "--name", "^Plovarin$"}, &found), 0)
        << "no window named Plovarin";
    const std::string window = found.substr(0, found.find('\n'));
    ASSERT_TRUE(run.waitForDump("now.json", onMenu)) << "the menu never came";

    // The window as X has it: its size, and what it shows on the screen.
    std::string geometry;
    ASSERT_EQ(run.onDisplay({xdotool, "getwindowgeometry", "--shell", window}, &geometry), 0);
    EXPECT_EQ(shellValue(geometry, "WIDTH"), 960);
    EXPECT_EQ(shellValue(geometry, "HEIGHT"), 640);
    const engine::Image screen = run.screen();
    ASSERT_FALSE(screen.empty()) << "the X server's screen could not be read";
    const engine::Image inWindow =
        engine::cropImage(screen, shellValue(geometry, "X"), shellValue(geometry, "Y"), 960, 640);
    EXPECT_GT(desktop::litFraction(inWindow), 0.97) << "the window shows black on the screen";

    // The Help button: (375, 140) of the menu's design, y measured upwards.
    ASSERT_EQ(run.onDisplay({xdotool, "mousemove", "--window", window, "375", "500", "click", "1"}), 0);
    EXPECT_TRUE(run.waitForDump("now.json", onHelp)) << "the click did not open the help screen";

    ASSERT_EQ(run.onDisplay({xdotool, "key", "Escape"}), 0);
    EXPECT_TRUE(run.waitForDump("now.json", onMenu)) << "Escape did not go back to the menu";

    // The sound switch, top right: a setting the close must leave on disk.
    ASSERT_EQ(run.onDisplay({xdotool, "mousemove", "--window", window, "900", "60", "click", "1"}), 0);
    EXPECT_TRUE(run.waitForDump("now.json", soundOff)) << "the click did not switch the sound off";

    std::string error;
    ASSERT_TRUE(desktop::askWindowToClose(*display, run.xauthority(), std::stoul(window), error)) << error;
    RunResult result = run.wait(20);
    EXPECT_FALSE(result.timedOut) << "closing the window did not end the run";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto final = run.dump("final.json");
    ASSERT_TRUE(final) << "no final dump; stderr:\n" << result.err;
    EXPECT_LT((*final)["time"].asNumber(), 40.0) << "the run ended at --quit-after, not at the close";
    EXPECT_EQ((*final)["settings"]["isSound"].asInt(), 0);
    const std::string stored = desktop::readText(run.dataDir() / "settings.xml");
    EXPECT_NE(stored.find("key=\"isSound\" type=\"int\">0<"), std::string::npos) << stored;
#endif
}

// The window's close mid-level is leaving the level: its best score and hits are kept.
TEST(RealInputTest, ClosingTheWindowMidLevelKeepsTheLevelsRecords) {
    const WindowRun::RealInput tools = WindowRun::realInput();
    if (!tools.missing.empty()) GTEST_SKIP() << tools.missing;
    const std::string& xdotool = tools.xdotool;
    const std::string& timeout = tools.timeout;
#if !PLOVARIN_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#else
    WindowRun run;
    run.script(everyQuarterSecondDump());
    run.launch({"--quit-after", "45", "--start-level", "0", "--autoplay"});
    std::optional<std::string> display = run.display();
    ASSERT_TRUE(display) << "the X server did not start";
    std::string found;
    ASSERT_EQ(run.onDisplay({timeout, "20", xdotool, "search", "--sync", "--name", "^Plovarin$"}, &found), 0)
        << "no window named Plovarin";
    ASSERT_TRUE(run.waitForDump("now.json", scoredMidLevel, 40)) << "the player never scored";

    std::string error;
    ASSERT_TRUE(desktop::askWindowToClose(*display, run.xauthority(), std::stoul(found), error)) << error;
    RunResult result = run.wait(20);
    EXPECT_FALSE(result.timedOut) << "closing the window did not end the run";
    auto final = run.dump("final.json");
    ASSERT_TRUE(final) << "no final dump; stderr:\n" << result.err;
    const e2e::Json& records = (*final)["records"];
    EXPECT_GT(records["score"].asInt(), 0);
    EXPECT_EQ(records["maxScore"].asInt(), records["score"].asInt()) << "the level's best score was lost";
    EXPECT_GT(records["maxChicken"].asInt(), 0) << "the level's hits were lost";
    const std::string stored = desktop::readText(run.dataDir() / "settings.xml");
    EXPECT_NE(stored.find("key=\"PlovarinCount\""), std::string::npos) << stored;
#endif
}

} // namespace
