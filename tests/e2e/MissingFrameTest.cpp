// A damaged Resources folder that lacks one picture: for every frame the game
// asks for, a copy of the resources whose atlas no longer lists it. The game
// starts, a level is played through to its report, the run ends with status
// 0, and the missing name is logged once however often it is asked for.
// Menu pictures are missed on the way in through the menu and the help screen.
#include "GameRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::Json;

// The season the level must show for the frame to be on screen (a level's
// season follows the seed).
enum Season { SPRING, SUMMER, AUTUMN };
unsigned seedFor(Season season) { return season == SPRING ? 4 : season == SUMMER ? 1 : 6; }
// Whether the scripted run asks for the frame: a won report, a hit
// scarecrow, the fire ball, the sound switch when off and the Play button
// (the level is then built at launch) are not reached by it.
enum Asked { ASKED, NOT_ASKED };
// Where the run starts: in the level, or at the splash, visiting the help
// screen from the menu before Play (the season then follows the menu's draws).
enum From { LEVEL, MENU };

struct FrameCase {
    const char* frame;
    Season season;
    Asked asked;
    From from = LEVEL;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.frame; }

// Every frame in assets/atlases.txt, by atlas.
const FrameCase FRAMES[] = {
    // Chicken
    {"SpriteChicken1.png", SUMMER, ASKED},
    {"SpriteChicken2.png", SUMMER, ASKED},
    {"SpriteChicken3.png", SUMMER, ASKED},
    {"SpriteChicken4.png", SUMMER, ASKED},
    {"SpriteChicken5.png", SUMMER, ASKED},
    {"SpriteChicken6.png", SUMMER, ASKED},
    {"SpriteChicken7.png", SUMMER, ASKED},
    {"SpriteChicken8.png", SUMMER, ASKED},
    {"SpriteChicken9.png", SUMMER, ASKED},
    {"SpriteChicken10.png", SUMMER, ASKED},
    {"SpriteChicken11.png", SUMMER, ASKED},
    {"SpriteChicken12.png", SUMMER, ASKED},
    {"SpriteChicken13.png", SUMMER, ASKED},
    {"chickenDie1.png", SUMMER, ASKED},
    {"chickenDie2.png", SUMMER, ASKED},
    {"chickenDie3.png", SUMMER, ASKED},
    {"chickenDie4.png", SUMMER, ASKED},
    {"chickenDie5.png", SUMMER, ASKED},
    {"chickenDie6.png", SUMMER, ASKED},
    {"bigChicken1.png", SUMMER, ASKED},
    {"bigChicken2.png", SUMMER, ASKED},
    {"bigChickenDie1.png", SUMMER, ASKED},
    {"bigChickenDie2.png", SUMMER, ASKED},
    {"bigChickenDie3.png", SUMMER, ASKED},
    {"conech.png", SPRING, ASKED},
    {"khobau.png", SUMMER, ASKED},
    {"khobau1.png", SUMMER, ASKED},
    {"khobau2.png", SUMMER, ASKED},
    {"khobau3.png", SUMMER, ASKED},
    {"khobaudie.png", SUMMER, ASKED},
    {"fireBall.png", SUMMER, NOT_ASKED},
    {"tam.png", SUMMER, ASKED},
    // Lua
    {"lua_bg.png", AUTUMN, ASKED},
    {"lua1_1.png", AUTUMN, ASKED},
    {"lua1_2.png", AUTUMN, ASKED},
    {"lua2_1.png", AUTUMN, ASKED},
    {"lua2_2.png", AUTUMN, ASKED},
    {"lua3_1.png", AUTUMN, ASKED},
    {"lua3_2.png", AUTUMN, ASKED},
    {"canh1.png", AUTUMN, ASKED},
    {"canh2.png", AUTUMN, ASKED},
    {"canh3.png", AUTUMN, ASKED},
    {"bunhin.png", AUTUMN, ASKED},
    {"bunhin2.png", AUTUMN, NOT_ASKED},
    // Sm1
    {"sm_bg.png", SUMMER, ASKED},
    {"sm1_1.png", SUMMER, ASKED},
    {"sm1_2.png", SUMMER, ASKED},
    {"sm2_1.png", SUMMER, ASKED},
    {"sm2_2.png", SUMMER, ASKED},
    {"sm3_1.png", SUMMER, ASKED},
    {"sm3_2.png", SUMMER, ASKED},
    {"Thuyenlac1.png", SUMMER, ASKED},
    {"Thuyenlac2.png", SUMMER, ASKED},
    {"Thuyenlac3.png", SUMMER, ASKED},
    {"Thuyenlac4.png", SUMMER, ASKED},
    {"damthuyen1.png", SUMMER, ASKED},
    {"damthuyen2.png", SUMMER, ASKED},
    {"damthuyen3.png", SUMMER, ASKED},
    {"damthuyen4.png", SUMMER, ASKED},
    {"damthuyen5.png", SUMMER, ASKED},
    {"damthuyen6.png", SUMMER, ASKED},
    {"damthuyen7.png", SUMMER, ASKED},
    // sp
    {"sp_bg_1.png", SPRING, ASKED},
    {"sp_bg_2.png", SPRING, ASKED},
    {"sp1.png", SPRING, ASKED},
    {"sp2_1.png", SPRING, ASKED},
    {"sp2_2.png", SPRING, ASKED},
    {"sp3_1.png", SPRING, ASKED},
    {"sp3_2.png", SPRING, ASKED},
    {"sp_may1.png", SPRING, ASKED},
    {"sp_may2.png", SPRING, ASKED},
    {"sp_may3.png", SPRING, ASKED},
    {"sp_may4.png", SPRING, ASKED},
    // sp_sm
    {"menu_bg.png", SUMMER, ASKED, MENU},
    {"menu_logo.png", SUMMER, ASKED, MENU},
    {"menu_Btn_Play.png", SUMMER, NOT_ASKED},
    {"menu_Btn_Help.png", SUMMER, ASKED, MENU},
    {"menu_Btn_DiemCao.png", SUMMER, ASKED, MENU},
    {"menu_Btn_MoreGame.png", SUMMER, ASKED, MENU},
    {"menu_Btn_Loa1.png", SUMMER, ASKED, MENU},
    {"menu_Btn_Loa2.png", SUMMER, NOT_ASKED, MENU},
    {"Help.png", SUMMER, ASKED, MENU},
    {"Table.png", SUMMER, ASKED},
    {"Victory.png", SUMMER, NOT_ASKED},
    {"GameOver.png", SUMMER, ASKED},
    {"btn_Pause.png", SUMMER, ASKED},
    {"btn_Resume.png", SUMMER, ASKED},
    {"btn_Menu.png", SUMMER, ASKED},
    {"btn_RePlay.png", SUMMER, ASKED},
    {"btn_Next.png", SUMMER, NOT_ASKED},
    {"btn_Play2.png", SUMMER, ASKED},
    // the desktop's Quit? answers: not opened by the run (its own flat buttons stand in)
    {"btn_Blank_green.png", SUMMER, NOT_ASKED, MENU},
    {"btn_Blank_orange.png", SUMMER, NOT_ASKED, MENU},
    {"btn_reload.png", SUMMER, ASKED},
    {"btn_reload2.png", SUMMER, ASKED},
    {"Dan1.png", SUMMER, ASKED},
    {"Dan2.png", SUMMER, ASKED},
    {"Dan3.png", SUMMER, ASKED},
    {"Dan4.png", SUMMER, ASKED},
    {"Dan5.png", SUMMER, ASKED},
    {"Dan6.png", SUMMER, ASKED},
    {"Dan7.png", SUMMER, ASKED},
    {"Dan8.png", SUMMER, ASKED},
    {"Dan9.png", SUMMER, ASKED},
    {"Dan10.png", SUMMER, ASKED},
    {"Dan11.png", SUMMER, ASKED},
    {"Dan12.png", SUMMER, ASKED},
    {"Dan13.png", SUMMER, ASKED},
    {"Dan14.png", SUMMER, ASKED},
    {"Dan15.png", SUMMER, ASKED},
    {"Dan16.png", SUMMER, ASKED},
};

fs::path builtResources() { return fs::path(GameRun::binary()).parent_path() / "Resources"; }

// The frame names an atlas description lists.
std::set<std::string> framesIn(const fs::path& plist) {
    static const std::regex key("<key>([^<]+\\.png)</key>");
    const std::string text = e2e::readText(plist);
    std::set<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) names.insert((*it)[1]);
    return names;
}

// The description without the frame's entry (its key and the dictionary after it).
std::string withoutFrame(const std::string& plist, const std::string& frame) {
    const std::size_t key = plist.find("<key>" + frame + "</key>");
    if (key == std::string::npos) return plist;
    const std::size_t from = plist.rfind('\n', key);
    const std::size_t close = plist.find("</dict>", key);
    if (from == std::string::npos || close == std::string::npos) return plist;
    return plist.substr(0, from) + plist.substr(close + 7);
}

// A Resources folder that links to the built files, but for the one atlas
// description holding the frame, copied without it.
fs::path resourcesWithout(const fs::path& into, const std::string& frame) {
    fs::create_directories(into);
    for (const fs::directory_entry& entry : fs::directory_iterator(builtResources())) {
        const fs::path name = entry.path().filename();
        if (name.extension() == ".plist" && framesIn(entry.path()).count(frame))
            e2e::writeText(into / name, withoutFrame(e2e::readText(entry.path()), frame));
        else
            fs::create_symlink(fs::absolute(entry.path()), into / name);
    }
    return into;
}

// A 240 x 160 window, the cheapest to draw; the script speaks in design
// units of the 960 x 640 level from the top left.
constexpr double PX = 0.25;

std::string tapLine(double time, double x, double y) {
    char line[96];
    std::snprintf(line, sizeof line, "%.2f tap %.2f %.2f\n", time, x * PX, y * PX);
    return line;
}

// The banner, then a minute of shots spread over the landscape, with a
// reload now and then; the 90 seconds then run out. No shot is fired after
// the first minute, so even a few seconds bought by big chickens have run
// out by the dump.
std::string playOneLevel(double start) {
    std::string s = tapLine(start + 1.0, 480, 320);
    // Clear of the pause button, the shells and the reload button.
    const double xs[] = {200, 480, 760, 340, 620, 260, 700};
    const double ys[] = {150, 250, 350, 200, 300, 420};
    int shot = 0;
    for (double t = start + 4.0; t < start + 60.0; t += 0.35, ++shot) {
        if (shot % 9 == 8) s += tapLine(t, 90, 520); // the reload button
        else
            s += tapLine(t, xs[shot % 7], ys[shot % 6]);
    }
    char end[64];
    std::snprintf(end, sizeof end, "%.1f dump end.json\n%.1f quit\n", start + 110.0, start + 110.1);
    return s + end;
}

// From the menu: Help, a tap in a corner (back from the help screen, nothing
// on the menu), then Play; the level starts its script at 4.5 s.
std::string visitTheMenuThenPlay() {
    return tapLine(2.0, 375, 500) + tapLine(3.0, 40, 40) + tapLine(4.0, 480, 380) + playOneLevel(4.5);
}

int linesNaming(const std::string& text, const std::string& name) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(name) != std::string::npos;
    return n;
}

class MissingFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(MissingFrame, IsLoggedOnceAndTheLevelIsPlayedToItsEnd) {
    const FrameCase& c = GetParam();
    if (!fs::is_directory(builtResources())) GTEST_SKIP() << "no built resources at " << builtResources();
    GameRun run;
    const fs::path resources = resourcesWithout(run.workDir() / "Resources", c.frame);
    run.seed(seedFor(c.season));
    std::vector<std::string> options = {"--size", "240x160", "--resources", resources.string()};
    if (c.from == LEVEL) {
        options.insert(options.end(), {"--start-level", "0"});
        run.script(playOneLevel(0.0));
    } else {
        run.script(visitTheMenuThenPlay());
    }
    auto result = run.start(options);

    EXPECT_EQ(result.err.find("ERROR: AddressSanitizer"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json& end = run.dump("end.json");
    if (c.from == LEVEL) {
        ASSERT_EQ(end["game"]["season"].asInt(), int(c.season)) << "the seed no longer gives this season";
    }
    EXPECT_EQ(e2e::screenClass(end), "GameScene");
    EXPECT_GT(end["game"]["numOfShots"].asInt(), 0) << "the level was played";
    EXPECT_EQ(end["game"]["timeLeft"].asInt(), 0) << "the level ran to its end";
    EXPECT_FALSE(end["game"]["isPlaying"].asBool());
    if (c.asked == ASKED) EXPECT_EQ(linesNaming(result.err, c.frame), 1) << result.err;
    else
        EXPECT_LE(linesNaming(result.err, c.frame), 1) << result.err;
}

INSTANTIATE_TEST_SUITE_P(EachInTurn, MissingFrame, ::testing::ValuesIn(FRAMES), [](const auto& info) {
    std::string name = info.param.frame;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The table above stays the list of every frame the atlases hold.
TEST(MissingFrameTable, NamesEveryFrameOfTheBuiltAtlasesOnce) {
    if (!fs::is_directory(builtResources())) GTEST_SKIP() << "no built resources at " << builtResources();
    std::set<std::string> inAtlases;
    for (const fs::directory_entry& entry : fs::directory_iterator(builtResources()))
        if (entry.path().extension() == ".plist")
            for (const std::string& name : framesIn(entry.path())) inAtlases.insert(name);
    std::set<std::string> inTable;
    for (const FrameCase& c : FRAMES) EXPECT_TRUE(inTable.insert(c.frame).second) << c.frame << " twice";
    EXPECT_EQ(inTable, inAtlases);
}

} // namespace
