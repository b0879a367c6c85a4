// The main menu and the help screen, run for real: the sound switch both
// ways, the help screen's tap and Back, the leaderboard, more games with and
// without a URL handler on the desktop, and Back on the menu reaching the host.
#include "PlayHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using e2e::GameRun;
using e2e::Json;

// Menu buttons in window pixels (960 x 640, exact fit; y from the top).
constexpr double HELP_X = 375, MORE_X = 475, SCORE_X = 575, ROW_Y = 500;
constexpr double SOUND_X = 900, SOUND_Y = 60;

std::string soundSwitch(const Json& dump) {
    for (const Json* button : play::nodes(dump, "Button")) {
        const std::string frame = (*button)["frame"].asString();
        if (frame.rfind("menu_Btn_Loa", 0) == 0) return frame;
    }
    return "";
}

int storedSound(const Json& dump) {
    for (const Json& entry : dump["settings"].items())
        if (entry["key"].asString() == "isSound") return std::stoi(entry["value"].asString());
    if (dump["settings"].has("isSound")) return dump["settings"]["isSound"].asInt();
    return -1;
}

// A stand-in for xdg-open that writes down how many arguments it was given and what they were.
std::filesystem::path fakeUrlHandler(GameRun& run) {
    auto bin = run.workDir() / "bin";
    std::filesystem::create_directories(bin);
    auto handler = bin / "xdg-open";
    e2e::writeText(handler, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + (run.workDir() / "opened.txt").string() +
                                ".part\"\nmv \"" + (run.workDir() / "opened.txt").string() + ".part\" \"" +
                                (run.workDir() / "opened.txt").string() + "\"\n");
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
    return bin;
}

TEST(PlayMenuTest, SoundSwitchHelpLeaderboardMoreGamesAndBackOnTheMenu) {
    GameRun run;
    std::filesystem::create_directories(run.dataDir());
    e2e::writeText(run.dataDir() / "settings.xml",
                   "<settings version=\"1\"><entry key=\"isSound\" type=\"int\">0</entry></settings>");
    run.env("PATH", fakeUrlHandler(run).string() + ":/usr/bin:/bin");
    std::string s = "1.6 dump silent.json\n";
    s += play::tapLine(1.8, SOUND_X, SOUND_Y); // on
    s += "1.9 dump on.json\n";
    s += play::tapLine(2.2, SOUND_X, SOUND_Y); // off again
    s += "2.3 dump off.json\n";
    s += play::tapLine(2.5, SOUND_X, SOUND_Y); // on, for the rest
    s += play::tapLine(3.0, HELP_X, ROW_Y);
    s += "3.7 dump help.json\n";
    s += "3.8 down 100 100\n3.9 cancel 100 100\n"; // a cancelled touch stays
    s += "4.2 dump help-still.json\n";
    s += play::tapLine(4.3, 800, 600);
    s += "5.0 dump menu-again.json\n";
    s += play::tapLine(5.2, HELP_X, ROW_Y);
    s += "6.0 key back\n";
    s += "6.8 dump menu-after-back.json\n";
    s += play::tapLine(7.0, SCORE_X, ROW_Y);
    s += "7.2 dump board.json\n";
    s += play::tapLine(7.3, MORE_X, ROW_Y); // closes the board, presses nothing under it
    s += "7.45 dump board-closed.json\n";
    s += play::tapLine(7.5, MORE_X, ROW_Y);
    s += "7.8 dump more.json\n";
    s += "8.0 key back\n";
    s += play::tapLine(8.5, 370, 426); // "Yes" on the question
    s += "12 dump never.json\n";
    run.script(s);
    auto result = run.start();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json& final = run.finalDump();

    // Stored off: the silent picture and no music until it is switched on.
    const Json& silent = run.dump("silent.json");
    EXPECT_EQ(e2e::screenClass(silent), "MenuScene");
    EXPECT_EQ(soundSwitch(silent), "menu_Btn_Loa2.png");
    EXPECT_EQ(play::soundsBetween(final, "background_huhn.mp3", 0, 1.8), 0);
    const Json& on = run.dump("on.json");
    EXPECT_EQ(soundSwitch(on), "menu_Btn_Loa1.png");
    EXPECT_EQ(play::soundsBetween(final, "background_huhn.mp3", 1.8, 1.9), 1);
    EXPECT_EQ(play::soundsBetween(final, "ClickSound.mp3", 1.8, 1.9), 0) << "the click is silent while off";
    EXPECT_EQ(storedSound(on), 1);
    const Json& off = run.dump("off.json");
    EXPECT_EQ(soundSwitch(off), "menu_Btn_Loa2.png");
    EXPECT_EQ(play::soundsBetween(final, "ClickSound.mp3", 2.2, 2.3), 1) << "heard while it was on";
    EXPECT_EQ(storedSound(off), 0);

    // Help: a tap anywhere and Back both return with the shot sound; a cancelled touch does not.
    EXPECT_EQ(e2e::screenClass(run.dump("help.json")), "HelpScene");
    EXPECT_NE(play::nodeWithFrame(run.dump("help.json"), "ImageView", "Help.png"), nullptr);
    EXPECT_EQ(e2e::screenClass(run.dump("help-still.json")), "HelpScene");
    EXPECT_EQ(e2e::screenClass(run.dump("menu-again.json")), "MenuScene");
    EXPECT_EQ(play::soundsBetween(final, "ShootMiss.mp3", 4.3, 4.4), 1);
    EXPECT_EQ(e2e::screenClass(run.dump("menu-after-back.json")), "MenuScene");
    EXPECT_EQ(play::soundsBetween(final, "ShootMiss.mp3", 6.0, 6.1), 1);
    EXPECT_EQ(play::hostCalls(final, "clickBackOnMenuScene", 0) - play::hostCalls(final, "clickBackOnMenuScene", 7.9),
              0)
        << "Back on the help screen is never the host's";

    // High score: both records posted (even at 0), then the board.
    EXPECT_EQ(play::hostCalls(final, "updateTopScoreLeaderboard", 7.0) -
                  play::hostCalls(final, "updateTopScoreLeaderboard", 7.1),
              2);
    EXPECT_EQ(play::hostCalls(final, "showLeaderboard", 7.0), 1);
    const Json& board = run.dump("board.json");
    EXPECT_TRUE(play::showsLabel(board, "Leaderboard"));
    EXPECT_TRUE(play::showsLabel(board, "Best score: 0"));
    EXPECT_TRUE(play::showsLabel(board, "Targets hit: 0"));
    EXPECT_FALSE(play::showsLabel(run.dump("board-closed.json"), "Leaderboard")) << "a tap closes the board";

    // More games: a headless run names the store link and opens nothing; the menu stays.
    EXPECT_EQ(e2e::screenClass(run.dump("more.json")), "MenuScene");
    // A desktop has no store app: the store link is named as its web page.
    EXPECT_EQ(
        e2e::countLogLines(run.dump("more.json"), "https://play.google.com/store/search?q=pub:Pildrax not opened"), 1);

    // Back on the menu goes to the host, which asks, and Yes ends the desktop game.
    EXPECT_EQ(play::hostCalls(final, "clickBackOnMenuScene", 7.9), 1);
    EXPECT_FALSE(std::filesystem::exists(run.workDir() / "never.json"));
}

// The desktop's board closes by its own button, and Back closes it without asking to quit.
TEST(PlayMenuTest, TheBoardClosesByItsButtonAndBackClosesItWithoutAskingToQuit) {
    GameRun run;
    constexpr double CLOSE_X = 480, CLOSE_Y = 417; // low in the middle of the table
    std::string s = play::tapLine(1.8, SCORE_X, ROW_Y);
    s += "2.0 dump board.json\n";
    s += play::tapLine(2.1, CLOSE_X, CLOSE_Y);
    s += "2.3 dump closed.json\n";
    s += play::tapLine(2.5, SCORE_X, ROW_Y);
    s += "2.7 dump again.json\n2.8 key back\n3.0 dump back.json\n3.1 quit\n";
    run.script(s);
    auto result = run.start();
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const Json& board = run.dump("board.json");
    EXPECT_TRUE(play::showsLabel(board, "Close"));
    const Json* button = play::nodeWithFrame(board, "Sprite", "btn_Blank_green.png");
    ASSERT_NE(button, nullptr) << "the board has no button";
    EXPECT_TRUE(play::boxOf(*button).holds(CLOSE_X, CLOSE_Y)) << "Close is not where the tap lands";
    const Json& closed = run.dump("closed.json");
    EXPECT_FALSE(play::showsLabel(closed, "Leaderboard")) << "the button left the board open";
    EXPECT_EQ(e2e::screenClass(closed), "MenuScene");

    EXPECT_TRUE(play::showsLabel(run.dump("again.json"), "Leaderboard"));
    const Json& back = run.dump("back.json");
    EXPECT_FALSE(play::showsLabel(back, "Leaderboard")) << "Back left the board open";
    EXPECT_FALSE(play::showsLabel(back, "Quit?")) << "Back on the board asked to quit";
    EXPECT_EQ(e2e::screenClass(back), "MenuScene");
}

// A headless run has every atlas and sound before its first scene, however
// the window and the page take theirs: Play builds the level at once, and
// nothing it shows or plays is missing.
TEST(PlayMenuTest, PlayBuildsTheLevelAtOnceWithEveryPictureAndSound) {
    GameRun run;
    run.script("0.0 dump first.json\n" + play::tapLine(1.8, 480, 380) + "1.9 dump play.json\n" +
               play::tapLine(3.0, 480, 320) + "6.0 dump level.json\n6.1 quit\n");
    auto result = run.start();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(e2e::screenClass(run.dump("first.json")), "SplashScene");
    const Json& play = run.dump("play.json");
    EXPECT_TRUE(e2e::findNodes(play["scene"], "LevelWait").empty()) << "no wait for files a headless run has";
    EXPECT_FALSE(e2e::findNodes(play["scene"], "GameScene").empty()) << "the level is built at Play";
    const Json& level = run.dump("level.json");
    EXPECT_EQ(e2e::screenClass(level), "GameScene");
    EXPECT_EQ(e2e::countLogLines(level, "not found"), 0);
    EXPECT_FALSE(e2e::soundsOf(level, "background_huhn.mp3").empty()) << "the menu's music";
}

TEST(PlayMenuTest, AHeadlessRunStartsNoUrlHandlerForMoreGames) {
    GameRun run;
    run.env("PATH", fakeUrlHandler(run).string() + ":/usr/bin:/bin");
    run.script(play::tapLine(1.8, MORE_X, ROW_Y) + "2.0 dump after.json\n" + play::tapLine(2.2, HELP_X, ROW_Y) +
               "3.0 dump help.json\n3.1 quit\n");
    auto result = run.start();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json& after = run.dump("after.json");
    EXPECT_EQ(e2e::screenClass(after), "MenuScene");
    EXPECT_EQ(e2e::countLogLines(after, "https://play.google.com/store/search?q=pub:Pildrax not opened"), 1);
    EXPECT_EQ(e2e::screenClass(run.dump("help.json")), "HelpScene") << "the menu still works";
    // A handler started would have written this by now, or soon after.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(run.workDir() / "opened.txt")) << "the handler on PATH was started";
}

} // namespace
