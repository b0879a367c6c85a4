/*
 * Maps design units to window pixels and back. Setting the frame size or the design resolution
 * reruns update(), which derives the scales that the conversions read and the window size in
 * design units. The default frame size and context attributes live outside any view, in function
 * statics.
 */
#include "engine/core/View.h"

#include <new>

namespace engine {
namespace {

Size& defaultFrameSize() {
    static Size size{960, 640};
    return size;
}

GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

} // namespace

View* View::create(const std::string& name) {
    const Size frame = defaultFrameSize();
    return createWithRect(name, Rect(0, 0, frame.width, frame.height));
}

View* View::createWithRect(const std::string& name, const Rect& rect) {
    View* view = new (std::nothrow) View();
    if (!view) return nullptr;
    view->name_ = name;
    view->setFrameSize(rect.size.width, rect.size.height);
    view->autorelease();
    return view;
}

void View::setFrameSize(float width, float height) {
    // Sizes of zero or less become 1, so the scales stay above zero and convertToDesign can divide
    // by them.
    frameSize_ = Size(width > 0 ? width : 1, height > 0 ? height : 1);
    update();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    designSize_ = Size(width, height);
    policy_ = policy;
    update();
}

void View::update() {
    switch (policy_) {
    case ResolutionPolicy::EXACT_FIT:
        scaleX_ = frameSize_.width / designSize_.width;
        scaleY_ = frameSize_.height / designSize_.height;
        winSize_ = designSize_;
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        // The height sets both scales and the width follows the window: a 1600 x 1280 frame with
        // design height 640 gives scale 2 and winSize_ 800 x 640.
        scaleX_ = scaleY_ = frameSize_.height / designSize_.height;
        winSize_ = Size(frameSize_.width / scaleX_, designSize_.height);
        break;
    }
}

AffineTransform View::getDesignToWindowTransform() const {
    // y flips: design y grows upwards, window rows downwards.
    AffineTransform t;
    t.a = scaleX_;
    t.d = -scaleY_;
    t.tx = 0.0f;
    t.ty = frameSize_.height;
    return t;
}

Vec2 View::convertToDesign(const Vec2& p) const {
    // Inverse of getDesignToWindowTransform, so change both together.
    return {p.x / scaleX_, (frameSize_.height - p.y) / scaleY_};
}

Vec2 View::convertToWindow(const Vec2& p) const {
    return getDesignToWindowTransform().apply(p);
}

// Affects only later create() calls; existing views keep their frame size.
void View::setDefaultFrameSize(const Size& size) { defaultFrameSize() = size; }
Size View::getDefaultFrameSize() { return defaultFrameSize(); }
void View::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs() = attrs; }
GLContextAttrs View::getGLContextAttrs() { return contextAttrs(); }

} // namespace engine
