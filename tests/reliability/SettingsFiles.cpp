/*
 * Builds settings records as three entries tied together by md5, and writes a map of entries out
 * as the XML text of a settings file.
 */
#include "SettingsFiles.h"

#include "MD5.h"
#include "engine/formats/XmlText.h"

#include <string>

namespace reliability {

std::string nonceKey(const std::string& key) { return md5(key); }
std::string checkKey(const std::string& key) { return md5(md5(key)); }

void putRecord(SettingsEntries& entries, const std::string& key, int value, int nonce) {
    entries[key] = {true, std::to_string(value)};
    entries[nonceKey(key)] = {true, std::to_string(nonce)};
    // Value, nonce and salt are joined as text with nothing between them, so a new value or nonce
    // needs a new check to match.
    entries[checkKey(key)] = {false, md5(std::to_string(value) + std::to_string(nonce) + PLOVARIN_TEST_SALT)};
}

std::string settingsXml(const SettingsEntries& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"1\">\n";
    for (const auto& [key, entry] : entries)
        xml += "    <entry key=\"" + engine::escapeXmlText(key) + "\" type=\"" + (entry.isInt ? "int" : "string") +
               "\">" + engine::escapeXmlText(entry.value) + "</entry>\n";
    return xml + "</settings>\n";
}

} // namespace reliability
