// The shell of the game, run for real: launch, splash, going to the
// background, a level's timeline, stored records across runs, the command line.
#include "GameRun.h"
#include "PlayHelpers.h"
#include "MD5.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using e2e::GameRun;
using e2e::Json;

// The terminal shows warnings and errors only, unless --verbose; the log in
// the dump keeps the game's own lines either way.
TEST(ShellTest, TheGamesOwnLinesReachTheTerminalOnlyWithVerbose) {
    // Each mode gets a run of its own. The three lines must be in the dump's log once either way;
    // the flag decides whether standard error holds them too, which the second check compares as
    // one yes or no.
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        GameRun run;
        run.script("0.5 quit\n");
        auto result = verbose ? run.start({"--verbose"}) : run.start();
        ASSERT_EQ(result.exitCode, 0) << result.err;
        for (const char* line : {"Tao scene xong", "sau khi add splash", "main: plovarin"}) {
            EXPECT_EQ(e2e::countLogLines(run.finalDump(), line), 1) << line;
            EXPECT_EQ(result.err.find(line) != std::string::npos, verbose) << line << " in: " << result.err;
        }
    }
}

TEST(ShellTest, LaunchLogsAndTheSplashHandsOverAfterOneSecondThroughAHalfSecondFade) {
    GameRun run;
    run.script(
        "0.5 dump splash.json\n"
        "0.98 dump before.json\n"
        "1.02 dump fading.json\n"
        "1.45 dump late-fade.json\n"
        "1.55 dump menu.json\n"
        "1.6 quit\n");
    // The dumps stand close on each side of the changes at 1.0 and 1.5 s: 0.98 must still show the
    // splash, 1.02 and 1.45 the fade, and 1.55 the menu.
    auto result = run.start();
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const Json& splash = run.dump("splash.json");
    EXPECT_EQ(e2e::countLogLines(splash, "Tao scene xong"), 1);
    EXPECT_EQ(e2e::countLogLines(splash, "sau khi add splash"), 1);
    EXPECT_EQ(e2e::countLogLines(splash, "main: "), 1) << "one start-up line under the tag main";
    const Json& log = splash["log"];
    // -1 stands for not found. A lost first line would leave -1, which is less than any index and
    // would pass the order check, so it is the counts above that rule it out.
    int addLine = -1, doneLine = -1;
    for (std::size_t i = 0; i < log.size(); i++) {
        if (log[i].asString() == "sau khi add splash") addLine = static_cast<int>(i);
        if (log[i].asString() == "Tao scene xong") doneLine = static_cast<int>(i);
    }
    EXPECT_LT(addLine, doneLine) << "the splash is built before the launch reports done";

    EXPECT_EQ(e2e::screenClass(splash), "SplashScene");
    // The picture is looked for only when the resources beside the binary hold it; otherwise the
    // splash is checked by its class alone. 480, 320 is the centre of the 960 x 640 screen.
    if (std::filesystem::exists(std::filesystem::path(GameRun::binary()).parent_path() / "Resources" / "Splash.png")) {
        auto pictures = e2e::findNodes(splash["scene"], "Sprite");
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ((*pictures[0])["position"][0].asNumber(), 480);
        EXPECT_EQ((*pictures[0])["position"][1].asNumber(), 320);
    }

    EXPECT_EQ(e2e::screenClass(run.dump("before.json")), "SplashScene");
    EXPECT_EQ(run.dump("fading.json")["scene"]["class"].asString(), "TransitionFade");
    EXPECT_EQ(run.dump("late-fade.json")["scene"]["class"].asString(), "TransitionFade");
    EXPECT_EQ(e2e::screenClass(run.dump("menu.json")), "MenuScene");
}

TEST(ShellTest, GoingToTheBackgroundDuringTheSplashFreezesItUntilItComesBack) {
    GameRun run;
    run.script(
        "0.5 background\n"
        "3.0 dump hidden.json\n"
        "3.0 foreground\n"
        "3.45 dump back.json\n"
        "3.55 dump fading.json\n"
        "4.1 dump menu.json\n"
        "4.2 quit\n");
    // Half of the splash's second is used up when the game is hidden at 0.5. Back at 3.0, the rest
    // runs out at 3.5 and the fade at 4.0, so 3.45 still shows the splash, 3.55 the fade and 4.1
    // the menu. Had time gone on while hidden, the dump at 3.0 would show the menu.
    auto result = run.start();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(e2e::screenClass(run.dump("hidden.json")), "SplashScene");
    EXPECT_EQ(e2e::screenClass(run.dump("back.json")), "SplashScene") << "0.5 s of the splash were left";
    EXPECT_EQ(run.dump("fading.json")["scene"]["class"].asString(), "TransitionFade");
    EXPECT_EQ(e2e::screenClass(run.dump("menu.json")), "MenuScene");
}

// The time a level's play starts: the first touch, then the banner's 1.8 s.
constexpr double TOUCH = 1.0;
// 2.8 on the run's clock; the offsets in the countdown test are counted from here.
constexpr double PLAY = TOUCH + 1.8;

TEST(ShellTest, ALevelWaitsForItsFirstTouchThenCountsDownFrom90ToTheEnd) {
    GameRun run;
    // The times come out as 1.00, 1.50, 2.90, 3.90, 91.90, 92.90 and 95.30. The clock is read 0.1
    // s past a full second of play, so a check does not hang on the frame a tick falls in. Back at
    // 0.5 comes before the first touch, and the dump at 0.6 shows that the level still waits.
    char script[1024];
    std::snprintf(script, sizeof script,
                  "0.5 key back\n"
                  "0.6 dump waiting.json\n"
                  "%.2f tap 480 320\n"
                  "%.2f dump banner.json\n"
                  "%.2f dump started.json\n"
                  "%.2f dump one-tick.json\n"
                  "%.2f dump last-second.json\n"
                  "%.2f dump ended.json\n"
                  "%.2f quit\n",
                  TOUCH, TOUCH + 0.5, PLAY + 0.1, PLAY + 1.1, PLAY + 89.1, PLAY + 90.1, PLAY + 92.5);
    run.script(script);
    auto result = run.start({"--start-level", "0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const Json& waiting = run.dump("waiting.json")["game"];
    ASSERT_TRUE(waiting.isObject()) << "no level in the dump";
    EXPECT_EQ(waiting["level"].asInt(), 0);
    EXPECT_EQ(waiting["timeLeft"].asInt(), 90);
    EXPECT_FALSE(waiting["isViewTarget"].asBool());
    EXPECT_FALSE(waiting["isPlaying"].asBool());
    // The value may lie anywhere from 50 to 80, so the range is checked and not one number.
    EXPECT_GE(waiting["bonusSecond"].asInt(), 50);
    EXPECT_LE(waiting["bonusSecond"].asInt(), 80);

    // The touch has been taken, but the clock waits for the banner, here 0.5 s into its 1.8 s.
    const Json& banner = run.dump("banner.json")["game"];
    EXPECT_TRUE(banner["isViewTarget"].asBool());
    EXPECT_FALSE(banner["isPlaying"].asBool());
    EXPECT_EQ(banner["timeLeft"].asInt(), 90);

    const Json& started = run.dump("started.json");
    EXPECT_TRUE(started["game"]["isPlaying"].asBool());
    // The first second of play is not over yet, so the clock still reads 90; after 1.1 s it reads
    // 89, after 89.1 s it reads 1.
    EXPECT_EQ(started["game"]["timeLeft"].asInt(), 90);
    bool shows130 = false;
    for (const Json* label : e2e::findNodes(started["scene"], "Label"))
        if ((*label)["text"].asString() == "1:30") shows130 = true;
    EXPECT_TRUE(shows130) << "the time label reads 1:30 when play starts";

    EXPECT_EQ(run.dump("one-tick.json")["game"]["timeLeft"].asInt(), 89);
    EXPECT_EQ(run.dump("last-second.json")["game"]["timeLeft"].asInt(), 1);

    const Json& ended = run.dump("ended.json");
    EXPECT_EQ(ended["game"]["timeLeft"].asInt(), 0);
    EXPECT_FALSE(ended["game"]["isPlaying"].asBool());
    bool shows000 = false;
    for (const Json* label : e2e::findNodes(ended["scene"], "Label"))
        if ((*label)["text"].asString() == "0:00") shows000 = true;
    EXPECT_TRUE(shows000);

    // The countdown stays at 0 after the end.
    EXPECT_EQ(run.finalDump()["game"]["timeLeft"].asInt(), 0);

    // The warning sounds on the ten ticks from 10 down to 1, one second apart, and not at 0.
    auto warnings = e2e::soundsOf(run.finalDump(), "time_running_out.mp3");
    // The lines below index the first and last entries, so a wrong count has to end the test here.
    ASSERT_EQ(warnings.size(), 10u);
    double first = (*warnings[0])["time"].asNumber();
    EXPECT_NEAR(first, PLAY + 80, 0.05);
    for (std::size_t i = 1; i < warnings.size(); i++)
        EXPECT_NEAR((*warnings[i])["time"].asNumber() - (*warnings[i - 1])["time"].asNumber(), 1.0, 0.02);
    // The tick to 1 comes at PLAY + 89 and the tick to 0 at PLAY + 90; the bound lies between
    // them, so a sound at 0 would fail.
    EXPECT_LT((*warnings.back())["time"].asNumber(), PLAY + 89.5);
}

TEST(ShellTest, ALevelBuiltDirectlyUsesTheFixedHeightRule) {
    GameRun run;
    run.script("0.2 dump level.json\n0.3 quit\n");
    // With the height held at 640 units, a 1136 x 640 window has a scale of 1 and is 1136 units
    // wide. The centre is then at 568, 320, and the view's size in pixels equals its size in
    // units.
    auto result = run.start({"--start-level", "2", "--size", "1136x640"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json& level = run.dump("level.json");
    EXPECT_EQ(level["game"]["level"].asInt(), 2);
    auto views = e2e::findNodes(level["scene"], "ScrollView");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ((*views[0])["tag"].asInt(), 123);
    // 640 high, as wide as the 1136 x 640 screen: 1136 units, centred.
    EXPECT_NEAR((*views[0])["position"][0].asNumber(), 568, 0.01);
    EXPECT_NEAR((*views[0])["position"][1].asNumber(), 320, 0.01);
    const Json& screen = (*views[0])["screen"];
    EXPECT_NEAR(screen[2].asNumber(), 1136, 0.5);
    EXPECT_NEAR(screen[3].asNumber(), 640, 0.5);
}

// Back asks first; Back again (or No) stays, Yes ends the game cleanly.
TEST(ShellTest, BackOnTheMainMenuAsksQuitAndYesEndsTheGameCleanly) {
    GameRun run;
    // "Yes" sits left of the question's centre, low on the table.
    run.script(
        "2.0 key back\n2.5 dump asking.json\n"
        "3.0 key back\n3.5 dump stayed.json\n"
        "4.0 key back\n4.5 tap 370 426\n6.0 dump later.json\n7.0 quit\n");
    // Back at 2.0 asks, Back at 3.0 takes the question away, Back at 4.0 asks again and the tap at
    // 4.5 answers Yes. The lines at 6.0 and 7.0 are there to show whether the game went on after
    // that.
    auto result = run.start();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(play::showsLabel(run.dump("asking.json"), "Quit?"));
    EXPECT_TRUE(play::showsLabel(run.dump("asking.json"), "Yes"));
    // Each answer is written on a button, the way back (No) in the other colour.
    const Json* yes = play::nodeWithFrame(run.dump("asking.json"), "Sprite", "btn_Blank_green.png");
    const Json* no = play::nodeWithFrame(run.dump("asking.json"), "Sprite", "btn_Blank_orange.png");
    ASSERT_TRUE(yes && no) << "the answers have no buttons";
    // The tap is written into the script as fixed numbers, so this tells a moved button apart from
    // a Yes that does nothing.
    EXPECT_TRUE(play::boxOf(*yes).holds(370, 426)) << "Yes is not where the tap lands";
    EXPECT_LT(play::boxOf(*yes).x + play::boxOf(*yes).w, play::boxOf(*no).x) << "Yes left of No";
    EXPECT_FALSE(play::showsLabel(run.dump("stayed.json"), "Quit?")) << "Back answers No";
    EXPECT_EQ(e2e::screenClass(run.dump("stayed.json")), "MenuScene");
    EXPECT_FALSE(std::filesystem::exists(run.workDir() / "later.json")) << "the run went on after Yes";
    const Json& last = run.finalDump();
    // The game has to end from the tap at 4.5, not from the script's own quit at 7.0.
    EXPECT_LT(last["time"].asNumber(), 5.0);
    int backs = 0;
    for (const Json& call : last["host"].items())
        if (call["method"].asString() == "clickBackOnMenuScene") backs++;
    EXPECT_EQ(backs, 3);
}

// --- stored records across runs ---------------------------------------------

// The three entries the game writes for a record: value, nonce, check.
std::string recordEntries(const std::string& key, int value, int nonce) {
    // The nonce is stored under md5(key) and the check under md5(md5(key)). The check hashes the
    // value's digits, the nonce's digits and the salt with nothing between them: 1200 and 250 give
    // 1200250 followed by the salt. The salt must equal the game's, or the records written here
    // would not be believed.
    std::string nonceKey = md5(key);
    std::string check = md5(std::to_string(value) + std::to_string(nonce) + PLOVARIN_TEST_SALT);
    return "<entry key=\"" + key + "\" type=\"int\">" + std::to_string(value) +
           "</entry>"
           "<entry key=\"" +
           nonceKey + "\" type=\"int\">" + std::to_string(nonce) +
           "</entry>"
           "<entry key=\"" +
           md5(nonceKey) + "\" type=\"string\">" + check + "</entry>";
}

TEST(ShellTest, AHandEditedRecordReadsBackAsZeroInTheNextRun) {
    GameRun run;
    std::filesystem::create_directories(run.dataDir());
    auto settings = run.dataDir() / "settings.xml";
    e2e::writeText(settings, "<settings version=\"1\">" + recordEntries("PlovarinScore", 1200, 250) +
                                 recordEntries("PlovarinCount", 37, 99999) + "</settings>");
    run.script("0.1 dump records.json\n0.2 quit\n");

    // First run: both records are believed.
    ASSERT_EQ(run.start().exitCode, 0);
    EXPECT_EQ(run.dump("records.json")["records"]["maxScore"].asInt(), 1200);
    EXPECT_EQ(run.dump("records.json")["records"]["maxChicken"].asInt(), 37);

    // A hand edit of one value between the runs.
    std::string xml = e2e::readText(settings);
    std::string edited = std::regex_replace(xml, std::regex("<entry key=\"PlovarinScore\" type=\"int\">1200</entry>"),
                                            "<entry key=\"PlovarinScore\" type=\"int\">999999</entry>");
    // regex_replace hands the text back unchanged when nothing matches, so without this check a
    // change in the file's layout would leave the record unedited.
    ASSERT_NE(edited, xml) << xml;
    e2e::writeText(settings, edited);

    // Second run: the edited record reads 0, the other one is untouched.
    ASSERT_EQ(run.start().exitCode, 0);
    // The stored check was made from 1200 and 250; with 999999 in the value's place the hash
    // differs, and the record counts as 0. The other record has its own nonce and check, so it
    // still reads 37.
    EXPECT_EQ(run.dump("records.json")["records"]["maxScore"].asInt(), 0);
    EXPECT_EQ(run.dump("records.json")["records"]["maxChicken"].asInt(), 37);
    // The dump's settings are searched both as a list of entries with a key field and as an object
    // keyed by name, and either form will do.
    bool stored = false;
    for (const Json& entry : run.dump("records.json")["settings"].items())
        if (entry["key"].asString() == "PlovarinScore") stored = true;
    EXPECT_TRUE(stored || run.dump("records.json")["settings"].has("PlovarinScore"))
        << "the edited value itself stays in the store";
}

// --- the command line ---------------------------------------------------------

TEST(ShellTest, BadInputIsOneLineOnStderrExitTwoAndNothingWritten) {
    GameRun run;
    e2e::writeText(run.workDir() / "bad-script.txt", "0.5 tap 10 10\n1.0 jump 3\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--size", "wide"},
        {"--seed"},
        {"--script", "/nonexistent/script.txt"},
        {"--script", (run.workDir() / "bad-script.txt").string()},
        {"--resources", "/nonexistent/resources"},
        {"--start-level", "first"},
        {"--start-level", "-1"},
    };
    for (const auto& extra : cases) {
        // The data folder is named on the command line but does not exist yet. The cases share it,
        // so it must still be absent after each of them.
        std::vector<std::string> args = {GameRun::binary(), "--headless", "--data-dir", run.dataDir().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto result = run.startRaw(args);
        std::string shown = extra[0] + (extra.size() > 1 ? " " + extra[1] : "");
        EXPECT_EQ(result.exitCode, 2) << shown;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << shown << ": " << result.err;
        EXPECT_FALSE(std::filesystem::exists(run.dataDir())) << shown << " wrote the data directory";
    }
    auto badLine = run.startRaw({GameRun::binary(), "--headless", "--data-dir", run.dataDir().string(), "--script",
                                 (run.workDir() / "bad-script.txt").string()});
    EXPECT_NE(badLine.err.find(":2:"), std::string::npos) << "names the line: " << badLine.err;
}

// Screenshots are written on a thread of their own; one that cannot be
// written still fails its script line, and the run's exit status says so.
TEST(ShellTest, AScreenshotThatCannotBeWrittenFailsItsLineAndTheRun) {
    GameRun run;
    // A plain file stands where the path needs a folder, so the picture cannot be written whatever
    // rights the user has.
    e2e::writeText(run.workDir() / "not-a-folder", "x");
    const std::string good = (run.workDir() / "good.png").string();
    const std::string bad = (run.workDir() / "not-a-folder" / "shot.png").string();
    run.script("0.2 screenshot " + good + "\n0.4 screenshot " + bad + "\n");
    auto result = run.start({"--quit-after", "0.6"});
    // 1 tells of a run that took place but had a failed line; 2 is for a command line or script
    // that could not be used.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string said = "script line 2: screenshot " + bad + " failed";
    EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
    EXPECT_EQ(e2e::countLogLines(run.finalDump(), said), 1) << "the dump is written after it is said";
    EXPECT_EQ(result.err.find("script line 1"), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::exists(good));

    // Without the bad line the same setup exits with 0, so the failure came from that line.
    run.script("0.2 screenshot " + good + "\n");
    EXPECT_EQ(run.start({"--quit-after", "0.6"}).exitCode, 0);
}

TEST(ShellTest, WithoutADisplayAndWithoutHeadlessItSaysSoAndExitsTwo) {
    GameRun run;
    // X11 programs look at DISPLAY and Wayland ones at WAYLAND_DISPLAY, so both are replaced to
    // hide the desktop the tests may be running on. The refusal keeps to the rules for bad input:
    // exit 2, one line, no data folder.
    run.env("DISPLAY", "");
    run.env("WAYLAND_DISPLAY", "");
    auto result = run.startRaw({GameRun::binary(), "--data-dir", run.dataDir().string()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find("display"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(run.dataDir()));
}

TEST(ShellTest, HelpNamesTheLevelEntryAndVersionPrintsOneLine) {
    GameRun run;
    auto help = run.startRaw({GameRun::binary(), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--start-level"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--headless"), std::string::npos) << help.out;
    auto version = run.startRaw({GameRun::binary(), "--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind from position 0 can match at the very start only: the output must begin with the
    // program's name, and what follows it is left open.
    EXPECT_EQ(version.out.rfind("plovarin ", 0), 0u) << version.out;
}

TEST(ShellTest, TheDataDirectoryDefaultsToTheXdgDataHome) {
    GameRun run;
    auto xdgData = run.workDir() / "xdg" / "plovarin";
    std::filesystem::create_directories(xdgData);
    e2e::writeText(xdgData / "settings.xml",
                   "<settings version=\"1\">" + recordEntries("PlovarinScore", 4321, 7) + "</settings>");
    run.env("XDG_DATA_HOME", (run.workDir() / "xdg").string());
    e2e::writeText(run.workDir() / "s.txt", "0.2 dump records.json\n0.3 quit\n");
    // No --data-dir here, so the score of 4321 has to be found through XDG_DATA_HOME, in the
    // folder plovarin inside it.
    auto result = run.startRaw({GameRun::binary(), "--headless", "--script", (run.workDir() / "s.txt").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(run.dump("records.json")["records"]["maxScore"].asInt(), 4321);
}

} // namespace
