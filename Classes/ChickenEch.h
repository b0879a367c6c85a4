#pragma once
// The frog, spring's bonus target: shows itself for 6 s, hides for 10 to 35 s,
// for as long as the level lasts. It never leaves the landscape.
#include "Chicken.h"

class ChickenEch : public Chicken {
public:
    static ChickenEch* create();
    bool init() override;

    void born();
    void death();
    void playDeathAnimation();

    static constexpr float SHOWN_SECONDS = 6.0f;
    static constexpr int HIDDEN_MIN_SECONDS = 10;
    static constexpr int HIDDEN_MAX_SECONDS = 35;
};
