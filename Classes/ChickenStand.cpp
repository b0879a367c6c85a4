#include "ChickenStand.h"

#include "BackgroundManager.h"
#include "ChickenManager.h"
#include "SharedAnimation.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"
#include "engine/base/Random.h"

ChickenStand* ChickenStand::create() { return createKind<ChickenStand>(); }

namespace {

SharedAnimation& idleAnimation() {
    static SharedAnimation* frames = new SharedAnimation({"bigChicken1.png", "bigChicken2.png"}, 0.2f, 1);
    return *frames;
}

SharedAnimation& dyingAnimation() {
    static SharedAnimation* frames =
        new SharedAnimation({"bigChickenDie1.png", "bigChickenDie2.png", "bigChickenDie3.png"}, 0.1f, 1);
    return *frames;
}

} // namespace

bool ChickenStand::init() {
    if (!initWithSpriteFrameName("bigChicken1.png")) return false;
    setType(STAND);
    runAction(engine::RepeatForever::create(engine::Animate::create(idleAnimation().get())));
    // The fall's frames are put together with the chicken, so a missing one
    // is named in the log when big chickens first appear, not at a first hit.
    dyingAnimation().get();
    return true;
}

int ChickenStand::minPosWithMap() const {
    switch (BackgroundManager::getInstance()->getBgType()) {
    case BackgroundManager::SPRING: return 30;
    case BackgroundManager::SUMMER: return -10;
    case BackgroundManager::AUTUMN: return 70;
    default: return 0;
    }
}

engine::FiniteTimeAction* ChickenStand::moveUp() {
    float half = getBoundingBox().size.height / 2;
    return engine::MoveTo::create(MOVE_SECONDS, engine::Vec2(getPositionX(), float(minPosWithMap()) + half));
}

engine::FiniteTimeAction* ChickenStand::moveDown() {
    // Back down until its top edge is on the ground line, behind the foreground.
    float half = getBoundingBox().size.height / 2;
    return engine::MoveTo::create(MOVE_SECONDS, engine::Vec2(getPositionX(), float(minPosWithMap()) - half));
}

engine::FiniteTimeAction* ChickenStand::actionRemoveChicken() {
    return engine::CallFunc::create([this] {
        ChickenManager::getInstance()->removeChicken(this, ChickenManager::ESCAPED);
        removeFromParent();
    });
}

void ChickenStand::fly() {
    int x = 100 + engine::Random::intInRange(0, 2700);
    // Starts wholly below the landscape and rises into view.
    setPosition(float(x), -getBoundingBox().size.height / 2);
    runAction(engine::Sequence::create(
        {moveUp(), engine::DelayTime::create(STAND_SECONDS), moveDown(), actionRemoveChicken()}));
}

void ChickenStand::playDeathAnimation() {
    stopAllActions();
    runAction(engine::Sequence::create({engine::Animate::create(dyingAnimation().get()), actionRemoveChicken()}));
    ChickenManager::getInstance()->removeChicken(this, ChickenManager::SHOT);
}
