#include "engine/core/EventDispatcher.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include <algorithm>
#include <new>
#include <unordered_map>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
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
    touches_.clear();
}

namespace {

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

std::vector<Node*> EventDispatcher::nodesTopmostFirst() const {
    std::vector<Node*> nodes;
    if (Scene* scene = Director::getInstance()->getRunningScene()) collectInDrawOrder(scene, nodes);
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

template <class L>
std::vector<RefPtr<L>> EventDispatcher::ordered(const std::vector<RefPtr<L>>& listeners) const {
    std::unordered_map<const Node*, std::size_t> rank;
    const std::vector<Node*> nodes = nodesTopmostFirst();
    for (std::size_t i = 0; i < nodes.size(); ++i) rank.emplace(nodes[i], i);
    std::vector<std::pair<std::size_t, RefPtr<L>>> ranked;
    for (const auto& l : listeners) {
        auto it = rank.find(l->node_);
        if (it != rank.end()) ranked.emplace_back(it->second, l);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RefPtr<L>> out;
    out.reserve(ranked.size());
    for (auto& r : ranked) out.push_back(std::move(r.second));
    return out;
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
        for (const auto& l : ordered(touchListeners_)) {
            if (!l->enabled_ || !listening(l->node_) || !l->onTouchBegan) continue;
            if (l->onTouchBegan(touch.get())) {
                active.claimedBy.push_back(l);
                if (l->swallow_) break;
            }
        }
        if (!active.claimedBy.empty()) touches_[touchId] = std::move(active);
        return;
    }
    auto it = touches_.find(touchId);
    if (it == touches_.end()) return;
    ActiveTouch active = it->second; // handlers may start or end touches
    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) touches_.erase(it);
    active.touch->setTouchInfo(touchId, location);
    for (const auto& l : active.claimedBy) {
        if (!l->node_ || !l->node_->isRunning()) continue;
        Touch* touch = active.touch.get();
        switch (phase) {
        case TouchPhase::MOVED: if (l->onTouchMoved && !l->node_->isPaused()) l->onTouchMoved(touch); break;
        case TouchPhase::ENDED: if (l->onTouchEnded) l->onTouchEnded(touch); break;
        case TouchPhase::CANCELLED: if (l->onTouchCancelled) l->onTouchCancelled(touch); break;
        case TouchPhase::BEGAN: break;
        }
    }
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!enabled_) return;
    for (const auto& l : ordered(keyListeners_)) {
        if (!l->enabled_ || !listening(l->node_)) continue;
        if (pressed && l->onKeyPressed) l->onKeyPressed(code);
        if (!pressed && l->onKeyReleased) l->onKeyReleased(code);
    }
}

void EventDispatcher::cancelAllTouches() {
    std::vector<int> ids;
    for (const auto& entry : touches_) ids.push_back(entry.first);
    const bool wasEnabled = enabled_;
    enabled_ = true;
    for (int id : ids) {
        auto it = touches_.find(id);
        if (it != touches_.end()) dispatchTouch(TouchPhase::CANCELLED, id, it->second.touch->getLocation());
    }
    enabled_ = wasEnabled;
}

} // namespace engine
