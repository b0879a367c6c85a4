/*
 * Implements the scene tree node: its children, transform, look, lifecycle hooks, and its link to
 * timers and actions. Children are owned by the parent and kept sorted by z, which drawing and
 * event order rely on; the way back up is a plain pointer. Entering and leaving a running tree
 * spreads from parent to child, and the node's timers and actions are frozen while it is paused or
 * not running. Loops that call hooks walk a retaining copy of the children, because hooks may
 * change the tree.
 */
#include "engine/core/Node.h"

#include "engine/base/Create.h"
#include "engine/core/Action.h"
#include "ActionManager.h"
#include "engine/base/JsonWriter.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include <cmath>
#include <cxxabi.h>
#include <cstdlib>
#include <new>
#include <typeinfo>

namespace engine {
namespace {

// One counter for all nodes, so a larger number means a later arrival, whichever parent the nodes
// belong to.
std::uint64_t nextOrderOfArrival() {
    static std::uint64_t next = 1;
    return next++;
}

Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actions() { return *Director::getInstance()->getActionManager(); }

// The key of scheduleUpdate's timer; no text key the game writes starts with \1.
const std::string UPDATE_KEY("\1update");

} // namespace

Node::Node() : orderOfArrival_(nextOrderOfArrival()) {}

Node* Node::create() { return keepCreated(new (std::nothrow) Node()); }

bool Node::init() { return true; }

Node::~Node() {
    Director* director = Director::getInstance();
    // The dispatcher keeps a plain pointer to the node, so its listeners must go before the memory
    // does.
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    // Children may be held elsewhere and outlive this node; their plain parent pointer must not
    // dangle.
    for (Node* child : children_) child->parent_ = nullptr;
}

// --- hierarchy -------------------------------------------------------------

void Node::addChild(Node* child) {
    if (!child) {
        Log::assertFailed("Node::addChild: child is null");
        return;
    }
    // Keeps the z order and tag the child already has.
    addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        Log::assertFailed("Node::addChild: child is null");
        return;
    }
    addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        Log::assertFailed("Node::addChild: child is null");
        return;
    }
    if (child->parent_) {
        Log::assertFailed("Node::addChild: child already has a parent");
        return;
    }
    if (child == this) {
        Log::assertFailed("Node::addChild: a node cannot be its own child");
        return;
    }
    // Set before insertChild, which finds the place by comparing this value.
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = nextOrderOfArrival();
    insertChild(child);
    // Set before the hooks below, which may use the parent or take the child out again.
    child->parent_ = this;
    // The child catches up with its parent: it enters at once if the parent is running, and hears
    // the end of the transition if the parent already has.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child) {
    // After every sibling of lower or equal z: among equals the later-added draws on top.
    std::size_t index = children_.size();
    while (index > 0 && children_.at(index - 1)->localZOrder_ > child->localZOrder_) --index;
    // With siblings at z 0, 1, 1, 2 a new z 1 steps back past the 2 and lands at index 3, above
    // its equals.
    children_.insert(index, child);
}

void Node::removeChild(Node* child, bool cleanup) {
    // A null pointer or another node's child is ignored without a message.
    if (!child || child->parent_ != this) return;
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the timers and actions stay, frozen by onExit, and go on when the node is
    // added to a running parent again.
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // Comes last because the list may hold the final reference; the child must not be touched
    // after this.
    children_.eraseObject(child);
}

void Node::removeAllChildren(bool cleanup) {
    const RefVector<Node> old = children_;
    for (Node* child : old) {
        // A hook of an earlier sibling may already have removed this child, and its exit hooks
        // must not run twice.
        if (child->parent_ != this) continue;
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    children_.clear();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // Does nothing without a parent. If the parent held the last reference, this node is gone when
    // the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getParent() const { return parent_; }
const RefVector<Node>& Node::getChildren() const { return children_; }

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// --- geometry --------------------------------------------------------------

void Node::setPosition(const Vec2& position) { position_ = position; }
const Vec2& Node::getPosition() const { return position_; }
float Node::getPositionX() const { return position_.x; }
float Node::getPositionY() const { return position_.y; }
void Node::setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
const Vec2& Node::getAnchorPoint() const { return anchor_; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }
const Size& Node::getContentSize() const { return contentSize_; }
void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}
void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
// Returns the x scale, which says nothing about y once the two were set separately.
float Node::getScale() const { return scaleX_; }
float Node::getScaleX() const { return scaleX_; }
float Node::getScaleY() const { return scaleY_; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
float Node::getRotation() const { return rotation_; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }

// Maps a point from this node's space, with its origin at the bottom-left of the content, to the
// parent's. It is computed anew on each call; nothing is cached.
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchorPx(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    float c = 1.0f, s = 0.0f;
    // An unrotated node skips the trigonometry and keeps exactly 1 and 0.
    if (rotation_ != 0.0f) {
        const double radians = static_cast<double>(rotation_) * 3.14159265358979323846 / 180.0;
        c = static_cast<float>(std::cos(radians));
        s = static_cast<float>(std::sin(radians));
    }
    // Clockwise rotation in a y-up space, scale about the anchor.
    AffineTransform t;
    // At 90 degrees and scale 1 this gives a = 0, b = -1, so the point (1, 0) goes to (0, -1): the
    // x axis turns downwards, which is clockwise.
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    Vec2 pivot = position_;
    // With the flag set, position_ names the bottom-left corner of the unturned, unscaled content,
    // while the anchor stays the pivot.
    if (ignoreAnchorForPosition_) pivot += anchorPx;
    // Chosen so that the anchor lands on the pivot. Size 40x20, anchor 0.5, 0.5 and position (100,
    // 50) give an offset of (80, 40); with the anchor ignored the pivot is (120, 60) and the
    // offset (100, 50).
    t.tx = pivot.x - (t.a * anchorPx.x + t.c * anchorPx.y);
    t.ty = pivot.y - (t.b * anchorPx.x + t.d * anchorPx.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent is put on the left, so the node's own transform acts first and the root's last.
    // The cost grows with the depth of the node.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Rect Node::getBoundingBox() const {
    // The rectangle is in the parent's space and covers this node's own content, not its children.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

// --- look ------------------------------------------------------------------

void Node::setVisible(bool visible) { visible_ = visible; }
bool Node::isVisible() const { return visible_; }
void Node::setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
std::uint8_t Node::getOpacity() const { return opacity_; }

std::uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) {
        // An ancestor that does not cascade shields the node from its own opacity and from
        // everything above it.
        if (!p->cascadeOpacity_) break;
        // Integer division rounds down: 128 under a parent of 128 gives 16384 / 255 = 64.
        value = value * p->opacity_ / 255u;
    }
    return static_cast<std::uint8_t>(value);
}

void Node::setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
void Node::setColor(const Color3B& color) { color_ = color; }
const Color3B& Node::getColor() const { return color_; }
void Node::setFlippedX(bool flipped) { flippedX_ = flipped; }
bool Node::isFlippedX() const { return flippedX_; }

// --- identity --------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    // Setting the same value keeps the node's place among siblings of equal z.
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (!parent_) return;
    // Re-sorting counts as arriving now: the node goes on top of its new equals.
    RefPtr<Node> keep(this);
    // The parent's reference may be the only one; keep holds the node between the erase and the
    // insert.
    parent_->children_.eraseObject(this);
    orderOfArrival_ = nextOrderOfArrival();
    parent_->insertChild(this);
}

int Node::getLocalZOrder() const { return localZOrder_; }
void Node::setTag(int tag) { tag_ = tag; }
int Node::getTag() const { return tag_; }
void Node::setName(const std::string& name) { name_ = name; }
const std::string& Node::getName() const { return name_; }

// --- lifecycle -------------------------------------------------------------

void Node::onEnter() {
    // Children added between the two enter hooks must get onEnter alone; addChild reads this flag
    // to decide.
    transitionFinished_ = false;
    running_ = true;
    updatePauseState();
    // A child added by a hook is entered by addChild, since running_ is already set, and is
    // missing from this copy, so it is not entered twice.
    const RefVector<Node> snapshot = children_;
    for (Node* child : snapshot)
        if (child->parent_ == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    const RefVector<Node> snapshot = children_;
    for (Node* child : snapshot)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

// Leaves running_ as it is: timers and actions go on until onExit.
void Node::onExitTransitionDidStart() {
    const RefVector<Node> snapshot = children_;
    for (Node* child : snapshot)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    running_ = false;
    // Freezes timers and actions without removing them; removal is the work of cleanup.
    updatePauseState();
    const RefVector<Node> snapshot = children_;
    for (Node* child : snapshot)
        if (child->parent_ == this) child->onExit();
}

// Drops timers and actions of the whole subtree for good. It does not depend on running_, so it
// also works on a tree that has already exited.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    const RefVector<Node> snapshot = children_;
    for (Node* child : snapshot) child->cleanup();
}

bool Node::isRunning() const { return running_; }

// --- actions ---------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        Log::assertFailed("Node::runAction: action is null");
        return nullptr;
    }
    // On a node that is paused or not yet entered, the action is added paused and waits for
    // updatePauseState to resume it.
    actions().addAction(action, this, paused_ || !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) {
    if (action) actions().removeAction(action);
}
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

// --- timers ----------------------------------------------------------------

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    // The interval is passed as the delay too, so the first call comes one interval from now, not
    // at once.
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, interval, key);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    scheduler().schedule(std::move(callback), this, key, interval, repeat, delay, paused_ || !running_);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(this, key); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

void Node::scheduleUpdate() {
    // The callback holds a bare this; the destructor unschedules it, so it cannot outlive the
    // node.
    schedule([this](float dt) { update(dt); }, 0.0f, UPDATE_KEY);
}

void Node::unscheduleUpdate() { unschedule(UPDATE_KEY); }
void Node::update(float) {}

// Affects this node's own timers and actions; children carry on.
void Node::pause() {
    paused_ = true;
    updatePauseState();
}

void Node::resume() {
    paused_ = false;
    updatePauseState();
}

// Reports the explicit pause alone: a node outside a running tree is frozen but not paused.
bool Node::isPaused() const { return paused_; }

void Node::updatePauseState() {
    // Two independent reasons freeze a node, and both must be gone before it resumes. Calling
    // resume() on a node that has left the scene changes nothing yet; its next onEnter starts it
    // again.
    const bool frozen = paused_ || !running_;
    // The managers are told of changes alone, so pausing a node that has already exited sends
    // nothing.
    if (frozen == managersPaused_) return;
    managersPaused_ = frozen;
    if (frozen) {
        scheduler().pauseTarget(this);
        actions().pauseTarget(this);
    } else {
        scheduler().resumeTarget(this);
        actions().resumeTarget(this);
    }
}

// --- drawing ---------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity) {
    // Hides the whole subtree, since children are visited from here.
    if (!visible_) return;
    const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    const auto displayed = static_cast<std::uint8_t>(unsigned(opacity_) * parentOpacity / 255u);
    // A node that does not cascade hands down full opacity, matching the stop in
    // getDisplayedOpacity.
    const std::uint8_t passed = cascadeOpacity_ ? displayed : 255;
    std::size_t i = 0;
    const std::size_t n = children_.size();
    // Children with negative z are drawn before the node and so appear behind it. The scan stops
    // at the first z of 0 or more, which relies on the order insertChild keeps.
    for (; i < n && children_.at(i)->localZOrder_ < 0; ++i) children_.at(i)->visit(renderer, transform, passed);
    draw(renderer, transform, displayed);
    for (; i < children_.size(); ++i) children_.at(i)->visit(renderer, transform, passed);
}

void Node::draw(Renderer&, const AffineTransform&, std::uint8_t) {}

// --- introspection ---------------------------------------------------------

std::string Node::getClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used, so the result is not empty.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // __cxa_demangle returns a malloc'd buffer that the caller must free; freeing null after a
    // failure does nothing.
    std::free(demangled);
    const std::string prefix = "engine::";
    // Strips the leading namespace alone: engine::Node becomes Node, while classes of other
    // namespaces keep their full name.
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    return name;
}

std::uint64_t Node::getOrderOfArrival() const { return orderOfArrival_; }

void Node::dumpProperties(JsonWriter&) const {}

} // namespace engine
