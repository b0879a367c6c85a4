#pragma once
// The treasure chest, summer's bonus target: opens and sparkles for 6 s, stays
// closed for 10 to 35 s, for as long as the level lasts.
#include "Chicken.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"

class ChickenKhoBau : public Chicken {
public:
    static ChickenKhoBau* create();
    bool init() override;

    // The three sparkle frames, 0.2 s each, once.
    engine::Animate* khobauAnimate();
    void born();
    void death();
    void playDeathAnimation();

    static constexpr float OPEN_SECONDS = 6.0f;
    static constexpr int CLOSED_MIN_SECONDS = 10;
    static constexpr int CLOSED_MAX_SECONDS = 35;
};
