#pragma once
// Runs the actions of every node. Actions of a paused target do not advance.
// A target with running actions is retained until its last action ends.
// An action added during update() is first stepped in the next update.
// Targets are stepped in the order they got their first action, so runs are
// reproducible. A steady frame allocates nothing.
#include "engine/base/Ref.h"
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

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

private:
    struct Element {
        Node* target = nullptr;
        bool paused = false;
        bool dirty = false; // holds null slots
        std::vector<Action*> actions;
    };
    Element* findElement(const Node* target) const;
    void detach(Element* element, std::size_t index);
    void compact();

    std::vector<Element*> elements_;
    std::unordered_map<const Node*, Element*> index_;
    std::vector<std::pair<Node*, Action*>> pendingAdds_;
    std::vector<Action*> finished_;        // taken out, released by compact()
    std::vector<Node*> releasedTargets_;   // elements that emptied, released by compact()
    std::vector<Action*> releasing_;
    std::vector<Node*> releasingTargets_;
    std::vector<Element*> spareElements_;
    bool updating_ = false;
    bool compacting_ = false;
    bool needsCompact_ = false;
};

} // namespace engine
