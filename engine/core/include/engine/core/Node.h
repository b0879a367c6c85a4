#pragma once
// The scene-graph node. A node owns its children; its position, anchor,
// scale, rotation and flip place its content rectangle in its parent; its
// opacity cascades to the children; its z-order sorts it among siblings
// (stable: among equals the later-added draws on top).
//
// Removing a node from its parent, and replacing a scene, also cleans it up:
// its actions and timers stop, recursively, so no callback ever runs on a
// node that has left the scene graph.
#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace engine {

class Action;
class JsonWriter;
class Renderer;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- hierarchy ---------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const;
    // Children in drawing order (sorted by z-order, stable).
    const RefVector<Node>& getChildren() const;
    Node* getChildByTag(int tag) const;

    // --- geometry ----------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const;
    float getPositionX() const;
    float getPositionY() const;
    void setPositionY(float y);

    // Anchor in fractions of the content size; (0.5, 0.5) is the centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const;

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY) {
        setScaleX(scaleX);
        setScaleY(scaleY);
    }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const; // scale x (the uniform scale when both agree)
    float getScaleX() const;
    float getScaleY() const;
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const;

    // When on (scenes and layers), the position is where the bottom-left corner
    // goes; rotation and scale still turn about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);

    // The axis-aligned box of the transformed content rectangle, in the parent's space.
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;

    // --- look --------------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const;
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const;
    // The opacity after the parents' cascade.
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled); // on by default
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const;
    // Mirrors the content left to right when drawn (the box does not change).
    virtual void setFlippedX(bool flipped);
    bool isFlippedX() const;

    // --- identity ----------------------------------------------------------
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const;
    void setTag(int tag);
    int getTag() const;
    void setName(const std::string& name);
    const std::string& getName() const;

    // --- lifecycle ---------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's actions and timers and those of its children.
    virtual void cleanup();
    // Whether the node is part of the running scene.
    bool isRunning() const;

    // --- actions -----------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- timers ------------------------------------------------------------
    // Timers are keyed per node by key (or by the member function), so that
    // unschedule finds them. Scheduling an existing key updates its interval.
    // Safe to call from inside any timer or action callback.
    using TimerCallback = std::function<void(float)>;
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // repeat: extra firings after the first (Scheduler::REPEAT_FOREVER for no end);
    // delay: time before the first firing.
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    template <class T>
    void schedule(void (T::*method)(float), float interval = 0.0f) {
        schedule([this, method](float dt) { (static_cast<T*>(this)->*method)(dt); }, interval, memberKey(method));
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        scheduleOnce([this, method](float dt) { (static_cast<T*>(this)->*method)(dt); }, delay, memberKey(method));
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unschedule(memberKey(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isScheduled(memberKey(method));
    }

    // Pauses this node's own timers, actions and event listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const;

    // --- drawing -----------------------------------------------------------
    // Draws this node and its children. parentTransform maps parent space to
    // window pixels; parentOpacity is the cascaded opacity of the parent.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity);
    // Draws this node's own content (nothing for a plain node).
    virtual void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity);

    // --- introspection (state dump) ------------------------------------------
    // The C++ class name of the most derived type, without the engine namespace.
    std::string getClassName() const;

    // Monotonic order of adding, used to keep z-order sorting stable.
    std::uint64_t getOrderOfArrival() const;
    // Adds the fields of the subclass to the node's entry in the state dump
    // (sprites add "frame", labels "text"). The common fields are written already.
    virtual void dumpProperties(JsonWriter& json) const;

protected:
    Node();

private:
    template <class M>
    static std::string memberKey(M method) {
        std::string key("member:");
        key.append(reinterpret_cast<const char*>(&method), sizeof(method));
        return key;
    }

    void insertChild(Node* child);
    void updatePauseState();

    Node* parent_ = nullptr;
    RefVector<Node> children_;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool ignoreAnchorForPosition_ = false;
    bool visible_ = true;
    bool flippedX_ = false;
    bool cascadeOpacity_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int localZOrder_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    std::uint64_t orderOfArrival_ = 0;
    bool running_ = false;
    bool transitionFinished_ = false;
    bool paused_ = false;        // pause() by the game
    bool managersPaused_ = true; // what the scheduler / action manager were told (not running yet)
};

} // namespace engine
