#pragma once
// The host activity of the web build, in the style of the desktop one: the
// leaderboard button shows the local board (the best value posted to each
// board, kept in leaderboard.xml of the data folder) over the page; ads are
// recorded and show nothing; Back on the menu and "more games" do nothing,
// as a page cannot close itself. The bridge records every call.
#include "engine/host/InProcessHost.h"

#include <map>
#include <string>

class WebHost : public engine::InProcessHost {
public:
    explicit WebHost(std::string dataDir);

    int getBest(int board) const;
    bool hasBest(int board) const { return best_.count(board) != 0; }
    // The board as the page shows it, one line per board.
    std::string leaderboardText() const;

private:
    void load();
    void save() const;
    void post(int score, int board);
    void showLeaderboard();

    std::string path_;
    bool loaded_ = false;
    std::map<int, int> best_;
};
