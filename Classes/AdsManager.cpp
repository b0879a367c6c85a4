#include "AdsManager.h"

#include "AndroidCalls.h"

AdsManager* AdsManager::getInstance() {
    // Never released: the manager lives as long as the process.
    static AdsManager* instance = new AdsManager();
    return instance;
}

// Banners and interstitials are created by the host activity itself.
void AdsManager::createBanner() {}

void AdsManager::checkShowBanner() {}

void AdsManager::createIntertitial() {}

void AdsManager::showInterstitial() { AndroidCalls::showInterstitital(); }
