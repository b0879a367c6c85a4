/*
 * Shows a reload button that flashes between two pictures and plays a sound when the gun is empty.
 * Each signal builds and runs its own action, so signals may overlap.
 */
#include "ButtonReload.h"

#include "engine/base/Create.h"
#include "SoundManager.h"
#include "engine/actions/Actions.h"

#include <new>

ButtonReload* ButtonReload::create() { return engine::keepCreated(new (std::nothrow) ButtonReload()); }

bool ButtonReload::init() {
    if (!engine::Button::init(NORMAL_IMAGE, "", "", TextureResType::PLIST)) return false;
    setScale(1.3f);
    return true;
}

engine::Action* ButtonReload::makeBlinking() {
    auto* normal = engine::CallFunc::create([this] { loadTextureNormal(NORMAL_IMAGE, TextureResType::PLIST); });
    auto* blink = engine::CallFunc::create([this] { loadTextureNormal(BLINK_IMAGE, TextureResType::PLIST); });
    // A running action keeps its own elapsed time, so the sequence's second pause has to be a
    // clone, not this object again.
    auto* delay = engine::DelayTime::create(0.1f);
    // Every blink ends on the normal picture, so overlapping blinks never
    // leave the button lit.
    return engine::Repeat::create(engine::Sequence::create({blink, delay, normal, delay->clone()}), 3);
}

void ButtonReload::playOutOfBullet() {
    runAction(makeBlinking());
    SoundManager::playShootEmpty();
}
