/*
 * Builds one wait-then-call sequence and reruns it with a new wait for each start.
 */
#include "DelayedCall.h"

#include "engine/core/Node.h"

#include <utility>

void DelayedCall::make(std::function<void()> call) {
    wait = engine::DelayTime::create(0.0f);
    sequence = engine::Sequence::create({wait.get(), engine::CallFunc::create(std::move(call))});
}

void DelayedCall::start(engine::Node* node, float seconds) {
    // A start while waiting is dropped, so the earlier countdown stands.
    if (!sequence || !node || isWaiting()) return;
    wait->setDuration(seconds);
    node->runAction(sequence.get());
}
