#pragma once
// Runs the actions of every node. Actions of a paused target do not advance.
// A target with running actions is retained until its last action ends.
// An action added during update() is first stepped in the next update.
// Targets are stepped in the order they got their first action, so runs are
// reproducible. A steady frame allocates nothing.
#include "engine/base/PointerIndex.h"
#include "engine/base/Ref.h"
#include <cstddef>
#include <cstdint>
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
    // Most targets run one to three actions: those live in the element
    // itself, so the frame walks one contiguous array instead of chasing a
    // separately allocated record and list per target.
    static constexpr std::uint32_t INLINE_ACTIONS = 3;
    struct Element {
        Node* target = nullptr;  // null: a hole left by a finished target, dropped by pack()
        std::uint32_t count = 0; // slots in use, emptied ones included until compact()
        bool paused = false;
        bool dirty = false; // listed in dirty_: holds null slots, or may be empty
        Action* local[INLINE_ACTIONS] = {};
        std::vector<Action*> spill; // every slot, once there are more than INLINE_ACTIONS

        Action** slots() { return spill.empty() ? local : spill.data(); }
        Action* const* slots() const { return spill.empty() ? local : spill.data(); }
    };
    Element* findElement(const Node* target);
    const Element* findElement(const Node* target) const;
    void push(Element& element, Action* action);
    void markDirty(std::uint32_t index);
    void detach(std::uint32_t index, std::uint32_t slot);
    void squeeze(Element& element);
    void compact();
    void pack();

    std::vector<Element> elements_;
    PointerIndex index_; // target -> position in elements_
    std::uint32_t holes_ = 0;
    std::vector<std::uint32_t> dirty_;
    std::vector<std::pair<Node*, Action*>> pendingAdds_;
    std::vector<Action*> finished_;      // taken out, released by compact()
    std::vector<Node*> releasedTargets_; // elements that emptied, released by compact()
    std::vector<Action*> releasing_;
    std::vector<Node*> releasingTargets_;
    std::vector<std::vector<Action*>> spareSpills_; // their capacity, kept for the next crowded target
    bool updating_ = false;
    bool compacting_ = false;
    bool needsCompact_ = false;
    int deferCompact_ = 0;
};

} // namespace engine
