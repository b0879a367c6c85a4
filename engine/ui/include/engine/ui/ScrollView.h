#pragma once
// A scrolling window onto a larger inner container. Children added to the
// scroll view go into the inner container. Dragging moves the container
// with the finger; after a fling it glides on, slowing, and stops at an end
// (there is no bounce). Its touch callback receives every phase of every
// finger: the drag follows the finger that started it, and any other finger
// is reported on its own (getTouchId, and the began and end positions, are
// that finger's during its callback), so a second finger's tap is a tap.
#include "engine/ui/Widget.h"
#include <array>
#include <vector>

namespace engine {

class ScrollView : public Widget {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class BackGroundColorType { NONE, SOLID };

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }

    // The container's size never gets smaller than the view's.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_; }
    // Moves the container, kept within the ends.
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;

    // Whether the container is still gliding after a fling.
    bool isScrolling() const { return gliding_; }
    // The finger the touch callback is reporting (the dispatcher's touch id).
    int getTouchId() const { return reportedFinger_; }
    // Whether a finger is dragging the container now.
    bool isDragging() const { return dragFinger_ >= 0; }

    void setBackGroundColorType(BackGroundColorType type) { backgroundType_ = type; }
    void setBackGroundColor(const Color3B& color) { backgroundColor_ = color; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    void setContentSize(const Size& size) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity) override;
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) override;

    // Advances the glide (called every frame while running).
    void update(float dt) override;

protected:
    ScrollView();
    ~ScrollView() override;

private:
    Vec2 clamp(const Vec2& position) const;
    void moveBy(const Vec2& delta);
    // Follows the finger to location; returns how far it moved since the last call.
    Vec2 dragTo(const Vec2& location);
    void recordSample(const Vec2& delta);
    void startGlide();
    // Makes the callback's positions and id those of the finger touch.
    void reportAs(const Touch* touch);
    void forgetFinger(int id);

    Node* inner_ = nullptr;
    Direction direction_ = Direction::HORIZONTAL;
    BackGroundColorType backgroundType_ = BackGroundColorType::NONE;
    Color3B backgroundColor_ = Color3B::WHITE;

    // Recent finger movements (time, distance) for the fling speed.
    struct Sample {
        float time;
        Vec2 delta;
    };
    std::array<Sample, 8> samples_{};
    int sampleCount_ = 0;
    int sampleNext_ = 0;
    float clock_ = 0;
    // The finger that owns the drag, or -1; every finger down and where it came down.
    int dragFinger_ = -1;
    struct Finger {
        int id;
        Vec2 began;
    };
    std::vector<Finger> fingers_;
    int reportedFinger_ = 0;
    Vec2 lastTouch_;
    bool gliding_ = false;
    Vec2 velocity_; // design units per second
};

} // namespace engine
