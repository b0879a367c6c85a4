// A broken install or a bad mod: one resource file missing or damaged at
// launch. The game says what is wrong in one line naming the file; it cannot
// draw without an atlas (exit status 2), and it plays on without a sound.
#include "GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using e2e::GameRun;

fs::path builtResources() { return fs::path(GameRun::binary()).parent_path() / "Resources"; }

// EXIT_2: the launch fails with status 2. PLAYS_ON: one log line, then the
// game goes on. PLAYS_ON_WHEN_USED: the same, for a file read only when its
// effect first shows (rain, the fire ball), which a short run may not reach.
enum class Expect { EXIT_2, PLAYS_ON, PLAYS_ON_WHEN_USED };

struct ResourceCase {
    const char* name;
    const char* file; // relative to Resources/
    std::function<void(const fs::path&)> damage;
    Expect expect;
};

void removeFile(const fs::path& p) { fs::remove(p); }
void truncateToHalf(const fs::path& p) {
    const std::string bytes = e2e::readText(p);
    e2e::writeText(p, bytes.substr(0, bytes.size() / 2));
}
void fillWithNoise(const fs::path& p) {
    std::string bytes(4096, '\0');
    unsigned state = 12345;
    for (char& b : bytes) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    e2e::writeText(p, bytes);
}
void emptyFile(const fs::path& p) { e2e::writeText(p, ""); }

void PrintTo(const ResourceCase& c, std::ostream* out) { *out << c.name << " (" << c.file << ")"; }

class BrokenResource : public ::testing::TestWithParam<ResourceCase> {};

// The stderr lines that name the file.
int linesNaming(const std::string& text, const std::string& file) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(file) != std::string::npos) n++;
    return n;
}

TEST_P(BrokenResource, IsReportedOnceByNameAndNeverCrashes) {
    const ResourceCase& c = GetParam();
    if (!fs::is_directory(builtResources())) GTEST_SKIP() << "no built resources at " << builtResources();
    GameRun run;
    const fs::path resources = run.workDir() / "Resources";
    fs::copy(builtResources(), resources, fs::copy_options::recursive);
    ASSERT_TRUE(fs::exists(resources / c.file)) << c.file;
    c.damage(resources / c.file);

    // Through the splash and the menu into a level and some shots, so that
    // every picture, the font, both particle effects and most sounds are used.
    run.script(
        "2.0 tap 480 380\n" // Play on the menu (design y 260)
        "3.0 tap 480 320\n" // the first touch drops the banner
        "6.0 tap 300 300\n"
        "6.5 tap 600 200\n"
        "7.0 dump playing.json\n"
        "7.1 quit\n");
    auto result = run.start({"--resources", resources.string()});
    const std::string fileName = fs::path(c.file).filename().string();
    EXPECT_EQ(result.err.find("ERROR: AddressSanitizer"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
    if (c.expect == Expect::EXIT_2) {
        EXPECT_EQ(result.exitCode, 2) << "the game cannot draw without its atlases\n" << result.err;
        EXPECT_GE(linesNaming(result.err, fileName), 1) << result.err;
        EXPECT_FALSE(fs::exists(run.dataDir() / "settings.xml")) << "nothing is written on a failed launch";
    } else {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        if (c.expect == Expect::PLAYS_ON)
            EXPECT_EQ(linesNaming(result.err, fileName), 1) << "logged once and skipped\n" << result.err;
        else
            EXPECT_LE(linesNaming(result.err, fileName), 1) << "logged once and skipped\n" << result.err;
        const e2e::Json& dump = run.dump("playing.json");
        EXPECT_EQ(e2e::screenClass(dump), "GameScene") << "the game plays on";
    }
}

INSTANTIATE_TEST_SUITE_P(
    AtLaunch, BrokenResource,
    ::testing::Values(ResourceCase{"AtlasDescriptionMissing", "Chicken.plist", removeFile, Expect::EXIT_2},
                      ResourceCase{"AtlasTextureMissing", "Lua.pvr.ccz", removeFile, Expect::EXIT_2},
                      ResourceCase{"AtlasTextureTruncated", "sp.pvr.ccz", truncateToHalf, Expect::EXIT_2},
                      ResourceCase{"AtlasTextureNoise", "Sm1.pvr.ccz", fillWithNoise, Expect::EXIT_2},
                      ResourceCase{"AtlasDescriptionTruncated", "sp_sm.plist", truncateToHalf, Expect::EXIT_2},
                      ResourceCase{"FontMissing", "BrushScript.ttf", removeFile, Expect::PLAYS_ON},
                      ResourceCase{"FontNoise", "BrushScript.ttf", fillWithNoise, Expect::PLAYS_ON},
                      ResourceCase{"SplashMissing", "Splash.png", removeFile, Expect::PLAYS_ON},
                      ResourceCase{"RainParticlesTruncated", "particle_rain.plist", truncateToHalf,
                                   Expect::PLAYS_ON_WHEN_USED},
                      ResourceCase{"FireParticlesEmpty", "FireBall_.plist", emptyFile, Expect::PLAYS_ON_WHEN_USED},
                      ResourceCase{"ShotSoundMissing", "Sound/ShootMiss.mp3", removeFile, Expect::PLAYS_ON},
                      ResourceCase{"MusicNoise", "Sound/background_huhn.mp3", fillWithNoise, Expect::PLAYS_ON},
                      ResourceCase{"ShotSoundEmpty", "Sound/ShootMiss.mp3", emptyFile, Expect::PLAYS_ON}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
