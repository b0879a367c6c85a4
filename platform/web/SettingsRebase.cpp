/*
 * Merges three states of the settings: the base, this copy's state in memory and the copy stored
 * now. takeBase sets the base, rebaseOnto replays the differences between base and memory on the
 * stored copy, and finishSave picks the next base from made_ and madeOn_. Snapshots are read from
 * the one shared SettingsStore, so the moment they are taken decides whose state they hold.
 */
#include "SettingsRebase.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

SettingsRebase::Entries asMap(const std::vector<SettingsStore::Entry>& entries) {
    SettingsRebase::Entries out;
    for (const auto& entry : entries) out[entry.key] = entry;
    return out;
}

void put(SettingsStore& store, const SettingsStore::Entry& entry) {
    if (entry.type == SettingsStore::Type::INTEGER) store.setIntegerForKey(entry.key, entry.intValue);
    else
        store.setStringForKey(entry.key, entry.text);
}

} // namespace

std::string SettingsRebase::keepAside(const std::string& staged, const std::string& file, std::string& error) {
    for (int n = 1; n <= 10000; ++n) {
        const std::string aside = file + ".corrupt-" + std::to_string(n);
        std::error_code ec;
        // The rename below would replace a file already there, so taken names are skipped: with -1
        // and -2 present the copy goes to -3. symlink_status does not follow links, so a dangling
        // link counts as taken too.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(staged, aside, ec);
        if (ec) {
            error = ec.message();
            return std::string();
        }
        return aside;
    }
    error = "no free name";
    return std::string();
}

SettingsRebase::SettingsRebase(std::unique_ptr<RecordsRule> rule) : rule_(std::move(rule)) {}

bool SettingsRebase::sameEntry(const SettingsStore::Entry& a, const SettingsStore::Entry& b) {
    if (a.type != b.type) return false;
    return a.type == SettingsStore::Type::INTEGER ? a.intValue == b.intValue : a.text == b.text;
}

SettingsRebase::Base SettingsRebase::capture() const {
    Base base;
    base.entries = asMap(SettingsStore::getInstance()->entries());
    if (rule_) base.records = rule_->takeBase();
    return base;
}

void SettingsRebase::takeBase() {
    base_ = capture();
    made_ = base_;
    madeOn_ = base_;
}

// Say the base had 10 hits, this copy has 13 and the stored copy 12: the rebase makes 15 on top of
// 12. Kept, the base becomes 15. Refused, it becomes 12, so the 15 in memory counts as 3 gained at
// the next save, not 5.
void SettingsRebase::finishSave(bool kept) {
    base_ = kept ? made_ : madeOn_;
    // A save that fails before it merges anything leaves the base alone.
    made_ = base_;
    madeOn_ = base_;
}

bool SettingsRebase::rebaseOnto(const std::string& storedPath) {
    SettingsStore& store = *SettingsStore::getInstance();
    const std::string folder = store.getDataDirectory();
    const std::string file = store.getFilePath();
    if (folder.empty()) return false;
    // Until the store has changed, a save the browser refuses changes nothing.
    madeOn_ = base_;
    made_ = base_;

    std::string text;
    const engine::FileReadResult read = storedPath.empty()
                                            ? engine::FileReadResult{engine::FileReadResult::Status::MISSING, "none"}
                                            : engine::readRegularFile(storedPath, SettingsStore::MAX_FILE_BYTES, text);
    Entries stored;
    std::string reason = read.reason;
    bool readable = read.ok() && SettingsStore::parse(text, stored, reason);
    if (read.status == engine::FileReadResult::Status::MISSING) {
        // Nothing stored (a first save, or the site's data was cleared): this
        // copy's state is all there is.
        readable = false;
    } else if (!readable) {
        std::string error;
        const std::string aside = keepAside(storedPath, file, error);
        if (aside.empty())
            engine::Log::print(
                "settings: the stored copy of %s is unreadable (%s) and could not be kept aside (%s); "
                "this tab's settings are kept",
                file.c_str(), reason.c_str(), error.c_str());
        else
            engine::Log::print(
                "settings: the stored copy of %s is unreadable (%s); kept as %s, this tab's settings "
                "are kept",
                file.c_str(), reason.c_str(), aside.c_str());
    }
    if (!readable) {
        // With nothing to merge, this copy's state is saved whole. If the flush fails, made_ still
        // equals the old base, so no change counts as stored.
        const bool saved = store.flush();
        if (saved) made_ = capture();
        return saved;
    }

    // This snapshot and the rule's gains must be taken before the store reloads, which replaces
    // this copy's state in memory.
    const Entries mine = asMap(store.entries());
    if (rule_) rule_->takeGains(base_.records);
    std::error_code ec;
    fs::rename(storedPath, file, ec);
    if (ec) {
        // This copy's state is still whole in memory; the next save tries again.
        engine::Log::print("settings: cannot put the stored copy of %s in place (%s)", file.c_str(),
                           ec.message().c_str());
        return false;
    }
    // Naming the same folder again makes the store load the file just moved in. The capture comes
    // before any change is put back, so that madeOn_ is purely the stored copy.
    store.setDataDirectory(folder);
    madeOn_ = capture();

    std::set<std::string> keys;
    // Base keys are included so that a key this copy removed is visited and deleted. With base 5
    // and stored 3, a 7 here gives 7, while an unchanged 5 leaves 3.
    for (const auto& [key, entry] : base_.entries) keys.insert(key);
    for (const auto& [key, entry] : mine) keys.insert(key);
    for (const std::string& key : keys) {
        if (rule_ && rule_->ownsKey(key)) continue;
        auto was = base_.entries.find(key);
        auto now = mine.find(key);
        const bool hadIt = was != base_.entries.end();
        const bool hasIt = now != mine.end();
        if (hadIt && hasIt && sameEntry(was->second, now->second)) continue; // not this copy's change
        if (!hadIt && !hasIt) continue;
        if (hasIt) put(store, now->second);
        else
            store.deleteValueForKey(key);
    }
    if (rule_) rule_->reapply();
    const bool saved = store.flush();
    // After a failed flush made_ is the stored copy too, so whichever outcome finishSave gets,
    // this copy's changes still differ from the base and are made again.
    made_ = saved ? capture() : madeOn_;
    return saved;
}
