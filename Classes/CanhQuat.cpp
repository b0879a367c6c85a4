/*
 * Builds a sprite that begins its endless three-frame turn in init; the frames are loaded once and
 * shared.
 */
#include "CanhQuat.h"

#include "engine/base/Create.h"
#include "SharedAnimation.h"

#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"
#include <new>

CanhQuat* CanhQuat::create() { return engine::keepCreated(new (std::nothrow) CanhQuat()); }

bool CanhQuat::init() {
    if (!initWithSpriteFrameName("canh1.png")) return false;
    // One full turn of the three frames every 0.6 s.
    static SharedAnimation* turning = new SharedAnimation({"canh1.png", "canh2.png", "canh3.png"}, 0.2f, 1);
    // Without an action the sail just stands still, and init still succeeds.
    if (auto* turn = engine::RepeatForever::create(engine::Animate::create(turning->get()))) runAction(turn);
    return true;
}
