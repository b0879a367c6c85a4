/*
 * Shakes a node by random steps while the action runs and puts it back where it was when the
 * action stops. startWithTarget notes the position and rotation, update moves the node, and stop
 * restores them. Anything else that moves the node meanwhile is undone by that restore.
 */
#include "ShakeAction.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Node.h"

#include <cstdlib>
#include <new>

ShakeAction* ShakeAction::create(float duration, float strengthX, float strengthY, int shakeInterval,
                                 float rotationStrength) {
    return engine::keepCreated(new (std::nothrow) ShakeAction(), [&](ShakeAction& action) {
        return action.initWithDuration(duration, strengthX, strengthY, shakeInterval, rotationStrength);
    });
}

bool ShakeAction::initWithDuration(float duration, float strengthX_, float strengthY_, int shakeInterval_,
                                   float rotationStrength_) {
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    strengthX = strengthX_;
    strengthY = strengthY_;
    shakeInterval = shakeInterval_;
    rotationStrength = rotationStrength_;
    return true;
}

// Copies only the settings; the start position is taken afresh when the copy starts.
ShakeAction* ShakeAction::clone() const {
    return ShakeAction::create(getDuration(), strengthX, strengthY, shakeInterval, rotationStrength);
}

ShakeAction* ShakeAction::reverse() const {
    engine::Log::assertFailed("ShakeAction doesn't support the 'reverse' method");
    return nullptr;
}

void ShakeAction::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    initialX = target->getPositionX();
    initialY = target->getPositionY();
    initialRotation = target->getRotation();
}

void ShakeAction::stop() {
    if (engine::Node* node = getTarget()) {
        node->setPosition(initialX, initialY);
        node->setRotation(initialRotation);
    }
    engine::ActionInterval::stop();
}

void ShakeAction::update(float /*progress*/) {
    // Counts update calls, not time: an interval of 3 moves the node on every third call, and 1 or
    // less on every call.
    if (--shakeCountdown > 0) return;
    shakeCountdown = shakeInterval;

    engine::Node* node = getTarget();
    if (!node) return;
    // Two statements so the x step is always drawn before the y step.
    float dx = randFloat(-strengthX, strengthX);
    float dy = randFloat(-strengthY, strengthY);
    // The step adds to the current position, so the node can drift further than one strength from
    // its start. The rotation is set outright: a strength of 10 keeps it within 3 either way.
    node->setPosition(node->getPosition() + engine::Vec2(dx, dy));
    node->setRotation(engine::Random::floatInRange(-0.3f, 0.3f) * rotationStrength);
}

// lrand48 gives 0 to 2^31 - 1, scaled here to the range: for -5 to 5, a draw of 2^30 gives 0. The
// largest draws round up to 2^31 as floats, so max itself can come out.
float randFloat(float min, float max) {
    float r = static_cast<float>(lrand48());
    return (max - min) * (r / 2147483648.0f) + min;
}
