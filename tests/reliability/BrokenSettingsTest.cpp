// Settings files a player has been at with a text editor, or that a full disk
// or a crash cut short: the real binary loads each one as the records' check
// allows (a record that fails it reads 0, the rest is kept) or keeps the file
// aside byte for byte and starts empty; it never crashes.
#include "GameRun.h"
#include "SettingsFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <random>

namespace {

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::Json;
using reliability::SettingsEntries;

// Each test puts something under the name settings.xml in a run's data folder, launches the real
// game and judges it by exit status, the JSON dump and what is left in the folder. EditedRecords
// changes entries before they become XML, so the file stays well formed and just its records are
// in doubt; the BrokenFile rows supply raw bytes, so the whole file is. The single tests after
// them cover a folder in the file's place, several broken files in a row, and saving afterwards.
const char* SCORE = "PlovarinScore";
const char* COUNT = "PlovarinCount";

// A level is built, shown for a moment and left for the menu: the records are
// read at the start and written back when the level's layer leaves.
const char* LOOK_AND_LEAVE =
    "0.5 dump loaded.json\n"
    "0.6 key back\n" // the level has not started: Back does nothing
    "0.7 quit\n";

// The last argument of putRecord is the nonce: 250 for the score, which the NonceEdited row turns
// into 251. isSound is stored as 0, and EditedRecords looks for that 0 to see that the other
// entries survived an edit.
SettingsEntries goodFile() {
    SettingsEntries e;
    reliability::putRecord(e, SCORE, 1200, 250);
    reliability::putRecord(e, COUNT, 37, 99999);
    e["isSound"] = {true, "0"};
    e["isMusic"] = {true, "1"};
    return e;
}

// edit changes the entries of goodFile() before they are written out. maxScore and maxChicken are
// what the game must then report: 1200 and 37 for records left alone, 0 for one that was refused.
struct EditCase {
    const char* name;
    std::function<void(SettingsEntries&)> edit;
    int maxScore;
    int maxChicken;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the struct
// as raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EditedRecords : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditedRecords, ReadAsTheCheckAllowsAndKeepTheRestOfTheFile) {
    const EditCase& c = GetParam();
    GameRun run;
    SettingsEntries entries = goodFile();
    // The edit works on the map and not on the XML text, so even a tampered file parses, which the
    // last check of this test depends on.
    c.edit(entries);
    fs::create_directories(run.dataDir());
    e2e::writeText(run.dataDir() / "settings.xml", reliability::settingsXml(entries));
    run.script(LOOK_AND_LEAVE);
    auto result = run.start({"--start-level", "0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json& dump = run.dump("loaded.json");
    EXPECT_EQ(dump["records"]["maxScore"].asInt(), c.maxScore);
    EXPECT_EQ(dump["records"]["maxChicken"].asInt(), c.maxChicken);
    EXPECT_EQ(dump["settings"]["isSound"].asInt(), 0) << "an edited record costs nothing else";
    EXPECT_FALSE(fs::exists(run.dataDir() / "settings.xml.corrupt-1")) << "a well-formed file is not set aside";
}

// Gives a text of the same length that is sure to differ: 9 wraps round to 0 and anything else
// moves up by one, so a final 3 becomes 4 and a final a becomes b. The text must not be empty,
// since back() needs a last character.
std::string flipLastDigit(std::string text) {
    char& c = text.back();
    c = c == '9' ? '0' : static_cast<char>(c + 1);
    return text;
}

// Changing a value, nonce or check by hand leaves the other parts as they were, so they no longer
// agree and that record reads 0 while the other keeps its number. LargestRecord and NegativeRecord
// go through putRecord, which writes matching parts, so INT_MAX and -50 must load as they are: the
// check asks whether the parts agree, not whether the score is likely.
INSTANTIATE_TEST_SUITE_P(
    HandEdited, EditedRecords,
    ::testing::Values(
        EditCase{"Untouched", [](SettingsEntries&) {}, 1200, 37},
        EditCase{"ValueRaised", [](SettingsEntries& e) { e[SCORE].value = "999999"; }, 0, 37},
        EditCase{"ValueLowered", [](SettingsEntries& e) { e[COUNT].value = "3"; }, 1200, 0},
        EditCase{"NonceEdited", [](SettingsEntries& e) { e[reliability::nonceKey(SCORE)].value = "251"; }, 0, 37},
        EditCase{"NonceMissing", [](SettingsEntries& e) { e.erase(reliability::nonceKey(SCORE)); }, 0, 37},
        EditCase{"CheckEdited",
                 [](SettingsEntries& e) {
                     auto& check = e[reliability::checkKey(COUNT)].value;
                     check = flipLastDigit(check);
                 },
                 1200, 0},
        EditCase{"CheckInCapitals",
                 [](SettingsEntries& e) {
                     // Digits stay as they are, so the row depends on the check holding a letter;
                     // it then shows that the comparison is case-sensitive.
                     for (char& ch : e[reliability::checkKey(SCORE)].value) ch = static_cast<char>(std::toupper(ch));
                 },
                 0, 37},
        EditCase{"CheckMissing", [](SettingsEntries& e) { e.erase(reliability::checkKey(SCORE)); }, 0, 37},
        EditCase{"ValueMissing", [](SettingsEntries& e) { e.erase(SCORE); }, 0, 37},
        EditCase{"LargestRecord", [](SettingsEntries& e) { reliability::putRecord(e, SCORE, INT_MAX, 0); }, INT_MAX,
                 37},
        EditCase{"NegativeRecord", [](SettingsEntries& e) { reliability::putRecord(e, SCORE, -50, 100000); }, -50, 37},
        EditCase{"HugeUnrelatedText",
                 [](SettingsEntries& e) {
                     // 1 << 20 is 1048576 characters, big but under the 2.0 MB at which the game
                     // refuses to read its settings, so both records still load.
                     e["notes"] = {false, std::string(1 << 20, 'x')};
                 },
                 1200, 37}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    std::function<std::string()> bytes;
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFile, IsKeptAsideUntouchedAndTheGameStartsEmpty) {
    GameRun run;
    const std::string original = GetParam().bytes();
    fs::create_directories(run.dataDir());
    e2e::writeText(run.dataDir() / "settings.xml", original);
    run.script(LOOK_AND_LEAVE);
    auto result = run.start({"--start-level", "0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json& dump = run.dump("loaded.json");
    EXPECT_EQ(dump["records"]["maxScore"].asInt(), 0);
    EXPECT_EQ(dump["records"]["maxChicken"].asInt(), 0);
    const fs::path aside = run.dataDir() / "settings.xml.corrupt-1";
    ASSERT_TRUE(fs::exists(aside)) << "the broken file is kept for whoever wants to look at it";
    EXPECT_EQ(e2e::readText(aside), original);
    EXPECT_EQ(e2e::countLogLines(dump, "settings.xml"), 1) << "reported once, naming the file";
    EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
}

std::string validText() { return reliability::settingsXml(goodFile()); }

INSTANTIATE_TEST_SUITE_P(Damaged, BrokenFile,
                         ::testing::Values(BrokenCase{"TruncatedHalfway",
                                                      [] {
                                                          const std::string full = validText();
                                                          return full.substr(0, full.size() / 2);
                                                      }},
                                           BrokenCase{"TruncatedInsideANumber",
                                                      [] {
                                                          const std::string full = validText();
                                                          // find gives the position of the opening bracket and
                                                          // three characters are kept from there, so the text
                                                          // ends in >12. A reader that took this for a
                                                          // complete number would load a score of 12.
                                                          return full.substr(0, full.find(">1200<") + 3);
                                                      }},
                                           BrokenCase{"Empty", [] { return std::string(); }},
                                           BrokenCase{"RandomBytes",
                                                      [] {
                                                          // The standard fixes the sequence of mt19937, so
                                                          // this seed gives the same 4096 bytes in each run
                                                          // and a failure can be repeated.
                                                          std::mt19937 random(20240611);
                                                          std::string bytes(4096, '\0');
                                                          for (char& b : bytes) b = static_cast<char>(random() & 0xff);
                                                          return bytes;
                                                      }},
                                           BrokenCase{"ZerosFromACrashedFilesystem",
                                                      [] { return std::string(512, '\0'); }},
                                           BrokenCase{"ValueTooBigForAnInteger",
                                                      [] {
                                                          std::string text = validText();
                                                          // 99999999999 is past INT_MAX (2147483647). Unlike a
                                                          // failed check, which costs one record, a number
                                                          // that does not fit makes the whole file count as
                                                          // broken.
                                                          return text.replace(text.find(">1200<"), 6, ">99999999999<");
                                                      }},
                                           BrokenCase{"ValueNotANumber",
                                                      [] {
                                                          std::string text = validText();
                                                          // A lenient parser would stop at the e and read 12,
                                                          // or take the text as 12000; neither will do for an
                                                          // integer entry.
                                                          return text.replace(text.find(">1200<"), 6, ">12e3<");
                                                      }},
                                           BrokenCase{"UnknownVersion",
                                                      [] {
                                                          std::string text = validText();
                                                          // The pattern is 12 characters long with its closing
                                                          // bracket, so it cannot match the version in an XML
                                                          // declaration, which reads 1.0.
                                                          return text.replace(text.find("version=\"1\">"), 12,
                                                                              "version=\"7\">");
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BrokenFile, AFolderInPlaceOfTheFileIsMovedAsideToo) {
    GameRun run;
    // The inner folder makes settings.xml non-empty; finding it again below shows a move with the
    // contents, not a fresh folder.
    fs::create_directories(run.dataDir() / "settings.xml" / "inside");
    run.script(LOOK_AND_LEAVE);
    auto result = run.start({"--start-level", "0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(run.dump("loaded.json")["records"]["maxScore"].asInt(), 0);
    EXPECT_TRUE(fs::is_directory(run.dataDir() / "settings.xml.corrupt-1" / "inside"));
}

TEST(BrokenFile, EachBrokenFileGetsItsOwnPlaceAside) {
    GameRun run;
    fs::create_directories(run.dataDir());
    run.script(LOOK_AND_LEAVE);
    // The three launches share one data folder, so the second and third find earlier numbers
    // taken. The copies are compared after the last launch, so one written over another would
    // show.
    for (int i = 1; i <= 3; ++i) {
        e2e::writeText(run.dataDir() / "settings.xml", "broken " + std::to_string(i));
        auto result = run.start({"--start-level", "0"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(e2e::readText(run.dataDir() / ("settings.xml.corrupt-" + std::to_string(i))),
                  "broken " + std::to_string(i));
}

// After a broken file the game goes on saving: the first record written lands
// in a fresh, readable file.
TEST(BrokenFile, TheNextSaveWritesAReadableFile) {
    // Two launches: the first pauses the level and dumps the scene to learn where the Menu button
    // is, the second repeats the same steps and taps it.
    GameRun run;
    fs::create_directories(run.dataDir());
    e2e::writeText(run.dataDir() / "settings.xml", "<settings version=\"1\"><entry key=");
    // Open the level, let the banner pass, pause and leave for the menu: the
    // menu button saves the records.
    run.script(
        "0.5 tap 480 320\n"
        "3.0 key back\n"
        "4.0 dump paused.json\n"
        "4.1 quit\n");
    auto result = run.start({"--start-level", "0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json& paused = run.dump("paused.json");
    auto menus = e2e::findNodes(paused["scene"], "Button");
    const Json* menu = nullptr;
    // A button of the same picture may lie outside the window, so a match also needs a y from 0 up
    // to, but not including, 640. If several fit, the last one is used.
    for (const Json* b : menus)
        if ((*b)["frame"].asString() == "btn_Menu.png" && (*b)["screen"][1].asNumber() >= 0 &&
            (*b)["screen"][1].asNumber() < 640)
            menu = b;
    ASSERT_NE(menu, nullptr) << "the pause panel shows its Menu button";
    // The four numbers of screen are used as position and size, so half the size leads to the
    // middle: x 100 and width 80 give 140.
    const double x = (*menu)["screen"][0].asNumber() + (*menu)["screen"][2].asNumber() / 2;
    const double y = (*menu)["screen"][1].asNumber() + (*menu)["screen"][3].asNumber() / 2;
    char script[512];
    // The steps up to 3.0 match the first script and the tap comes at 4.0, when the first launch
    // took its dump, so the panel stands where it was measured.
    std::snprintf(script, sizeof script, "0.5 tap 480 320\n3.0 key back\n4.0 tap %.0f %.0f\n5.0 quit\n", x, y);
    // The first launch has moved the broken file aside, so it is put back for the second.
    e2e::writeText(run.dataDir() / "settings.xml", "<settings version=\"1\"><entry key=");
    run.script(script);
    result = run.start({"--start-level", "0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string saved = e2e::readText(run.dataDir() / "settings.xml");
    EXPECT_NE(saved.find("PlovarinCount"), std::string::npos) << saved;
    EXPECT_NE(saved.find("</settings>"), std::string::npos) << saved;
}

} // namespace
