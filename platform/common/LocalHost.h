#pragma once
// The host activity of a platform without the phone's services (the desktop,
// a web page): the six methods the game calls, with the ads only logged and
// the leaderboards kept here (LocalLeaderboard, leaderboard.xml in the data
// folder). Each platform shows the board and answers the menu's Back in its
// own way. The bridge records every call for the state dump.
#include "LocalLeaderboard.h"
#include "engine/host/InProcessHost.h"

#include <string>
#include <vector>

class LocalHost : public engine::InProcessHost {
public:
    // where: the platform as the log names it ("the desktop"); dataDir: where
    // leaderboard.xml lives ("" keeps the board in memory).
    LocalHost(const std::string& where, const std::string& dataDir);

    // Whether anything was posted to a board, and the best value posted (0 when none).
    bool hasBest(int board) const { return board_.hasBest(board); }
    int getBest(int board) const { return board_.getBest(board); }
    // The text the leaderboard shows, one line a board.
    std::string leaderboardText() const { return board_.text(); }
    std::vector<std::string> leaderboardLines() const { return board_.lines(); }

protected:
    // The board, just read from its file (and logged), is to be shown.
    virtual void showBoard() = 0;
    // Back on the game's main menu.
    virtual void backOnMenu() = 0;

private:
    void showLeaderboard();

    LocalLeaderboard board_;
};
