/*
 * Delivers touches and keys to listeners bound to nodes of the running scene, topmost node first.
 * A press is offered down that order, and the listeners that claim it are stored in a slot for the
 * finger; moves and the end go to those claimers alone. Keys have no claim and reach each
 * listening node. Since handlers may add or remove listeners, nodes and touches, a dispatch walks
 * a counted copy and checks each entry again just before calling it.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include <algorithm>
#include <new>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return keepCreated(new (std::nothrow) EventListenerTouchOneByOne(),
                       [](EventListenerTouchOneByOne&) { return true; });
}

void EventListenerTouchOneByOne::setSwallowTouches(bool swallow) { swallow_ = swallow; }
void EventListenerTouchOneByOne::setEnabled(bool enabled) { enabled_ = enabled; }
bool EventListenerTouchOneByOne::isEnabled() const { return enabled_; }

EventListenerKeyboard* EventListenerKeyboard::create() {
    return keepCreated(new (std::nothrow) EventListenerKeyboard(), [](EventListenerKeyboard&) { return true; });
}

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node) {
    // A listener serves one node at a time; adding it again does nothing until a removal has
    // cleared node_.
    if (!listener || !node || listener->node_) return;
    // A plain pointer that does not retain the node, which is why Node's destructor calls
    // removeEventListenersForTarget.
    listener->node_ = node;
    touchListeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerKeyboard* listener, Node* node) {
    if (!listener || !node || listener->node_) return;
    listener->node_ = node;
    keyListeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    auto detach = [node](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [node](const auto& l) {
                                      if (l->node_ != node) return false;
                                      // A dispatch in progress may still hold this listener in its
                                      // copied list; the null node makes it skip the entry.
                                      l->node_ = nullptr;
                                      return true;
                                  }),
                   list.end());
    };
    detach(touchListeners_);
    detach(keyListeners_);
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : touchListeners_) l->node_ = nullptr;
    for (auto& l : keyListeners_) l->node_ = nullptr;
    touchListeners_.clear();
    keyListeners_.clear();
    // Fingers are forgotten here without a cancelled callback; Director::reset cancels them
    // beforehand.
    touches_.clear();
}

namespace {

// Splits children at z 0 just as Node::visit does, and relies on them being sorted by z. Children
// with z -1, 0 and 2 give: -1, the node itself, 0, 2. Visibility is not consulted.
void collectInDrawOrder(Node* node, std::vector<Node*>& out) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) collectInDrawOrder(children.at(i), out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectInDrawOrder(children.at(i), out);
}

// Looks at the node's own pause flag; a paused parent does not silence its children.
bool listening(const Node* node) { return node && node->isRunning() && !node->isPaused(); }

} // namespace

// The outermost dispatch borrows the dispatcher's list, emptied again when
// it is done (it holds references); a nested one uses a list of its own.
template <class T>
class EventDispatcher::Scratch {
public:
    // dispatching_ is shared by touches and keys, so a key sent from a touch handler counts as
    // nested and gets its own list.
    Scratch(std::vector<T>& shared, int& depth) : depth_(depth), list_(depth == 0 ? shared : own_) { ++depth_; }
    ~Scratch() {
        // Cleared while the depth still counts this dispatch: releasing a listener may run code
        // that dispatches again, and that must not borrow the list being emptied.
        list_.clear();
        --depth_;
    }
    std::vector<T>& list() { return list_; }

private:
    int& depth_;
    // Declared before list_, which may bind to it in the constructor.
    std::vector<T> own_;
    std::vector<T>& list_;
};

template <class L>
void EventDispatcher::ordered(const std::vector<RefPtr<L>>& listeners, std::vector<RefPtr<L>>& out) const {
    // Listeners of one node keep the order they were added in, and those whose node is outside the
    // running scene are left out. drawOrder_ holds raw pointers, but no handler runs while it is
    // read.
    out.clear();
    drawOrder_.clear();
    if (Scene* scene = Director::getInstance()->getRunningScene()) collectInDrawOrder(scene, drawOrder_);
    // A few listeners against the scene's nodes, topmost first: no index needed.
    for (auto node = drawOrder_.rbegin(); node != drawOrder_.rend(); ++node)
        for (const auto& l : listeners)
            if (l->node_ == *node) out.push_back(l);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, const Vec2& location) {
    if (!enabled_) return;
    if (phase == TouchPhase::BEGAN) {
        // A second "down" for a finger that is already down ends the first.
        if (findDown(touchId)) dispatchTouch(TouchPhase::CANCELLED, touchId, location);
        // Handlers may press other fingers and so grow the slots: keep the index.
        const std::size_t slot = takeFreeSlot();
        touches_[slot].id = touchId;
        // A reference of its own, since touches_ may reallocate while handlers run.
        const RefPtr<Touch> touch = touches_[slot].touch;
        touch->begin(touchId, location);
        Scratch<RefPtr<EventListenerTouchOneByOne>> order(touchOrder_, dispatching_);
        ordered(touchListeners_, order.list());
        for (const auto& l : order.list()) {
            // Tested right before the call because an earlier handler may have disabled, paused or
            // removed this one.
            if (!l->enabled_ || !listening(l->node_) || !l->onTouchBegan) continue;
            if (l->onTouchBegan(touch.get())) {
                touches_[slot].claimedBy.push_back(l);
                // Swallowing takes effect just for a listener that claimed the touch. If A claims
                // without swallowing and B claims and swallows, both follow the finger and C below
                // is not asked.
                if (l->swallow_) break;
            }
        }
        ActiveTouch& active = touches_[slot];
        // Until now the slot was BEGINNING: not free for another press, yet not found by findDown.
        // With no claimer it is freed, and the finger's later moves and end are ignored.
        active.state = active.claimedBy.empty() ? ActiveTouch::State::FREE : ActiveTouch::State::DOWN;
        return;
    }
    ActiveTouch* active = findDown(touchId);
    if (!active) return;
    // Handlers may start or end touches: work from copies.
    const RefPtr<Touch> touch = active->touch;
    Scratch<RefPtr<EventListenerTouchOneByOne>> claimed(claimedCopy_, dispatching_);
    // The copied references also keep listeners alive if a handler removes them.
    claimed.list().assign(active->claimedBy.begin(), active->claimedBy.end());
    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
        // Freed before the handlers run, so one of them may press the same id anew. The extra
        // reference held in touch makes takeFreeSlot give that press a different Touch object.
        active->state = ActiveTouch::State::FREE;
        active->claimedBy.clear();
    }
    touch->setTouchInfo(touchId, location);
    for (const auto& l : claimed.list()) {
        // Listeners removed meanwhile, or whose node has left the scene, are passed over without a
        // cancel.
        if (!l->node_ || !l->node_->isRunning()) continue;
        if (l->node_->isPaused()) {
            // A node paused under a finger lets go of it: where the finger
            // goes from here, and where it lifts, are not the node's, so it
            // hears the touch cancelled, once, and nothing more of it.
            if (phase == TouchPhase::MOVED) letGo(touchId, l.get());
            // Reached for an end as well: a paused node hears cancelled in place of ended.
            if (l->onTouchCancelled) l->onTouchCancelled(touch.get());
            continue;
        }
        switch (phase) {
        case TouchPhase::MOVED:
            if (l->onTouchMoved) l->onTouchMoved(touch.get());
            break;
        case TouchPhase::ENDED:
            if (l->onTouchEnded) l->onTouchEnded(touch.get());
            break;
        case TouchPhase::CANCELLED:
            if (l->onTouchCancelled) l->onTouchCancelled(touch.get());
            break;
        case TouchPhase::BEGAN: break;
        }
    }
}

void EventDispatcher::letGo(int touchId, const EventListenerTouchOneByOne* listener) {
    // Looked up again: a handler called before may have pressed other fingers.
    ActiveTouch* active = findDown(touchId);
    // An earlier handler may already have ended this touch.
    if (!active) return;
    auto& claimedBy = active->claimedBy;
    claimedBy.erase(
        std::remove_if(claimedBy.begin(), claimedBy.end(), [listener](const auto& l) { return l.get() == listener; }),
        claimedBy.end());
}

// The returned pointer holds until touches_ grows or is cleared, so look it up again after calling
// handlers.
EventDispatcher::ActiveTouch* EventDispatcher::findDown(int touchId) {
    for (ActiveTouch& t : touches_)
        if (t.state == ActiveTouch::State::DOWN && t.id == touchId) return &t;
    return nullptr;
}

std::size_t EventDispatcher::takeFreeSlot() {
    std::size_t slot = 0;
    while (slot < touches_.size() && touches_[slot].state != ActiveTouch::State::FREE) ++slot;
    // Slots are reused, so the array grows to the largest number of simultaneous touches. With
    // DOWN, FREE the result is 1; with DOWN, DOWN a third slot is added and the result is 2.
    if (slot == touches_.size()) touches_.emplace_back();
    ActiveTouch& t = touches_[slot];
    t.state = ActiveTouch::State::BEGINNING;
    t.claimedBy.clear();
    // A handler that kept the last press's touch keeps it as it was.
    if (!t.touch || t.touch->getReferenceCount() > 1) t.touch = Touch::create(0);
    return slot;
}

// Pressed keys are not tracked: a release goes to whoever listens at that moment, whether or not
// it heard the press.
void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!enabled_) return;
    Scratch<RefPtr<EventListenerKeyboard>> order(keyOrder_, dispatching_);
    ordered(keyListeners_, order.list());
    for (const auto& l : order.list()) {
        if (!l->enabled_ || !listening(l->node_)) continue;
        if (pressed && l->onKeyPressed) l->onKeyPressed(code);
        if (!pressed && l->onKeyReleased) l->onKeyReleased(code);
    }
}

void EventDispatcher::cancelAllTouches() {
    const bool wasEnabled = enabled_;
    // dispatchTouch returns at once when disabled, and fingers that are down must hear the cancel
    // even then.
    enabled_ = true;
    // Handlers may add slots; those are new fingers, not ours to cancel.
    const std::size_t count = touches_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (touches_[i].state != ActiveTouch::State::DOWN) continue;
        const Vec2 at = touches_[i].touch->getLocation();
        dispatchTouch(TouchPhase::CANCELLED, touches_[i].id, at);
    }
    enabled_ = wasEnabled;
}

} // namespace engine
