#pragma once
// What the game's tests share: a fresh settings store on a real file in a
// temporary directory, a recording host, and a clean audio journal.
#include "engine/host/HostBridge.h"
#include "engine/host/InProcessHost.h"

#include <filesystem>
#include <string>
#include <vector>

namespace gametest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A host that accepts every method the game calls.
class RecordingHost : public engine::InProcessHost {
public:
    RecordingHost();
};

// The host calls made since the last clear, as "method(args)" texts.
std::vector<std::string> hostCalls();

// Points the settings store at dir/settings.xml, as a launch does.
void openStore(const std::string& dir);
// Writes the store out and forgets it, as the end of a run does.
void closeStore();

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

} // namespace gametest
