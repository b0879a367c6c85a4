#include "SaveManager.h"

#include "MD5.h"
#include "engine/base/Random.h"
#include "engine/storage/SettingsStore.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#ifndef PLOVARIN_STORE_SALT
#error "PLOVARIN_STORE_SALT must be defined by the build (Classes/CMakeLists.txt)"
#endif

namespace {

// The salt is a build setting; it is never logged or stored.
constexpr char SALT[] = PLOVARIN_STORE_SALT;
static_assert(sizeof(SALT) == 8, "PLOVARIN_STORE_SALT must be exactly 7 characters");

constexpr int MAX_NONCE = 100000;

// The digest texts: the value, the nonce and the salt with no separator
// ("%d%d%s" and "%s%d%s"). Built in a std::string, so a long text value is
// checked over its whole length rather than cut at some buffer size.
std::string digestText(int value, int nonce) { return std::to_string(value) + std::to_string(nonce) + SALT; }

std::string digestText(const std::string& value, int nonce) { return value + std::to_string(nonce) + SALT; }

// Where the entries live: the store itself, or a set of entries being merged.
struct InStore {
    engine::SettingsStore& store = *engine::SettingsStore::getInstance();
    int getInt(const std::string& key) const { return store.getIntegerForKey(key, 0); }
    std::string getText(const std::string& key) const { return store.getStringForKey(key, ""); }
    void setInt(const std::string& key, int value) { store.setIntegerForKey(key, value); }
    void setText(const std::string& key, const std::string& value) { store.setStringForKey(key, value); }
};

struct InEntries {
    const engine::SettingsStore::Entries& entries;
    engine::SettingsStore::Entries* writable = nullptr;
    const engine::SettingsStore::Entry* find(const std::string& key) const {
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : &it->second;
    }
    // As the store reads them: an integer entry as text gives its digits,
    // a text entry as an integer gives 0 unless it is all one number.
    int getInt(const std::string& key) const {
        const engine::SettingsStore::Entry* e = find(key);
        if (!e) return 0;
        if (e->type == engine::SettingsStore::Type::INTEGER) return e->intValue;
        if (e->text.empty()) return 0;
        errno = 0;
        char* end = nullptr;
        const long value = std::strtol(e->text.c_str(), &end, 10);
        const bool whole = errno == 0 && end == e->text.c_str() + e->text.size();
        return whole && value >= INT32_MIN && value <= INT32_MAX ? int(value) : 0;
    }
    std::string getText(const std::string& key) const {
        const engine::SettingsStore::Entry* e = find(key);
        if (!e) return std::string();
        return e->type == engine::SettingsStore::Type::INTEGER ? std::to_string(e->intValue) : e->text;
    }
    void setInt(const std::string& key, int value) {
        engine::SettingsStore::Entry& e = (*writable)[key];
        e = {key, engine::SettingsStore::Type::INTEGER, value, std::string()};
    }
    void setText(const std::string& key, const std::string& value) {
        engine::SettingsStore::Entry& e = (*writable)[key];
        e = {key, engine::SettingsStore::Type::STRING, 0, value};
    }
};

// Beside the value under key: a fresh nonce under md5(key) and the digest of
// value, nonce and salt under md5(md5(key)).
template <class Place, class Value>
void writeCheck(Place&& place, const std::string& key, const Value& value) {
    const std::string nonceKey = md5(key);
    // From the side source: how many saves a level makes depends on the records already stored, and
    // the play's draws must not (a run replays the same on a device with other records).
    const int nonce = engine::Random::sideIntInRange(0, MAX_NONCE);
    place.setInt(nonceKey, nonce);
    place.setText(md5(nonceKey), md5(digestText(value, nonce)));
}

template <class Place, class Value>
bool checkHolds(const Place& place, const std::string& key, const Value& value) {
    const std::string nonceKey = md5(key);
    const int nonce = place.getInt(nonceKey);
    return md5(digestText(value, nonce)) == place.getText(md5(nonceKey));
}

} // namespace

void SaveManager::setInt(std::string key, int value) {
    InStore place;
    place.setInt(key, value);
    writeCheck(place, key, value);
}

int SaveManager::getInt(std::string key) {
    const InStore place;
    const int value = place.getInt(key);
    return checkHolds(place, key, value) ? value : 0;
}

void SaveManager::setString(std::string key, std::string value) {
    InStore place;
    place.setText(key, value);
    writeCheck(place, key, value);
}

std::string SaveManager::getString(std::string key) {
    const InStore place;
    std::string value = place.getText(key);
    return checkHolds(place, key, value) ? value : std::string();
}

int SaveManager::getIntIn(const engine::SettingsStore::Entries& entries, const std::string& key) {
    const InEntries place{entries};
    const int value = place.getInt(key);
    return checkHolds(place, key, value) ? value : 0;
}

void SaveManager::setIntIn(engine::SettingsStore::Entries& entries, const std::string& key, int value) {
    InEntries place{entries, &entries};
    place.setInt(key, value);
    writeCheck(place, key, value);
}

std::vector<std::string> SaveManager::entryKeys(const std::string& key) {
    const std::string nonceKey = md5(key);
    return {key, nonceKey, md5(nonceKey)};
}
