#pragma once
// The folders of one run of the game in a test: work/ (its current folder,
// where a script's relative files land) and data/ (its data folder) under a
// fresh root. Removed afterwards, unless the test failed: then they are left
// for a look.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// What a run of the game left.
struct RunResult {
    int exitCode = -1;     // 128 + signal when killed; -1 when it never ended
    bool timedOut = false; // stopped at its timeout
    long peakKb = 0;       // peak resident memory, where it was watched
    std::string out, err;
};

class RunFolders {
public:
    explicit RunFolders(const std::string& prefix);
    ~RunFolders();
    RunFolders(const RunFolders&) = delete;
    RunFolders& operator=(const RunFolders&) = delete;

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& work() const { return work_; }
    const std::filesystem::path& data() const { return data_; }

    // The options every test run of the game gets: the seed, the data
    // folder, the final dump (work/final.json), and the script (written to
    // work/script.txt) when there is one.
    std::vector<std::string> usualOptions(unsigned seed, const std::string& scriptText) const;

private:
    std::filesystem::path root_, work_, data_;
};

} // namespace testsupport
