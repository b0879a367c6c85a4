#pragma once
// The host activity of the desktop build: a local leaderboard keeping the best
// value posted to each board (leaderboard.xml in the data directory, written
// atomically), shown in a panel drawn over the game (and logged); the menu's
// Back key asks "Quit?" in the same style and ends the game cleanly on Yes;
// ads are only logged. A store link is opened as the store's web page.
#include "HostPanel.h"
#include "engine/base/RefPtr.h"
#include "engine/host/InProcessHost.h"

#include <functional>
#include <map>
#include <string>

class DesktopHost : public engine::InProcessHost {
public:
    // dataDir: where leaderboard.xml lives ("" keeps the board in memory).
    DesktopHost(std::string dataDir, bool headless);

    // How "clickBackOnMenuScene" ends the run (the runner's quit).
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

    // Whether anything was posted to a board, and the best value posted (0 when none).
    bool hasBest(int board) const { return best_.count(board) != 0; }
    int getBest(int board) const;
    std::string leaderboardPath() const;
    // The text the leaderboard shows.
    std::string leaderboardText() const;

    static std::string boardName(int board);
    // A headless run shows its panels too (they are drawn by the engine, so
    // screenshots and dumps see them).
    bool isHeadless() const { return headless_; }
    // The lines the leaderboard panel shows.
    std::vector<std::string> leaderboardLines() const;
    // The panel open now (the board or the question), or null.
    HostPanel* openPanel() const;
    // A "market:" store link as the store's web page (a desktop has no
    // store app to take it); a web address as it is; anything else "".
    static std::string webAddressOf(const std::string& url);

private:
    void load();
    void save();
    void post(int score, int board);
    void showLeaderboard() const;
    void clickBack();
    void leave();
    void open(HostPanel* panel);

    std::string dataDir_;
    bool headless_;
    bool loaded_ = false;
    bool handsOff_ = false;    // the file is there but unreadable: not ours to replace
    bool saveFailing_ = false; // the last save failed (reported once)
    std::map<int, int> best_;
    std::function<void()> quit_;
    engine::RefPtr<HostPanel> panel_;
};
