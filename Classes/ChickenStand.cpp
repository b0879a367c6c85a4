#include "ChickenStand.h"

#include "BackgroundManager.h"
#include "ChickenManager.h"
#include "SharedAnimation.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/base/Random.h"

ChickenStand* ChickenStand::create() { return createKind<ChickenStand>(); }

bool ChickenStand::init() {
    if (!initWithSpriteFrameName("bigChicken1.png")) return false;
    setType(STAND);
    static SharedAnimation* idle = new SharedAnimation({"bigChicken1.png", "bigChicken2.png"}, 0.2f, 1);
    runAction(engine::RepeatForever::create(engine::Animate::create(idle->get())));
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
    engine::FiniteTimeAction* up = moveUp();
    engine::FiniteTimeAction* wait = engine::DelayTime::create(STAND_SECONDS);
    engine::FiniteTimeAction* down = moveDown();
    engine::FiniteTimeAction* leave = actionRemoveChicken();
    runAction(engine::Sequence::create({up, wait, down, leave}));
}

void ChickenStand::playDeathAnimation() {
    static SharedAnimation* dying =
        new SharedAnimation({"bigChickenDie1.png", "bigChickenDie2.png", "bigChickenDie3.png"}, 0.1f, 1);
    engine::Animate* die = engine::Animate::create(dying->get());
    stopAllActions();
    runAction(engine::Sequence::create({die, actionRemoveChicken()}));
    ChickenManager::getInstance()->removeChicken(this, ChickenManager::SHOT);
}
