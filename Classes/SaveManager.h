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

    SaveManager() = delete;
};
