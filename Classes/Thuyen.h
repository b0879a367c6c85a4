#pragma once
// The boat rocking on the summer water, a penalty target: a hit sinks it
// (1.05 s), it lies sunk for 8 to 12 s, then rocks again.
#include "Chicken.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"

class Thuyen : public Chicken {
public:
    static Thuyen* create();
    bool init() override;

    // The four rocking frames, 0.5 s each, once.
    engine::Animate* thuyenAnimate();
    void born();
    void death();
    void playDeathAnimation();

    static constexpr int SUNK_MIN_SECONDS = 8;
    static constexpr int SUNK_MAX_SECONDS = 12;
};
