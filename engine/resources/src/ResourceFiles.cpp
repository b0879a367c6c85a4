#include "engine/resources/ResourceFiles.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include <cstdint>
#include <vector>

namespace engine {

bool loadImageFile(const std::string& filename, Image& out) {
    std::vector<std::uint8_t> data;
    std::string error;
    if (!FileUtils::getInstance()->getDataFromFile(filename, data, error) ||
        !decodeImage(data.data(), data.size(), out, error)) {
        Log::print("%s: %s", filename.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool loadPlistFile(const std::string& filename, PlistValue& out) {
    std::vector<std::uint8_t> data;
    std::string error;
    if (!FileUtils::getInstance()->getDataFromFile(filename, data, error) ||
        !parsePlist(reinterpret_cast<const char*>(data.data()), data.size(), out, error)) {
        Log::print("%s: %s", filename.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace engine
