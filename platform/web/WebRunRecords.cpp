/*
 * Stores each finished run's record under a number one above the highest in the folder, and
 * deletes the lowest-numbered ones past the cap. keepRunRecordsIn installs a handler on the input
 * recorder; when a run ends it lists the folder, writes the new file, prunes, then tells the page.
 * No counter is held in memory: the file names are the state, so numbering carries on from what
 * the folder holds.
 */
#include "WebRunRecords.h"

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/formats/RunRecord.h"
#include "engine/platform/InputRecorder.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// run-<n>.plvr: the number, or 0 for any other name.
unsigned long long numberOf(const fs::path& file) {
    const std::string name = file.filename().string();
    if (name.rfind("run-", 0) != 0 || file.extension() != ".plvr") return 0;
    // The 9 is "run-" (4) plus ".plvr" (5): run-12.plvr has 11 characters, which leaves the 2
    // digits "12".
    const std::string digits = name.substr(4, name.size() - 9);
    // Eighteen digits always fit in an unsigned long long, so stoull cannot throw for range.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 18) return 0;
    return std::stoull(digits);
}

std::vector<fs::path> kept(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty list, and so number 1, instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (numberOf(entry.path()) > 0) files.push_back(entry.path());
    // Sorted by number, since by name run-10 would come before run-9.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return numberOf(a) < numberOf(b); });
    return files;
}

} // namespace

bool isRunRecordName(const std::string& name) { return numberOf(fs::path(name)) > 0; }

void keepRunRecordsIn(const std::string& dataFolder) {
    // Directly in the data folder, beside settings.xml, not in a folder of
    // their own: the browser's storage keeps only the files directly there.
    const fs::path folder = fs::path(dataFolder);
    engine::InputRecorder::setRunEndedHandler([folder](const engine::RunRecord& record) {
        std::error_code ec;
        std::vector<fs::path> files = kept(folder);
        const unsigned long long next = files.empty() ? 1 : numberOf(files.back()) + 1;
        const fs::path path = folder / ("run-" + std::to_string(next) + ".plvr");
        const std::string bytes = engine::encodeRunRecord(record);
        std::string error;
        if (bytes.empty() || !engine::writeFileAtomically(path.string(), bytes, error)) {
            engine::Log::print("run record: %s not kept (%s)", path.c_str(),
                               bytes.empty() ? "not compressed" : error.c_str());
            return;
        }
        // Pruning comes after the write, so a failed write costs no older record. The new number
        // is the highest, so appending keeps the order: with 32 kept, the 33rd pushes out the
        // front one.
        files.push_back(path);
        while (files.size() > MAX_KEPT_RUNS) {
            fs::remove(files.front(), ec);
            files.erase(files.begin());
        }
        engine::Log::info("run record: %s (%zu bytes, %u updates)", path.c_str(), bytes.size(), record.updates);
        // The JavaScript inside is not C++: the formatter would break it.
        // clang-format off
        EM_ASM(
            {
                if (Module.plovarinPersist) Module.plovarinPersist();
                if (Module.plovarinRunRecorded) Module.plovarinRunRecorded(UTF8ToString($0), $1);
            },
            path.c_str(), static_cast<int>(bytes.size()));
        // clang-format on
    });
}
