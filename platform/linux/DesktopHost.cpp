#include "DesktopHost.h"

#include "ScoreClient.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/storage/SettingsStore.h"

#include <chrono>

DesktopHost::DesktopHost(std::string dataDir) : LocalHost("the desktop", dataDir) {}

HostPanel* DesktopHost::openPanel() const { return panel_ && panel_->isOpen() ? panel_.get() : nullptr; }

void DesktopHost::open(HostPanel* panel) {
    if (HostPanel* shown = openPanel()) shown->close();
    panel_ = panel;
    if (panel_ && !panel_->showOn(engine::Director::getInstance()->getRunningScene())) panel_ = nullptr;
}

namespace {

// Ten names in two columns, the player's own line and a word of state fit a larger table.
HostPanel::Layout boardLayout(std::size_t entries) {
    HostPanel::Layout layout;
    layout.lineSize = 30;
    layout.tableScale = 0.85f;
    layout.columnLines = entries;
    return layout;
}

std::string boardTitle(int board) { return board == 1 ? "Targets hit" : "Best score"; }

std::vector<std::string> onlineLines(const ScoreClient::BoardView& view, int waiting) {
    std::vector<std::string> lines;
    for (const ScoreClient::Entry& e : view.top)
        lines.push_back(std::to_string(e.rank) + ". " + e.name + "   " + std::to_string(e.value));
    if (view.top.empty()) lines.push_back("No one is on this board yet");
    if (view.ranked)
        lines.push_back("You: #" + std::to_string(view.own.rank) + " of " + std::to_string(view.players) + ", " +
                        std::to_string(view.own.value));
    else
        lines.push_back("You are not on this board yet");
    if (waiting > 0)
        lines.push_back(std::to_string(waiting) + (waiting == 1 ? " run waits" : " runs wait") + " to be posted");
    return lines;
}

} // namespace

void DesktopHost::showOnlineBoard(int board) {
    ScoreClient* client = ScoreClient::current();
    const int request = ++boardRequest_;
    const int other = board == 1 ? 0 : 1;
    auto answers = [this, other] {
        return std::vector<HostPanel::Answer>{
            {other == 1 ? "Hits" : "Score", [this, other] { showOnlineBoard(other); }}, {"Close", nullptr}};
    };
    open(HostPanel::create(boardTitle(board), {"Loading..."}, answers(), boardLayout(0)));
    const auto asked = std::chrono::steady_clock::now();
    client->fetchBoard(board, [this, board, request, answers, client, asked](const ScoreClient::BoardView& view) {
        if (request != boardRequest_ || !openPanel()) return;
        std::vector<std::string> lines;
        if (view.reached) {
            lines = onlineLines(view, client->waitingRuns());
        } else {
            lines = {"Offline: the score server cannot be reached.", "Your best on this device:"};
            for (const std::string& line : leaderboardLines()) lines.push_back(line);
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
        engine::Log::info("host: online board %s: %s %.1f ms after it was asked for", boardTitle(board).c_str(),
                          view.reached ? "shown" : "not reached; the local best shown", ms);
        open(HostPanel::create(boardTitle(board), lines, answers(), boardLayout(view.reached ? view.top.size() : 0)));
    });
}

void DesktopHost::showBoard() {
    if (ScoreClient::current()) return showOnlineBoard(0);
    // One answer, so a tap beside the button and Back close the board as it does.
    open(HostPanel::create("Leaderboard", leaderboardLines(), {{"Close", nullptr}}));
}

void DesktopHost::backOnMenu() {
    // Back while a panel is up answers the panel, as Back does on a phone.
    if (HostPanel* shown = openPanel()) {
        shown->back();
        panel_ = nullptr;
        return;
    }
    open(HostPanel::create("Quit?", {}, {{"Yes", [this] { leave(); }}, {"No", nullptr}}));
    // Nowhere to ask (no screen runs): Back leaves at once.
    if (!openPanel()) leave();
}

void DesktopHost::leave() {
    // The question has closed; nothing of the scene is kept past the run.
    panel_ = nullptr;
    engine::Log::info("host: Back on the main menu: leaving the game");
    engine::SettingsStore::getInstance()->flush();
    if (quit_) quit_();
}

std::string DesktopHost::webAddressOf(const std::string& url) {
    static const std::string MARKET = "market://";
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) return url;
    if (url.rfind(MARKET, 0) != 0) return "";
    // market://search?q=... and market://details?id=... are the store's
    // search and app pages; the rest of the link is kept as it came.
    const std::string rest = url.substr(MARKET.size());
    if (rest.rfind("details?", 0) == 0) return "https://play.google.com/store/apps/" + rest;
    if (rest.rfind("search?", 0) == 0) return "https://play.google.com/store/" + rest;
    return "https://play.google.com/store";
}
