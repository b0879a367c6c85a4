// The game in a window, driven by its script: what the window shows, taps
// and keys reaching the game, game time, and ending the run.
#include "WindowRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using desktop::RunResult;
using desktop::WindowRun;

namespace {

#define SKIP_WITHOUT_XVFB() \
    if (WindowRun::findProgram("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)"

struct WindowSize {
    const char* option; // the --size value; null for the default
    int width, height;
};

void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

std::vector<std::string> sizeOption(const WindowSize& size) {
    if (!size.option) return {};
    return {"--size", size.option};
}

// The menu fills the window exactly (the design is 960x640); returns the
// window pixel of a design point there.
std::string menuPoint(const WindowSize& size, float designX, float designY) {
    std::ostringstream text;
    text << designX * size.width / 960.0f << ' ' << (640.0f - designY) * size.height / 640.0f;
    return text.str();
}

std::string sizeName(const ::testing::TestParamInfo<WindowSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class WindowSizeTest : public ::testing::TestWithParam<WindowSize> {};

TEST_P(WindowSizeTest, OpensAtItsSizeAndShowsTheSplashThenTheMenu) {
    SKIP_WITHOUT_XVFB();
    const WindowSize size = GetParam();
    WindowRun run;
    run.script(
        "0.5 screenshot splash.png\n"
        "0.5 dump splash.json\n"
        "2.5 screenshot menu.png\n"
        "2.5 dump menu.json\n"
        "2.6 quit\n");
    RunResult result = run.run(sizeOption(size));
    ASSERT_EQ(result.exitCode, 0) << result.err;

    engine::Image splash = run.picture("splash.png");
    engine::Image menu = run.picture("menu.png");
    ASSERT_FALSE(splash.empty() || menu.empty()) << "no screenshots written; stderr:\n" << result.err;
    EXPECT_EQ(splash.width, size.width);
    EXPECT_EQ(splash.height, size.height);
    EXPECT_EQ(menu.width, size.width);
    EXPECT_EQ(menu.height, size.height);
    // Both screens are pictures from edge to edge: nothing black left over.
    EXPECT_GT(desktop::litFraction(splash), 0.97);
    EXPECT_GT(desktop::litFraction(menu), 0.97);
    EXPECT_GT(desktop::differingFraction(splash, menu), 0.3) << "the splash and the menu look the same";

    auto splashDump = run.dump("splash.json");
    auto menuDump = run.dump("menu.json");
    ASSERT_TRUE(splashDump && menuDump);
    EXPECT_EQ(desktop::screenClass(*splashDump), "SplashScene");
    EXPECT_EQ(desktop::screenClass(*menuDump), "MenuScene");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeTest,
                         ::testing::Values(WindowSize{nullptr, 960, 640}, WindowSize{"1136x640", 1136, 640},
                                           WindowSize{"1024x768", 1024, 768}),
                         sizeName);

class WindowTapTest : public ::testing::TestWithParam<WindowSize> {};

TEST_P(WindowTapTest, TapOnHelpOpensHelpAndBackReturnsToTheMenu) {
    SKIP_WITHOUT_XVFB();
    const WindowSize size = GetParam();
    WindowRun run;
    // The Help button sits at (375, 140) of the menu's design.
    run.script("2.5 tap " + menuPoint(size, 375, 140) +
               "\n"
               "3.5 dump help.json\n"
               "3.5 screenshot help.png\n"
               "3.6 key back\n"
               "4.6 dump menu.json\n"
               "4.7 quit\n");
    RunResult result = run.run(sizeOption(size));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto help = run.dump("help.json");
    auto menu = run.dump("menu.json");
    ASSERT_TRUE(help && menu) << result.err;
    EXPECT_EQ(desktop::screenClass(*help), "HelpScene");
    EXPECT_EQ(desktop::screenClass(*menu), "MenuScene");
    EXPECT_GT(desktop::litFraction(run.picture("help.png")), 0.97);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowTapTest,
                         ::testing::Values(WindowSize{nullptr, 960, 640}, WindowSize{"1136x640", 1136, 640}), sizeName);

// How many log lines of a run's final dump contain the text.
int logLinesWith(const WindowRun& run, const std::string& text) {
    auto final = run.dump("final.json");
    if (!final) return -1;
    int count = 0;
    for (const e2e::Json& line : (*final)["log"].items()) count += line.asString().find(text) != std::string::npos;
    return count;
}

// Another way to draw the window, by one environment variable.
struct DrawingPath {
    const char* variable;
    const char* value;
    bool engineDraws; // the engine's software renderer is still the one chosen
};

void PrintTo(const DrawingPath& path, std::ostream* out) { *out << path.variable << "=" << path.value; }

class WindowDrawingTest : public ::testing::TestWithParam<DrawingPath> {};

TEST_P(WindowDrawingTest, AWindowWithoutAGpuIsDrawnByTheEngineAndLooksAsOnSdlsRenderer) {
    SKIP_WITHOUT_XVFB();
    // Xvfb has no GPU: SDL's OpenGL there is Mesa's software GL, which the
    // engine's own renderer replaces by default. Forced onto SDL's renderer,
    // and onto SDL's software renderer, the menu must look the same.
    const DrawingPath path = GetParam();
    const std::string script = "2.5 screenshot menu.png\n2.6 quit\n";
    const std::string chosen = "the window is drawn by the engine's software renderer";
    WindowRun usual;
    usual.script(script);
    RunResult result = usual.run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(logLinesWith(usual, chosen), 1) << "a software GL was taken for a GPU";
    const engine::Image drawn = usual.picture("menu.png");
    ASSERT_FALSE(drawn.empty()) << result.err;
    EXPECT_GT(desktop::litFraction(drawn), 0.97);

    WindowRun other;
    other.script(script);
    other.env(path.variable, path.value);
    result = other.run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const engine::Image expected = other.picture("menu.png");
    ASSERT_FALSE(expected.empty()) << result.err;
    // Only edges may fall a pixel apart.
    EXPECT_LT(desktop::differingFraction(expected, drawn), 0.05);
    EXPECT_EQ(logLinesWith(other, chosen), path.engineDraws ? 1 : 0);
    // With a graphics device, SDL's OpenGL is asked what it is: Mesa's
    // software GL here, which is no GPU either.
    if (std::string(path.variable) == "PLOVARIN_GPU_PROBE") {
        EXPECT_EQ(logLinesWith(other, "llvmpipe"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, WindowDrawingTest,
                         ::testing::Values(DrawingPath{"PLOVARIN_RENDERER", "gpu", false},
                                           DrawingPath{"SDL_RENDER_DRIVER", "software", true},
                                           DrawingPath{"PLOVARIN_GPU_PROBE", "always", true}),
                         [](const ::testing::TestParamInfo<DrawingPath>& info) {
                             return std::string(info.param.variable);
                         });

TEST(WindowRunTest, AMisspelledRendererVariableIsRefusedNotTakenForAuto) {
    SKIP_WITHOUT_XVFB();
    setenv("PLOVARIN_RENDERER", "softwear", 1);
    WindowRun run;
    run.script("0.5 quit\n");
    RunResult result = run.run();
    unsetenv("PLOVARIN_RENDERER");
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find("plovarin: PLOVARIN_RENDERER: \"softwear\" is not auto, gpu or software"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(run.dump("final.json")) << "the game must not have run";
}

TEST(WindowRunTest, BackOnTheMenuLeavesTheGameWithItsSettingsAndFinalDump) {
    SKIP_WITHOUT_XVFB();
    WindowRun run;
    // Sound off (a stored setting), then Back: the game asks to leave, and
    // "Yes" (left of the question's centre) leaves.
    run.script(
        "2.5 tap 900 60\n"
        "2.8 key back\n"
        "3.4 tap 370 426\n"
        "30 quit\n");
    RunResult result = run.run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(result.timedOut);
    auto final = run.dump("final.json");
    ASSERT_TRUE(final) << result.err;
    EXPECT_LT((*final)["time"].asNumber(), 10.0) << "the run did not end at Back";
    bool leaving = false;
    for (const e2e::Json& line : (*final)["log"].items())
        leaving = leaving || line.asString().find("Back on the main menu") != std::string::npos;
    EXPECT_TRUE(leaving) << "Back did not reach the menu";
    EXPECT_EQ((*final)["settings"]["isSound"].asInt(), 0);
    const std::string stored = desktop::readText(run.dataDir() / "settings.xml");
    EXPECT_NE(stored.find("key=\"isSound\" type=\"int\">0<"), std::string::npos) << stored;
}

TEST(WindowRunTest, ScriptAndQuitAfterCountGameTimeFrameByFrame) {
    SKIP_WITHOUT_XVFB();
    WindowRun run;
    // Frames follow the wall clock in a window, but a script's time is the
    // game's: the dump at 1 s is frame 60, whatever the machine's pace.
    run.script("1 dump one.json\n");
    RunResult result = run.run({"--quit-after", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto one = run.dump("one.json");
    auto final = run.dump("final.json");
    ASSERT_TRUE(one && final) << result.err;
    EXPECT_EQ((*one)["frame"].asInt(), 60);
    EXPECT_NEAR((*one)["time"].asNumber(), 1.0, 1e-6);
    EXPECT_EQ((*final)["frame"].asInt(), 120);
    EXPECT_NEAR((*final)["time"].asNumber(), 2.0, 1e-6);
}

TEST(WindowRunTest, ABrokenScriptStopsTheRunBeforeTheWindowOpens) {
    SKIP_WITHOUT_XVFB();
    WindowRun run;
    run.script("1 tap 10\n");
    RunResult result = run.run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("script.txt:1"), std::string::npos) << result.err;
    EXPECT_FALSE(run.dump("final.json"));
}

TEST(WindowRunTest, NoAlsaChatterWithoutASoundCard) {
    SKIP_WITHOUT_XVFB();
    WindowRun run;
    RunResult result = run.run({"--quit-after", "0.5"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("ALSA lib"), std::string::npos) << result.err;
    // Where there is no device, one line says so.
    int audioLines = 0;
    std::istringstream lines(result.err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Audio:", 0) == 0) ++audioLines;
    EXPECT_LE(audioLines, 1) << result.err;
}

} // namespace
