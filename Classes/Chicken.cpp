#include "Chicken.h"

#include "ChickenBuNhin.h"
#include "ChickenEch.h"
#include "ChickenFly.h"
#include "ChickenKhoBau.h"
#include "ChickenStand.h"
#include "IceBall.h"
#include "Thuyen.h"

namespace {

// A new target of the kind, or null for a type that names no kind.
Chicken* makeKind(Chicken::ChickenType type) {
    switch (type) {
    case Chicken::FLY: return ChickenFly::create();
    case Chicken::STAND: return ChickenStand::create();
    case Chicken::ECH: return ChickenEch::create();
    case Chicken::KHO_BAU: return ChickenKhoBau::create();
    case Chicken::BU_NHIN: return ChickenBuNhin::create();
    case Chicken::ICE_BALL: return IceBall::create();
    case Chicken::THUYEN: return Thuyen::create();
    }
    return nullptr;
}

} // namespace

Chicken* Chicken::createChicken(ChickenType type, ChickenLevel level) {
    Chicken* target = makeKind(type);
    // A kind whose picture is missing, or a type that names no kind, yields no
    // target at all rather than a half-built one; callers skip a null target.
    if (!target) return nullptr;

    switch (type) {
    case ECH:
    case KHO_BAU:
        target->setScoreChicken(50);
        target->setTextChicken("+50");
        break;
    case BU_NHIN:
    case THUYEN:
        target->setScoreChicken(-50);
        target->setTextChicken("-50");
        break;
    default: break;
    }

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
    case ICE_BALL: break;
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

void Chicken::callAfter(float seconds, std::function<void()> then) {
    runAction(
        engine::Sequence::create({engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(then))}));
}
