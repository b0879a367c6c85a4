#pragma once
// Touch and key listeners. A listener with scene-graph priority is attached
// to a node: it hears events only while the node is running, and is silent
// while that node is paused. Touches go to the topmost node first (the
// reverse of drawing order); a touch listener that returns true from
// onTouchBegan claims the touch and receives its moved / ended / cancelled
// events; with swallowing on, nodes below it never see the touch. A node
// paused while it holds a touch hears that touch cancelled at its next event
// and nothing after, even once it runs again. Key events
// go to every key listener of a running, unpaused node, topmost first.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/core/Touch.h"
#include <functional>
#include <vector>

namespace engine {

class Node;
class Touch;

// Engine key codes. Back is Escape on the desktop.
enum class KeyCode : int { NONE = 0, BACK = 6, BACKSPACE = 7, ENTER = 35, SPACE = 59, F11 = 100, OTHER = 999 };

class EventListenerTouchOneByOne : public Ref {
public:
    static EventListenerTouchOneByOne* create();
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    void setSwallowTouches(bool swallow);
    void setEnabled(bool enabled);
    bool isEnabled() const;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() = default;
    bool swallow_ = false;
    bool enabled_ = true;
    Node* node_ = nullptr;
};

class EventListenerKeyboard : public Ref {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    friend class EventDispatcher;
    EventListenerKeyboard() = default;
    bool enabled_ = true;
    Node* node_ = nullptr;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node);
    void addEventListenerWithSceneGraphPriority(EventListenerKeyboard* listener, Node* node);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    // Off during a scene transition: input is dropped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Input entry points, called by the runners (locations in design units).
    void dispatchTouch(TouchPhase phase, int touchId, const Vec2& location);
    void dispatchKey(KeyCode code, bool pressed);
    // Ends every touch in progress as cancelled (a scene change, going to the background).
    void cancelAllTouches();

private:
    // A finger's slot. Slots, their touches and their lists are kept when
    // the finger lifts and used for the next press, so a tap allocates nothing.
    struct ActiveTouch {
        enum class State { FREE, BEGINNING, DOWN };
        State state = State::FREE;
        int id = 0;
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimedBy;
    };
    ActiveTouch* findDown(int touchId);
    // Takes the touch away from one listener that claimed it.
    void letGo(int touchId, const EventListenerTouchOneByOne* listener);
    std::size_t takeFreeSlot();
    // The listeners whose nodes are in the running scene, topmost node
    // first (listeners of one node in the order they were added), into out.
    template <class L>
    void ordered(const std::vector<RefPtr<L>>& listeners, std::vector<RefPtr<L>>& out) const;
    // Lists that keep their room from one event to the next, so input costs
    // no allocation; a handler that dispatches again gets lists of its own.
    template <class T>
    class Scratch;

    mutable std::vector<Node*> drawOrder_;
    std::vector<RefPtr<EventListenerTouchOneByOne>> touchOrder_;
    std::vector<RefPtr<EventListenerKeyboard>> keyOrder_;
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimedCopy_;
    int dispatching_ = 0;

    std::vector<RefPtr<EventListenerTouchOneByOne>> touchListeners_;
    std::vector<RefPtr<EventListenerKeyboard>> keyListeners_;
    std::vector<ActiveTouch> touches_;
    bool enabled_ = true;
};

} // namespace engine
