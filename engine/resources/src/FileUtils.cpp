/*
 * Resolves resource names to paths of existing regular files and reads or maps those files. The
 * readers first call fullPathForFilename, which tries the root and then the search paths, and they
 * ask whyNotFound for a reason only when that gives nothing. Successful lookups are remembered, so
 * whatever changes the root or the search paths also clears that memory and raises the generation
 * number that callers compare.
 */
#include "engine/resources/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace engine {

namespace {

bool isRegularFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts as one, while folders and
    // devices do not.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string withSlash(std::string dir) {
    // An empty directory stays empty; adding a slash would turn a relative name into one under the
    // file system's root.
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

} // namespace

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isUnsafeRelativeName(const std::string& name) {
    if (name.empty() || isAbsolute(name) || name.find('\0') != std::string::npos) return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        // Compares whole components, so "a/../b" is refused but "a..b/c" is accepted. The last
        // component has no slash after it and ends at the name's length, which also catches
        // "a/..".
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

FileUtils* FileUtils::getInstance() {
    // Never deleted, so it can still be used while other static objects are being destroyed at
    // exit.
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() = default;

void FileUtils::setResourceRoot(const std::string& directory) {
    root_ = withSlash(directory);
    // Remembered paths were built with the old root and would otherwise still be returned.
    lookupCache_.clear();
    ++lookupGeneration_;
}

void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(path);
    lookupCache_.clear();
    ++lookupGeneration_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    lookupCache_.clear();
    ++lookupGeneration_;
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::vector<std::string> result;
    // With root "res/", an added path "hd" becomes "res/hd/", while "/data" becomes "/data/" and
    // does not depend on the root. Paths are stored as given and joined here, so a later change of
    // root applies to them too.
    result.push_back(root_);
    for (const auto& path : searchPaths_)
        result.push_back(isAbsolute(path) ? withSlash(path) : root_ + withSlash(path));
    return result;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || filename.find('\0') != std::string::npos) return {};
    if (isAbsolute(filename)) return isRegularFile(filename) ? filename : std::string();
    if (isUnsafeRelativeName(filename)) return {};
    auto cached = lookupCache_.find(filename);
    if (cached != lookupCache_.end()) return cached->second;
    for (const auto& dir : getSearchPaths()) {
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) {
            // Only hits are remembered: a missing file is looked for again on each call and is
            // found once it appears. A remembered path is not checked again until the cache is
            // cleared.
            lookupCache_.emplace(filename, candidate);
            return candidate;
        }
    }
    return {};
}

std::string FileUtils::whyNotFound(const std::string& filename) const {
    if (filename.empty() || filename.find('\0') != std::string::npos) return "file not found";
    if (!isAbsolute(filename) && isUnsafeRelativeName(filename)) return "name leaves the resource folder";
    std::vector<std::string> places;
    if (isAbsolute(filename)) places.push_back(filename);
    else
        for (const auto& dir : getSearchPaths()) places.push_back(dir + filename);
    // What stands where a file was looked for says more than "not found".
    for (const std::string& place : places) {
        struct stat info {};
        if (::stat(place.c_str(), &info) != 0) {
            // Nothing stands here, or a parent is not a folder, so a later place may explain more.
            // Other errors are reported at once.
            if (errno == ENOENT || errno == ENOTDIR) continue;
            if (errno == ELOOP) return "is a loop of symbolic links (" + place + ")";
            return std::string("cannot be looked at (") + std::strerror(errno) + ": " + place + ")";
        }
        if (S_ISDIR(info.st_mode)) return "is a folder, not a file (" + place + ")";
        if (!S_ISREG(info.st_mode)) return "is not a regular file (" + place + ")";
    }
    return "file not found";
}

bool FileUtils::getDataFromFile(const std::string& filename, std::vector<std::uint8_t>& out, std::string& error) const {
    // Cleared before the lookup, so a failed lookup leaves no bytes from an earlier read.
    out.clear();
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        error = whyNotFound(filename);
        return false;
    }
    const FileReadResult read = readRegularFile(path, MAX_RESOURCE_FILE_BYTES, out);
    if (!read.ok()) error = read.reason;
    return read.ok();
}

bool FileUtils::getDataFromFile(const std::string& filename, std::vector<std::uint8_t>& out) const {
    std::string error;
    if (getDataFromFile(filename, out, error)) return true;
    Log::print("%s: %s", filename.c_str(), error.c_str());
    return false;
}

bool FileUtils::getMappedFile(const std::string& filename, MappedFile& out, std::string& error) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        error = whyNotFound(filename);
        return false;
    }
    const FileReadResult read = mapRegularFile(path, MAX_RESOURCE_FILE_BYTES, out);
    if (!read.ok()) error = read.reason;
    return read.ok();
}

void FileUtils::purgeCachedEntries() {
    lookupCache_.clear();
    ++lookupGeneration_;
}

} // namespace engine
