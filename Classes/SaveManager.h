#pragma once
// Values kept in the settings store beside a salted digest check, so that a
// value edited by hand outside the game reads back as absent (0 or "").
#include "engine/storage/SettingsStore.h"

#include <string>
#include <vector>

class SaveManager {
public:
    static void setInt(std::string key, int value);
    static int getInt(std::string key);
    static void setString(std::string key, std::string value);
    static std::string getString(std::string key);

    // The integer form on a set of entries apart from the store: what a save
    // merging two copies' records reads and writes (see ScoreManager).
    static int getIntIn(const engine::SettingsStore::Entries& entries, const std::string& key);
    static void setIntIn(engine::SettingsStore::Entries& entries, const std::string& key, int value);
    // The three entries a value is kept under: the value, its nonce, its check.
    static std::vector<std::string> entryKeys(const std::string& key);

    SaveManager() = delete;
};
