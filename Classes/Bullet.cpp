#include "Bullet.h"

#include "BulletsManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"

#include <new>
#include <string>
#include <vector>

Bullet* Bullet::create() {
    auto* bullet = new (std::nothrow) Bullet();
    if (bullet && bullet->init()) {
        bullet->autorelease();
        return bullet;
    }
    delete bullet;
    return nullptr;
}

bool Bullet::init() { return initWithSpriteFrameName(kIdleFrame); }

void Bullet::playDeathAnimate() {
    if (isDying) return;
    isDying = true;

    // The idle frame first, then the tumbling frames counted down; the names
    // are the same for every shot, so they are put together once.
    static const std::vector<std::string> frames = [] {
        std::vector<std::string> names{kIdleFrame};
        for (int i = 16; i >= 2; --i) names.push_back("Dan" + std::to_string(i) + ".png");
        return names;
    }();
    auto* animation = engine::Animation::createWithFrameNames(frames, 0.04f);

    const engine::Vec2 home = getPosition();
    runAction(engine::FadeTo::create(0.5f, 50));
    runAction(engine::MoveBy::create(0.5f, engine::Vec2(100, -50)));
    runAction(engine::Sequence::create({engine::Animate::create(animation), engine::CallFunc::create([this, home] {
                                            setVisible(false);
                                            setPosition(home);
                                            setOpacity(255);
                                            setSpriteFrame(kIdleFrame);
                                            isDying = false;
                                            // A reload during the flight covers this slot again.
                                            BulletsManager::getInstane()->showBullets();
                                        })}));
}
