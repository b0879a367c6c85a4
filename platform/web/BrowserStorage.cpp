/*
 * Detects which files of the data folder changed, and merges each with its stored copy during a
 * save. Changes are found by inode, size and modification time, not by content. persistIfChanged
 * asks the page for a save; in it mergeStored runs one file at a time, then removedSinceKept, and
 * finishSave closes it with the outcome. merging_ and removing_ describe that save alone and reach
 * kept_ only if it completed, so a refused save marks none of its files as stored.
 */
#include "BrowserStorage.h"

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/storage/SettingsStore.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// The local board's file (LocalLeaderboard).
constexpr const char* BOARD_FILE = "leaderboard.xml";

} // namespace

using engine::SettingsStore;

BrowserStorage::BrowserStorage(std::string folder, std::unique_ptr<SettingsRebase::RecordsRule> recordsRule)
    : folder_(std::move(folder)), settings_(std::move(recordsRule)) {
    // The files found at start count as already handed over, so persistIfChanged stays quiet until
    // something changes.
    persisted_ = signature();
    // What the folder holds at start is what the page read from the store.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        kept_[name] = identity(name);
    }
}

// Gives "" when stat fails, which the callers take to mean that the file is gone.
std::string BrowserStorage::identity(const std::string& name) const {
    struct stat info {};
    if (stat((std::filesystem::path(folder_) / name).c_str(), &info) != 0) return "";
    return std::to_string(info.st_ino) + ':' + std::to_string(info.st_size) + ':' + std::to_string(info.st_mtime);
}

bool BrowserStorage::isKept(const std::string& name) const {
    auto it = kept_.find(name);
    // A missing file has the identity "", so without the test for empty, two empty strings would
    // pass as a stored file.
    return it != kept_.end() && !it->second.empty() && it->second == identity(name);
}

// The names stay in kept_ until finishSave(true), so after a refused save the next one reports the
// same removals again.
std::vector<std::string> BrowserStorage::removedSinceKept() {
    removing_.clear();
    for (const auto& [name, was] : kept_)
        if (identity(name).empty()) removing_.push_back(name);
    return removing_;
}

void BrowserStorage::finishSave(bool kept) {
    settings_.finishSave(kept);
    if (kept) {
        // This identity was taken at merge time: a file written again while the save was in flight
        // no longer matches it, and isKept answers false.
        for (auto& [name, is] : merging_) kept_[name] = is;
        for (const std::string& name : removing_) kept_.erase(name);
    }
    merging_.clear();
    removing_.clear();
}

std::string BrowserStorage::signature() const {
    // Every write ends in a rename, which gives the file a new inode; size and
    // time catch a file written in place.
    std::string result;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        struct stat info {};
        if (stat(entry.path().c_str(), &info) != 0) continue;
        result += entry.path().filename().string() + ':' + std::to_string(info.st_ino) + ':' +
                  std::to_string(info.st_size) + ':' + std::to_string(info.st_mtime) + ';';
    }
    return result;
}

void BrowserStorage::persistIfChanged() {
    std::string now = signature();
    if (now == persisted_) return;
    persisted_ = now;
#ifdef __EMSCRIPTEN__
    // The page queues the write so that two never overlap.
    // The JavaScript inside is not C++: the formatter would break it.
    // clang-format off
    EM_ASM({
        if (Module.plovarinPersist) Module.plovarinPersist();
    });
    // clang-format on
#endif
}

BrowserStorage::Merge BrowserStorage::mergeStored(const std::string& name, const std::string& stagedPath) {
    const std::string file = (std::filesystem::path(folder_) / name).string();
    if (isTransient_ && isTransient_(name)) {
        // With no stored copy, kept_ tells the two cases apart: a name it lacks is new in this tab
        // and gets stored, a name it holds was in the store before.
        if (stagedPath.empty() && kept_.count(name)) {
            // Stored once, gone from the store now: another tab was done with it.
            std::error_code ec;
            std::filesystem::remove(file, ec);
            kept_.erase(name);
            engine::Log::info("%s: another tab was done with it; removed here too", file.c_str());
            // Without this the removal would look like a change and ask for another save.
            persisted_ = signature();
            return Merge::FAILED;
        }
        merging_[name] = identity(name);
        return Merge::STORE_AS_IS;
    }
    Merge result = Merge::STORE_AS_IS;
    if (file == SettingsStore::getInstance()->getFilePath())
        result = settings_.rebaseOnto(stagedPath) ? Merge::MERGED : Merge::FAILED;
    else if (name == BOARD_FILE)
        result = mergeBoard(file, stagedPath);
    // A failed file stays out of merging_, so finishSave(true) leaves its older identity in kept_.
    if (result != Merge::FAILED) merging_[name] = identity(name);
    // What the merge wrote is on its way to the browser already.
    persisted_ = signature();
    return result;
}

// Lays this copy's entries over the stored ones, so a key found only in the stored copy stays.
// Stored a=5, b=9 and mine a=7, b=3, c=1 give a=7, b=9, c=1. If either text does not parse, merged
// is left untouched.
bool BrowserStorage::mergeBest(const std::string& stored, const std::string& mine, std::string& merged,
                               std::string& reason) {
    std::map<std::string, SettingsStore::Entry> theirs;
    std::map<std::string, SettingsStore::Entry> ours;
    if (!SettingsStore::parse(stored, theirs, reason)) return false;
    if (!SettingsStore::parse(mine, ours, reason)) return false;
    for (const auto& [key, entry] : ours) {
        auto it = theirs.find(key);
        const bool bothNumbers = it != theirs.end() && it->second.type == SettingsStore::Type::INTEGER &&
                                 entry.type == SettingsStore::Type::INTEGER;
        if (bothNumbers) it->second.intValue = std::max(it->second.intValue, entry.intValue);
        else
            theirs[key] = entry;
    }
    merged = SettingsStore::serialize(theirs);
    return true;
}

BrowserStorage::Merge BrowserStorage::mergeBoard(const std::string& file, const std::string& stagedPath) {
    if (stagedPath.empty()) return Merge::STORE_AS_IS;
    std::string stored;
    std::string mine;
    std::string reason;
    const engine::FileReadResult theirs = engine::readRegularFile(stagedPath, SettingsStore::MAX_FILE_BYTES, stored);
    if (theirs.status == engine::FileReadResult::Status::MISSING) return Merge::STORE_AS_IS;
    if (!engine::readRegularFile(file, SettingsStore::MAX_FILE_BYTES, mine).ok()) return Merge::STORE_AS_IS;
    std::string merged;
    if (!theirs.ok() || !mergeBest(stored, mine, merged, reason)) {
        std::string error;
        const std::string aside = SettingsRebase::keepAside(stagedPath, file, error);
        engine::Log::print("%s: the stored copy is unreadable (%s); %s%s, this tab's board is kept", file.c_str(),
                           theirs.ok() ? reason.c_str() : theirs.reason.c_str(),
                           aside.empty() ? "it could not be kept aside: " : "kept as ",
                           aside.empty() ? error.c_str() : aside.c_str());
        return Merge::STORE_AS_IS;
    }
    std::string error;
    // A board the merge did not change is not rewritten and keeps its inode. When the write fails,
    // FAILED keeps the page from storing a board that lacks the other tab's values.
    if (merged != mine && !engine::writeFileAtomically(file, merged, error)) {
        engine::Log::print("%s: cannot write the merged board (%s)", file.c_str(), error.c_str());
        return Merge::FAILED;
    }
    return Merge::MERGED;
}
