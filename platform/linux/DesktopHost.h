#pragma once
// The host activity of the desktop build, a local host (LocalHost): the
// leaderboard is shown in a panel drawn over the game (and logged); the
// menu's Back key asks "Quit?" in the same style and ends the game cleanly
// on Yes. A store link is opened as the store's web page.
#include "HostPanel.h"
#include "LocalHost.h"
#include "engine/base/RefPtr.h"

#include <functional>
#include <map>
#include <string>

class DesktopHost : public LocalHost {
public:
    // dataDir: where leaderboard.xml lives ("" keeps the board in memory).
    explicit DesktopHost(std::string dataDir);

    // How "clickBackOnMenuScene" ends the run (the runner's quit).
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

    // The panel open now (the board or the question), or null.
    HostPanel* openPanel() const;
    // A "market:" store link as the store's web page (a desktop has no
    // store app to take it); a web address as it is; anything else "".
    static std::string webAddressOf(const std::string& url);

private:
    void showBoard() override;
    // The score server's board (0 best score, 1 targets hit): "Loading" at once, the
    // board when it is read, or the local best when the server cannot be reached.
    void showOnlineBoard(int board);
    void backOnMenu() override;
    void leave();
    void open(HostPanel* panel);

    std::function<void()> quit_;
    engine::RefPtr<HostPanel> panel_;
    int boardRequest_ = 0; // an answer for an earlier request (or a closed panel) is dropped
};
