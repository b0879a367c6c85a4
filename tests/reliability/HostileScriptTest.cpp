// Scripts and arguments that are legal on paper but absurd: the run either
// refuses them up front (status 2, one line naming the file and line) or runs
// them to the end; it never aborts, runs out of memory or trips a sanitizer.
#include "GameRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using e2e::GameRun;

struct HostileCase {
    const char* name;
    std::string script;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileScript : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileScript, IsRefusedOrRunsNeverCrashes) {
    GameRun run;
    run.script(GetParam().script);
    auto result = run.start({"--quit-after", "2", "--mute"});
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 2) << "status " << result.exitCode << "\n" << result.err;
    EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("terminate called"), std::string::npos) << result.err;
    if (result.exitCode == 2) {
        EXPECT_NE(result.err.find("script.txt:"), std::string::npos) << result.err;
    }
}

std::string manyLines() {
    std::string s;
    for (int i = 0; i < 100000; ++i) s += "1.0 tap 480 320\n";
    return s;
}

const char BINARY_NOISE[] = "0.5 tap 1 1\n\x01\xff\x00\x7f junk\n";

INSTANTIATE_TEST_SUITE_P(
    Scripts, HostileScript,
    ::testing::Values(HostileCase{"DragLastingYears", "0.5 drag 10 10 900 600 1e9\n"},
                      HostileCase{"DragLongerThanADouble", "0.5 drag 10 10 900 600 1e300\n"},
                      HostileCase{"TapFarOutside", "0.5 tap 1e30 -1e30\n1.0 tap 480 320\n1.5 tap -5 99999\n"},
                      HostileCase{"TimeBeyondTheEnd", "1e300 tap 1 1\n"},
                      HostileCase{"AHundredThousandTapsAtOnce", manyLines()},
                      HostileCase{"BinaryNoise", std::string(BINARY_NOISE, sizeof BINARY_NOISE - 1)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
