#pragma once
// The command line's options for run records, shared by the desktop and web
// start-up hooks:
//   --run-seed N        the first run's random draws start from N (tests, a server's ticket)
//   --record-runs DIR   each finished run's record is written into DIR
//   --verify-run FILE   replay a record headless and print what it gives (JSON)
//   --max-updates N     with --verify-run: refuse a record of more updates (default an hour)
#include "engine/platform/CommandLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunRecordSettings {
    std::optional<std::uint64_t> runSeed;
    std::string recordDir;
    std::string verifyPath;
    std::optional<std::uint64_t> maxUpdates;
};

// An hour of game time at 60 updates a second.
inline constexpr std::uint64_t DEFAULT_MAX_VERIFY_UPDATES = 216000;

std::vector<engine::AppOption> runRecordOptions(RunRecordSettings& settings);

// What --verify-run cannot be given with (it plays the record's input alone,
// in no window, and writes nothing): "" when the combination is fine, else the
// one line to print.
std::string verifyRunConflict(const RunRecordSettings& settings, const engine::RunOptions& options);

// Where finished runs are written: DIR/run-<seconds since 1970>-<process>-<n>.plvr,
// each through an atomic write. False with the reason when DIR is not a folder
// that can be written (checked at start-up, before anything is played).
bool recordRunsInto(const std::string& dir, std::string& error);
