#pragma once
// A call that comes some seconds after it is started, on a node's actions (so
// it pauses with the node and ends with it). Made once and started as often
// as needed: targets that come back again and again allocate nothing for it.
#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"

#include <functional>

namespace engine {
class Node;
}

class DelayedCall {
public:
    // Before the first start; the call may start this again.
    void make(std::function<void()> call);
    bool isMade() const { return static_cast<bool>(sequence); }
    // Waiting on a node now (started and not yet called or stopped).
    bool isWaiting() const { return sequence && sequence->getTarget(); }
    // Runs on the node: the call comes after `seconds`. Not while waiting.
    void start(engine::Node* node, float seconds);

private:
    engine::RefPtr<engine::DelayTime> wait;
    engine::RefPtr<engine::Sequence> sequence;
};
