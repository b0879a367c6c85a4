#pragma once
// Runs the actions of every node. Actions of a paused target do not advance.
#include "engine/base/Ref.h"
#include <cstddef>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every running action by dt. Safe against actions that add, stop
    // or remove actions (or nodes) from inside their step.
    void update(float dt);
};

} // namespace engine
