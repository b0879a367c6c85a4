/*
 * Holds the best value of each board in a map and mirrors it to an XML file. A post loads the file
 * on first use, changes the map only for a strictly better score, then saves; a save locks, merges
 * what the disk holds by then and writes the result. Two flags carry over between calls:
 * handsOff_, set while loading, stops every later save, and saveFailing_ keeps a row of failures
 * to one log line. The getters and the text read the map alone, so they know nothing of the file
 * until load() or post() has run.
 */
#include "LocalLeaderboard.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/FileLock.h"
#include "engine/storage/SettingsStore.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* FILE_NAME = "leaderboard.xml";
constexpr const char* BOARD_PREFIX = "board.";

// The boards in a leaderboard file's entries (other keys are not boards).
std::map<int, int> boardsIn(const std::map<std::string, engine::SettingsStore::Entry>& entries) {
    std::map<int, int> boards;
    for (const auto& [key, entry] : entries) {
        if (key.rfind(BOARD_PREFIX, 0) != 0 || entry.type != engine::SettingsStore::Type::INTEGER) continue;
        char* end = nullptr;
        long board = std::strtol(key.c_str() + std::char_traits<char>::length(BOARD_PREFIX), &end, 10);
        // The number must reach the end of the key: "board.1" gives board 1, while "board.1x"
        // stops at the x and is skipped.
        if (end && *end == '\0') boards[static_cast<int>(board)] = entry.intValue;
    }
    return boards;
}

} // namespace

LocalLeaderboard::LocalLeaderboard(const std::string& dataDir)
    : path_(dataDir.empty() ? std::string() : (std::filesystem::path(dataDir) / FILE_NAME).string()) {}

// lines() turns the first character into a capital by arithmetic, so each name here has to begin
// with a lower-case ASCII letter.
std::string LocalLeaderboard::boardName(int board) {
    switch (board) {
    case 0: return "best score";
    case 1: return "targets hit";
    default: return "board " + std::to_string(board);
    }
}

int LocalLeaderboard::getBest(int board) const {
    auto it = best_.find(board);
    return it == best_.end() ? 0 : it->second;
}

void LocalLeaderboard::load() {
    if (loaded_) return;
    // Set before the reading, so a load that fails is not tried again at the next post.
    loaded_ = true;
    const std::string& path = path_;
    if (path.empty()) return;
    engine::removeLeftoverTemporaries(path);
    std::string text;
    using Status = engine::FileReadResult::Status;
    const engine::FileReadResult read = engine::readRegularFile(path, engine::SettingsStore::MAX_FILE_BYTES, text);
    // No file yet is an ordinary first start: the map stays empty and saving stays allowed.
    if (read.status == Status::MISSING) return;
    if (read.status == Status::NO_PERMISSION || read.status == Status::READ_ERROR) {
        // The scores may be fine; replacing the file would lose them.
        handsOff_ = true;
        engine::Log::print(
            "%s: the leaderboard cannot be read (%s); left as it is, and no score is saved over it "
            "this time",
            path.c_str(), read.reason.c_str());
        return;
    }
    std::map<std::string, engine::SettingsStore::Entry> entries;
    std::string reason = read.reason;
    // The read is tested first, so the text of a failed one is never parsed.
    if (!read.ok() || !engine::SettingsStore::parse(text, entries, reason)) {
        // Kept aside, never deleted: the player may want it back.
        std::string error;
        // Moving the broken file away frees its name for the next save. When that fails, handsOff_
        // is set, or the next post would write over the very file meant to be kept.
        const std::string aside = engine::moveAside(path, error);
        if (aside.empty()) {
            handsOff_ = true;
            engine::Log::print("%s: unreadable leaderboard (%s) that could not be moved aside (%s); starting empty",
                               path.c_str(), reason.c_str(), error.c_str());
        } else {
            engine::Log::print("%s: unreadable leaderboard (%s); kept as %s, starting empty", path.c_str(),
                               reason.c_str(), aside.c_str());
        }
        return;
    }
    best_ = boardsIn(entries);
}

void LocalLeaderboard::save() {
    const std::string& path = path_;
    if (path.empty()) return;
    if (handsOff_) return;
    std::string error;
    // Another copy of the game on the same folder may have posted a better
    // score since this one read the file: under the lock, the file is read
    // again and each board keeps the better of the two.
    std::error_code madeFolder;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, madeFolder);
    if (madeFolder) {
        saveFailed("cannot make the folder " + folder.string() + ": " + madeFolder.message());
        return;
    }
    engine::FileLock lock;
    // The lock has to come before the second read. Otherwise two copies could both read the old
    // file, and the later write would drop the score the earlier one had just added.
    if (!lock.acquire(engine::FileLock::lockPathFor(path), engine::SettingsStore::LOCK_WAIT_SECONDS, error)) {
        saveFailed(error);
        return;
    }
    std::string text;
    // With 0:120 in memory and 0:150, 1:7 on disk, 0:150 and 1:7 are written. The merge goes into
    // best_ itself, so the getters show the other copy's scores too. A board known only from the
    // disk takes its value as it is, since best_[board] would start it at 0 and beat a negative
    // one.
    std::map<std::string, engine::SettingsStore::Entry> onDisk;
    std::string unused;
    if (engine::readRegularFile(path, engine::SettingsStore::MAX_FILE_BYTES, text).ok() &&
        engine::SettingsStore::parse(text, onDisk, unused))
        for (const auto& [board, value] : boardsIn(onDisk))
            best_[board] = best_.count(board) ? std::max(best_[board], value) : value;
    std::map<std::string, engine::SettingsStore::Entry> entries;
    for (const auto& [board, value] : best_) {
        engine::SettingsStore::Entry entry;
        entry.key = BOARD_PREFIX + std::to_string(board);
        entry.type = engine::SettingsStore::Type::INTEGER;
        entry.intValue = value;
        entries[entry.key] = entry;
    }
    if (engine::writeFileAtomically(path, engine::SettingsStore::serialize(entries), error)) {
        // Logged only after a failure was reported; clearing the flag lets a later failure be
        // reported again.
        if (saveFailing_) engine::Log::print("%s: saved again", path.c_str());
        saveFailing_ = false;
    } else {
        saveFailed(error);
    }
}

void LocalLeaderboard::saveFailed(const std::string& reason) {
    // Scores are posted rarely; each post tries again, but says so once.
    if (saveFailing_) return;
    saveFailing_ = true;
    engine::Log::print("%s: cannot save the leaderboard (%s); the scores stay in memory", path_.c_str(),
                       reason.c_str());
}

void LocalLeaderboard::post(int score, int board) {
    load();
    auto it = best_.find(board);
    // The first post to a board is kept whatever its value, even 0 or less. An equal score returns
    // here and costs no write.
    if (it != best_.end() && it->second >= score) return;
    best_[board] = score;
    save();
}

std::string LocalLeaderboard::text() const {
    std::string text;
    for (int board : {0, 1}) {
        text += boardName(board) + ": " + (hasBest(board) ? std::to_string(getBest(board)) : "-");
        text += board == 0 ? "\n" : "";
    }
    return text;
}

std::vector<std::string> LocalLeaderboard::lines() const {
    std::vector<std::string> lines;
    for (int board : {0, 1}) {
        std::string name = boardName(board);
        // Moves a lower-case letter to its capital: 'b' - 'a' + 'A' is 'B'.
        name[0] = char(name[0] - 'a' + 'A');
        lines.push_back(name + ": " + (hasBest(board) ? std::to_string(getBest(board)) : "-"));
    }
    return lines;
}
