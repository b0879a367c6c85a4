#pragma once
// A node that takes touches. A touch that begins on the widget belongs to
// it until lifted; moving off the widget takes the highlight away, and a
// touch lifted off the widget ends as CANCELED rather than ENDED.
// Callbacks run for every phase; a button's action belongs on ENDED.
#include "engine/core/Node.h"
#include <functional>

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    // Where widget pictures come from: a file, or a sprite-frame name.
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;

    void addTouchEventListener(const TouchCallback& callback) { touchCallback_ = callback; }
    // An enabled widget takes touches (when touch is enabled too) and shows
    // its normal picture; a disabled one shows its disabled picture.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setTouchEnabled(bool enabled);
    void setSwallowTouches(bool swallow);
    bool isHighlighted() const { return highlighted_; }

    // Touch points in design units (the scene's space).
    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }

    // Whether a point in design units falls on the widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;

    void onEnter() override;
    void onExit() override;

    // Entry points of the touch listener; public so tests and containers can
    // feed touches directly.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

protected:
    Widget();
    ~Widget() override;
    virtual void onPressStateChanged() {}
    void setHighlighted(bool highlighted);
    void sendTouchEvent(TouchEventType type);
    void updateTouchListener();
    // For containers that follow several fingers: where the finger a
    // callback is about to report came down.
    void setTouchBeganPosition(const Vec2& location) { touchBegan_ = location; }

private:
    TouchCallback touchCallback_;
    EventListenerTouchOneByOne* listener_ = nullptr;
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool highlighted_ = false;
    bool listening_ = false;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
};

} // namespace engine
