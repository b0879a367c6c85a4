#include "engine/ui/ScrollView.h"

#include "engine/base/Create.h"
#include "engine/core/Touch.h"
#include "engine/core/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* UPDATE_KEY = "ScrollView.update";
// The fling speed is measured over the finger's last tenth of a second.
constexpr float FLING_WINDOW = 0.1f;
// Slower than this (units per second) a lifted finger just lets go.
constexpr float MIN_FLING_SPEED = 30.0f;
// The glide loses speed exponentially: after a fling of speed v it covers v / GLIDE_DECAY units.
constexpr float GLIDE_DECAY = 4.0f;
// Exponential decay never quite reaches zero, so below this speed the glide is ended outright.
constexpr float GLIDE_STOP_SPEED = 10.0f;
// A faster fling is cut to this speed and keeps its direction.
constexpr float MAX_FLING_SPEED = 6000.0f;

} // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() { return keepCreated(new (std::nothrow) ScrollView()); }

bool ScrollView::init() {
    if (!Widget::init()) return false;
    Node* inner = Node::create();
    // With the anchor at its lower left corner, the container's position is simply its offset in
    // the view, as clamp expects.
    inner->setAnchorPoint(Vec2::ZERO);
    // The base form makes the container a direct child; inner_ is set only afterwards.
    Widget::addChild(inner, 0, Node::INVALID_TAG);
    inner_ = inner;
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Without a container, before init has made one, there is nothing to fit.
    if (!inner_) return;
    const Size& inner = inner_->getContentSize();
    Size grown(std::max(inner.width, size.width), std::max(inner.height, size.height));
    if (grown != inner) inner_->setContentSize(grown);
    // The ends depend on the view's size, so the old position is brought back within the new ones.
    setInnerContainerPosition(inner_->getPosition());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    Size grown(std::max(size.width, view.width), std::max(size.height, view.height));
    inner_->setContentSize(grown);
    // The top edge stays put, as content is read from the top.
    inner_->setPosition(clamp(Vec2(inner_->getPositionX(), view.height - grown.height)));
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

// Gives the nearest position that leaves no gap. A view 300 high over a container 800 high allows
// y from -500, where the top shows, to 0, where the bottom shows. If both are equally large the
// range is just 0.
Vec2 ScrollView::clamp(const Vec2& position) const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    float minX = std::min(0.0f, view.width - inner.width);
    float minY = std::min(0.0f, view.height - inner.height);
    return Vec2(std::clamp(position.x, minX, 0.0f), std::clamp(position.y, minY, 0.0f));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { inner_->setPosition(clamp(position)); }

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

// Drops the part of the movement that the direction does not allow, then moves as far as the ends
// permit.
void ScrollView::moveBy(const Vec2& delta) {
    Vec2 step(direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH ? delta.x : 0.0f,
              direction_ == Direction::VERTICAL || direction_ == Direction::BOTH ? delta.y : 0.0f);
    if (step == Vec2::ZERO) return;
    Vec2 wanted = inner_->getPosition() + step;
    Vec2 allowed = clamp(wanted);
    inner_->setPosition(allowed);
    // At an end the glide stops along that axis: there is no bounce.
    if (allowed.x != wanted.x) velocity_.x = 0;
    if (allowed.y != wanted.y) velocity_.y = 0;
}

// Node's own addChild forms call one another; only the container itself is
// a direct child, everything else goes into it.
void ScrollView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }
void ScrollView::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->getTag() : Node::INVALID_TAG);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (!inner_ || child == inner_) Widget::addChild(child, localZOrder, tag);
    else
        inner_->addChild(child, localZOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == inner_) inner_->removeChild(child, cleanup);
    else if (child != inner_)
        Widget::removeChild(child, cleanup);
}

// Empties the container and keeps the container itself.
void ScrollView::removeAllChildren(bool cleanup) { inner_->removeAllChildren(cleanup); }

void ScrollView::onEnter() {
    Widget::onEnter();
    schedule([this](float dt) { update(dt); }, 0.0f, UPDATE_KEY);
}

void ScrollView::onExit() {
    // Fingers down when the view left the screen never end here.
    dragFinger_ = -1;
    fingers_.clear();
    Widget::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // The callback of BEGAN runs inside Widget's: it must already see this finger.
    const int previous = reportedFinger_;
    reportedFinger_ = touch->getId();
    if (!Widget::onTouchBegan(touch)) {
        reportedFinger_ = previous;
        return false;
    }
    forgetFinger(touch->getId()); // a stale entry of a finger whose end never came
    fingers_.push_back(Finger{touch->getId(), touch->getLocation()});
    // A finger that comes down during a drag is a finger of its own: the
    // drag stays with the one that started it.
    if (dragFinger_ >= 0 && dragFinger_ != touch->getId()) return true;
    dragFinger_ = touch->getId();
    gliding_ = false;
    velocity_ = Vec2::ZERO;
    lastTouch_ = touch->getLocation();
    sampleCount_ = 0;
    sampleNext_ = 0;
    return true;
}

void ScrollView::reportAs(const Touch* touch) {
    reportedFinger_ = touch->getId();
    for (const Finger& f : fingers_)
        if (f.id == touch->getId()) setTouchBeganPosition(f.began);
}

void ScrollView::forgetFinger(int id) {
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; }),
                   fingers_.end());
}

// The result is the finger's movement, not the container's, which the direction or an end may have
// cut short.
Vec2 ScrollView::dragTo(const Vec2& location) {
    const Vec2 delta = location - lastTouch_;
    lastTouch_ = location;
    moveBy(delta);
    return delta;
}

void ScrollView::recordSample(const Vec2& delta) {
    samples_[std::size_t(sampleNext_)] = Sample{clock_, delta};
    // The ring wraps after eight samples, so the ninth overwrites the first. startGlide only adds
    // up and takes a minimum, so the order in the ring does not matter.
    sampleNext_ = (sampleNext_ + 1) % int(samples_.size());
    sampleCount_ = std::min(sampleCount_ + 1, int(samples_.size()));
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->getId() == dragFinger_) recordSample(dragTo(touch->getLocation()));
    reportAs(touch);
    Widget::onTouchMoved(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getId() == dragFinger_) {
        // A lift where the last move left off adds no sample, so it pushes no
        // real movement out of the ring.
        const Vec2 delta = dragTo(touch->getLocation());
        if (delta != Vec2::ZERO) recordSample(delta);
        dragFinger_ = -1;
        startGlide();
    }
    reportAs(touch);
    forgetFinger(touch->getId());
    // Whether this finger ends on the view is its own matter, not what
    // another finger's last move made of the highlight.
    setHighlighted(hitTest(touch->getLocation()));
    Widget::onTouchEnded(touch);
    if (!fingers_.empty()) setHighlighted(true);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch->getId() == dragFinger_) dragFinger_ = -1;
    reportAs(touch);
    forgetFinger(touch->getId());
    Widget::onTouchCancelled(touch);
    if (!fingers_.empty()) setHighlighted(true);
}

void ScrollView::startGlide() {
    velocity_ = Vec2::ZERO;
    gliding_ = false;
    if (sampleCount_ == 0) return;
    Vec2 distance;
    float oldest = clock_;
    for (int i = 0; i < sampleCount_; ++i) {
        const Sample& s = samples_[std::size_t(i)];
        // Old samples are left out. If the finger rested before lifting, none may be left; the
        // distance is then zero and no glide starts.
        if (clock_ - s.time > FLING_WINDOW) continue;
        distance += s.delta;
        oldest = std::min(oldest, s.time);
    }
    // The samples of one frame share its time; count that frame as a whole one.
    float span = clock_ - oldest + 1.0f / 60.0f;
    // Six moves of 10 units in six successive frames at 60 per second, lifted in the last one,
    // span 5/60 + 1/60 = 0.1 seconds. That gives 600 units per second and a glide of about 150
    // units.
    Vec2 velocity = distance / span;
    float speed = velocity.length();
    if (speed < MIN_FLING_SPEED) return;
    if (speed > MAX_FLING_SPEED) velocity = velocity * (MAX_FLING_SPEED / speed);
    velocity_ = velocity;
    gliding_ = true;
}

void ScrollView::update(float dt) {
    clock_ += dt;
    if (!gliding_ || dragFinger_ >= 0) return;
    moveBy(velocity_ * dt);
    velocity_ = velocity_ * std::exp(-GLIDE_DECAY * dt);
    if (velocity_.length() < GLIDE_STOP_SPEED) {
        velocity_ = Vec2::ZERO;
        gliding_ = false;
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity) {
    // Nothing is to be drawn, so no clip is set up.
    if (!isVisible()) {
        Widget::visit(renderer, parentTransform, parentOpacity);
        return;
    }
    const Size& size = getContentSize();
    Rect window = parentTransform.concat(getNodeToParentTransform()).applyToRect(Rect(0, 0, size.width, size.height));
    // The clip must be in place before the base visit, so that background and children are both
    // cut to the view, and it is taken off again straight after.
    renderer.pushClip(window);
    Widget::visit(renderer, parentTransform, parentOpacity);
    renderer.popClip();
}

// Paints only the background; the content is drawn by the container's own visit.
void ScrollView::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    if (backgroundType_ != BackGroundColorType::SOLID) return;
    const Size& size = getContentSize();
    renderer.fillRect(Rect(0, 0, size.width, size.height), transform,
                      Color4B(backgroundColor_.r, backgroundColor_.g, backgroundColor_.b, opacity));
}

} // namespace engine
