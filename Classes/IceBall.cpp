#include "IceBall.h"

#include "engine/render/ParticleSystem.h"

IceBall* IceBall::create() { return createKind<IceBall>(); }

bool IceBall::init() {
    if (!initWithSpriteFrameName("fireBall.png")) return false;
    // The flames trail with the ball: grouped particles move with their emitter.
    engine::ParticleSystem* flames = engine::ParticleSystem::create("FireBall_.plist");
    if (flames) {
        const engine::Size& size = getContentSize();
        flames->setPosition(size.width / 2, size.height / 2);
        flames->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
        flames->setScale(0.5f);
        addChild(flames);
    }
    return true;
}
