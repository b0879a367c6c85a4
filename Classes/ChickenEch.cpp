#include "ChickenEch.h"

#include "ChickenManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"

ChickenEch* ChickenEch::create() { return createKind<ChickenEch>(); }

bool ChickenEch::init() {
    if (!initWithSpriteFrameName("conech.png")) return false;
    setType(ECH);
    setLevel(LANDSCAPE);
    born();
    return true;
}

void ChickenEch::born() {
    setVisible(true);
    ChickenManager::getInstance()->addChicken(this);
    stopAllActions();
    // Nobody hit it in time: it slips away without counting as a hit.
    callAfter(SHOWN_SECONDS, [this] {
        ChickenManager::getInstance()->removeChicken(this, ChickenManager::ESCAPED);
        death();
    });
}

void ChickenEch::playDeathAnimation() {
    ChickenManager::getInstance()->removeChicken(this, ChickenManager::SHOT);
    death();
}

void ChickenEch::death() {
    setVisible(false);
    int hidden = engine::Random::intInRange(HIDDEN_MIN_SECONDS, HIDDEN_MAX_SECONDS);
    // Also cancels a pending show timer when the frog was hit.
    stopAllActions();
    callAfter(float(hidden), [this] { born(); });
}
