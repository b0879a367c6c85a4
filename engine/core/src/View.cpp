/*
 * Maps design units to window pixels. setDesignResolutionSize and setFrameSize feed layOut(),
 * which picks the visible design size, and fit(), which derives scale and offset from it; the
 * conversions and the safe area read those results. The default frame size and the safe area
 * insets are shared by all views.
 */
#include "engine/core/View.h"

#include "engine/base/Create.h"
#include <algorithm>
#include <new>

namespace engine {
namespace {

Size& defaultFrameSize() {
    static Size size{960, 640};
    return size;
}

View::Insets& safeAreaInsets() {
    static View::Insets insets;
    return insets;
}

} // namespace

void View::setSafeAreaInsets(const Insets& insets) {
    // Negative, NaN or huge insets (1e6 and up) become 0.
    auto sane = [](float v) { return v > 0 && v < 1e6f ? v : 0.0f; };
    safeAreaInsets() = Insets{sane(insets.left), sane(insets.top), sane(insets.right), sane(insets.bottom)};
}

View::Insets View::getSafeAreaInsets() { return safeAreaInsets(); }

Rect View::getSafeAreaRect() const {
    const Insets& in = safeAreaInsets();
    // Window pixels to design units, clipped to the design space (a letterbox
    // bar already keeps the picture off that edge).
    const float left = std::max(0.0f, (in.left - offsetX_) / scaleX_);
    // The bars on opposite sides are equal, so the left offset serves here too: an inset of 80
    // pixels with a bar of 50 and a scale of 2 leaves 15 units.
    const float right = std::max(0.0f, (in.right - offsetX_) / scaleX_);
    const float top = std::max(0.0f, (in.top - offsetY_) / scaleY_);
    const float bottom = std::max(0.0f, (in.bottom - offsetY_) / scaleY_);
    const float width = std::max(0.0f, winSize_.width - left - right);
    const float height = std::max(0.0f, winSize_.height - top - bottom);
    // Design y grows upwards, so the bottom inset gives the origin's y.
    return Rect(std::min(left, winSize_.width), std::min(bottom, winSize_.height), width, height);
}

View* View::create(const std::string& name) {
    const Size frame = defaultFrameSize();
    return createWithRect(name, Rect(0, 0, frame.width, frame.height));
}

View* View::createWithRect(const std::string&, const Rect& rect) {
    return keepCreated(new (std::nothrow) View(), [&](View& view) {
        view.setFrameSize(rect.size.width, rect.size.height);
        return true;
    });
}

void View::setFrameSize(float width, float height) {
    frameSize_ = Size(width > 0 ? width : 1, height > 0 ? height : 1);
    // Once a design size is set, a new frame size only rescales; winSize_ stays as layOut() left
    // it, even under FIXED_HEIGHT.
    if (laidOut_) fit();
    else
        layOut();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Refusing sizes of zero or less keeps the divisions in layOut() and fit() away from zero.
    if (width <= 0 || height <= 0) return;
    designSize_ = Size(width, height);
    policy_ = policy;
    laidOut_ = true;
    layOut();
}

// FIXED_HEIGHT keeps the design height and takes the width from the frame's shape: a 1600x800
// frame with a 960x640 design gives 1280x640.
void View::layOut() {
    winSize_ = designSize_;
    if (policy_ == ResolutionPolicy::FIXED_HEIGHT)
        winSize_.width = frameSize_.width * designSize_.height / frameSize_.height;
    fit();
}

void View::fit() {
    offsetX_ = offsetY_ = 0.0f;
    scaleX_ = frameSize_.width / winSize_.width;
    scaleY_ = frameSize_.height / winSize_.height;
    if (policy_ == ResolutionPolicy::EXACT_FIT) return;
    // The smaller scale shows the whole design, and the spare pixels are split evenly: 960x640 in
    // a 1200x640 frame gets scale 1 and 120 pixels on each side.
    const float scale = std::min(scaleX_, scaleY_);
    scaleX_ = scaleY_ = scale;
    offsetX_ = (frameSize_.width - winSize_.width * scale) * 0.5f;
    offsetY_ = (frameSize_.height - winSize_.height * scale) * 0.5f;
}

AffineTransform View::getDesignToWindowTransform() const {
    // y flips: design y grows upwards, window rows downwards.
    AffineTransform t;
    t.a = scaleX_;
    t.d = -scaleY_;
    t.tx = offsetX_;
    t.ty = offsetY_ + winSize_.height * scaleY_;
    return t;
}

// The inverse of getDesignToWindowTransform(); the two must change together.
Vec2 View::convertToDesign(const Vec2& p) const {
    return {(p.x - offsetX_) / scaleX_, (offsetY_ + winSize_.height * scaleY_ - p.y) / scaleY_};
}

Vec2 View::convertToWindow(const Vec2& p) const { return getDesignToWindowTransform().apply(p); }

void View::setDefaultFrameSize(const Size& size) { defaultFrameSize() = size; }

} // namespace engine
