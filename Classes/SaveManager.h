#pragma once
// Values kept in the settings store beside a salted digest check, so that a
// value edited by hand outside the game reads back as absent (0 or "").
#include <string>

class SaveManager {
public:
    static void setInt(std::string key, int value);
    static int getInt(std::string key);
    static void setString(std::string key, std::string value);
    static std::string getString(std::string key);

    // The store keys one saved value lives under: its own, its nonce's and
    // its digest's. A copy of the value must move all three together.
    struct StoredKeys {
        std::string value, nonce, digest;
    };
    static StoredKeys storedKeysOf(const std::string& key);

    SaveManager() = delete;
};
