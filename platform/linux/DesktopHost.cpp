#include "DesktopHost.h"

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

DesktopHost::DesktopHost(std::string dataDir) : PanelHost("the desktop", dataDir) {}

void DesktopHost::backOnMenu() {
    if (answerBackOnPanel()) return;
    open(HostPanel::create("Quit?", {}, {{"Yes", [this] { leave(); }}, {"No", nullptr}}));
    // Nowhere to ask (no screen runs): Back leaves at once.
    if (!openPanel()) leave();
}

void DesktopHost::leave() {
    // The question has closed; nothing of the scene is kept past the run.
    forgetPanel();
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
