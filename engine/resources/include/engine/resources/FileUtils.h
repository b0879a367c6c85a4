#pragma once
// Where resource files are found. A relative name is looked for under each
// search path in the order they were added; the resource root itself is
// always searched first. Relative search paths are taken under the root.
//
// Names that come from data files (a texture named by an atlas, a font named
// by the game) must stay inside the resource tree: relative names with ".."
// components are refused.
#include "engine/base/RegularFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const { return root_; }

    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    // The search paths as given (root first, then the added ones, resolved).
    std::vector<std::string> getSearchPaths() const;

    // The full path of an existing file, or "" when it is not found. An
    // absolute name is returned as is when the file exists.
    std::string fullPathForFilename(const std::string& filename) const;
    // Why fullPathForFilename found nothing, as the first place looked at
    // shows it: "file not found", or what stands there instead ("is a
    // folder, not a file", "a loop of symbolic links", "no permission").
    std::string whyNotFound(const std::string& filename) const;

    // The whole file. False (nothing logged) when it is not found, is not a
    // regular file, is over MAX_RESOURCE_FILE_BYTES (RegularFile.h) or cannot be read; error
    // says which.
    bool getDataFromFile(const std::string& filename, std::vector<std::uint8_t>& out, std::string& error) const;
    // Convenience for the common case; logs one line on failure.
    bool getDataFromFile(const std::string& filename, std::vector<std::uint8_t>& out) const;
    // The same bytes mapped rather than copied (MappedFile), for a reader that looks once.
    bool getMappedFile(const std::string& filename, MappedFile& out, std::string& error) const;

    // Forgets remembered lookups (after files appear or move).
    void purgeCachedEntries();
    // Changes whenever a lookup may give another answer (root, search paths
    // or a purge), so callers that keep resolved paths know to look again.
    std::uint64_t getLookupGeneration() const { return lookupGeneration_; }

private:
    FileUtils();
    std::string root_;
    std::vector<std::string> searchPaths_;
    mutable std::unordered_map<std::string, std::string> lookupCache_;
    std::uint64_t lookupGeneration_ = 1;
};

// "a/b/c.png" -> "a/b/" ("" when there is no directory part).
std::string directoryOf(const std::string& path);
// Whether a relative name tries to leave its directory ("..", absolute, NUL).
bool isUnsafeRelativeName(const std::string& name);

} // namespace engine
