#include "BrowserStorage.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <filesystem>

BrowserStorage::BrowserStorage(std::string folder) : folder_(std::move(folder)) { persisted_ = signature(); }

std::string BrowserStorage::signature() const {
    // Every write ends in a rename, which gives the file a new inode; size and
    // time catch a file written in place.
    std::string result;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        struct stat info {};
        if (stat(entry.path().c_str(), &info) != 0) continue;
        result += entry.path().filename().string() + ':' + std::to_string(info.st_ino) + ':' +
                  std::to_string(info.st_size) + ':' + std::to_string(info.st_mtime) + ';';
    }
    return result;
}

void BrowserStorage::persistIfChanged() {
    std::string now = signature();
    if (now == persisted_) return;
    persisted_ = now;
    // The page queues the write so that two never overlap.
    EM_ASM({
        if (Module.plovarinPersist) Module.plovarinPersist();
    });
}
