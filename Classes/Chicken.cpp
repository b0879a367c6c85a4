#include "Chicken.h"

#include "ChickenBuNhin.h"
#include "ChickenEch.h"
#include "ChickenFly.h"
#include "ChickenManager.h"
#include "ChickenKhoBau.h"
#include "ChickenStand.h"
#include "IceBall.h"
#include "Thuyen.h"

Chicken* Chicken::createChicken(ChickenType type, ChickenLevel level) {
    ChickenManager* registry = ChickenManager::getInstance();
    Chicken* target = registry->takeSpare(type);
    switch (target ? ICE_BALL : type) { // a spare is ready: nothing to make
    case FLY:
        target = ChickenFly::create();
        registry->keepSpare(target, FLY);
        break;
    case STAND:
        target = ChickenStand::create();
        registry->keepSpare(target, STAND);
        break;
    case ECH:
        target = ChickenEch::create();
        if (target) {
            target->setScoreChicken(50);
            target->setTextChicken("+50");
        }
        break;
    case KHO_BAU:
        target = ChickenKhoBau::create();
        if (target) {
            target->setScoreChicken(50);
            target->setTextChicken("+50");
        }
        break;
    case BU_NHIN:
        target = ChickenBuNhin::create();
        if (target) {
            target->setScoreChicken(-50);
            target->setTextChicken("-50");
        }
        break;
    case ICE_BALL:
        if (!target) target = IceBall::create();
        break;
    case THUYEN:
        target = Thuyen::create();
        if (target) {
            target->setScoreChicken(-50);
            target->setTextChicken("-50");
        }
        break;
    }
    // A kind whose picture is missing, or a type that names no kind, yields no
    // target at all rather than a half-built one; callers skip a null target.
    if (!target) return nullptr;

    // The layer comes last and so wins over the kind's own score and text.
    switch (level) {
    case FAR:
        target->setScale(0.25f);
        target->setScoreChicken(25);
        target->setSpeedChicken(30);
        target->setTextChicken("+25");
        break;
    case MIDDLE:
        target->setScale(0.5f);
        target->setScoreChicken(15);
        target->setSpeedChicken(40);
        target->setTextChicken("+15");
        break;
    case NEAR:
        target->setScale(0.8f);
        target->setSpeedChicken(50);
        // The big chicken's "score" is the seconds a hit adds to the clock.
        if (type == STAND) {
            target->setScoreChicken(3);
            target->setTextChicken("+3S");
        } else {
            target->setScoreChicken(10);
            target->setTextChicken("+10");
        }
        break;
    default: // LANDSCAPE: the landscape places and sizes its own targets
        break;
    }
    target->setType(type);
    target->setLevel(level);
    return target;
}

// The type picks the kind; the cast is checked so that a target whose type was
// set to another kind's value does nothing instead of running the wrong class.
void Chicken::playDeathAnimation() {
    switch (getType()) {
    case FLY:
        if (auto* kind = dynamic_cast<ChickenFly*>(this)) kind->playDeathAnimation();
        break;
    case STAND:
        if (auto* kind = dynamic_cast<ChickenStand*>(this)) kind->playDeathAnimation();
        break;
    case ECH:
        if (auto* kind = dynamic_cast<ChickenEch*>(this)) kind->playDeathAnimation();
        break;
    case KHO_BAU:
        if (auto* kind = dynamic_cast<ChickenKhoBau*>(this)) kind->playDeathAnimation();
        break;
    case BU_NHIN:
        if (auto* kind = dynamic_cast<ChickenBuNhin*>(this)) kind->playDeathAnimation();
        break;
    case THUYEN:
        if (auto* kind = dynamic_cast<Thuyen*>(this)) kind->playDeathAnimation();
        break;
    case ICE_BALL:
        break;
    }
}

void Chicken::fly() {
    switch (getType()) {
    case FLY:
        if (auto* kind = dynamic_cast<ChickenFly*>(this)) kind->fly();
        break;
    case STAND:
        if (auto* kind = dynamic_cast<ChickenStand*>(this)) kind->fly();
        break;
    default: // landscape targets start their own behaviour in init
        break;
    }
}

bool Chicken::startAfresh() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (isPaused()) resume();
    setPosition(0, 0);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    setScale(1.0f);
    setRotation(0.0f);
    setVisible(true);
    setOpacity(255);
    setColor(engine::Color3B::WHITE);
    setFlippedX(false);
    setFlippedY(false);
    setBlendMode(engine::BlendMode::ALPHA);
    setLocalZOrder(0);
    setTag(INVALID_TAG);
    typeChicken = FLY;
    levelChicken = FAR;
    speedChicken = 0;
    scoreChicken = 0;
    textChicken.clear();
    return init();
}
