/*
 * Shows the leaderboard in a panel over the running scene and holds that panel in panel_. The
 * button leads either to the local lines or to the server's board, which opens a loading panel at
 * once and puts a new one in its place when the answer comes. Panels go up through open(), which
 * closes the one shown before. Online requests are numbered, so an answer that comes late cannot
 * cover a newer board.
 */
#include "PanelHost.h"

#include "ScoreClient.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <chrono>

PanelHost::PanelHost(const std::string& where, const std::string& dataDir) : LocalHost(where, dataDir) {}

// panel_ may still hold a panel that has closed, so having one is not enough: it must also be
// open.
HostPanel* PanelHost::openPanel() const { return panel_ && panel_->isOpen() ? panel_.get() : nullptr; }

void PanelHost::open(HostPanel* panel) {
    // The old panel closes before panel_ changes, so what its closing sets off comes ahead of the
    // new panel. One that cannot be shown is let go, and openPanel() then gives null.
    if (HostPanel* shown = openPanel()) shown->close();
    panel_ = panel;
    if (panel_ && !panel_->showOn(engine::Director::getInstance()->getRunningScene())) panel_ = nullptr;
}

void PanelHost::openBoard(HostPanel* panel) {
    if (panel) panel->setOnClosed([this] { boardOpened(false); });
    open(panel);
    // Reported only when the panel really came up; a null one or one the scene did not take gives
    // no opening.
    if (openPanel()) boardOpened(true);
}

bool PanelHost::answerBackOnPanel() {
    HostPanel* shown = openPanel();
    if (!shown) return false;
    shown->back();
    panel_ = nullptr;
    return true;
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
    // Rank 12 among 40 players with a value of 95 reads "You: #12 of 40, 95".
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

void PanelHost::showOnlineBoard(int board) {
    ScoreClient* client = ScoreClient::current();
    // The switch between boards asks again later: without a client by then
    // the local board is what there is.
    if (!client) return showBoard();
    // The callback keeps its own copy of this number. If Score is request 1 and Hits then request
    // 2, the answer to 1 finds boardRequest_ at 2 and is dropped.
    const int request = ++boardRequest_;
    const int other = board == 1 ? 0 : 1;
    // Made anew for both the loading panel and the final one. It captures by value because the
    // callback uses it after this function has returned.
    auto answers = [this, other] {
        return std::vector<HostPanel::Answer>{
            {other == 1 ? "Hits" : "Score", [this, other] { showOnlineBoard(other); }}, {"Close", nullptr}};
    };
    openBoard(HostPanel::create(boardTitle(board), {"Loading..."}, answers(), boardLayout(0)));
    const auto asked = std::chrono::steady_clock::now();
    client->fetchBoard(board, [this, board, request, answers, client, asked](const ScoreClient::BoardView& view) {
        // The second test covers a player who closed the loading panel: the answer must not bring
        // the board back.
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
        openBoard(
            HostPanel::create(boardTitle(board), lines, answers(), boardLayout(view.reached ? view.top.size() : 0)));
    });
}

void PanelHost::showBoard() {
    const ScoreClient* client = ScoreClient::current();
    if (client && !client->serverAbsent()) return showOnlineBoard(0);
    // One answer, so a tap beside the button and Back close the board as it does.
    openBoard(HostPanel::create("Leaderboard", leaderboardLines(), {{"Close", nullptr}}));
}
