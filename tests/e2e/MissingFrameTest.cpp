// A damaged Resources folder that lacks one picture: for every frame the game
// asks for, a copy of the resources whose atlas no longer lists it. The game
// starts, a level is played through to its report, the run ends with status
// 0, and the missing name is logged once however often it is asked for.
#include "GameRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::Json;

// The season the level must show for the frame to be on screen (a level's
// season follows the seed).
enum Season { SPRING, SUMMER, AUTUMN };
unsigned seedFor(Season season) { return season == SPRING ? 4 : season == SUMMER ? 1 : 6; }
// Whether the scripted level asks for the frame: the menus, the help screen,
// a won report, a hit scarecrow and the fire ball are not reached by it.
enum Asked { IN_PLAY, ELSEWHERE };

struct FrameCase {
    const char* frame;
    Season season;
    Asked asked;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.frame; }

// Every frame in assets/atlases.txt, by atlas.
const FrameCase kFrames[] = {
    // Chicken
    {"SpriteChicken1.png", SUMMER, IN_PLAY},
    {"SpriteChicken2.png", SUMMER, IN_PLAY},
    {"SpriteChicken3.png", SUMMER, IN_PLAY},
    {"SpriteChicken4.png", SUMMER, IN_PLAY},
    {"SpriteChicken5.png", SUMMER, IN_PLAY},
    {"SpriteChicken6.png", SUMMER, IN_PLAY},
    {"SpriteChicken7.png", SUMMER, IN_PLAY},
    {"SpriteChicken8.png", SUMMER, IN_PLAY},
    {"SpriteChicken9.png", SUMMER, IN_PLAY},
    {"SpriteChicken10.png", SUMMER, IN_PLAY},
    {"SpriteChicken11.png", SUMMER, IN_PLAY},
    {"SpriteChicken12.png", SUMMER, IN_PLAY},
    {"SpriteChicken13.png", SUMMER, IN_PLAY},
    {"chickenDie1.png", SUMMER, IN_PLAY},
    {"chickenDie2.png", SUMMER, IN_PLAY},
    {"chickenDie3.png", SUMMER, IN_PLAY},
    {"chickenDie4.png", SUMMER, IN_PLAY},
    {"chickenDie5.png", SUMMER, IN_PLAY},
    {"chickenDie6.png", SUMMER, IN_PLAY},
    {"bigChicken1.png", SUMMER, IN_PLAY},
    {"bigChicken2.png", SUMMER, IN_PLAY},
    {"bigChickenDie1.png", SUMMER, IN_PLAY},
    {"bigChickenDie2.png", SUMMER, IN_PLAY},
    {"bigChickenDie3.png", SUMMER, IN_PLAY},
    {"conech.png", SPRING, IN_PLAY},
    {"khobau.png", SUMMER, IN_PLAY},
    {"khobau1.png", SUMMER, IN_PLAY},
    {"khobau2.png", SUMMER, IN_PLAY},
    {"khobau3.png", SUMMER, IN_PLAY},
    {"khobaudie.png", SUMMER, IN_PLAY},
    {"fireBall.png", SUMMER, ELSEWHERE},
    {"tam.png", SUMMER, IN_PLAY},
    // Lua
    {"lua_bg.png", AUTUMN, IN_PLAY},
    {"lua1_1.png", AUTUMN, IN_PLAY},
    {"lua1_2.png", AUTUMN, IN_PLAY},
    {"lua2_1.png", AUTUMN, IN_PLAY},
    {"lua2_2.png", AUTUMN, IN_PLAY},
    {"lua3_1.png", AUTUMN, IN_PLAY},
    {"lua3_2.png", AUTUMN, IN_PLAY},
    {"canh1.png", AUTUMN, IN_PLAY},
    {"canh2.png", AUTUMN, IN_PLAY},
    {"canh3.png", AUTUMN, IN_PLAY},
    {"bunhin.png", AUTUMN, IN_PLAY},
    {"bunhin2.png", AUTUMN, ELSEWHERE},
    // Sm1
    {"sm_bg.png", SUMMER, IN_PLAY},
    {"sm1_1.png", SUMMER, IN_PLAY},
    {"sm1_2.png", SUMMER, IN_PLAY},
    {"sm2_1.png", SUMMER, IN_PLAY},
    {"sm2_2.png", SUMMER, IN_PLAY},
    {"sm3_1.png", SUMMER, IN_PLAY},
    {"sm3_2.png", SUMMER, IN_PLAY},
    {"Thuyenlac1.png", SUMMER, IN_PLAY},
    {"Thuyenlac2.png", SUMMER, IN_PLAY},
    {"Thuyenlac3.png", SUMMER, IN_PLAY},
    {"Thuyenlac4.png", SUMMER, IN_PLAY},
    {"damthuyen1.png", SUMMER, IN_PLAY},
    {"damthuyen2.png", SUMMER, IN_PLAY},
    {"damthuyen3.png", SUMMER, IN_PLAY},
    {"damthuyen4.png", SUMMER, IN_PLAY},
    {"damthuyen5.png", SUMMER, IN_PLAY},
    {"damthuyen6.png", SUMMER, IN_PLAY},
    {"damthuyen7.png", SUMMER, IN_PLAY},
    // sp
    {"sp_bg_1.png", SPRING, IN_PLAY},
    {"sp_bg_2.png", SPRING, IN_PLAY},
    {"sp1.png", SPRING, IN_PLAY},
    {"sp2_1.png", SPRING, IN_PLAY},
    {"sp2_2.png", SPRING, IN_PLAY},
    {"sp3_1.png", SPRING, IN_PLAY},
    {"sp3_2.png", SPRING, IN_PLAY},
    {"sp_may1.png", SPRING, IN_PLAY},
    {"sp_may2.png", SPRING, IN_PLAY},
    {"sp_may3.png", SPRING, IN_PLAY},
    {"sp_may4.png", SPRING, IN_PLAY},
    // sp_sm
    {"menu_bg.png", SUMMER, ELSEWHERE},
    {"menu_logo.png", SUMMER, ELSEWHERE},
    {"menu_Btn_Play.png", SUMMER, ELSEWHERE},
    {"menu_Btn_Help.png", SUMMER, ELSEWHERE},
    {"menu_Btn_DiemCao.png", SUMMER, ELSEWHERE},
    {"menu_Btn_MoreGame.png", SUMMER, ELSEWHERE},
    {"menu_Btn_Loa1.png", SUMMER, ELSEWHERE},
    {"menu_Btn_Loa2.png", SUMMER, ELSEWHERE},
    {"Help.png", SUMMER, ELSEWHERE},
    {"Table.png", SUMMER, IN_PLAY},
    {"Victory.png", SUMMER, ELSEWHERE},
    {"GameOver.png", SUMMER, IN_PLAY},
    {"btn_Pause.png", SUMMER, IN_PLAY},
    {"btn_Resume.png", SUMMER, IN_PLAY},
    {"btn_Menu.png", SUMMER, IN_PLAY},
    {"btn_RePlay.png", SUMMER, IN_PLAY},
    {"btn_Next.png", SUMMER, ELSEWHERE},
    {"btn_Play2.png", SUMMER, IN_PLAY},
    {"btn_reload.png", SUMMER, IN_PLAY},
    {"btn_reload2.png", SUMMER, IN_PLAY},
    {"Dan1.png", SUMMER, IN_PLAY},
    {"Dan2.png", SUMMER, IN_PLAY},
    {"Dan3.png", SUMMER, IN_PLAY},
    {"Dan4.png", SUMMER, IN_PLAY},
    {"Dan5.png", SUMMER, IN_PLAY},
    {"Dan6.png", SUMMER, IN_PLAY},
    {"Dan7.png", SUMMER, IN_PLAY},
    {"Dan8.png", SUMMER, IN_PLAY},
    {"Dan9.png", SUMMER, IN_PLAY},
    {"Dan10.png", SUMMER, IN_PLAY},
    {"Dan11.png", SUMMER, IN_PLAY},
    {"Dan12.png", SUMMER, IN_PLAY},
    {"Dan13.png", SUMMER, IN_PLAY},
    {"Dan14.png", SUMMER, IN_PLAY},
    {"Dan15.png", SUMMER, IN_PLAY},
    {"Dan16.png", SUMMER, IN_PLAY},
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
constexpr double kPx = 0.25;

std::string tapLine(double time, double x, double y) {
    char line[96];
    std::snprintf(line, sizeof line, "%.2f tap %.2f %.2f\n", time, x * kPx, y * kPx);
    return line;
}

// The banner, then a minute of shots spread over the landscape, with a
// reload now and then; the 90 seconds then run out. No shot is fired after
// the first minute, so even a few seconds bought by big chickens have run
// out by the dump.
std::string playOneLevel() {
    std::string s = tapLine(1.0, 480, 320);
    // Clear of the pause button, the shells and the reload button.
    const double xs[] = {200, 480, 760, 340, 620, 260, 700};
    const double ys[] = {150, 250, 350, 200, 300, 420};
    int shot = 0;
    for (double t = 4.0; t < 60.0; t += 0.35, ++shot) {
        if (shot % 9 == 8)
            s += tapLine(t, 90, 520); // the reload button
        else
            s += tapLine(t, xs[shot % 7], ys[shot % 6]);
    }
    return s + "110 dump end.json\n110.1 quit\n";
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
    run.script(playOneLevel());
    auto result = run.start({"--start-level", "0", "--size", "240x160", "--resources", resources.string()});

    EXPECT_EQ(result.err.find("ERROR: AddressSanitizer"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json& end = run.dump("end.json");
    ASSERT_EQ(end["game"]["season"].asInt(), int(c.season)) << "the seed no longer gives this season";
    EXPECT_EQ(e2e::screenClass(end), "GameScene");
    EXPECT_GT(end["game"]["numOfShots"].asInt(), 0) << "the level was played";
    EXPECT_EQ(end["game"]["timeLeft"].asInt(), 0) << "the level ran to its end";
    EXPECT_FALSE(end["game"]["isPlaying"].asBool());
    if (c.asked == IN_PLAY)
        EXPECT_EQ(linesNaming(result.err, c.frame), 1) << result.err;
    else
        EXPECT_LE(linesNaming(result.err, c.frame), 1) << result.err;
}

INSTANTIATE_TEST_SUITE_P(EachInTurn, MissingFrame, ::testing::ValuesIn(kFrames), [](const auto& info) {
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
    for (const FrameCase& c : kFrames) EXPECT_TRUE(inTable.insert(c.frame).second) << c.frame << " twice";
    EXPECT_EQ(inTable, inAtlases);
}

} // namespace
