#pragma once
// The scarecrow of the autumn field, a penalty target: a hit shows it shot up
// for 8 to 12 s, then it stands whole (and hittable) again.
#include "Chicken.h"

class ChickenBuNhin : public Chicken {
public:
    static ChickenBuNhin* create();
    bool init() override;

    void playDeathAnimation();

    static constexpr int SHOT_MIN_SECONDS = 8;
    static constexpr int SHOT_MAX_SECONDS = 12;
};
