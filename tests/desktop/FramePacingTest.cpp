// How a window paces its frames and keeps its layout: a stalled clock is
// caught up with updates, not dropped, and drawn once; a window that changes
// size in the middle of a level keeps that level's layout, scaled whole.
#include "WindowRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <sstream>

using desktop::RunResult;
using desktop::WindowRun;

namespace {

#define SKIP_WITHOUT(program) \
    if (WindowRun::findProgram(program).empty()) GTEST_SKIP() << "needs " program

// The window's own account of its pacing, from the last lines of its log.
struct Pacing {
    long updates = -1, drawn = -1, mostInOneFrame = -1;
};

Pacing pacingOf(const e2e::Json& dump) {
    Pacing p;
    const std::regex line(R"(window: (\d+) updates, (\d+) frames drawn, at most (\d+) updates before one frame)");
    for (const e2e::Json& entry : dump["log"].items()) {
        std::smatch m;
        const std::string& text = entry.asString();
        if (std::regex_search(text, m, line)) p = Pacing{std::stol(m[1]), std::stol(m[2]), std::stol(m[3])};
    }
    return p;
}

TEST(FramePacingTest, AStalledClockIsCaughtUpWithUpdatesAndDrawnOnce) {
    SKIP_WITHOUT("xvfb-run");
    WindowRun run;
    // Half a second mid-level in which the process does nothing, as a slow
    // frame would: the game owes 30 updates when it wakes.
    run.script("3 stall 0.5\n5 quit\n");
    RunResult result = run.run({"--start-level", "0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto final = run.dump("final.json");
    ASSERT_TRUE(final) << result.err;
    const Pacing pacing = pacingOf(*final);
    ASSERT_GE(pacing.updates, 0) << "no pacing line in the log";
    // Game time stays exact: 5 s are 300 updates, whatever the wall clock did.
    EXPECT_EQ((*final)["frame"].asInt(), 300);
    EXPECT_EQ(pacing.updates, 300);
    EXPECT_GE(pacing.mostInOneFrame, 30) << "the stall was not caught up in one go";
    EXPECT_LT(pacing.drawn, pacing.updates);
    EXPECT_GT(pacing.drawn, 100) << "the window stopped drawing";
}

// Window rectangles ([x, y, w, h], top left) of the visible nodes of one
// class in the running level, in tree order.
void collect(const e2e::Json& node, const std::string& className, std::vector<std::array<double, 4>>& out) {
    if (!node["visible"].asBool()) return;
    if (node["class"].asString() == className) {
        const e2e::Json& s = node["screen"];
        out.push_back({s[0].asNumber(), s[1].asNumber(), s[2].asNumber(), s[3].asNumber()});
    }
    for (const e2e::Json& child : node["children"].items()) collect(child, className, out);
}

bool insideDesign(const std::array<double, 4>& r) {
    return r[0] >= -1 && r[1] >= -1 && r[0] + r[2] <= 961 && r[1] + r[3] <= 641;
}

bool inLevel(const e2e::Json& dump) { return desktop::screenClass(dump) == "GameScene"; }

class WindowResizeTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WindowResizeTest, AWindowResizedMidLevelShowsTheLevelsLayoutWholeScaledToFit) {
    SKIP_WITHOUT("xvfb-run");
    SKIP_WITHOUT("xdotool");
    const std::string xdotool = WindowRun::findProgram("xdotool");
    const auto [width, height] = GetParam();
    WindowRun run;
    std::string script;
    for (int i = 1; i <= 120; ++i) script += std::to_string(i * 0.25) + " dump now.json\n";
    run.script(script);
    run.launch({"--start-level", "0", "--quit-after", "6"});
    ASSERT_TRUE(run.display());
    auto before =
        run.waitForDump("now.json", [](const e2e::Json& d) { return inLevel(d) && d["time"].asNumber() > 2; });
    ASSERT_TRUE(before) << "the level never came";
    std::string found;
    ASSERT_EQ(run.onDisplay({xdotool, "search", "--sync", "--name", "^Plovarin$"}, &found), 0);
    const std::string window = found.substr(0, found.find('\n'));
    ASSERT_EQ(run.onDisplay({xdotool, "windowsize", "--sync", window, std::to_string(width), std::to_string(height)}),
              0);
    static double resizedAt;
    resizedAt = (*before)["time"].asNumber() + 1.5;
    auto after = run.waitForDump("now.json", [](const e2e::Json& d) { return d["time"].asNumber() > resizedAt; });
    ASSERT_TRUE(after);
    run.wait(20);

    // The 960x640 layout, scaled by the smaller ratio and centred: the
    // buttons exactly where they were; the texts (which change as the
    // clock runs) all still on the screen.
    const double scale = std::min(width / 960.0, height / 640.0);
    const double left = (width - 960 * scale) / 2, top = (height - 640 * scale) / 2;
    for (const char* kind : {"Button", "Label"}) {
        SCOPED_TRACE(kind);
        std::vector<std::array<double, 4>> was, is;
        collect((*before)["scene"], kind, was);
        collect((*after)["scene"], kind, is);
        ASSERT_EQ(was.size(), is.size());
        ASSERT_GE(was.size(), 1u);
        for (std::size_t i = 0; i < was.size(); ++i) {
            const auto& a = was[i];
            const auto& b = is[i];
            if (!insideDesign(a)) continue; // a panel waiting off screen
            if (std::string(kind) == "Button") {
                EXPECT_NEAR(b[0], left + a[0] * scale, 2) << i;
                EXPECT_NEAR(b[1], top + a[1] * scale, 2) << i;
                EXPECT_NEAR(b[2], a[2] * scale, 2) << i;
            }
            EXPECT_GE(b[0], left - 2) << "cut off at the left";
            EXPECT_GE(b[1], top - 2) << "cut off at the top";
            EXPECT_LE(b[0] + b[2], width - left + 2) << "cut off at the right";
            EXPECT_LE(b[1] + b[3], height - top + 2) << "cut off at the bottom";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowResizeTest,
                         ::testing::Values(std::pair{1280, 640}, std::pair{800, 640}, std::pair{960, 480}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
