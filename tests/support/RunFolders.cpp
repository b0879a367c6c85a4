/*
 * Gives each run of the game its own folder tree and builds the command line that points the game
 * at it. The constructor makes the tree, usualOptions() refers to paths inside it, and the
 * destructor decides by the test's outcome whether it goes.
 */
#include "RunFolders.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

RunFolders::RunFolders(const std::string& prefix) {
    static std::atomic<int> counter{0};
    // The pid keeps test processes running side by side apart, the counter the objects within one
    // process: "run-812-0", then "run-812-1".
    root_ = fs::temp_directory_path() / (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // A failed test leaves its folder behind, and a later process can get the same pid.
    fs::remove_all(root_);
    work_ = root_ / "work";
    data_ = root_ / "data";
    // Only work/ is made here; data/ is just a path so far.
    fs::create_directories(work_);
}

RunFolders::~RunFolders() {
    std::error_code ignored;
    // Asks about the test running now, so the object must be destroyed before its test ends. The
    // error code keeps a failed removal from throwing out of the destructor.
    if (!::testing::Test::HasFailure()) fs::remove_all(root_, ignored);
}

std::vector<std::string> RunFolders::usualOptions(unsigned seed, const std::string& scriptText) const {
    std::vector<std::string> options = {"--seed", std::to_string(seed),           "--data-dir", data_.string(),
                                        "--dump", (work_ / "final.json").string()};
    if (!scriptText.empty()) {
        // The file has to exist before the game starts with these options, so it is written here.
        // A second call with a script replaces it.
        writeText(work_ / "script.txt", scriptText);
        options.push_back("--script");
        options.push_back((work_ / "script.txt").string());
    }
    return options;
}

} // namespace testsupport
