#pragma once
// The folders of one run of the game in a test: work/ (its current folder,
// where a script's relative files land) and data/ (its data folder) under a
// fresh root. Removed afterwards, unless the test failed: then they are left
// for a look.
#include <filesystem>
#include <string>

namespace testsupport {

class RunFolders {
public:
    explicit RunFolders(const std::string& prefix);
    ~RunFolders();
    RunFolders(const RunFolders&) = delete;
    RunFolders& operator=(const RunFolders&) = delete;

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& work() const { return work_; }
    const std::filesystem::path& data() const { return data_; }

private:
    std::filesystem::path root_, work_, data_;
};

} // namespace testsupport
