#pragma once
// The ad side of the host bridge.
#include "engine/base/Ref.h"

class AdsManager : public engine::Ref {
public:
    static AdsManager* getInstance();

    void createBanner();
    void checkShowBanner();
    void createIntertitial();
    void showInterstitial();

private:
    AdsManager() = default;
};
