/*
 * Joins reading and parsing so that either failure gives one log line with the file's name. The
 * image and plist loaders differ only in the parser they pass.
 */
#include "engine/resources/ResourceFiles.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {

// The parser runs only after a successful read. The bytes are freed on return, so a parser must
// not keep pointers into them.
bool loadResourceFile(const std::string& filename, const ResourceParser& parse) {
    std::vector<std::uint8_t> data;
    std::string error;
    if (!FileUtils::getInstance()->getDataFromFile(filename, data, error) || !parse(data, error)) {
        Log::print("%s: %s", filename.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool loadImageFile(const std::string& filename, Image& out) {
    return loadResourceFile(filename, [&](const std::vector<std::uint8_t>& bytes, std::string& error) {
        return decodeImage(bytes.data(), bytes.size(), out, error);
    });
}

bool loadPlistFile(const std::string& filename, PlistValue& out) {
    return loadResourceFile(filename, [&](const std::vector<std::uint8_t>& bytes, std::string& error) {
        return parsePlist(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out, error);
    });
}

} // namespace engine
