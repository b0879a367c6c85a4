#include "ChickenStand.h"

#include "BackgroundManager.h"
#include "ChickenManager.h"
#include "SharedAnimation.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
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
    keepActions();
    runAction(idling.get());
    return true;
}

// All made when the chicken is, so that popping up and falling do not
// allocate later in play.
void ChickenStand::keepActions() {
    idleAnimation().keep(idling);
    if (!rising) rising = engine::MoveTo::create(MOVE_SECONDS, engine::Vec2());
    if (!sinking) sinking = engine::MoveTo::create(MOVE_SECONDS, engine::Vec2());
    if (!standing)
        standing = engine::Sequence::create(
            {rising.get(), engine::DelayTime::create(STAND_SECONDS), sinking.get(), actionRemoveChicken()});
    if (dyingAnimation().keep(dyingFrames) || !dying)
        dying = engine::Sequence::create({dyingFrames.get(), actionRemoveChicken()});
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
    keepActions();
    float half = getBoundingBox().size.height / 2;
    rising->setEndPosition(engine::Vec2(getPositionX(), float(minPosWithMap()) + half));
    return rising.get();
}

engine::FiniteTimeAction* ChickenStand::moveDown() {
    keepActions();
    // Back down until its top edge is on the ground line, behind the foreground.
    float half = getBoundingBox().size.height / 2;
    sinking->setEndPosition(engine::Vec2(getPositionX(), float(minPosWithMap()) - half));
    return sinking.get();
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
    moveUp();
    moveDown();
    runAction(standing.get());
}

void ChickenStand::playDeathAnimation() {
    stopAllActions();
    keepActions();
    runAction(dying.get());
    ChickenManager::getInstance()->removeChicken(this, ChickenManager::SHOT);
}
