#pragma once
// The host activity of the desktop build, a local host that shows its board
// in the game's panel (PanelHost, with --scores-url the server's); the
// menu's Back key asks "Quit?" in the same style and ends the game cleanly
// on Yes. A store link is opened as the store's web page.
#include "PanelHost.h"

#include <functional>
#include <string>

class DesktopHost : public PanelHost {
public:
    // dataDir: where leaderboard.xml lives ("" keeps the board in memory).
    explicit DesktopHost(std::string dataDir);

    // How "clickBackOnMenuScene" ends the run (the runner's quit).
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

    // A "market:" store link as the store's web page (a desktop has no
    // store app to take it); a web address as it is; anything else "".
    static std::string webAddressOf(const std::string& url);

private:
    void backOnMenu() override;
    void leave();

    std::function<void()> quit_;
};
