#include "ThirdPartyManager.h"

#include "AdsManager.h"
#include "AndroidCalls.h"
#include "engine/base/Log.h"

// The host activity prepares its ads and sign-in on its own; these stay as
// the game's hooks for a host that needs telling.
void ThirdPartyManager::createIntertitial() {}

void ThirdPartyManager::createBanner() {}

void ThirdPartyManager::loginGameCenter() {}

void ThirdPartyManager::checkShowBanner() {}

void ThirdPartyManager::showBanner() { AndroidCalls::showBanner(); }

void ThirdPartyManager::hideBanner() { AndroidCalls::hideBanner(); }

void ThirdPartyManager::showInterstitial() { AdsManager::getInstance()->showInterstitial(); }

void ThirdPartyManager::alertOnClickBack() { AndroidCalls::clickBackOnMenuScene(); }

void ThirdPartyManager::submitScore(long score, std::string id) {
    int board = (id == "com.pildrax.plovarin.score") ? 0 : 1;
    engine::Log::info("game Score %ld", score);
    AndroidCalls::updateTopScoreLeaderboard(static_cast<int>(score), board);
}

void ThirdPartyManager::showLeaderBoard() { AndroidCalls::showLeaderboard(); }
