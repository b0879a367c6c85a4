// A level played for real: a hit, a miss, a scroll, an empty gun, a reload,
// the pause panel from its button and from Back, and Menu from the panel.
// Where a target will be is learnt from a first run with the same seed and
// no shots, which the real run follows frame for frame up to its first shot.
#include "PlayHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using e2e::GameRun;
using e2e::Json;
using play::Box;

constexpr double TOUCH = 1.0, PLAY = TOUCH + 1.8;

// The runs use a 480 x 320 window (cheaper to draw); the test speaks in
// design units of the 960 x 640 level, counted from the top left.
constexpr double PX = 0.5;
const std::vector<std::string> SMALL = {"--start-level", "0", "--size", "480x320"};
// Clear of the display: right of the reload button, left of the pause button, below the shells.
const Box OPEN{180, 70, 560, 550};
// Ground with no target on it in a spring level: below the strips, between the buttons.
constexpr double EMPTY_X = 480, EMPTY_Y = 590;

struct Layout {
    Box reload, pause, resume, menu;
    double pauseDrop = 0; // how far the pause panel falls, in pixels
};

// The buttons' places, read from a level that is still waiting.
Layout layoutOf(const Json& waiting) {
    Layout layout;
    layout.reload = play::boxOf(*play::firstNode(waiting, "ButtonReload"), PX);
    layout.pause = play::boxOf(*play::nodeWithFrame(waiting, "Button", "btn_Play2.png"), PX);
    layout.resume = play::boxOf(*play::nodeWithFrame(waiting, "Button", "btn_Resume.png"), PX);
    layout.menu = play::boxOf(*play::nodeWithFrame(waiting, "Button", "btn_Menu.png"), PX);
    // Hidden at Ht/2 + 650, resting at 640 - Ht/2: a fall of Ht + 10.
    double hiddenY = (*play::firstNode(waiting, "NodePause"))["position"][1].asNumber();
    layout.pauseDrop = 2 * (hiddenY - 650) + 10;
    return layout;
}

class PlayShootingTest : public ::testing::Test {
protected:
    static constexpr unsigned SEED = 4; // a spring level: no boat in front of the first screen
    static constexpr double PROBE_SECONDS = 8;

    // A first run without shots: the layout, and a chicken to aim at.
    void probe() {
        std::string script = "0.2 dump waiting.json\n" + play::tapLine(TOUCH, 480, 320, PX);
        int n = 0;
        for (double t = PLAY + 0.2; t < PLAY + PROBE_SECONDS; t += 0.25, n++)
            script += play::timedLine(t, "dump probe" + std::to_string(n) + ".json");
        script += play::timedLine(PLAY + PROBE_SECONDS, "quit");
        run.seed(SEED);
        run.script(script);
        auto result = run.start(SMALL);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        ASSERT_EQ(run.dump("waiting.json")["game"]["season"].asInt(), 0) << "the seed no longer gives spring";
        layout = layoutOf(run.dump("waiting.json"));
        n = 0;
        for (double t = PLAY + 0.2; t < PLAY + PROBE_SECONDS && !aim; t += 0.25, n++)
            aim = play::findAim(run.dump("probe" + std::to_string(n) + ".json"), t, OPEN, PX);
        ASSERT_TRUE(aim) << "no chicken crossed the open screen in the first seconds of play";
    }

    GameRun run;
    Layout layout;
    std::optional<play::Aim> aim;
};

TEST_F(PlayShootingTest, HitMissScrollEmptyGunReloadPauseResumeBackAndMenu) {
    ASSERT_NO_FATAL_FAILURE(probe());
    const double T = aim->time;

    std::string s = play::tapLine(TOUCH, 480, 320, PX);
    s += play::timedLine(T - 0.02, "dump before.json");
    s += play::tapLine(T, aim->x, aim->y, PX); // the hit, on touch-down
    s += play::timedLine(T + 0.05, "dump hit.json");
    s += play::timedLine(T + 0.9, "dump spent.json");
    s += play::tapLine(T + 1.0, EMPTY_X, EMPTY_Y, PX); // a miss
    s += play::timedLine(T + 1.1, "dump miss.json");
    s += play::dragLine(T + 1.5, 520, 590, 481, 590, 0.2, PX); // 39 units: still a shot
    s += play::timedLine(T + 2.0, "dump short-drag.json");
    s += play::dragLine(T + 2.5, 700, 590, 600, 590, 0.3, PX); // 100 units: only a scroll
    s += play::timedLine(T + 3.2, "dump scroll.json");
    for (int i = 0; i < 5; i++) s += play::tapLine(T + 3.5 + 0.1 * i, EMPTY_X, EMPTY_Y, PX);
    s += play::timedLine(T + 4.1, "dump empty.json");
    s += play::tapLine(T + 4.3, EMPTY_X, EMPTY_Y, PX); // the ninth shot
    s += play::timedLine(T + 4.34, "dump blink.json");
    s += play::timedLine(T + 5.2, "dump after-blink.json");
    s += play::tapLine(T + 5.5, layout.reload.cx(), layout.reload.cy(), PX);
    s += play::timedLine(T + 5.6, "dump reloaded.json");
    // Pause from the button.
    const double P = T + 6.0;
    s += play::tapLine(P, layout.pause.cx(), layout.pause.cy(), PX);
    s += play::timedLine(P + 1.0, "dump paused.json");
    s += play::tapLine(P + 1.5, EMPTY_X, EMPTY_Y, PX);
    s += play::timedLine(P + 3.0, "dump still-paused.json");
    s += play::tapLine(P + 3.2, layout.resume.cx(), layout.resume.cy() + layout.pauseDrop, PX);
    s += play::timedLine(P + 3.35, "dump lifting.json");
    s += play::tapLine(P + 3.4, EMPTY_X, EMPTY_Y, PX);
    s += play::timedLine(P + 3.6, "dump resumed.json");
    s += play::timedLine(P + 5.0, "dump running.json");
    // Pause from Back, then leave for the menu.
    s += play::timedLine(P + 5.5, "key back");
    s += play::timedLine(P + 6.5, "dump back-paused.json");
    s += play::tapLine(P + 7.0, layout.menu.cx(), layout.menu.cy() + layout.pauseDrop, PX);
    s += play::timedLine(P + 7.8, "dump menu.json");
    s += play::timedLine(P + 7.9, "quit");
    run.script(s);
    auto result = run.start(SMALL);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // The hit scores at once, before the finger lifts, and costs one shell.
    const Json& before = run.dump("before.json");
    const Json& hit = run.dump("hit.json");
    ASSERT_EQ(before["game"]["numOfShots"].asInt(), 0);
    EXPECT_EQ(hit["game"]["numOfShots"].asInt(), 1) << "aimed at a " << aim->what;
    EXPECT_EQ(hit["game"]["numOfBullets"].asInt(), 7);
    const Json& counts = hit["game"]["registry"];
    int hits = counts["countFar"].asInt() + counts["countMiddle"].asInt() + counts["countNear"].asInt() +
               counts["countStand"].asInt();
    EXPECT_EQ(hits, 1);
    const int score = hit["game"]["score"].asInt();
    if (aim->what == "ChickenStand") {
        EXPECT_EQ(score, 0);
        EXPECT_GE(hit["game"]["timeLeft"].asInt(), before["game"]["timeLeft"].asInt() + 4);
    } else {
        EXPECT_TRUE(score == 10 || score == 15 || score == 25) << score;
        EXPECT_TRUE(play::showsLabel(hit, "Score:" + std::to_string(score)));
    }
    bool floating = false;
    for (const char* text : {"+10", "+15", "+25", "+3S"}) floating = floating || play::showsLabel(hit, text);
    EXPECT_TRUE(floating) << "the target's text floats up";
    const Json* crosshair = play::nodeWithFrame(hit, "Sprite", "tam.png");
    ASSERT_NE(crosshair, nullptr);
    EXPECT_TRUE((*crosshair)["visible"].asBool());
    EXPECT_NEAR(play::boxOf(*crosshair, PX).cx(), aim->x, 2.0);
    EXPECT_EQ(play::soundsBetween(run.finalDump(), "ShootMiss.mp3", T, T + 0.9), 0) << "a hit is not a miss";
    EXPECT_EQ(play::visibleBullets(run.dump("spent.json")), 7) << "the spent shell has flown";

    // A tap on empty land is a miss: a shell, the shot sound, the crosshair where it landed.
    const Json& miss = run.dump("miss.json");
    EXPECT_EQ(miss["game"]["numOfShots"].asInt(), 2);
    EXPECT_EQ(miss["game"]["numOfBullets"].asInt(), 6);
    EXPECT_EQ(miss["game"]["score"].asInt(), score);
    EXPECT_EQ(play::soundsBetween(run.finalDump(), "ShootMiss.mp3", T + 1.0, T + 1.1), 1);
    EXPECT_NEAR(play::boxOf(*play::nodeWithFrame(miss, "Sprite", "tam.png"), PX).cx(), EMPTY_X, 2.0);

    // Lifted 39 units away it is still a shot; 100 units away it only scrolls.
    const Json& shortDrag = run.dump("short-drag.json");
    EXPECT_EQ(shortDrag["game"]["numOfShots"].asInt(), 3);
    EXPECT_EQ(shortDrag["game"]["numOfBullets"].asInt(), 5);
    const Json& scroll = run.dump("scroll.json");
    EXPECT_EQ(scroll["game"]["numOfShots"].asInt(), 3);
    EXPECT_EQ(scroll["game"]["numOfBullets"].asInt(), 5);
    auto innerX = [](const Json& dump) {
        return (*play::firstNode(dump, "ScrollView"))["children"][0]["position"][0].asNumber();
    };
    EXPECT_LE(innerX(scroll), innerX(shortDrag) - 100 + 0.5) << "the landscape moved with the finger";

    // Five more shots empty the gun; the ninth only blinks the reload button, twice, with two clicks.
    const Json& empty = run.dump("empty.json");
    EXPECT_EQ(empty["game"]["numOfBullets"].asInt(), 0);
    EXPECT_EQ(empty["game"]["numOfShots"].asInt(), 8);
    const Json& blink = run.dump("blink.json");
    EXPECT_EQ(blink["game"]["numOfShots"].asInt(), 8);
    EXPECT_EQ((*play::firstNode(blink, "ButtonReload"))["frame"].asString(), "btn_reload2.png");
    EXPECT_EQ(play::soundsBetween(run.finalDump(), "ShootEmpty.mp3", T + 4.3, T + 4.4), 2);
    EXPECT_EQ(play::soundsBetween(run.finalDump(), "ShootMiss.mp3", T + 4.3, T + 4.4), 0);
    EXPECT_EQ(play::soundsBetween(run.finalDump(), "ShootEmpty.mp3", 0, T + 4.3), 0);
    EXPECT_EQ((*play::firstNode(run.dump("after-blink.json"), "ButtonReload"))["frame"].asString(), "btn_reload.png");

    // Reload: eight shells again, with its sound.
    const Json& reloaded = run.dump("reloaded.json");
    EXPECT_EQ(reloaded["game"]["numOfBullets"].asInt(), 8);
    EXPECT_EQ(play::visibleBullets(reloaded), 8);
    EXPECT_EQ(play::soundsBetween(run.finalDump(), "ReloadSound.mp3", T + 5.5, T + 5.6), 1);

    // Paused: the clock, spawning and the targets stand still; taps do nothing.
    const Json& paused = run.dump("paused.json");
    const Json& stillPaused = run.dump("still-paused.json");
    EXPECT_FALSE(paused["game"]["isPlaying"].asBool());
    EXPECT_TRUE((*play::firstNode(paused, "GameScene"))["paused"].asBool());
    EXPECT_TRUE((*play::firstNode(paused, "ScrollView"))["paused"].asBool());
    EXPECT_TRUE((*play::firstNode(paused, "NodePause"))["visible"].asBool());
    EXPECT_EQ(play::hostCalls(paused, "showBanner", P), 1);
    EXPECT_EQ(stillPaused["game"]["timeLeft"].asInt(), paused["game"]["timeLeft"].asInt());
    EXPECT_EQ(stillPaused["game"]["numOfShots"].asInt(), 8);
    EXPECT_EQ(stillPaused["game"]["registry"]["countChicken"].asInt(),
              paused["game"]["registry"]["countChicken"].asInt());
    const Json& liveThen = paused["game"]["registry"]["live"];
    const Json& liveNow = stillPaused["game"]["registry"]["live"];
    ASSERT_EQ(liveNow.size(), liveThen.size());
    for (std::size_t i = 0; i < liveNow.size(); i++)
        EXPECT_NEAR(play::boxOf(liveNow[i]).x, play::boxOf(liveThen[i]).x, 0.01) << "target " << i << " moved";
    // Every target in the landscape is frozen (the panels' chicken pictures are not targets).
    for (const Json* chicken : e2e::findNodes(*play::firstNode(stillPaused, "ScrollView"), "ChickenFly")) {
        EXPECT_TRUE((*chicken)["paused"].asBool());
    }

    // Resume: the level stays frozen while the panel lifts, then runs on.
    const Json& lifting = run.dump("lifting.json");
    EXPECT_FALSE(lifting["game"]["isPlaying"].asBool());
    const Json& resumed = run.dump("resumed.json");
    EXPECT_TRUE(resumed["game"]["isPlaying"].asBool());
    EXPECT_EQ(resumed["game"]["numOfShots"].asInt(), 8) << "the tap during the lift shot nothing";
    EXPECT_FALSE((*play::firstNode(resumed, "NodePause"))["visible"].asBool());
    EXPECT_FALSE((*play::firstNode(resumed, "GameScene"))["paused"].asBool());
    EXPECT_LT(run.dump("running.json")["game"]["timeLeft"].asInt(), resumed["game"]["timeLeft"].asInt() + 1);
    EXPECT_LT(run.dump("running.json")["game"]["timeLeft"].asInt(), stillPaused["game"]["timeLeft"].asInt());

    // Back pauses too, with the click.
    const Json& backPaused = run.dump("back-paused.json");
    EXPECT_FALSE(backPaused["game"]["isPlaying"].asBool());
    EXPECT_TRUE((*play::firstNode(backPaused, "NodePause"))["visible"].asBool());
    EXPECT_EQ(play::soundsBetween(run.finalDump(), "ClickSound.mp3", P + 5.5, P + 5.6), 1);

    // Menu: the records are saved first, then the score is cleared; an advert is asked for.
    const Json& menu = run.dump("menu.json");
    EXPECT_EQ(e2e::screenClass(menu), "MenuScene");
    EXPECT_EQ(menu["records"]["score"].asInt(), 0);
    EXPECT_EQ(menu["records"]["maxScore"].asInt(), score);
    EXPECT_EQ(menu["records"]["maxChicken"].asInt(), 1);
    EXPECT_EQ(play::hostCalls(menu, "showInterstitital", P + 7.0), 1);
    EXPECT_EQ(play::hostCalls(menu, "showBanner", P + 7.0), 1);
}

} // namespace
