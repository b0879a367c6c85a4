#pragma once
// The host activity of the desktop build: a local leaderboard keeping the best
// value posted to each board (leaderboard.xml in the data directory, written
// atomically), shown in a message box (a log line when headless); the menu's
// Back key ends the game cleanly; ads are only logged.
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

private:
    void load();
    void save();
    void post(int score, int board);
    void showLeaderboard() const;
    void clickBack();

    std::string dataDir_;
    bool headless_;
    bool loaded_ = false;
    bool handsOff_ = false;    // the file is there but unreadable: not ours to replace
    bool saveFailing_ = false; // the last save failed (reported once)
    std::map<int, int> best_;
    std::function<void()> quit_;
};
