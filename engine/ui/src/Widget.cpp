/*
 * Turns single-finger touches into press events for a node. A touch that begins on a visible,
 * enabled widget highlights it and reaches one callback as began, moved, then ended or cancelled.
 * The listener is built the first time touch is enabled, registered with the dispatcher once the
 * node is running, and removed again on exit. The highlight flag links the steps: moves refresh
 * it, and the end of the touch reads it to tell a completed press from a cancelled one.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/ui/ScrollView.h"

namespace engine {

Widget::Widget() = default;

Widget::~Widget() {
    // Gives back the reference taken in updateTouchListener(); a widget that never enabled touch
    // has no listener.
    if (listener_) listener_->release();
}

Widget* Widget::create() { return keepCreated(new (std::nothrow) Widget()); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Written directly, so that the single onPressStateChanged() below covers both changes.
    if (!enabled) highlighted_ = false;
    onPressStateChanged();
}

void Widget::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    updateTouchListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::onEnter() {
    Node::onEnter();
    // Comes after Node::onEnter() because registration depends on isRunning().
    updateTouchListener();
}

void Widget::onExit() {
    if (listening_) {
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
        listening_ = false;
    }
    // Bypasses setHighlighted(), so leaving the screen does not call onPressStateChanged().
    highlighted_ = false;
    Node::onExit();
}

void Widget::updateTouchListener() {
    if (!touchEnabled_) {
        // The listener stays registered and listening_ stays true, so switching touch back on only
        // has to enable it.
        if (listener_) listener_->setEnabled(false);
        return;
    }
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->retain();
        listener_->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
        listener_->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
        listener_->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
        listener_->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };
    }
    listener_->setSwallowTouches(swallowTouches_);
    listener_->setEnabled(true);
    // Both setTouchEnabled() and onEnter() come through here, so listening_ prevents a second
    // registration. Before the node runs, the listener is only prepared, and onEnter() registers
    // it later.
    if (isRunning() && !listening_) {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
        listening_ = true;
    }
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

bool Widget::onTouchBegan(Touch* touch) {
    if (!enabled_ || !touchEnabled_) return false;
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    Vec2 location = touch->getLocation();
    if (!hitTest(location)) return false;
    // Only the visible part of a widget inside a clipping scroll view can be touched.
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* scroll = dynamic_cast<ScrollView*>(node))
            if (!scroll->hitTest(location)) return false;
    touchBegan_ = touchMoved_ = location;
    setHighlighted(true);
    sendTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    touchMoved_ = touch->getLocation();
    // Sliding off the widget drops the highlight and sliding back restores it, so only the last
    // position decides how the press ends.
    setHighlighted(hitTest(touchMoved_));
    sendTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    touchEnded_ = touch->getLocation();
    // Lifted off the widget: the press did not happen.
    bool onWidget = highlighted_ && hitTest(touchEnded_);
    // Must follow the computation of onWidget, which reads highlighted_.
    setHighlighted(false);
    sendTouchEvent(onWidget ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch) {
    touchEnded_ = touch->getLocation();
    setHighlighted(false);
    sendTouchEvent(TouchEventType::CANCELED);
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

void Widget::sendTouchEvent(TouchEventType type) {
    if (!touchCallback_) return;
    // The callback may remove this widget (a button that closes its panel).
    retain();
    // The callback may replace touchCallback_; calling a copy keeps the running function object
    // alive until it returns.
    TouchCallback callback = touchCallback_;
    callback(this, type);
    release();
}

} // namespace engine
