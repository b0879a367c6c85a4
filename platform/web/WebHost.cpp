/*
 * Answers the game's host calls by method name and signature: ad calls are only logged, a posted
 * score goes to the local board, and a request for the board sends its text to the page. Two
 * handlers capture this, so the object must outlive their use.
 */
#include "WebHost.h"

#include "engine/base/Log.h"

#include <emscripten/emscripten.h>

WebHost::WebHost(std::string dataDir) : board_(dataDir) {
    auto logOnly = [](const char* what) {
        return [what](const std::vector<int>&) { engine::Log::info("host: %s", what); };
    };
    registerMethod("showBanner", "()V", logOnly("showBanner (no ads on the web)"));
    registerMethod("hideBanner", "()V", logOnly("hideBanner (no ads on the web)"));
    registerMethod("showInterstitital", "()V", logOnly("showInterstitital (no ads on the web)"));
    registerMethod("showLeaderboard", "()V", [this](const std::vector<int>&) { showLeaderboard(); });
    registerMethod("clickBackOnMenuScene", "()V", logOnly("clickBackOnMenuScene (a page stays open)"));
    registerMethod("updateTopScoreLeaderboard", "(II)V", [this](const std::vector<int>& args) {
        if (args.size() == 2) board_.post(args[0], args[1]);
    });
}

void WebHost::showLeaderboard() {
    // The text getter does not read the file, so without this a board opened before any post would
    // look empty.
    board_.load();
    std::string text = leaderboardText();
    std::string oneLine = text;
    for (char& c : oneLine)
        if (c == '\n') c = ',';
    engine::Log::info("host: leaderboard: %s", oneLine.c_str());
    EM_ASM({ if (Module.plovarinShowBoard) Module.plovarinShowBoard(UTF8ToString($0)); }, text.c_str());
}
