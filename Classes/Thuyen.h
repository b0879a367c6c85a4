#pragma once
// The boat rocking on the summer water, a penalty target: a hit sinks it
// (1.05 s), it lies sunk for 8 to 12 s, then rocks again.
#include "Chicken.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/base/RefPtr.h"

class Thuyen : public Chicken {
public:
    static Thuyen* create();
    bool init() override;

    // The four rocking frames, 0.5 s each, once (the boat's own, kept).
    engine::Animate* thuyenAnimate();
    void born();
    void death();
    void playDeathAnimation();

    static constexpr int SUNK_MIN_SECONDS = 8;
    static constexpr int SUNK_MAX_SECONDS = 12;

private:
    // Made once with the boat and run again on every sinking and return.
    void keepActions();
    engine::RefPtr<engine::Animate> rockingFrames, sinkingFrames;
    engine::RefPtr<engine::RepeatForever> rocking;
    engine::RefPtr<engine::DelayTime> lyingSunk;
    engine::RefPtr<engine::Sequence> sinking;
};
