#include "Bullet.h"

#include "engine/base/Create.h"
#include "BulletsManager.h"
#include "SharedAnimation.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

Bullet* Bullet::create() { return engine::keepCreated(new (std::nothrow) Bullet()); }

namespace {

// The idle frame first, then the tumbling frames counted down; the same for
// every shot.
SharedAnimation& tumbling() {
    static SharedAnimation* frames = [] {
        std::vector<std::string> names{Bullet::IDLE_FRAME};
        for (int i = 16; i >= 2; --i) names.push_back("Dan" + std::to_string(i) + ".png");
        return new SharedAnimation(std::move(names), 0.04f);
    }();
    return *frames;
}

} // namespace

bool Bullet::init() {
    if (!initWithSpriteFrameName(IDLE_FRAME)) return false;
    // The frames are put together with the icon, so a missing one is named
    // in the log as the level is built, not at the first shot.
    tumbling().get();
    return true;
}

void Bullet::playDeathAnimate() {
    if (isDying) return;
    isDying = true;

    home = getPosition();
    runAction(engine::FadeTo::create(0.5f, 50));
    runAction(engine::MoveBy::create(0.5f, engine::Vec2(100, -50)));
    runAction(engine::Sequence::create({engine::Animate::create(tumbling().get()), engine::CallFunc::create([this] {
                                            setVisible(false);
                                            setPosition(home);
                                            setOpacity(255);
                                            setSpriteFrame(IDLE_FRAME);
                                            isDying = false;
                                            // A reload during the flight covers this slot again.
                                            BulletsManager::getInstane()->showBullets();
                                        })}));
}
