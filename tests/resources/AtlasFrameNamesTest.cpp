// Every frame the game's code asks for is in exactly one of the atlases the
// build made, and the atlases hold exactly what assets/atlases.txt lists.
#include "engine/resources/FileUtils.h"
#include "engine/formats/Plist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Three views of the frame names are held against each other: the ".png" literals scanned from the
// sources under Classes, the frame tables of the built plists, and the list in assets/atlases.txt.
// The source scan turns names built from a number into patterns and expands them through FAMILIES,
// so each name reaches the lookup as plain text with the place it was found. Both scans collect
// everything first and the tests then report mismatches one by one, so one run shows as many as
// possible. The tests need the source tree and the built resources on disk.
const char* const GAME_ATLASES[] = {"Lua", "Chicken", "Sm1", "sp_sm", "sp"};

// Frame names the code builds from a number: the pattern (printf style, or
// "prefix" + number + ".png" written as prefix%d.png) and the numbers used.
struct Family {
    // It serves both as the lookup key and as the snprintf format, so it has to equal the scanned
    // name character for character and take exactly one int.
    const char* pattern;
    // Both ends are included: 1, 13 stands for thirteen names.
    int first, last;
};
// A family met in the code but absent here is reported as a problem, since its range cannot be
// read from the source line.
const Family FAMILIES[] = {
    {"SpriteChicken%d.png", 1, 13}, {"chickenDie%d.png", 1, 6},   {"bigChicken%d.png", 1, 2},
    {"bigChickenDie%d.png", 1, 3},  {"Dan%d.png", 1, 16},         {"Thuyenlac%d.png", 1, 4},
    {"damthuyen%d.png", 1, 7},      {"khobau%d.png", 1, 3},       {"canh%d.png", 1, 3},
    {"sp_may%d.png", 1, 4},         {"menu_Btn_Loa%d.png", 1, 2},
};

// Pictures the game reads as plain files, not atlas frames.
const std::set<std::string> PLAIN_PICTURES = {"Splash.png"};

struct Use {
    std::string name;
    // The path is relative to the source root, so failure messages read the same on every machine.
    std::string where; // file:line
};

// A file that cannot be opened gives an empty string, not an error; callers notice it through what
// they then fail to find.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every ".png" string literal in the game's sources, families expanded.
std::vector<Use> framesUsedByTheGame(std::vector<std::string>& problems) {
    // Group 1 is the text between the quotes. Escaped characters are stepped over as pairs, so an
    // escaped quote does not end the literal early.
    const std::regex literal(R"re("((?:[^"\\\n]|\\.)*\.png)")re");
    // Matches "canh" + std::to_string(i) + ".png" and captures canh. No quote may stand between
    // the two plus signs, so the prefix and the tail belong to the same join.
    const std::regex joined(R"re("([A-Za-z0-9_]+)"\s*\+[^"]*\+\s*"\.png")re");
    std::vector<Use> uses;
    const std::filesystem::path classes = std::filesystem::path(PLOVARIN_SOURCE_DIR) / "Classes";
    // The directory iterator would throw on a missing path, so a tree without Classes yields an
    // empty list instead.
    if (!std::filesystem::exists(classes)) return uses;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(classes)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::istringstream lines(readText(entry.path()));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            const std::string where =
                std::filesystem::relative(entry.path(), PLOVARIN_SOURCE_DIR).string() + ":" + std::to_string(number);
            std::vector<std::string> patterns;
            // Joined names are rewritten in printf style so that both ways of building a name go
            // through the same table lookup.
            for (std::sregex_iterator m(line.begin(), line.end(), joined), end; m != end; ++m)
                patterns.push_back((*m)[1].str() + "%d.png");
            for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
                const std::string text = (*m)[1].str();
                if (text == ".png") continue; // the tail of a joined name, handled above
                if (text.find('%') != std::string::npos) patterns.push_back(text);
                else
                    uses.push_back({text, where});
            }
            // A bare ".png" without a recognised join would otherwise drop out of the check
            // unnoticed, because the loop above skips it.
            if (line.find("\".png\"") != std::string::npos && !std::regex_search(line, joined))
                problems.push_back(where +
                                   ": a frame name is put together in a way this test cannot follow; "
                                   "write it as \"prefix\" + number + \".png\" on one line");
            for (const std::string& pattern : patterns) {
                const Family* family = nullptr;
                for (const Family& f : FAMILIES)
                    if (pattern == f.pattern) family = &f;
                if (!family) {
                    problems.push_back(where + ": frame family " + pattern +
                                       " is not in this test's table of families (add it with its range)");
                    continue;
                }
                // For Dan%d.png this adds Dan1.png to Dan16.png, all carrying the one source line
                // that asked for them.
                for (int i = family->first; i <= family->last; ++i) {
                    char name[128];
                    std::snprintf(name, sizeof name, family->pattern, i);
                    uses.push_back({name, where});
                }
            }
        }
    }
    return uses;
}

// Frame name -> the atlases holding it, read with the engine's plist reader.
std::map<std::string, std::vector<std::string>> framesInAtlases() {
    std::map<std::string, std::vector<std::string>> where;
    for (const char* atlas : GAME_ATLASES) {
        const std::string path = std::string(PLOVARIN_RESOURCES_DIR) + "/" + atlas + ".plist";
        const std::string text = readText(path);
        engine::PlistValue description;
        std::string error;
        // EXPECT and not ASSERT, because gtest's fatal checks can only be used in functions
        // returning void.
        EXPECT_TRUE(engine::parsePlist(text.data(), text.size(), description, error)) << path << ": " << error;
        const engine::PlistValue* frames = description.find("frames");
        if (!frames) {
            ADD_FAILURE() << path << " has no frames (has the resources target been built?)";
            continue;
        }
        // A name held by two atlases ends up with two entries, which is how the tests tell a
        // duplicate from a proper single home.
        for (const auto& [name, value] : frames->dict) where[name].push_back(atlas);
    }
    return where;
}

} // namespace

TEST(AtlasFrameNames, EveryFrameTheGameUsesIsInExactlyOneAtlas) {
    std::vector<std::string> problems;
    const std::vector<Use> uses = framesUsedByTheGame(problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    // A scanner that silently finds nothing would pass anything.
    if (std::filesystem::exists(std::filesystem::path(PLOVARIN_SOURCE_DIR) / "Classes" / "ChickenFly.cpp")) {
        // Number 13 is the last of its range, so finding it shows that the scan met the family and
        // expanded it to the end.
        EXPECT_TRUE(std::any_of(uses.begin(), uses.end(), [](const Use& u) { return u.name == "SpriteChicken13.png"; }))
            << "the flapping family was not found in the game's code";
    }
    const auto atlases = framesInAtlases();
    for (const Use& use : uses) {
        if (PLAIN_PICTURES.count(use.name)) continue;
        const auto found = atlases.find(use.name);
        if (found == atlases.end()) {
            ADD_FAILURE() << use.where << " uses frame " << use.name << ", which is in no atlas";
        } else if (found->second.size() != 1) {
            std::string list;
            for (const std::string& a : found->second) list += " " + a;
            ADD_FAILURE() << use.where << " uses frame " << use.name << ", which is in more than one atlas:" << list;
        }
    }
}

TEST(AtlasFrameNames, PlainPicturesAreFilesAndInNoAtlas) {
    const auto atlases = framesInAtlases();
    for (const std::string& name : PLAIN_PICTURES) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(PLOVARIN_RESOURCES_DIR) + "/" + name)) << name;
        EXPECT_EQ(atlases.count(name), 0u) << name << " should be a plain picture, not a frame";
    }
}

TEST(AtlasFrameNames, AtlasesHoldExactlyWhatTheListSays) {
    std::map<std::string, std::string> listed; // frame -> atlas
    std::istringstream lines(readText(std::filesystem::path(PLOVARIN_SOURCE_DIR) / "assets" / "atlases.txt"));
    std::string line, current;
    while (std::getline(lines, line)) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        // An "atlas" line sets the owner of the frame lines after it: "atlas sp" followed by
        // "a.png" records a.png under sp. Blank lines leave first empty and are skipped.
        if (first == "atlas") current = second;
        else if (!first.empty())
            listed[first] = current;
    }
    ASSERT_FALSE(listed.empty());
    const auto atlases = framesInAtlases();
    for (const auto& [frame, atlas] : listed) {
        const auto found = atlases.find(frame);
        ASSERT_NE(found, atlases.end()) << frame << " is listed for " << atlas << " but in no built atlas";
        // Comparing with a one-element vector checks two things at once: the right atlas, and no
        // other.
        EXPECT_EQ(found->second, std::vector<std::string>{atlas}) << frame;
    }
    // The opposite direction: a packed frame that the list does not name.
    for (const auto& [frame, inAtlases] : atlases) EXPECT_EQ(listed.count(frame), 1u) << frame << " is not listed";
}
