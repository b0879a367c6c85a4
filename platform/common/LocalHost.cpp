/*
 * Binds the game's host calls by name to handlers: the ad calls write a log line, while the others
 * reach the leaderboard or the hooks a subclass supplies.
 */
#include "LocalHost.h"

#include "engine/base/Log.h"

LocalHost::LocalHost(const std::string& where, const std::string& dataDir) : board_(dataDir) {
    // The text is moved into the returned handler, which therefore owns it and still works once
    // the constructor is done.
    auto logOnly = [](std::string what) {
        return [what = std::move(what)](const std::vector<int>&) { engine::Log::info("host: %s", what.c_str()); };
    };
    const std::string noAds = " (no ads on " + where + ")";
    registerMethod("showBanner", "()V", logOnly("showBanner" + noAds));
    registerMethod("hideBanner", "()V", logOnly("hideBanner" + noAds));
    registerMethod("showInterstitital", "()V", logOnly("showInterstitital" + noAds));
    registerMethod("showLeaderboard", "()V", [this](const std::vector<int>&) { showLeaderboard(); });
    registerMethod("clickBackOnMenuScene", "()V", [this](const std::vector<int>&) { backOnMenu(); });
    // The two ints arrive as score, then board; a call with another count is dropped.
    registerMethod("updateTopScoreLeaderboard", "(II)V", [this](const std::vector<int>& args) {
        if (args.size() == 2) board_.post(args[0], args[1]);
    });
}

void LocalHost::showLeaderboard() {
    board_.load();
    // Line breaks become commas so that the board takes one log line.
    std::string oneLine = leaderboardText();
    for (char& c : oneLine)
        if (c == '\n') c = ',';
    engine::Log::info("host: leaderboard: %s", oneLine.c_str());
    showBoard();
}
