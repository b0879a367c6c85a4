#pragma once
// The host activity of the desktop build: the local leaderboard
// (LocalLeaderboard), shown in a panel drawn over the game (and logged); the menu's
// Back key asks "Quit?" in the same style and ends the game cleanly on Yes;
// ads are only logged. A store link is opened as the store's web page.
#include "HostPanel.h"
#include "LocalLeaderboard.h"
#include "engine/base/RefPtr.h"
#include "engine/host/InProcessHost.h"

#include <functional>
#include <map>
#include <string>

class DesktopHost : public engine::InProcessHost {
public:
    // dataDir: where leaderboard.xml lives ("" keeps the board in memory).
    explicit DesktopHost(std::string dataDir);

    // How "clickBackOnMenuScene" ends the run (the runner's quit).
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

    // Whether anything was posted to a board, and the best value posted (0 when none).
    bool hasBest(int board) const { return board_.hasBest(board); }
    int getBest(int board) const { return board_.getBest(board); }
    // The text the leaderboard shows.
    std::string leaderboardText() const { return board_.text(); }

    // The lines the leaderboard panel shows.
    std::vector<std::string> leaderboardLines() const { return board_.lines(); }
    // The panel open now (the board or the question), or null.
    HostPanel* openPanel() const;
    // A "market:" store link as the store's web page (a desktop has no
    // store app to take it); a web address as it is; anything else "".
    static std::string webAddressOf(const std::string& url);

private:
    void showLeaderboard();
    void clickBack();
    void leave();
    void open(HostPanel* panel);

    LocalLeaderboard board_;
    std::function<void()> quit_;
    engine::RefPtr<HostPanel> panel_;
};
