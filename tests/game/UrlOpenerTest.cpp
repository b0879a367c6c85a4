// The desktop's URL handler is handed the address as one argument, never
// through a shell; a window run is the only one that starts it.
#include "GameTestSupport.h"
#include "UrlOpener.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Puts a small script named xdg-open at the front of PATH, so the test can read back exactly what
// a handler would receive. The constructor changes the environment of the whole process, and the
// destructor puts the saved PATH back.
class UrlOpenerTest : public ::testing::Test {
protected:
    UrlOpenerTest() {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        const fs::path bin = dir_.path() / "bin";
        fs::create_directories(bin);
        const fs::path handler = bin / "xdg-open";
        // Writes its argument count and arguments, then moves the file into place in one step.
        gametest::writeText(handler, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + opened().string() +
                                         ".part\"\nmv \"" + opened().string() + ".part\" \"" + opened().string() +
                                         "\"\n");
        // The script needs execute permission, or it could not be started as a program.
        fs::permissions(handler, fs::perms::owner_all);
        // The script's directory comes first so it wins over an installed handler; the system
        // directories stay because the script itself calls mv.
        setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    }
    ~UrlOpenerTest() override { setenv("PATH", savedPath_.c_str(), 1); }

    fs::path opened() const { return dir_.path() / "opened.txt"; }
    // The handler runs in a process of its own, so this polls for up to 250 × 20 ms = 5 s and
    // returns an empty string if no file appears.
    std::string waitForOpened() const {
        for (int i = 0; i < 250 && !fs::exists(opened()); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return fs::exists(opened()) ? gametest::readText(opened()) : "";
    }

    gametest::TempDir dir_;
    std::string savedPath_;
};

// The address holds spaces, quotes, a semicolon and command substitutions, which a shell would
// split or expand. The leading 1 in the result is the script's argument count.
TEST_F(UrlOpenerTest, TheHandlerGetsTheAddressAsOneArgumentWhateverItHolds) {
    const std::string url = "market://search?q=pub:Pildrax; touch \"$HOME/x\" `id` $(id)";
    ASSERT_TRUE(UrlOpener::open(url));
    EXPECT_EQ(waitForOpened(), "1\n" + url + "\n");
}

TEST_F(UrlOpenerTest, WithoutAHandlerOnThePathNothingOpensAndOneLineSaysSo) {
    const fs::path empty = dir_.path() / "empty-bin";
    fs::create_directories(empty);
    // PATH now names just an empty directory, so the lookup cannot find any handler.
    setenv("PATH", empty.c_str(), 1);
    // The log may already hold lines, so the test checks for growth by exactly one.
    const std::size_t before = engine::Log::lines().size();
    EXPECT_FALSE(UrlOpener::open("https://example.org/more"));
    const std::vector<std::string>& lines = engine::Log::lines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("no URL handler"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("https://example.org/more not opened"), std::string::npos) << lines.back();
}

TEST_F(UrlOpenerTest, LoggingOnlyStartsNoProgram) {
    EXPECT_FALSE(UrlOpener::logOnly("market://search?q=pub:Pildrax"));
    // A handler started by mistake would need a moment to write its file, so checking at once
    // would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(opened()));
}

} // namespace
