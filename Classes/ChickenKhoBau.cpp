/*
 * Runs a target through a repeating open and closed cycle on its own actions. born() registers it,
 * starts the sparkle and sets the timeout; a hit or that timeout leads to death(), which shows the
 * closed picture and schedules the next born(). The same object is reused, leaving and rejoining
 * the registry each round.
 */
#include "ChickenKhoBau.h"

#include "ChickenManager.h"
#include "SharedAnimation.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"
#include "engine/base/Random.h"

ChickenKhoBau* ChickenKhoBau::create() { return createKind<ChickenKhoBau>(); }

bool ChickenKhoBau::init() {
    if (!initWithSpriteFrameName("khobau.png")) return false;
    setType(KHO_BAU);
    setLevel(LANDSCAPE);
    // Needs the type set above: the registry picks its list by it.
    born();
    return true;
}

namespace {

SharedAnimation& sparkleAnimation() {
    static SharedAnimation* frames = new SharedAnimation({"khobau1.png", "khobau2.png", "khobau3.png"}, 0.2f, 1);
    return *frames;
}

} // namespace

engine::Animate* ChickenKhoBau::khobauAnimate() { return engine::Animate::create(sparkleAnimation().get()); }

void ChickenKhoBau::born() {
    ChickenManager::getInstance()->addChicken(this);
    setSpriteFrame("khobau.png");
    stopAllActions();
    // One round lasts 1 + 3 x 0.6 = 2.8 s, so two fit in the 6 s open time.
    runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(1.0f),
        engine::Repeat::create(khobauAnimate(), 3),
        engine::CallFunc::create([this] { setSpriteFrame("khobau.png"); }),
    })));
    // Nobody hit it in time: it closes without counting as a hit.
    callAfter(OPEN_SECONDS, [this] {
        death();
        ChickenManager::getInstance()->removeChicken(this, ChickenManager::ESCAPED);
    });
}

void ChickenKhoBau::playDeathAnimation() {
    ChickenManager::getInstance()->removeChicken(this, ChickenManager::SHOT);
    death();
}

void ChickenKhoBau::death() {
    // Ends the sparkle loop and, after a hit, the pending close.
    stopAllActions();
    setSpriteFrame("khobaudie.png");
    int closed = engine::Random::intInRange(CLOSED_MIN_SECONDS, CLOSED_MAX_SECONDS);
    callAfter(float(closed), [this] { born(); });
}
