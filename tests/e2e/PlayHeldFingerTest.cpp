// A finger on the landscape when the level stops listening to it (the pause
// panel comes down, or the level ends) no longer scrolls it: not while it
// moves, not when it lifts, and not by a glide after Resume.
#include "PlayHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using e2e::GameRun;
using e2e::Json;

// A 480 x 320 window (cheaper to draw); the script speaks in design units of
// the 960 x 640 level from the top left.
constexpr double PX = 0.5;
const std::vector<std::string> SMALL = {"--start-level", "0", "--size", "480x320"};
constexpr double TOUCH = 1.0, PLAY = TOUCH + 1.8;
// The bottom edge of the landscape, clear of the buttons.
constexpr double FINGER_Y = 620;

std::string fingerLine(double time, const char* phase, double x) {
    char line[96];
    std::snprintf(line, sizeof line, "%.3f %s %.2f %.2f\n", time, phase, x * PX, FINGER_Y * PX);
    return line;
}

double innerX(const Json& dump) {
    return (*play::firstNode(dump, "ScrollView"))["children"][0]["position"][0].asNumber();
}

// Down at 800 and 100 units to the left (the landscape follows), then the
// level stops listening at `stop`; after that the finger goes on to 300 and
// lifts at 100.
std::string heldThrough(double down, const std::string& stop, double stopAt) {
    std::string s = fingerLine(down, "down", 800) + fingerLine(down + 0.1, "move", 700);
    s += play::timedLine(down + 0.2, "dump held.json");
    if (!stop.empty()) s += play::timedLine(stopAt, stop);
    s += play::timedLine(stopAt + 1.0, "dump stopped.json");
    s += fingerLine(stopAt + 1.1, "move", 300) + fingerLine(stopAt + 1.2, "up", 100);
    s += play::timedLine(stopAt + 1.5, "dump lifted.json");
    return s;
}

TEST(PlayHeldFingerTest, AFingerHeldThroughThePauseDoesNotScrollTheLandscapeWhenItLiftsOrAfterResume) {
    GameRun probe;
    probe.script("0.2 dump waiting.json\n0.3 quit\n");
    ASSERT_EQ(probe.start(SMALL).exitCode, 0);
    const Json& waiting = probe.dump("waiting.json");
    const play::Box resume = play::boxOf(*play::nodeWithFrame(waiting, "Button", "btn_Resume.png"), PX);
    // Hidden at Ht/2 + 650, resting at 640 - Ht/2: a fall of Ht + 10.
    const double drop = 2 * ((*play::firstNode(waiting, "NodePause"))["position"][1].asNumber() - 650) + 10;

    GameRun run;
    const double P = PLAY + 1.2;
    std::string s = play::tapLine(TOUCH, 480, 320, PX) + heldThrough(PLAY + 1.0, "key back", P);
    s += play::tapLine(P + 2.0, resume.cx(), resume.cy() + drop, PX);
    s += play::timedLine(P + 2.5, "dump resumed.json");
    s += play::timedLine(P + 5.0, "dump later.json");
    s += play::timedLine(P + 5.1, "quit");
    run.script(s);
    auto result = run.start(SMALL);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    ASSERT_EQ(innerX(run.dump("held.json")), -100) << "the finger scrolls while the level plays";
    ASSERT_TRUE(run.dump("stopped.json")["game"].has("isPlaying"));
    EXPECT_FALSE(run.dump("stopped.json")["game"]["isPlaying"].asBool()) << "Back paused the level";
    EXPECT_EQ(innerX(run.dump("stopped.json")), -100);
    EXPECT_EQ(innerX(run.dump("lifted.json")), -100) << "lifting the finger moved the paused landscape";
    EXPECT_TRUE(run.dump("resumed.json")["game"]["isPlaying"].asBool()) << "Resume was not pressed";
    EXPECT_EQ(innerX(run.dump("resumed.json")), -100);
    EXPECT_EQ(innerX(run.dump("later.json")), -100) << "a glide from the lift moved the landscape after Resume";
}

TEST(PlayHeldFingerTest, AFingerHeldThroughTheEndOfALevelDoesNotScrollTheLandscapeWhenItLifts) {
    GameRun run;
    // No shot is fired, so the 90 seconds end on time.
    const double end = PLAY + 90.0;
    std::string s = play::tapLine(TOUCH, 480, 320, PX) + heldThrough(end - 1.0, "", end);
    s += play::timedLine(end + 3.0, "dump later.json");
    s += play::timedLine(end + 3.1, "quit");
    run.script(s);
    auto result = run.start(SMALL);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    ASSERT_EQ(innerX(run.dump("held.json")), -100) << "the finger scrolls while the level plays";
    const Json& stopped = run.dump("stopped.json");
    EXPECT_EQ(stopped["game"]["timeLeft"].asInt(), 0);
    EXPECT_FALSE(stopped["game"]["isPlaying"].asBool());
    EXPECT_EQ(innerX(stopped), -100);
    EXPECT_EQ(innerX(run.dump("lifted.json")), -100) << "lifting the finger moved the landscape after the end";
    EXPECT_EQ(innerX(run.dump("later.json")), -100) << "a glide from the lift moved the landscape after the end";
}

} // namespace
