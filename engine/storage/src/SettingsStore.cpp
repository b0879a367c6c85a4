/*
 * Keeps typed settings in a sorted map and saves them by a three-way merge with the file. load
 * fills entries_ and base_ alike; the setters change only entries_ and mark the store dirty, so a
 * difference between the two is what this copy changed. flush, called at the end of a frame or on
 * a lifecycle event, locks, reads the file again, merges, writes and then makes both maps equal
 * again. saveFailed spaces out the retries, while handsOff_ stops saving altogether until the next
 * reset.
 */
#include "engine/storage/SettingsStore.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/FileLock.h"
#include "engine/base/RegularFile.h"
#include "engine/base/StateDump.h"
#include "engine/formats/XmlText.h"
#include "WriteStopHook.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <tinyxml2.h>

namespace engine {
namespace {

const char* FILE_NAME = "settings.xml";

// The whole text must be one number: strtol stops at the "a" of "12abc", so end falls short and it
// is refused. errno catches what overflows a long, and the explicit range check catches what fits
// a 64-bit long but not an int. out is written only on success.
bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// A failed save waits this long before the next change tries again, doubling
// each time it fails again, up to the longest wait.
constexpr double FIRST_RETRY_SECONDS = 3.0;
constexpr double LONGEST_RETRY_SECONDS = 60.0;

// Copies key as it stands in from (there or absent) into to.
void copyKey(const SettingsStore::Entries& from, const std::string& key, SettingsStore::Entries& to) {
    // A key absent from the source is erased from the target, which is how a deletion travels
    // through a merge.
    auto it = from.find(key);
    if (it == from.end()) to.erase(key);
    else
        to[key] = it->second;
}

// Two absent keys count as the same; a key present on one side only counts as different, so both
// adding and deleting are seen as changes.
bool sameKey(const SettingsStore::Entries& a, const SettingsStore::Entries& b, const std::string& key) {
    auto ia = a.find(key);
    auto ib = b.find(key);
    if (ia == a.end() || ib == b.end()) return (ia == a.end()) == (ib == b.end());
    return ia->second == ib->second;
}

} // namespace

SettingsStore* SettingsStore::getInstance() {
    static SettingsStore* store = new SettingsStore();
    return store;
}

// The callbacks registered here hold this pointer and are not removed again, so the store has to
// outlive them. getInstance sees to that by never deleting it.
SettingsStore::SettingsStore() {
    // Going to the background may be the last thing the process ever does.
    Lifecycle::addListener([this](LifecycleEvent event) {
        // Calls flush directly and not endOfFrame, so a failed save is tried again here even while
        // its backoff is still running.
        if (event == LifecycleEvent::BACKGROUND || event == LifecycleEvent::EXIT) flush();
    });
    // A change is written at the end of the update it happened in, so the
    // entries of one tamper-evident write land together.
    Lifecycle::addEndOfFrameListener([this](double frameSeconds) { endOfFrame(frameSeconds); });
    StateDump::registerSection(
        "settings",
        [this](JsonWriter& json) {
            json.beginObject();
            for (const auto& entry : entries()) {
                json.key(entry.key);
                if (entry.type == Type::INTEGER) json.value(entry.intValue);
                else
                    json.value(entry.text);
            }
            json.endObject();
        },
        20);
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    if (it->second.type == Type::INTEGER) return it->second.intValue;
    int value;
    return parseInt(it->second.text, value) ? value : defaultValue;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    // A fresh entry is a change whatever it holds: the empty key set to 0
    // would otherwise look like an entry already there.
    auto [it, added] = entries_.try_emplace(key);
    Entry& e = it->second;
    // Setting the value already held does not mark the store dirty, so a caller may set it every
    // frame without causing writes.
    if (!added && e.type == Type::INTEGER && e.intValue == value) return;
    e.key = key;
    e.type = Type::INTEGER;
    e.intValue = value;
    // Entries compare by both value fields. Old text left in an integer entry would make it differ
    // from an equal one read from the file.
    e.text.clear();
    dirty_ = true;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    if (it->second.type == Type::INTEGER) return std::to_string(it->second.intValue);
    return it->second.text;
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    auto [it, added] = entries_.try_emplace(key);
    Entry& e = it->second;
    if (!added && e.type == Type::STRING && e.text == value) return;
    e.key = key;
    e.type = Type::STRING;
    // Cleared for the same comparison: a text entry parsed from the file has 0 here.
    e.intValue = 0;
    e.text = value;
    dirty_ = true;
}

bool SettingsStore::hasKey(const std::string& key) const { return entries_.count(key) != 0; }

void SettingsStore::deleteValueForKey(const std::string& key) {
    // The key stays in base_, so the next merge sees it as deleted by this copy and drops it from
    // the file too.
    if (entries_.erase(key)) dirty_ = true;
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) out.push_back(entry);
    return out;
}

std::string SettingsStore::getFilePath() const {
    if (dataDirectory_.empty()) return std::string();
    return (std::filesystem::path(dataDirectory_) / FILE_NAME).string();
}

void SettingsStore::setDataDirectory(const std::string& dir) {
    // Changes not yet written are dropped here, not saved; call flush first to keep them.
    reset();
    dataDirectory_ = dir;
    if (!dir.empty()) load();
}

void SettingsStore::addMergeGroup(MergeGroup group) { mergeGroups_.push_back(std::move(group)); }

// For each ungrouped key, the side that differs from base wins, and this copy wins when both do.
// With base a=1 b=1, disk a=1 b=5 and mine a=2 b=1, the result is a=2 b=5. Groups are settled
// first, each as a whole, and their rules run last.
SettingsStore::Entries SettingsStore::merge(const Entries& base, const Entries& disk, const Entries& mine,
                                            const std::vector<MergeGroup>& groups) {
    std::set<std::string> keys;
    for (const Entries* side : {&base, &disk, &mine})
        for (const auto& [key, entry] : *side) keys.insert(key);
    Entries merged;
    std::set<std::string> grouped;
    std::vector<const MergeGroup*> ruled;
    for (const MergeGroup& group : groups) {
        std::vector<std::string> own;
        // insert succeeds only for the first group that names a key, so a later group leaves that
        // key out of its own list.
        for (const std::string& key : group.keys)
            if (grouped.insert(key).second) own.push_back(key);
        bool changedHere = false;
        // One changed key is enough to take the entire group from this copy, even where the file
        // has a newer value for another key of the group.
        for (const std::string& key : own) changedHere = changedHere || !sameKey(mine, base, key);
        // Whole from one side: half of one copy's value with half of the
        // other's check would be neither.
        for (const std::string& key : own) copyKey(changedHere ? mine : disk, key, merged);
        if (group.rule) ruled.push_back(&group);
    }
    for (const std::string& key : keys) {
        if (grouped.count(key)) continue;
        // A key deleted here is missing from mine but present in base, so it counts as changed and
        // copyKey leaves it out of the result.
        copyKey(sameKey(mine, base, key) ? disk : mine, key, merged);
    }
    const MergeSides sides{base, disk, mine};
    // Rules run once every key is in place, in the order of registration, so a later rule sees
    // what an earlier one wrote.
    for (const MergeGroup* group : ruled) group->rule(sides, merged);
    return merged;
}

void SettingsStore::reset() {
    entries_.clear();
    base_.clear();
    dataDirectory_.clear();
    dirty_ = false;
    handsOff_ = false;
    failing_ = false;
    retryIn_ = 0.0;
    backoff_ = FIRST_RETRY_SECONDS;
    failure_.clear();
}

// Runs right after reset, so every early return leaves the store empty, with an empty base_ to
// match.
void SettingsStore::load() {
    const std::string path = getFilePath();
    // A write killed halfway leaves its temporary; the file itself is whole.
    removeLeftoverTemporaries(path);
    std::string text;
    const FileReadResult read = readRegularFile(path, MAX_FILE_BYTES, text);
    using Status = FileReadResult::Status;
    if (read.status == Status::MISSING) return; // a first run: nothing stored yet
    if (read.status == Status::NO_PERMISSION || read.status == Status::READ_ERROR) {
        // The records may be fine; the game just cannot see them now. Moving
        // or replacing the file would lose them.
        handsOff_ = true;
        Log::print("settings: %s cannot be read (%s); left as it is, and nothing is saved over it this time",
                   path.c_str(), read.reason.c_str());
        return;
    }
    std::map<std::string, Entry> loaded;
    // Starts with the reader's reason, for a file that could not be read at all; parse replaces it
    // when the text itself is at fault.
    std::string reason = read.reason;
    if (read.ok() && parse(text, loaded, reason)) {
        entries_ = std::move(loaded);
        // Equal maps mean that nothing counts as changed by this copy yet.
        base_ = entries_;
        return;
    }
    keepAside(path, reason);
}

// Used at a start and during a save. The caller has to look at handsOff_ afterwards: when it is
// set, the broken file is still in place and must not be written over.
void SettingsStore::keepAside(const std::string& path, const std::string& reason) {
    // Keep the broken file for whoever wants to look at it; never delete it.
    std::string error;
    const std::string aside = moveAside(path, error);
    if (aside.empty()) {
        // Saving would replace what could not be moved.
        handsOff_ = true;
        Log::print(
            "settings: %s is unreadable (%s) and could not be moved aside (%s); starting empty, "
            "nothing is saved over it",
            path.c_str(), reason.c_str(), error.c_str());
    } else {
        Log::print("settings: %s is unreadable (%s); kept as %s, starting empty", path.c_str(), reason.c_str(),
                   aside.c_str());
    }
}

bool SettingsStore::parse(const std::string& xml, std::map<std::string, Entry>& out, std::string& reason) {
    // Preserving whitespace keeps the spaces at either end of a stored text, and the first
    // argument has the parser decode the entities.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        reason = std::string("not well-formed XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "?");
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "settings") != 0) {
        reason = "the root element is not <settings>";
        return false;
    }
    const char* version = root->Attribute("version");
    if (!version || std::strcmp(version, "1") != 0) {
        reason = std::string("unknown version \"") + (version ? version : "") + "\"";
        return false;
    }
    // Filled apart from out, so a file that fails halfway leaves the caller's map untouched.
    std::map<std::string, Entry> entries;
    int index = 0;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        ++index;
        const std::string where = "entry " + std::to_string(index);
        if (std::strcmp(e->Name(), "entry") != 0) {
            reason = where + " is <" + e->Name() + ">, not <entry>";
            return false;
        }
        const char* key = e->Attribute("key");
        const char* type = e->Attribute("type");
        if (!key) {
            reason = where + " has no key";
            return false;
        }
        // GetText gives null for an element with no content. That is a valid empty text, but
        // parseInt refuses it for an integer.
        const char* raw = e->GetText();
        const std::string text = raw ? raw : "";
        Entry entry;
        entry.key = key;
        if (type && std::strcmp(type, "int") == 0) {
            entry.type = Type::INTEGER;
            if (!parseInt(text, entry.intValue)) {
                reason = where + " (\"" + entry.key + "\") is not an integer";
                return false;
            }
        } else if (type && std::strcmp(type, "string") == 0) {
            entry.type = Type::STRING;
            entry.text = text;
        } else {
            reason = where + " (\"" + entry.key + "\") has an unknown type";
            return false;
        }
        // When a key is listed twice, the last one wins.
        entries[entry.key] = std::move(entry);
    }
    out = std::move(entries);
    return true;
}

// The map's order makes equal entries give equal text. Keys and texts are escaped, so quotes or
// angle brackets in them cannot break the markup.
std::string SettingsStore::serialize(const std::map<std::string, Entry>& entries) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"1\">\n";
    for (const auto& [key, entry] : entries) {
        out += "    <entry key=\"";
        appendXmlText(out, key);
        if (entry.type == Type::INTEGER) {
            out += "\" type=\"int\">";
            out += std::to_string(entry.intValue);
        } else {
            out += "\" type=\"string\">";
            appendXmlText(out, entry.text);
        }
        out += "</entry>\n";
    }
    out += "</settings>\n";
    return out;
}

void SettingsStore::endOfFrame(double frameSeconds) {
    // Negative time is counted as zero, so it cannot lengthen the wait.
    if (retryIn_ > 0.0) retryIn_ -= std::max(frameSeconds, 0.0);
    if (dirty_ && retryIn_ <= 0.0 && !handsOff_) flush();
}

// Logs the first failure and after that only a new reason. dirty_ stays set, so endOfFrame tries
// again by itself when the wait is over. The waits run 3, 6, 12, 24, 48 and then 60 seconds, as 96
// is capped.
void SettingsStore::saveFailed(const std::string& reason) {
    if (!failing_ || reason != failure_)
        Log::print("settings: cannot save %s (%s); the game goes on and tries again at a later change",
                   getFilePath().c_str(), reason.c_str());
    failing_ = true;
    failure_ = reason;
    retryIn_ = backoff_;
    backoff_ = std::min(backoff_ * 2.0, LONGEST_RETRY_SECONDS);
}

bool SettingsStore::flush() {
    if (!dirty_) return true;
    if (dataDirectory_.empty()) {
        dirty_ = false; // memory only
        return true;
    }
    if (handsOff_) return false;
    std::error_code madeFolder;
    // The error_code form reports failure without throwing, and a folder that already exists is
    // not an error.
    std::filesystem::create_directories(dataDirectory_, madeFolder);
    if (madeFolder) {
        saveFailed("cannot make the folder " + dataDirectory_ + ": " + madeFolder.message());
        return false;
    }
    // From reading the file to replacing it, no other copy of the game writes it.
    FileLock lock;
    std::string lockError;
    // This blocks the calling thread, for up to LOCK_WAIT_SECONDS while another copy holds the
    // lock.
    if (!lock.acquire(FileLock::lockPathFor(getFilePath()), LOCK_WAIT_SECONDS, lockError)) {
        saveFailed(lockError);
        return false;
    }
    Entries disk;
    // The failure has been reported already, through saveFailed or keepAside.
    if (!readForMerge(disk)) return false;
    // Kept apart from entries_ until the write succeeds. After a failure both maps are unchanged,
    // so the next try still knows which keys this copy changed.
    Entries merged = merge(base_, disk, entries_, mergeGroups_);
    const std::string text = serialize(merged);
    if (text.size() > MAX_FILE_BYTES) {
        // A file the next start would refuse to read is no save at all.
        saveFailed("the settings would take " + std::to_string(text.size()) + " bytes, over the limit of " +
                   std::to_string(MAX_FILE_BYTES));
        return false;
    }
    // Static, so the hook is fetched once, at the first save that gets this far.
    static const WriteObserver stopHook = writeStopHookFromEnvironment();
    std::string error;
    if (!engine::writeFileAtomically(getFilePath(), text, error, stopHook)) {
        saveFailed(error);
        return false;
    }
    // What the other copy saved is now this copy's too.
    entries_ = std::move(merged);
    // The file now holds exactly these entries, so the next merge measures changes from here.
    base_ = entries_;
    if (failing_) Log::print("settings: %s saved again", getFilePath().c_str());
    failing_ = false;
    failure_.clear();
    retryIn_ = 0.0;
    backoff_ = FIRST_RETRY_SECONDS;
    dirty_ = false;
    return true;
}

bool SettingsStore::readForMerge(Entries& disk) {
    const std::string path = getFilePath();
    std::string text;
    const FileReadResult read = readRegularFile(path, MAX_FILE_BYTES, text);
    using Status = FileReadResult::Status;
    if (read.status == Status::MISSING) {
        disk.clear(); // removed since: whatever this copy did not change goes with it
        return true;
    }
    // Unlike in load, this does not set handsOff_: the save only fails and is tried again after
    // the backoff.
    if (read.status == Status::NO_PERMISSION || read.status == Status::READ_ERROR) {
        saveFailed("cannot read it back to merge with (" + read.reason + ")");
        return false;
    }
    std::string reason = read.reason;
    if (read.ok() && parse(text, disk, reason)) return true;
    // Broken since it was read: kept aside as at a start, and this copy's
    // entries are saved as they are.
    keepAside(path, reason);
    if (handsOff_) return false;
    // Standing in for the file, base_ makes the merge keep this copy's unchanged keys. An empty
    // disk would drop them as if another copy had deleted them.
    disk = base_;
    return true;
}

} // namespace engine
