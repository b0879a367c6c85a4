#include "ActionManager.h"

#include "engine/core/Action.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include <algorithm>

namespace engine {
namespace {

// The frame asks memory for what it will touch a few targets ahead, so that
// a large scene does not wait on memory at every target: the node and first
// action eight places ahead, the action's inner action four ahead (its
// pointer arrived meanwhile) and that one's inner action two ahead.
constexpr std::size_t AHEAD_NODE = 8;
constexpr std::size_t AHEAD_INNER = 4;
constexpr std::size_t AHEAD_INNER2 = 2;

} // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Element* ActionManager::findElement(const Node* target) {
    std::uint32_t* at = index_.find(target);
    return at ? &elements_[*at] : nullptr;
}

const ActionManager::Element* ActionManager::findElement(const Node* target) const {
    const std::uint32_t* at = index_.find(target);
    return at ? &elements_[*at] : nullptr;
}

void ActionManager::push(Element& element, Action* action) {
    if (element.count < INLINE_ACTIONS) {
        element.local[element.count++] = action;
        return;
    }
    if (element.count == INLINE_ACTIONS) {
        if (element.spill.capacity() == 0 && !spareSpills_.empty()) {
            element.spill.swap(spareSpills_.back());
            spareSpills_.pop_back();
        }
        element.spill.assign(element.local, element.local + INLINE_ACTIONS);
        // Null, so that the look-ahead in update() never follows a stale pointer.
        std::fill(std::begin(element.local), std::end(element.local), nullptr);
    }
    element.spill.push_back(action);
    ++element.count;
}

void ActionManager::markDirty(std::uint32_t index) {
    Element& element = elements_[index];
    if (!element.dirty) {
        element.dirty = true;
        dirty_.push_back(index);
    }
    needsCompact_ = true;
}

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
    std::uint32_t index;
    if (const std::uint32_t* at = index_.find(target)) {
        index = *at;
    } else {
        index = static_cast<std::uint32_t>(elements_.size());
        Element& element = elements_.emplace_back();
        element.target = target;
        element.paused = paused;
        target->retain();
        index_.set(target, index);
        // Its action waits in pendingAdds_: compact() must look at it even if that goes.
        if (updating_) markDirty(index);
    }
    // May call back in and grow the list: the element is found again by index.
    action->startWithTarget(target);
    if (updating_) pendingAdds_.emplace_back(target, action);
    else
        push(elements_[index], action);
}

// Takes the action in the slot out (the slot stays null until compact()).
void ActionManager::detach(std::uint32_t index, std::uint32_t slot) {
    Action** slots = elements_[index].slots();
    Action* action = slots[slot];
    slots[slot] = nullptr;
    markDirty(index);
    finished_.push_back(action);
    action->stop(); // may call back in
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto it = pendingAdds_.begin(); it != pendingAdds_.end(); ++it) {
        if (it->second == action) {
            Action* a = it->second;
            pendingAdds_.erase(it);
            finished_.push_back(a);
            needsCompact_ = true;
            a->stop();
            return;
        }
    }
    const std::uint32_t* at = index_.find(action->getOriginalTarget());
    if (!at) return;
    const std::uint32_t index = *at;
    const Element& element = elements_[index];
    for (std::uint32_t j = 0; j < element.count; ++j) {
        if (element.slots()[j] == action) {
            detach(index, j);
            break;
        }
    }
    if (!updating_ && deferCompact_ == 0) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto it = pendingAdds_.begin(); it != pendingAdds_.end(); ++it) {
        if (it->first == target && it->second->getTag() == tag) {
            removeAction(it->second);
            return;
        }
    }
    const std::uint32_t* at = index_.find(target);
    if (!at) return;
    const std::uint32_t index = *at;
    const Element& element = elements_[index];
    for (std::uint32_t j = 0; j < element.count; ++j) {
        Action* a = element.slots()[j];
        if (a && a->getTag() == tag) {
            detach(index, j);
            break;
        }
    }
    if (!updating_ && deferCompact_ == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // A stop() that removes other actions must not squeeze the slots walked here.
    ++deferCompact_;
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
    if (const std::uint32_t* at = index_.find(target)) {
        const std::uint32_t index = *at;
        // The count is read anew: a stop() may have given the target another action.
        for (std::uint32_t j = 0; j < elements_[index].count; ++j)
            if (elements_[index].slots()[j]) detach(index, j);
    }
    --deferCompact_;
    if (!updating_ && deferCompact_ == 0 && needsCompact_) compact();
}

void ActionManager::removeAllActions() {
    // One compaction at the end, not one per target.
    ++deferCompact_;
    const std::size_t n = elements_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Node* target = elements_[i].target) removeAllActionsFromTarget(target);
    while (!pendingAdds_.empty()) removeAllActionsFromTarget(pendingAdds_.front().first);
    --deferCompact_;
    if (!updating_ && deferCompact_ == 0 && needsCompact_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* element = findElement(target)) {
        for (std::uint32_t j = 0; j < element->count; ++j) {
            Action* a = element->slots()[j];
            if (a && a->getTag() == tag) return a;
        }
    }
    for (const auto& p : pendingAdds_)
        if (p.first == target && p.second->getTag() == tag) return p.second;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    std::size_t n = 0;
    if (const Element* element = findElement(target))
        for (std::uint32_t j = 0; j < element->count; ++j) n += element->slots()[j] != nullptr;
    for (const auto& p : pendingAdds_) n += p.first == target;
    return n;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = pendingAdds_.size();
    for (const Element& e : elements_)
        for (std::uint32_t j = 0; j < e.count; ++j) n += e.slots()[j] != nullptr;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = findElement(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = findElement(target)) element->paused = false;
}

void ActionManager::update(float dt) {
    if (dirty_.empty() && holes_ > 0 && std::size_t(holes_) * 2 > elements_.size()) pack();
    updating_ = true;
    // New elements are appended and their actions wait in pendingAdds_, so the
    // ones walked here keep their slots; only the list's storage may move.
    const std::size_t n = elements_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + AHEAD_NODE < n) {
            const Element& ahead = elements_[i + AHEAD_NODE];
            __builtin_prefetch(ahead.target);
            __builtin_prefetch(ahead.local[0]);
        }
        if (i + AHEAD_INNER < n) {
            if (const Action* first = elements_[i + AHEAD_INNER].local[0]) __builtin_prefetch(first->getSteppedInner());
        }
        if (i + AHEAD_INNER2 < n) {
            if (const Action* first = elements_[i + AHEAD_INNER2].local[0])
                if (const Action* inner = first->getSteppedInner()) __builtin_prefetch(inner->getSteppedInner());
        }
        const Element* element = &elements_[i];
        if (!element->target || element->paused) continue;
        const auto index = static_cast<std::uint32_t>(i);
        for (std::uint32_t j = 0, m = element->count; j < m; ++j) {
            Action* action = element->slots()[j];
            if (!action) continue;
            const bool done = action->step(dt);
            element = &elements_[i];
            // The step may have stopped it (or every action of the target).
            if (element->slots()[j] == action && done) {
                detach(index, j);
                element = &elements_[i];
            }
            if (element->paused) break;
        }
    }
    updating_ = false;
    if (needsCompact_ || !pendingAdds_.empty()) compact();
}

// Drops the null slots of an element.
void ActionManager::squeeze(Element& element) {
    if (element.spill.empty()) {
        std::uint32_t kept = 0;
        for (std::uint32_t j = 0; j < element.count; ++j)
            if (element.local[j]) element.local[kept++] = element.local[j];
        for (std::uint32_t j = kept; j < INLINE_ACTIONS; ++j) element.local[j] = nullptr;
        element.count = kept;
        return;
    }
    auto& list = element.spill;
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    element.count = static_cast<std::uint32_t>(list.size());
    if (element.count <= INLINE_ACTIONS) {
        std::fill(std::begin(element.local), std::end(element.local), nullptr);
        std::copy(list.begin(), list.end(), element.local);
        list.clear();
    }
}

void ActionManager::compact() {
    if (compacting_) return; // a release below called back in; the loop picks it up
    compacting_ = true;
    do {
        needsCompact_ = false;
        // Adds first: an element emptied this frame may have got a new action.
        for (const auto& [target, action] : pendingAdds_) {
            if (Element* element = findElement(target)) push(*element, action);
            else
                finished_.push_back(action); // its target was cleared meanwhile
        }
        pendingAdds_.clear();
        // In list order, so that targets are released in the order they came.
        std::sort(dirty_.begin(), dirty_.end());
        for (std::uint32_t index : dirty_) {
            Element& element = elements_[index];
            element.dirty = false;
            squeeze(element);
            if (element.count > 0 || !element.target) continue;
            index_.erase(element.target);
            releasedTargets_.push_back(element.target);
            element.target = nullptr;
            element.paused = false;
            if (element.spill.capacity() > 0) spareSpills_.push_back(std::move(element.spill));
            element.spill = {};
            ++holes_;
        }
        dirty_.clear();
        // Released once the lists are consistent: a destructor may call back in.
        releasing_.swap(finished_);
        for (Action* action : releasing_) action->release();
        releasing_.clear();
        releasingTargets_.swap(releasedTargets_);
        for (Node* target : releasingTargets_) target->release();
        releasingTargets_.clear();
    } while (needsCompact_ || !pendingAdds_.empty() || !finished_.empty() || !releasedTargets_.empty());
    compacting_ = false;
}

// Closes the holes, keeping the order; done before a frame once they are
// half the list, so it costs a constant per finished target.
void ActionManager::pack() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Node* target = elements_[i].target;
        if (!target) continue;
        if (kept != i) {
            elements_[kept] = std::move(elements_[i]);
            index_.set(target, static_cast<std::uint32_t>(kept));
        }
        ++kept;
    }
    elements_.resize(kept);
    holes_ = 0;
}

} // namespace engine
