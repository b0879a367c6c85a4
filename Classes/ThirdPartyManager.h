#pragma once
// What the game asks of the host activity: ads, leaderboards, the menu's Back key.
#include <string>

class ThirdPartyManager {
public:
    static void createIntertitial();
    static void createBanner();
    static void loginGameCenter();
    static void checkShowBanner();
    static void showBanner();
    static void hideBanner();
    static void showInterstitial();
    static void alertOnClickBack();
    static void submitScore(long score, std::string id);
    static void showLeaderBoard();

    ThirdPartyManager() = delete;
};
