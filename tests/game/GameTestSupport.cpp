/*
 * Supports the game tests with scratch directories, a stub host and helpers around the shared
 * settings store. A test makes a TempDir, passes its path to openStore, runs the game code, then
 * calls closeStore before reading the saved file. Host calls go to no-op handlers and are read
 * back as text from the HostBridge journal.
 */
#include "GameTestSupport.h"

#include "engine/storage/SettingsStore.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace gametest {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test processes running at once, and the counter separates
    // directories within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("plovarin-game-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so an old run may have left a directory of this name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ignored);
}

RecordingHost::RecordingHost() {
    for (const char* method : {"showBanner", "hideBanner", "showInterstitital", "showLeaderboard", "clickBackOnMenuScene"})
        registerMethod(method, "()V", [](const std::vector<int>&) {});
    registerMethod("updateTopScoreLeaderboard", "(II)V", [](const std::vector<int>&) {});
}

std::vector<std::string> hostCalls() {
    std::vector<std::string> calls;
    for (const auto& call : engine::HostBridge::journal()) {
        std::string text = call.method + "(";
        // Arguments 3 and 7 become "3,7"; no arguments leave "()".
        for (std::size_t i = 0; i < call.args.size(); i++) text += (i ? "," : "") + std::to_string(call.args[i]);
        calls.push_back(text + ")");
    }
    return calls;
}

void openStore(const std::string& dir) {
    engine::SettingsStore::getInstance()->reset();
    engine::SettingsStore::getInstance()->setDataDirectory(dir);
}

void closeStore() {
    // Flushing must come before the reset, which forgets the values.
    engine::SettingsStore::getInstance()->flush();
    engine::SettingsStore::getInstance()->reset();
}

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace gametest
