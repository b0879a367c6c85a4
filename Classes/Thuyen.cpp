/*
 * Runs the boat's endless cycle: born() registers it as a target and starts the rocking, a hit
 * takes it off the registry and plays the sinking, and the end of that sequence calls born()
 * again. Both animations are shared by all boats.
 */
#include "Thuyen.h"

#include "ChickenManager.h"
#include "SharedAnimation.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"
#include "engine/base/Random.h"

Thuyen* Thuyen::create() { return createKind<Thuyen>(); }

bool Thuyen::init() {
    if (!initWithSpriteFrameName("Thuyenlac1.png")) return false;
    setType(THUYEN);
    setLevel(LANDSCAPE);
    born();
    return true;
}

namespace {

SharedAnimation& rockingAnimation() {
    // Built on the first call and never deleted, so it outlives every boat that plays it.
    static SharedAnimation* frames =
        new SharedAnimation({"Thuyenlac1.png", "Thuyenlac2.png", "Thuyenlac3.png", "Thuyenlac4.png"}, 0.5f, 1);
    return *frames;
}

SharedAnimation& sinkingAnimation() {
    static SharedAnimation* frames =
        new SharedAnimation({"damthuyen1.png", "damthuyen2.png", "damthuyen3.png", "damthuyen4.png", "damthuyen5.png",
                             "damthuyen6.png", "damthuyen7.png"},
                            0.15f, 1);
    return *frames;
}

} // namespace

engine::Animate* Thuyen::thuyenAnimate() { return engine::Animate::create(rockingAnimation().get()); }

void Thuyen::born() {
    ChickenManager::getInstance()->addChicken(this);
    // Clears whatever ran before, so a rebirth never stacks a second rocking loop.
    stopAllActions();
    runAction(engine::RepeatForever::create(thuyenAnimate()));
}

void Thuyen::playDeathAnimation() {
    // Out of the registry first, so a sinking or sunk boat cannot be hit.
    ChickenManager::getInstance()->removeChicken(this, ChickenManager::SHOT);
    death();
}

void Thuyen::death() {
    int sunk = engine::Random::intInRange(SUNK_MIN_SECONDS, SUNK_MAX_SECONDS);
    // The rocking repeats forever and would otherwise keep changing the frame during the sinking.
    stopAllActions();
    // Seven frames of 0.15 s make 1.05 s; with sunk at 8 the boat returns 9.05 s after the hit.
    runAction(engine::Sequence::create({
        engine::Animate::create(sinkingAnimation().get()),
        engine::DelayTime::create(float(sunk)),
        engine::CallFunc::create([this] { born(); }),
    }));
}
