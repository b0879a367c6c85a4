/*
 * Turns the run record options into settings and arranges for finished runs to be written. Each
 * option's handler checks its value, stores it and returns an error text, where empty means
 * accepted. Conflicts between options are looked for in verifyRunConflict(), which needs the
 * settings already filled in, as no single handler sees the others' values. recordRunsInto() tests
 * the folder first and then gives the input recorder a handler that writes one file a run.
 */
#include "RunRecordOptions.h"

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/formats/RunRecord.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/InputText.h"

#include <ctime>
#include <filesystem>
#include <unistd.h>

// The handlers hold s by reference, so it must outlive the returned list.
std::vector<engine::AppOption> runRecordOptions(RunRecordSettings& s) {
    return {
        {"--run-seed", "N", "the first run's random draws start from N (0 to 2^64-1)",
         [&s](const std::string& value) -> std::string {
             // Parsed into a local first, so a refused value leaves the settings as they were.
             std::uint64_t seed;
             if (!engine::parseWholeNumber(value, seed))
                 return "--run-seed: \"" + value + "\" is not a whole number from 0 to 2^64-1";
             s.runSeed = seed;
             return "";
         },
         true},
        {"--record-runs", "DIR", "write each finished run's record into DIR",
         [&s](const std::string& value) -> std::string {
             if (value.empty()) return "option --record-runs needs a non-empty value";
             s.recordDir = value;
             return "";
         }},
        {"--verify-run", "FILE", "replay a run record headless and print its results as JSON",
         [&s](const std::string& value) -> std::string {
             if (value.empty()) return "option --verify-run needs a non-empty value";
             s.verifyPath = value;
             return "";
         }},
        {"--max-updates", "N", "with --verify-run: refuse a record of more updates (default 216000)",
         [&s](const std::string& value) -> std::string {
             std::uint64_t n;
             // Unlike the seed, where 0 is a valid value, the limit starts at 1.
             if (!engine::parseWholeNumber(value, n) || n < 1 || n > engine::MAX_RUN_UPDATES)
                 return "--max-updates: \"" + value + "\" is not a whole number from 1 to " +
                        std::to_string(engine::MAX_RUN_UPDATES);
             s.maxUpdates = n;
             return "";
         }},
    };
}

std::string verifyRunConflict(const RunRecordSettings& s, const engine::RunOptions& o) {
    if (s.verifyPath.empty()) return s.maxUpdates ? "--max-updates is only for --verify-run" : "";
    // The first match wins and only that option is named: with both --script and --dump given, the
    // message speaks of --script.
    const char* other = !o.scriptPath.empty()  ? "--script"
                        : o.autoplay           ? "--autoplay"
                        : !o.dumpPath.empty()  ? "--dump"
                        : o.seed               ? "--seed"
                        : s.runSeed            ? "--run-seed"
                        : !s.recordDir.empty() ? "--record-runs"
                        : o.quitAfter          ? "--quit-after"
                        : o.fullscreen         ? "--fullscreen"
                        : o.drawEveryFrame     ? "--draw-every-frame"
                                               : nullptr;
    if (!other) return "";
    return std::string("--verify-run plays the record's own input and writes nothing: it cannot be given with ") +
           other;
}

bool recordRunsInto(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // What counts is whether a folder stands there now, which covers both one that existed before
    // and one just made; the error code of the making is not looked at.
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "--record-runs: " + dir + " is not a folder that can be made";
        return false;
    }
    // Making a file in a folder takes the right to write to it and the right to enter it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        error = "--record-runs: " + dir + " cannot be written";
        return false;
    }
    // Time and process id are fixed once for all runs of this start and the counter is added for
    // each, as in run-1700000000-4242-1.plvr, then -2.plvr.
    const std::string prefix = dir + "/run-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
                               std::to_string(static_cast<long long>(::getpid())) + "-";
    // Held by value, the prefix and count live on in the handler after this function returns;
    // mutable lets the count grow. No earlier handler is chained here, whereas
    // ScoreClient::start() calls the one it finds, so this has to be set before that client
    // starts.
    engine::InputRecorder::setRunEndedHandler([prefix, count = 0](const engine::RunRecord& record) mutable {
        const std::string path = prefix + std::to_string(++count) + ".plvr";
        const std::string bytes = engine::encodeRunRecord(record);
        std::string why;
        // Empty bytes mean the encoding failed; testing them first keeps an empty record file from
        // being written.
        if (bytes.empty() || !engine::writeFileAtomically(path, bytes, why))
            engine::Log::print("run record: %s not written (%s)", path.c_str(),
                               bytes.empty() ? "it could not be compressed" : why.c_str());
        else
            engine::Log::info("run record: %s (%zu bytes, %u updates)", path.c_str(), bytes.size(), record.updates);
    });
    return true;
}
