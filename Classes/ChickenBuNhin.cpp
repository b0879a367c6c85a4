/*
 * Alternates between a whole, registered target and a shot-up, unregistered one, with a random
 * timer leading back.
 */
#include "ChickenBuNhin.h"

#include "ChickenManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"

ChickenBuNhin* ChickenBuNhin::create() { return createKind<ChickenBuNhin>(); }

bool ChickenBuNhin::init() {
    if (!initWithSpriteFrameName("bunhin.png")) return false;
    setType(BU_NHIN);
    setLevel(LANDSCAPE);
    // Standing, and so hittable, from the start.
    ChickenManager::getInstance()->addChicken(this);
    return true;
}

void ChickenBuNhin::playDeathAnimation() {
    setSpriteFrame("bunhin2.png");
    // Unregistered before the wait starts, so the registry doesn't hold it while the shot picture
    // shows.
    ChickenManager::getInstance()->removeChicken(this, ChickenManager::SHOT);
    int shot = engine::Random::intInRange(SHOT_MIN_SECONDS, SHOT_MAX_SECONDS);
    // The timer runs on this node, so stopAllActions would leave it shot up.
    callAfter(float(shot), [this] {
        setSpriteFrame("bunhin.png");
        ChickenManager::getInstance()->addChicken(this);
    });
}
