// The way into play, run for real: launch, splash, menu, Play through the
// zoom-flip, the waiting level, the banner of the first touch and the start
// of play; and the display laid out on screens of other shapes.
#include "PlayHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using e2e::GameRun;
using e2e::Json;

TEST(PlayFlowTest, MenuPlayThenTheFirstTouchDropsTheBannerAndPlayStartsWithAFullGunAndATarget) {
    GameRun run;
    // Window pixels are design units here (960 x 640): Play sits at (480, 260).
    constexpr double PLAY_TAP = 1.7, TOUCH = 2.5, START = TOUCH + 1.8;
    std::string script = "1.6 dump menu.json\n";
    script += play::tapLine(PLAY_TAP, 480, 380);
    script += play::timedLine(PLAY_TAP + 0.15, "dump flip.json");
    script += play::timedLine(TOUCH - 0.1, "dump waiting.json");
    script += play::tapLine(TOUCH, 480, 320);
    script += play::timedLine(TOUCH + 1.2, "dump banner.json");
    script += play::timedLine(START - 0.05, "dump not-yet.json");
    script += play::timedLine(START + 0.05, "dump started.json");
    script += play::timedLine(START + 0.1, "quit");
    run.script(script);
    auto result = run.start();
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const Json& menu = run.dump("menu.json");
    EXPECT_EQ(e2e::screenClass(menu), "MenuScene");
    EXPECT_NE(play::nodeWithFrame(menu, "Button", "menu_Btn_Play.png"), nullptr);
    EXPECT_EQ(play::soundsBetween(run.finalDump(), "ShootMiss.mp3", PLAY_TAP, PLAY_TAP + 0.1), 1)
        << "the gunshot is Play's click";

    EXPECT_EQ(run.dump("flip.json")["scene"]["class"].asString(), "TransitionZoomFlipX");

    const Json& waiting = run.dump("waiting.json");
    EXPECT_EQ(e2e::screenClass(waiting), "GameScene");
    EXPECT_EQ(waiting["game"]["level"].asInt(), 0);
    EXPECT_FALSE(waiting["game"]["isViewTarget"].asBool());
    EXPECT_EQ(play::visibleBullets(waiting), 8);
    const Json* waitingBanner = play::firstNode(waiting, "NodeStart");
    ASSERT_NE(waitingBanner, nullptr);
    EXPECT_FALSE((*waitingBanner)["visible"].asBool());

    const Json& banner = run.dump("banner.json");
    const Json* falling = play::firstNode(banner, "NodeStart");
    ASSERT_NE(falling, nullptr);
    EXPECT_TRUE((*falling)["visible"].asBool());
    EXPECT_NEAR((*falling)["position"][1].asNumber(), 270, 0.01) << "resting after its bounce";
    EXPECT_TRUE(play::showsLabel(banner, "Level:1"));
    EXPECT_TRUE(play::showsLabel(banner, "Target:500"));
    EXPECT_FALSE(banner["game"]["isPlaying"].asBool());

    const Json& notYet = run.dump("not-yet.json");
    EXPECT_FALSE(notYet["game"]["isPlaying"].asBool());
    EXPECT_EQ(notYet["game"]["registry"]["countChicken"].asInt(), 0);

    const Json& started = run.dump("started.json");
    EXPECT_TRUE(started["game"]["isPlaying"].asBool());
    EXPECT_TRUE(play::showsLabel(started, "1:30"));
    EXPECT_TRUE(play::showsLabel(started, "Score:0"));
    EXPECT_EQ(started["game"]["numOfBullets"].asInt(), 8);
    EXPECT_EQ(play::visibleBullets(started), 8);
    EXPECT_EQ(started["game"]["registry"]["countChicken"].asInt(), 1) << "the first target comes at once";
    int spawned = 0;
    for (const Json& target : started["game"]["registry"]["live"].items())
        if (target["type"].asInt() <= 1) spawned++;
    EXPECT_EQ(spawned, 1);
    EXPECT_FALSE((*play::firstNode(started, "NodeStart"))["visible"].asBool());
    EXPECT_EQ(play::hostCalls(started, "hideBanner", START - 0.1), 1);
}

struct ScreenCase {
    const char* size;
    double width;  // design units: 640 high, as wide as the screen's shape makes it
    double pixels; // window pixels per design unit
};

TEST(PlayFlowTest, TheDisplayFollowsTheRightEdgeAndTheCentreOnWideAndSquareScreens) {
    for (const ScreenCase& c : {ScreenCase{"1136x640", 1136, 1.0}, ScreenCase{"1024x768", 640 * 4.0 / 3, 1.2},
                                ScreenCase{"960x640", 960, 1.0}}) {
        SCOPED_TRACE(c.size);
        GameRun run;
        run.script("0.2 dump level.json\n0.3 quit\n");
        auto result = run.start({"--start-level", "0", "--size", c.size});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Json& level = run.dump("level.json");

        auto labels = play::nodes(level, "Label");
        ASSERT_GE(labels.size(), 2u);
        const Json& time = *labels[0];
        const Json& score = *labels[1];
        EXPECT_NEAR(time["position"][0].asNumber(), 30, 0.01);
        EXPECT_NEAR(time["position"][1].asNumber(), 630, 0.01);
        EXPECT_NEAR(score["position"][0].asNumber(), c.width - 50, 0.01);
        EXPECT_NEAR(score["position"][1].asNumber(), 630, 0.01);

        const Json* reload = play::firstNode(level, "ButtonReload");
        ASSERT_NE(reload, nullptr);
        EXPECT_NEAR((*reload)["position"][0].asNumber(), 50, 0.01);
        EXPECT_NEAR((*reload)["position"][1].asNumber(), 120, 0.01);

        const Json* pause = play::nodeWithFrame(level, "Button", "btn_Play2.png");
        ASSERT_NE(pause, nullptr);
        // Its right edge (anchor 1, scale 1.3) sits half its unscaled width left of W - 50.
        play::Box box = play::boxOf(*pause);
        double unscaledWidth = box.w / c.pixels / 1.3;
        EXPECT_NEAR((*pause)["position"][0].asNumber(), c.width - 50 - unscaledWidth / 2, 0.05);
        EXPECT_NEAR((box.x + box.w) / c.pixels, c.width - 50 - unscaledWidth / 2, 0.05);

        auto bullets = play::nodes(level, "Bullet");
        ASSERT_EQ(bullets.size(), 8u);
        for (std::size_t i = 0; i < bullets.size(); i++) {
            EXPECT_NEAR((*bullets[i])["position"][0].asNumber(), (c.width - 215) / 2 + 30 * i, 0.01) << i;
            EXPECT_NEAR((*bullets[i])["position"][1].asNumber(), 610, 0.01);
        }
        for (const char* panel : {"NodeStart", "NodePause", "NodeReport"})
            EXPECT_NEAR((*play::firstNode(level, panel))["position"][0].asNumber(), c.width / 2, 0.01) << panel;
    }
}

// The report's 920-unit board is wider than a 4:3 level (853 units): every
// panel's board shrinks to the screen with the design's 20-unit margins,
// centred; on a screen wide enough it keeps its size.
TEST(PlayFlowTest, PanelsShowWholeAndCentredOnNarrowScreensAndKeepTheirSizeOnWideOnes) {
    struct Fit {
        const char* size;
        double windowWidth, pixels;
    };
    for (const Fit& c : {Fit{"1024x768", 1024, 1.2}, Fit{"960x640", 960, 1.0}, Fit{"2340x1080", 2340, 1080 / 640.0},
                         Fit{"640x640", 640, 1.0}}) {
        SCOPED_TRACE(c.size);
        GameRun run;
        run.script("0.2 dump level.json\n0.3 quit\n");
        ASSERT_EQ(run.start({"--start-level", "0", "--size", c.size}).exitCode, 0);
        const Json& level = run.dump("level.json");
        const double designWidth = c.windowWidth / c.pixels;
        for (const char* panel : {"NodePause", "NodeReport"}) {
            SCOPED_TRACE(panel);
            const Json* table = play::nodeWithFrame(*play::firstNode(level, panel), "Sprite", "Table.png");
            ASSERT_NE(table, nullptr);
            const play::Box box = play::boxOf(*table);
            EXPECT_GE(box.x, 20 * c.pixels - 1);
            EXPECT_LE(box.x + box.w, c.windowWidth - 20 * c.pixels + 1);
            EXPECT_NEAR(box.cx(), c.windowWidth / 2, 1.0);
            const double fullWidth = std::string(panel) == "NodeReport" ? 920 : 920 * 0.6;
            if (designWidth >= fullWidth + 40) {
                EXPECT_NEAR(box.w / c.pixels, fullWidth, 1.0) << "shrunk needlessly";
            }
        }
    }
}

} // namespace

namespace {

// The menu asks for the music each time it is built: coming back to it from
// Help and from a level's pause panel leaves the tune playing (one start in
// the journal, no stop), and only the sound switch stops and restarts it.
// On the way the waiting level shows its hint until the first touch.
TEST(PlayFlowTest, MusicGoesOnAcrossScreensAndOnlyTheSoundSwitchRestartsIt) {
    GameRun run;
    std::string script;
    script += play::tapLine(2.0, 375, 500); // Help
    script += play::tapLine(3.0, 800, 600); // back to the menu
    script += play::tapLine(4.5, 480, 380); // Play
    script += "5.4 dump waiting.json\n";
    script += play::tapLine(5.5, 480, 320); // the first touch drops the banner
    script += "5.7 dump touched.json\n";
    script += "8.0 key back\n";             // pause
    script += play::tapLine(9.5, 335, 271); // the pause panel's Menu
    script += "11.0 dump menu.json\n";
    script += play::tapLine(11.5, 900, 60); // sound off
    script += play::tapLine(12.0, 900, 60); // sound on
    script += "12.5 quit\n";
    run.script(script);
    auto result = run.start();
    ASSERT_EQ(result.exitCode, 0) << result.err;

    EXPECT_EQ(e2e::screenClass(run.dump("waiting.json")), "GameScene");
    EXPECT_TRUE(play::showsLabel(run.dump("waiting.json"), "Tap to start"));
    EXPECT_FALSE(play::showsLabel(run.dump("touched.json"), "Tap to start")) << "the hint goes with the first touch";
    EXPECT_EQ(e2e::screenClass(run.dump("menu.json")), "MenuScene") << "the pause panel's Menu was not reached";

    std::vector<std::string> music;
    for (const Json& request : run.finalDump()["sounds"].items()) {
        const std::string kind = request["kind"].asString();
        if (kind == "music" || kind == "stopMusic")
            music.push_back(kind + "@" + (request["time"].asNumber() < 11.4 ? "before" : "switch"));
    }
    EXPECT_EQ(music, (std::vector<std::string>{"music@before", "stopMusic@switch", "music@switch"}));
}

} // namespace
