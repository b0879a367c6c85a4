#pragma once
// The key/value settings store: integers and texts under string keys, kept in
// memory and persisted to settings.xml in the data directory:
//   <settings version="1"><entry key="K" type="int|string">V</entry>...</settings>
// A change is written at the end of the frame in which it happened (so values
// set together land together), on going to the background and on exit.
// Writes are atomic (see AtomicFile.h): a crash leaves the old file or the new
// one, never a mix. A file that is broken, not a regular file or over
// MAX_FILE_BYTES is kept aside as settings.xml.corrupt-N (a name of its own
// each time), reported in one log line, and the store starts empty. A file the
// game may not read is reported and left alone, and nothing is saved over it.
// A failing save is reported once with its reason and tried again at the next
// change after a backoff (3 s, doubling up to a minute), never every frame.
// Without a data directory the store lives in memory.
//
// Two copies of the program may share one data directory. A save therefore
// takes settings.xml.lock (see FileLock.h), reads what the file holds now and
// merges it with this copy's changes before it writes: a key this copy changed
// since it last read or wrote the file keeps this copy's value, any other key
// takes the file's. Keys that only mean something together (a value and its
// check) are registered as one merge group, and may carry a rule that decides
// the group's value from both sides (the larger of two bests, say).
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class SettingsStore {
public:
    enum class Type { INTEGER = 0, STRING = 1 };
    struct Entry {
        std::string key;
        Type type = Type::INTEGER;
        int intValue = 0;
        std::string text; // the stored text of a STRING entry
        bool operator==(const Entry& other) const {
            return key == other.key && type == other.type && intValue == other.intValue && text == other.text;
        }
        bool operator!=(const Entry& other) const { return !(*this == other); }
    };
    using Entries = std::map<std::string, Entry>;

    // What a merge rule sees: base is the file as this copy last read or
    // wrote it, disk the file as it is now, mine this copy's entries.
    struct MergeSides {
        const Entries& base;
        const Entries& disk;
        const Entries& mine;
    };
    // Rewrites the group's keys in merged (which already holds the group
    // whole from one side: this copy's when it changed any of the keys, else
    // the file's).
    using MergeRule = std::function<void(const MergeSides& sides, Entries& merged)>;
    struct MergeGroup {
        std::vector<std::string> keys;
        MergeRule rule; // may be empty: the group just moves as one
    };

    static SettingsStore* getInstance();

    // A missing key gives the default. A text entry read as an integer gives
    // its number when the whole text is one, else the default.
    int getIntegerForKey(const std::string& key) const { return getIntegerForKey(key, 0); }
    int getIntegerForKey(const std::string& key, int defaultValue) const;
    void setIntegerForKey(const std::string& key, int value);
    // An integer entry read as text gives its decimal form.
    std::string getStringForKey(const std::string& key) const { return getStringForKey(key, std::string()); }
    std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);
    // Every entry, sorted by key.
    std::vector<Entry> entries() const;

    // Forgets what is in memory, loads dir/settings.xml and writes there from
    // now on (the folder is made on the first write, not here). An empty dir
    // detaches the store from disk (memory only).
    void setDataDirectory(const std::string& dir);
    const std::string& getDataDirectory() const { return dataDirectory_; }
    std::string getFilePath() const;

    // The largest settings file read or written; far more than a game stores.
    static constexpr std::size_t MAX_FILE_BYTES = 2u << 20;

    // Writes now if anything changed since the last write. False when a write
    // failed or the file is not the game's to write.
    bool flush();
    // Called at the end of every update (through Lifecycle), with its game
    // seconds: a change is written then, unless a failed save waits out its backoff.
    void endOfFrame(double frameSeconds);
    bool isDirty() const { return dirty_; }
    // Whether the last save failed (the next one waits out the backoff).
    bool isFailing() const { return failing_; }

    // Forgets every entry and the data directory (tests, relaunch); the
    // merge groups stay, as they are the program's, not the data's.
    void reset();

    // Registers keys that merge as one (see above). A key in two groups
    // belongs to the first.
    void addMergeGroup(MergeGroup group);
    // The merge a save makes with the groups registered, apart from the file
    // (also used by tests).
    static Entries merge(const Entries& base, const Entries& disk, const Entries& mine,
                         const std::vector<MergeGroup>& groups);
    // How long a save waits for another copy's save to finish.
    static constexpr double LOCK_WAIT_SECONDS = 2.0;

    // The file format, apart from the store (also used by tests and tools).
    // parse: false with a reason when the text is not a valid settings file.
    static bool parse(const std::string& xml, std::map<std::string, Entry>& out, std::string& reason);
    static std::string serialize(const std::map<std::string, Entry>& entries);

private:
    SettingsStore();
    void load();
    void keepAside(const std::string& path, const std::string& reason);
    void saveFailed(const std::string& reason);

    // Reads the file as it is now for a merge; false (and the save fails)
    // when it is there but cannot be read.
    bool readForMerge(Entries& disk);

    std::map<std::string, Entry> entries_;
    Entries base_; // the file as this copy last read or wrote it
    std::vector<MergeGroup> mergeGroups_;
    std::string dataDirectory_;
    bool dirty_ = false;
    // The file is there but may not be read: it is not the game's to replace.
    bool handsOff_ = false;
    bool failing_ = false;
    double retryIn_ = 0.0; // seconds until a failed save is tried again
    double backoff_ = 3.0; // the wait after the next failure
    std::string failure_;  // the reason last reported
};

} // namespace engine
