/*
 * Keeps a list of actions for each target node and steps them all from update(). addAction() takes
 * a reference to the action and starts it; a removal, or the end of the action, stops it and hands
 * that reference to finished_. Lists are not shifted at that moment: compact() later merges
 * pending adds, closes null slots, retires empty elements and releases the references. While
 * updating_ is set, removals leave compact() to the end of update(), so the indices and element
 * pointers in its loops stay valid.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;

// Only spareElements_ is deleted here, so every element has to be emptied and moved there by
// compact() first.
ActionManager::~ActionManager() {
    removeAllActions();
    compact();
    for (Element* e : spareElements_) delete e;
}

ActionManager::Element* ActionManager::findElement(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

// The manager holds one reference per action, and one per target however many actions that target
// has. An action that already has a target is refused, so the same action cannot be listed twice.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        Log::assertFailed("ActionManager::addAction: null action or target");
        return;
    }
    if (action->getTarget()) {
        Log::assertFailed("ActionManager::addAction: the action is already running");
        return;
    }
    action->retain();
    Element* element = findElement(target);
    if (!element) {
        if (!spareElements_.empty()) {
            element = spareElements_.back();
            spareElements_.pop_back();
        } else {
            element = new Element();
        }
        element->target = target;
        // The paused argument counts only when the target gets a new element. For a target that
        // already has one, its present state stays.
        element->paused = paused;
        element->dirty = false;
        target->retain();
        index_.emplace(target, element);
        // A new element is listed at once, even during an update, where it stays empty until
        // compact() merges the pending action.
        elements_.push_back(element);
    }
    action->startWithTarget(target);
    if (updating_) pendingAdds_.emplace_back(target, action);
    else element->actions.push_back(action);
}

// Takes the action at index out (the slot becomes null until compact()).
void ActionManager::detach(Element* element, std::size_t index) {
    Action* action = element->actions[index];
    element->actions[index] = nullptr;
    element->dirty = true;
    needsCompact_ = true;
    // The release is put off because this action may be the one whose step() is still running.
    finished_.push_back(action);
    action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto it = pendingAdds_.begin(); it != pendingAdds_.end(); ++it) {
        if (it->second == action) {
            Action* a = it->second;
            // The iterator is invalid after the erase, which is why the action was copied out
            // before.
            pendingAdds_.erase(it);
            finished_.push_back(a);
            needsCompact_ = true;
            a->stop();
            return;
        }
    }
    Element* element = findElement(action->getOriginalTarget());
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] == action) {
            detach(element, i);
            break;
        }
    }
    if (!updating_) compact();
}

// Removes one action at most. If several share the tag, a pending add goes first, then the
// earliest in the list.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto it = pendingAdds_.begin(); it != pendingAdds_.end(); ++it) {
        if (it->first == target && it->second->getTag() == tag) {
            removeAction(it->second);
            return;
        }
    }
    Element* element = findElement(target);
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* a = element->actions[i];
        if (a && a->getTag() == tag) {
            detach(element, i);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (std::size_t i = 0; i < pendingAdds_.size();) {
        if (pendingAdds_[i].first == target) {
            Action* a = pendingAdds_[i].second;
            pendingAdds_.erase(pendingAdds_.begin() + static_cast<std::ptrdiff_t>(i));
            finished_.push_back(a);
            needsCompact_ = true;
            a->stop();
        } else {
            ++i;
        }
    }
    Element* element = findElement(target);
    if (element) {
        // Slots are nulled and not erased, so the indices hold even when this runs inside
        // update().
        for (std::size_t i = 0; i < element->actions.size(); ++i)
            if (element->actions[i]) detach(element, i);
    }
    if (!updating_ && needsCompact_) compact();
}

void ActionManager::removeAllActions() {
    // Works on a copy because each removal may run compact(), which rewrites elements_. The copied
    // pointers stay valid, as emptied elements are recycled and not deleted; a recycled one has a
    // null target, for which nothing is found.
    const std::vector<Element*> elements = elements_;
    for (Element* e : elements) removeAllActionsFromTarget(e->target);
    while (!pendingAdds_.empty()) removeAllActionsFromTarget(pendingAdds_.front().first);
}

// The result is not retained for the caller.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* element = findElement(target)) {
        for (Action* a : element->actions)
            if (a && a->getTag() == tag) return a;
    }
    for (const auto& p : pendingAdds_)
        if (p.first == target && p.second->getTag() == tag) return p.second;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    // Null slots do not count and pending adds do: three slots with one null, plus one pending
    // add, give 3.
    std::size_t n = 0;
    if (Element* element = findElement(target))
        for (Action* a : element->actions) n += a != nullptr;
    for (const auto& p : pendingAdds_) n += p.first == target;
    return n;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = pendingAdds_.size();
    for (const Element* e : elements_)
        for (Action* a : e->actions) n += a != nullptr;
    return n;
}

// Has no effect on a target without an element; the pause is not remembered for actions added
// later.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = findElement(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = findElement(target)) element->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // New elements and actions wait in pendingAdds_, so neither list grows here.
    for (std::size_t i = 0, n = elements_.size(); i < n; ++i) {
        Element* element = elements_[i];
        if (element->paused) continue;
        for (std::size_t j = 0, m = element->actions.size(); j < m; ++j) {
            Action* action = element->actions[j];
            if (!action) continue;
            // The action may remove itself here. Its slot is then null, and the test below keeps
            // it from being detached, and later released, a second time.
            action->step(dt);
            // The step may have stopped it (or every action of the target).
            if (element->actions[j] == action && action->isDone()) detach(element, j);
            // A pause made during the step already holds back the target's remaining actions in
            // this frame.
            if (element->paused) break;
        }
    }
    updating_ = false;
    if (needsCompact_ || !pendingAdds_.empty()) compact();
}

void ActionManager::compact() {
    if (compacting_) return; // a release below called back in; the loop picks it up
    compacting_ = true;
    do {
        needsCompact_ = false;
        // Adds first: an element emptied this frame may have got a new action.
        for (const auto& [target, action] : pendingAdds_) {
            if (Element* element = findElement(target)) element->actions.push_back(action);
            else finished_.push_back(action); // its target was cleared meanwhile
        }
        pendingAdds_.clear();
        // Survivors move down in order: if B of A, B, C is empty, C takes slot 1 and kept ends at
        // 2.
        std::size_t kept = 0;
        for (Element* element : elements_) {
            if (element->dirty) {
                auto& list = element->actions;
                list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
                element->dirty = false;
            }
            // An element can be empty without being dirty, when its only action was pending and
            // got removed before the merge.
            if (element->actions.empty()) {
                index_.erase(element->target);
                releasedTargets_.push_back(element->target);
                element->target = nullptr;
                spareElements_.push_back(element);
                continue;
            }
            elements_[kept++] = element;
        }
        elements_.resize(kept);
        // Released once the lists are consistent: a destructor may call back in.
        releasing_.swap(finished_);
        // The swap left finished_ empty, so a removal made by a destructor adds to that list and
        // not to the one being walked. The loop condition then sees it and makes another round.
        for (Action* action : releasing_) action->release();
        releasing_.clear();
        releasingTargets_.swap(releasedTargets_);
        for (Node* target : releasingTargets_) target->release();
        releasingTargets_.clear();
    } while (needsCompact_ || !pendingAdds_.empty() || !finished_.empty() || !releasedTargets_.empty());
    compacting_ = false;
}

} // namespace engine
