#pragma once
// The host activity of the web build, in the style of the desktop one: the
// leaderboard button shows the local board (LocalLeaderboard, kept in the
// data folder, which the page keeps in the browser's storage) over the page; ads are
// recorded and show nothing; Back on the menu and "more games" do nothing,
// as a page cannot close itself. The bridge records every call.
#include "LocalLeaderboard.h"
#include "engine/host/InProcessHost.h"

#include <string>

class WebHost : public engine::InProcessHost {
public:
    explicit WebHost(std::string dataDir);

    // The board as the page shows it, one line per board.
    std::string leaderboardText() const { return board_.text(); }

private:
    void showLeaderboard();

    LocalLeaderboard board_;
};
