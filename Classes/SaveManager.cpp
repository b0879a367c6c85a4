#include "SaveManager.h"

#include "MD5.h"
#include "engine/base/Random.h"
#include "engine/storage/SettingsStore.h"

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

engine::SettingsStore& store() { return *engine::SettingsStore::getInstance(); }

// Beside the value under key: a fresh nonce, and the digest of value, nonce
// and salt (under the keys storedKeysOf names).
template <class Value>
void writeCheck(const std::string& key, const Value& value) {
    const SaveManager::StoredKeys keys = SaveManager::storedKeysOf(key);
    // From the side source: how many saves a level makes depends on the records already stored, and
    // the play's draws must not (a run replays the same on a device with other records).
    const int nonce = engine::Random::sideIntInRange(0, MAX_NONCE);
    store().setIntegerForKey(keys.nonce, nonce);
    store().setStringForKey(keys.digest, md5(digestText(value, nonce)));
}

template <class Value>
bool checkHolds(const std::string& key, const Value& value) {
    const SaveManager::StoredKeys keys = SaveManager::storedKeysOf(key);
    const int nonce = store().getIntegerForKey(keys.nonce, 0);
    return md5(digestText(value, nonce)) == store().getStringForKey(keys.digest, "");
}

} // namespace

// The nonce under md5(key), the digest under md5(md5(key)).
SaveManager::StoredKeys SaveManager::storedKeysOf(const std::string& key) {
    StoredKeys keys{key, md5(key), ""};
    keys.digest = md5(keys.nonce);
    return keys;
}

void SaveManager::setInt(std::string key, int value) {
    store().setIntegerForKey(key, value);
    writeCheck(key, value);
}

int SaveManager::getInt(std::string key) {
    const int value = store().getIntegerForKey(key, 0);
    return checkHolds(key, value) ? value : 0;
}

void SaveManager::setString(std::string key, std::string value) {
    store().setStringForKey(key, value);
    writeCheck(key, value);
}

std::string SaveManager::getString(std::string key) {
    std::string value = store().getStringForKey(key, "");
    return checkHolds(key, value) ? value : std::string();
}
