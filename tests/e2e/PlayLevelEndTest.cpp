// Two whole levels played for real, headless on a small window: level 1 is
// won by shooting all over the sky (Next leads on with the score kept), level
// 2 is lost by not shooting at all (Replay starts again at level 1 with the
// score cleared). The report's lines, pictures, sounds and adverts are read
// from the dumps.
#include "PlayHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using e2e::GameRun;
using e2e::Json;

// A 240 x 160 window shows the 960 x 640 level at a quarter: cheap to draw.
constexpr double PX = 0.25;
constexpr double TOUCH = 1.0, PLAY = TOUCH + 1.8;
// Hits on the big chicken add seconds, so the report of the first level is
// read well after the longest it could take with a few of them.
constexpr double REPORT1 = PLAY + 90 + 30;

struct Place {
    double x, y;
};

// Shots all over the open sky and land, reloading after every eight; the
// corners with the reload and pause buttons are left alone.
std::string shootEverywhere(double from, double to, Place reload) {
    std::vector<Place> grid;
    for (int y = 40; y <= 580; y += 30)
        for (int x = 100; x <= 860; x += 30)
            if (!(y > 430 && (x < 210 || x > 730))) grid.push_back({double(x), double(y)});
    std::string s;
    std::size_t next = 0;
    int shots = 0;
    for (double t = from; t < to; t += 0.05) {
        Place p = grid[next++ % grid.size()];
        s += play::tapLine(t, p.x, p.y, PX);
        if (++shots % 8 == 0) {
            t += 0.05;
            s += play::tapLine(t, reload.x, reload.y, PX);
        }
    }
    return s;
}

std::vector<std::string> reportLines(const Json& dump) {
    std::vector<std::string> lines;
    const Json* report = play::firstNode(dump, "NodeReport");
    if (!report) return lines;
    for (const Json* label : e2e::findNodes(*report, "Label")) lines.push_back((*label)["text"].asString());
    return lines;
}

TEST(PlayLevelEndTest, AWonLevelLeadsToTheNextWithTheScoreKeptAndALostOneBackToTheFirstWithItCleared) {
    GameRun run;
    run.seed(4);
    const std::vector<std::string> small = {"--start-level", "0", "--size", "240x160"};

    // Where the report's buttons will rest: 580 units below where they wait.
    run.script("0.2 dump waiting.json\n0.3 quit\n");
    ASSERT_EQ(run.start(small).exitCode, 0);
    const Json& waiting = run.dump("waiting.json");
    const Json* report = play::firstNode(waiting, "NodeReport");
    ASSERT_NE(report, nullptr);
    const Json* replayButton = play::nodeWithFrame(*report, "Button", "btn_RePlay.png");
    ASSERT_NE(replayButton, nullptr);
    play::Box replay = play::boxOf(*replayButton, PX);
    replay.y += 580;
    play::Box reload = play::boxOf(*play::firstNode(waiting, "ButtonReload"), PX);

    const double next = REPORT1 + 0.2;
    const double touch2 = next + 1.5, play2 = touch2 + 1.8;
    const double report2 = play2 + 91.5, replayAt = report2 + 0.2;
    std::string s = play::tapLine(TOUCH, 480, 320, PX);
    s += shootEverywhere(PLAY + 0.05, PLAY + 89.5, {reload.cx(), reload.cy()});
    s += play::timedLine(REPORT1, "dump won.json");
    s += play::tapLine(next, replay.cx(), replay.cy(), PX);
    s += play::timedLine(touch2 - 0.1, "dump level2.json");
    s += play::tapLine(touch2, 480, 320, PX);
    s += play::timedLine(report2, "dump lost.json");
    s += play::tapLine(replayAt, replay.cx(), replay.cy(), PX);
    s += play::timedLine(replayAt + 1.0, "dump again.json");
    s += play::timedLine(replayAt + 1.1, "quit");
    run.script(s);
    auto result = run.start(small);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json& final = run.finalDump();

    // Won: every line of the report, the victory picture, the Next image, the fanfare.
    const Json& won = run.dump("won.json");
    const Json& game = won["game"];
    ASSERT_EQ(game["level"].asInt(), 0);
    EXPECT_EQ(game["timeLeft"].asInt(), 0);
    const Json& counts = game["registry"];
    const int far = counts["countFar"].asInt(), middle = counts["countMiddle"].asInt(),
              near = counts["countNear"].asInt(), stand = counts["countStand"].asInt();
    const int total = far + middle + near + stand;
    const int shots = game["numOfShots"].asInt();
    const int score = game["score"].asInt();
    ASSERT_GE(score, 500) << "the shots no longer win the first level";
    char accuracy[64];
    std::snprintf(accuracy, sizeof accuracy, "Accuracy %2.0f%%", double(float(total) / float(shots) * 100));
    const std::vector<std::string> expected = {
        "x " + std::to_string(far),
        "x " + std::to_string(near),
        "x " + std::to_string(middle),
        "x " + std::to_string(stand),
        "Total " + std::to_string(total) + "/", // the chickens that took part: checked below
        accuracy,
        "Bonus 0", // far below 80 %
        "Target 500",
        "Total Score " + std::to_string(score),
    };
    std::vector<std::string> lines = reportLines(won);
    ASSERT_EQ(lines.size(), expected.size());
    // Spawning goes on behind the report, so the registry has counted more
    // chickens since the report read it.
    const std::string took = lines[4].substr(std::min(lines[4].size(), expected[4].size()));
    EXPECT_LE(std::stoi("0" + took), counts["countChicken"].asInt() - 1) << lines[4];
    EXPECT_GT(std::stoi("0" + took), total) << lines[4];
    lines[4] = expected[4];
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(play::showsLabel(won, "0:00"));
    const Json* wonReport = play::firstNode(won, "NodeReport");
    EXPECT_TRUE((*wonReport)["visible"].asBool());
    EXPECT_NE(play::nodeWithFrame(*wonReport, "Sprite", "Victory.png"), nullptr);
    EXPECT_NE(play::nodeWithFrame(*wonReport, "Button", "btn_Next.png"), nullptr);
    EXPECT_EQ(play::soundsBetween(final, "Complete.mp3", 0, next), 1);
    EXPECT_EQ(play::soundsBetween(final, "GameOver.mp3", 0, next), 0);

    // Next: level 1 (shown as Level:2) with the score kept; an advert one time in three.
    const Json& level2 = run.dump("level2.json");
    EXPECT_EQ(e2e::screenClass(level2), "GameScene");
    EXPECT_EQ(level2["game"]["level"].asInt(), 1);
    EXPECT_EQ(level2["game"]["score"].asInt(), score);
    EXPECT_LE(
        play::hostCalls(final, "showInterstitital", next) - play::hostCalls(final, "showInterstitital", next + 0.2), 1);

    // Lost without a shot: the game-over picture, Replay, the game-over phrase.
    const Json& lost = run.dump("lost.json");
    EXPECT_EQ(lost["game"]["level"].asInt(), 1);
    EXPECT_EQ(lost["game"]["numOfShots"].asInt(), 0);
    std::vector<std::string> lostLines = reportLines(lost);
    ASSERT_EQ(lostLines.size(), 9u);
    EXPECT_EQ(lostLines[5], "Accuracy  0%");
    EXPECT_EQ(lostLines[6], "Bonus 0");
    EXPECT_EQ(lostLines[7], "Target 1500");
    EXPECT_EQ(lostLines[8], "Total Score " + std::to_string(score));
    const Json* lostReport = play::firstNode(lost, "NodeReport");
    EXPECT_NE(play::nodeWithFrame(*lostReport, "Sprite", "GameOver.png"), nullptr);
    EXPECT_NE(play::nodeWithFrame(*lostReport, "Button", "btn_RePlay.png"), nullptr);
    EXPECT_EQ(play::soundsBetween(final, "GameOver.mp3", next, replayAt), 1);

    // Replay after a defeat: level 0 again, the score cleared, the record kept, always an advert.
    const Json& again = run.dump("again.json");
    EXPECT_EQ(again["game"]["level"].asInt(), 0);
    EXPECT_EQ(again["game"]["score"].asInt(), 0);
    EXPECT_EQ(again["records"]["maxScore"].asInt(), score);
    EXPECT_EQ(play::hostCalls(final, "showInterstitital", replayAt), 1);
    EXPECT_EQ(play::soundsBetween(final, "ClickSound.mp3", replayAt, replayAt + 0.1), 1);
}

} // namespace
