/*
 * Gives the game tests a host that accepts the game's calls, turns the host journal into texts
 * that compare easily, and opens and closes the settings store around a run.
 */
#include "GameTestSupport.h"

#include "engine/storage/SettingsStore.h"

namespace gametest {

RecordingHost::RecordingHost() {
    for (const char* method :
         {"showBanner", "hideBanner", "showInterstitital", "showLeaderboard", "clickBackOnMenuScene"})
        registerMethod(method, "()V", [](const std::vector<int>&) {});
    registerMethod("updateTopScoreLeaderboard", "(II)V", [](const std::vector<int>&) {});
}

std::vector<std::string> hostCalls() {
    std::vector<std::string> calls;
    for (const auto& call : engine::HostBridge::journal()) {
        std::string text = call.method + "(";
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
    // Flush has to come first: reset forgets the store, and unsaved values would go with it.
    engine::SettingsStore::getInstance()->flush();
    engine::SettingsStore::getInstance()->reset();
}

} // namespace gametest
