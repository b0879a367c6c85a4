#pragma once
// Settings files written by hand, the way a player with a text editor would:
// records in the game's tamper-evident layout, and the ways to break them.
#include <map>
#include <string>

namespace reliability {

struct StoredEntry {
    bool isInt = true;
    std::string value; // the element text as written in the file
};
using SettingsEntries = std::map<std::string, StoredEntry>;

// The three entries of a record as the game writes them (value, nonce, check).
void putRecord(SettingsEntries& entries, const std::string& key, int value, int nonce);
std::string nonceKey(const std::string& key);
std::string checkKey(const std::string& key);

// The file text; keys and texts are escaped as the game escapes them.
std::string settingsXml(const SettingsEntries& entries);

} // namespace reliability
