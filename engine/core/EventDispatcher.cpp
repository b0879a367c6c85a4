/*
 * Delivers touches and keys to listeners attached to nodes of the running scene, topmost node
 * first. The listeners that accept a touch when it begins become its claimants, and its later
 * phases go to them alone until it ends or is cancelled. Each new touch and each key works out the
 * order afresh from the scene tree. Handlers run over lists that hold references, so they may add
 * or remove listeners meanwhile. A listener's node_ also marks it as attached, and clearing it
 * takes the listener out of a dispatch already under way.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include <algorithm>
#include <new>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
    // The pool releases the listener at a later drain, so a caller who wants to keep it must hold
    // a reference by then.
    if (listener) listener->autorelease();
    return listener;
}

void EventListenerTouchOneByOne::setSwallowTouches(bool swallow) { swallow_ = swallow; }
bool EventListenerTouchOneByOne::isSwallowTouches() const { return swallow_; }
void EventListenerTouchOneByOne::setEnabled(bool enabled) { enabled_ = enabled; }
bool EventListenerTouchOneByOne::isEnabled() const { return enabled_; }

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    if (listener) listener->autorelease();
    return listener;
}

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node) {
    // A listener serves one node at a time; adding it again does nothing until it has been
    // removed.
    if (!listener || !node || listener->node_) return;
    listener->node_ = node;
    touchListeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerKeyboard* listener, Node* node) {
    if (!listener || !node || listener->node_) return;
    listener->node_ = node;
    keyListeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(Ref* listener) {
    for (auto it = touchListeners_.begin(); it != touchListeners_.end(); ++it) {
        if (it->get() == listener) {
            (*it)->node_ = nullptr;
            touchListeners_.erase(it);
            return;
        }
    }
    for (auto it = keyListeners_.begin(); it != keyListeners_.end(); ++it) {
        if (it->get() == listener) {
            (*it)->node_ = nullptr;
            keyListeners_.erase(it);
            return;
        }
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    auto detach = [node](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [node](const auto& l) {
                                      if (l->node_ != node) return false;
                                      // Clearing the node inside the predicate works because
                                      // remove_if asks once per element; a second question would
                                      // get the answer false.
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
    // Touches in progress are forgotten without a cancel call to their claimants.
    touches_.clear();
}

namespace {

// Relies on the children being sorted by z. Children at -1, 0 and 2 give the order: child -1, the
// node itself, child 0, child 2.
void collectInDrawOrder(Node* node, std::vector<Node*>& out) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) collectInDrawOrder(children.at(i), out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectInDrawOrder(children.at(i), out);
}

bool listening(const Node* node) {
    return node && node->isRunning() && !node->isPaused();
}

} // namespace

// The outermost dispatch borrows the dispatcher's list, emptied again when
// it is done (it holds references); a nested one uses a list of its own.
template <class T>
class EventDispatcher::Scratch {
public:
    // The depth is tested before it is raised, so only the outermost dispatch gets the shared
    // list. Touches and keys use the same counter, so a key sent from a touch handler counts as
    // nested.
    Scratch(std::vector<T>& shared, int& depth) : depth_(depth), list_(depth == 0 ? shared : own_) { ++depth_; }
    ~Scratch() {
        list_.clear();
        --depth_;
    }
    std::vector<T>& list() { return list_; }

private:
    int& depth_;
    std::vector<T> own_;
    // Must stay declared after own_, since members are built in this order and the reference may
    // bind to own_.
    std::vector<T>& list_;
};

template <class L>
void EventDispatcher::ordered(const std::vector<RefPtr<L>>& listeners, std::vector<RefPtr<L>>& out) const {
    out.clear();
    // This list is finished with before any handler runs, so nested dispatches can share it. With
    // no running scene it stays empty and nobody is called.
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
        if (touches_.count(touchId)) dispatchTouch(TouchPhase::CANCELLED, touchId, location);
        RefPtr<Touch> touch(Touch::create(touchId));
        touch->setTouchInfo(touchId, location);
        ActiveTouch active;
        active.touch = touch;
        Scratch<RefPtr<EventListenerTouchOneByOne>> order(touchOrder_, dispatching_);
        ordered(touchListeners_, order.list());
        for (const auto& l : order.list()) {
            if (!l->enabled_ || !listening(l->node_) || !l->onTouchBegan) continue;
            if (l->onTouchBegan(touch.get())) {
                active.claimedBy.push_back(l);
                // Swallowing counts only for a listener that claimed the touch. If the topmost
                // claims without swallowing and the second claims and swallows, both are claimants
                // and a third is never asked.
                if (l->swallow_) break;
            }
        }
        // A touch nobody claimed is not stored, so its later phases stop at the lookup below.
        if (!active.claimedBy.empty()) touches_[touchId] = std::move(active);
        return;
    }
    auto it = touches_.find(touchId);
    if (it == touches_.end()) return;
    // Handlers may start or end touches: work from copies.
    const RefPtr<Touch> touch = it->second.touch;
    Scratch<RefPtr<EventListenerTouchOneByOne>> claimed(claimedCopy_, dispatching_);
    claimed.list().assign(it->second.claimedBy.begin(), it->second.claimedBy.end());
    // Erased after the copies are taken but before the handlers run, so a handler that cancels all
    // touches cannot end this one twice, and one that starts a touch with the same id keeps it.
    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) touches_.erase(it);
    touch->setTouchInfo(touchId, location);
    for (const auto& l : claimed.list()) {
        // A paused node misses moves but still hears the end or cancel, so it can finish what it
        // began. A node that has left the running scene hears nothing.
        if (!l->node_ || !l->node_->isRunning()) continue;
        switch (phase) {
        case TouchPhase::MOVED: if (l->onTouchMoved && !l->node_->isPaused()) l->onTouchMoved(touch.get()); break;
        case TouchPhase::ENDED: if (l->onTouchEnded) l->onTouchEnded(touch.get()); break;
        case TouchPhase::CANCELLED: if (l->onTouchCancelled) l->onTouchCancelled(touch.get()); break;
        case TouchPhase::BEGAN: break;
        }
    }
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!enabled_) return;
    Scratch<RefPtr<EventListenerKeyboard>> order(keyOrder_, dispatching_);
    ordered(keyListeners_, order.list());
    for (const auto& l : order.list()) {
        // Keys have no claiming or swallowing: each enabled listener on a running, unpaused node
        // gets the key.
        if (!l->enabled_ || !listening(l->node_)) continue;
        if (pressed && l->onKeyPressed) l->onKeyPressed(code);
        if (!pressed && l->onKeyReleased) l->onKeyReleased(code);
    }
}

void EventDispatcher::cancelAllTouches() {
    // The ids are copied because each cancel erases from the map and a handler may change it
    // further; that is also why each id is looked up again.
    std::vector<int> ids;
    for (const auto& entry : touches_) ids.push_back(entry.first);
    const bool wasEnabled = enabled_;
    // dispatchTouch returns at once while disabled, so it is switched on for the cancels and the
    // earlier setting is put back afterwards.
    enabled_ = true;
    for (int id : ids) {
        auto it = touches_.find(id);
        if (it != touches_.end()) dispatchTouch(TouchPhase::CANCELLED, id, it->second.touch->getLocation());
    }
    enabled_ = wasEnabled;
}

} // namespace engine
