#pragma once
// The host activity of the web build, a local host that shows its board in
// the game's own panel (PanelHost: the server's boards when the page's site
// has a score server, the local board kept in the browser's storage
// otherwise). While the board is open the page shows the player's name field
// beside the canvas. Back on the menu closes an open panel and otherwise does
// nothing, as a page cannot close itself.
#include "PanelHost.h"

#include <string>

class WebHost : public PanelHost {
public:
    explicit WebHost(const std::string& dataDir) : PanelHost("the web", dataDir) {}

private:
    void backOnMenu() override;
    void boardOpened(bool open) override;
};
