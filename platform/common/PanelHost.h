#pragma once
// A local host (LocalHost) that shows its board in the game's own panel
// (HostPanel) drawn over the running screen: the desktop's and the page's.
// With a score client (ScoreClient::current()) the leaderboard button shows
// the server's board: "Loading..." in the tap's own frame, then the top 10,
// the player's rank and a Hits/Score switch, or, when the server cannot be
// reached, the words saying so and the best kept on this device. Without one
// (or on a page whose site has no score server) it shows the local board.
// One panel is open at a time; a new one replaces it.
#include "HostPanel.h"
#include "LocalHost.h"
#include "engine/base/RefPtr.h"

#include <string>

class PanelHost : public LocalHost {
public:
    PanelHost(const std::string& where, const std::string& dataDir);

    // The panel open now (the board or a question), or null.
    HostPanel* openPanel() const;

protected:
    void showBoard() override;
    // Opens panel over the running scene in place of the one open now.
    void open(HostPanel* panel);
    // Back while a panel is open answers it, as Back does on a phone; false when none was open.
    bool answerBackOnPanel();
    // The panel has closed (or was never shown) and is not kept.
    void forgetPanel() { panel_ = nullptr; }
    // Told whenever the leaderboard opens or closes (the page shows the name field beside it).
    virtual void boardOpened(bool) {}

private:
    // The score server's board (0 best score, 1 targets hit).
    void showOnlineBoard(int board);
    void openBoard(HostPanel* panel);

    engine::RefPtr<HostPanel> panel_;
    int boardRequest_ = 0; // an answer for an earlier request (or a closed panel) is dropped
};
