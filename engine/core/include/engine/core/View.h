#pragma once
// The drawing view: the window's size in pixels and how the design space is
// fitted onto it.
//   EXACT_FIT    the whole design area fills the window, x and y scaled apart
//                (stretched when the aspect ratios differ).
//   FIXED_HEIGHT the design height fills the window height; the design width
//                becomes height x window aspect, so the picture is never stretched.
// The design space is laid out for the window size it was set with. A window
// that changes size afterwards (a resize, full screen and back) shows the
// same layout: stretched under EXACT_FIT, as always; under FIXED_HEIGHT
// scaled as a whole to fit and centred, with bars beside or above it, so
// nothing laid out is cut off. The next setDesignResolutionSize lays out for
// the new size.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include <string>

namespace engine {

enum class ResolutionPolicy { EXACT_FIT = 0, FIXED_HEIGHT = 1 };

class View : public Ref {
public:
    // A view with the default frame size (see setDefaultFrameSize). The name
    // is not kept: the window takes its title from the run's options.
    static View* create(const std::string& name);
    static View* createWithRect(const std::string& name, const Rect& rect);

    // Window size in pixels.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);

    // The design-space size of the whole window after the policy (the width
    // widens under FIXED_HEIGHT).
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Pixels per design unit.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    Vec2 convertToDesign(const Vec2& windowPixelTopLeft) const;
    Vec2 convertToWindow(const Vec2& designPoint) const;
    AffineTransform getDesignToWindowTransform() const;

    // The frame size new views get; the runners set it from --size.
    static void setDefaultFrameSize(const Size& size);

    // The screen's edges a notch or a rounded corner may hide, in window
    // pixels (the web page reads them from the browser). They belong to the
    // screen, not to one view, so every view sees them.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    static void setSafeAreaInsets(const Insets& insets);
    static Insets getSafeAreaInsets();
    // The part of the design space no edge hides: what a display and its
    // buttons stay inside, while the picture fills the whole window.
    Rect getSafeAreaRect() const;

private:
    View() = default;
    void layOut();
    void fit();

    Size frameSize_{960, 640};
    Size designSize_{960, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    Size winSize_{960, 640};
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    // Where the laid-out design space starts in the window (letterboxing).
    float offsetX_ = 0.0f;
    float offsetY_ = 0.0f;
    bool laidOut_ = false;
};

} // namespace engine
