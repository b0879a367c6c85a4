#include "Thuyen.h"

#include "ChickenManager.h"
#include "SharedAnimation.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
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

engine::Animate* Thuyen::thuyenAnimate() {
    rockingAnimation().keep(rockingFrames);
    return rockingFrames.get();
}

void Thuyen::keepActions() {
    if (rockingAnimation().keep(rockingFrames) || !rocking)
        rocking = engine::RepeatForever::create(rockingFrames.get());
    if (!lyingSunk) lyingSunk = engine::DelayTime::create(0.0f);
    if (sinkingAnimation().keep(sinkingFrames) || !sinking)
        sinking = engine::Sequence::create({
            sinkingFrames.get(),
            lyingSunk.get(),
            engine::CallFunc::create([this] { born(); }),
        });
}

void Thuyen::born() {
    ChickenManager::getInstance()->addChicken(this);
    stopAllActions();
    keepActions();
    runAction(rocking.get());
}

void Thuyen::playDeathAnimation() {
    // Out of the registry first, so a sinking or sunk boat cannot be hit.
    ChickenManager::getInstance()->removeChicken(this, ChickenManager::SHOT);
    death();
}

void Thuyen::death() {
    int sunk = engine::Random::intInRange(SUNK_MIN_SECONDS, SUNK_MAX_SECONDS);
    stopAllActions();
    keepActions();
    lyingSunk->setDuration(float(sunk));
    runAction(sinking.get());
}
