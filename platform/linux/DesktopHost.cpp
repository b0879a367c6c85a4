#include "DesktopHost.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/storage/SettingsStore.h"

DesktopHost::DesktopHost(std::string dataDir) : LocalHost("the desktop", dataDir) {}

HostPanel* DesktopHost::openPanel() const { return panel_ && panel_->isOpen() ? panel_.get() : nullptr; }

void DesktopHost::open(HostPanel* panel) {
    if (HostPanel* shown = openPanel()) shown->close();
    panel_ = panel;
    if (panel_ && !panel_->showOn(engine::Director::getInstance()->getRunningScene())) panel_ = nullptr;
}

void DesktopHost::showBoard() {
    // One answer, so a tap beside the button and Back close the board as it does.
    open(HostPanel::create("Leaderboard", leaderboardLines(), {{"Close", nullptr}}));
}

void DesktopHost::backOnMenu() {
    // Back while a panel is up answers the panel, as Back does on a phone.
    if (HostPanel* shown = openPanel()) {
        shown->back();
        panel_ = nullptr;
        return;
    }
    open(HostPanel::create("Quit?", {}, {{"Yes", [this] { leave(); }}, {"No", nullptr}}));
    // Nowhere to ask (no screen runs): Back leaves at once.
    if (!openPanel()) leave();
}

void DesktopHost::leave() {
    // The question has closed; nothing of the scene is kept past the run.
    panel_ = nullptr;
    engine::Log::info("host: Back on the main menu: leaving the game");
    engine::SettingsStore::getInstance()->flush();
    if (quit_) quit_();
}

std::string DesktopHost::webAddressOf(const std::string& url) {
    static const std::string MARKET = "market://";
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) return url;
    if (url.rfind(MARKET, 0) != 0) return "";
    // market://search?q=... and market://details?id=... are the store's
    // search and app pages; the rest of the link is kept as it came.
    const std::string rest = url.substr(MARKET.size());
    if (rest.rfind("details?", 0) == 0) return "https://play.google.com/store/apps/" + rest;
    if (rest.rfind("search?", 0) == 0) return "https://play.google.com/store/" + rest;
    return "https://play.google.com/store";
}
