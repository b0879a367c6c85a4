#pragma once
// The concrete actions. Every create() returns an autoreleased action, or
// null for invalid arguments (a null inner action, a sequence of nothing).
// An action started between frames is first stepped with the next frame's
// time: a 1 s action run before frame 1 ends on frame 60 at 60 frames per second.
#include "engine/core/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override; // null: a move-to has no reverse
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // For a move that is kept and run again: where its next run ends.
    void setEndPosition(const Vec2& position) { end_ = position; }

private:
    Vec2 end_, start_, delta_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_, start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override; // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override; // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::uint8_t to_ = 255, from_ = 255;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;
};

// Runs its actions one after the other; time left over by one goes to the next.
// A sequence is as long as its actions are when it starts, so one that is
// kept can run again after the lengths of its actions were changed.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    bool step(float dt) override;
    void update(float t) override;
    void stop() override;
    bool isDone() const override;
    float getLeftover() const override;

private:
    void startChild(std::size_t index);
    void finishChild();

    RefVector<FiniteTimeAction> actions_;
    FiniteTimeAction* child_ = nullptr; // actions_[current_], kept at hand for step()
    std::size_t current_ = 0;
    bool childRunning_ = false;
    float leftover_ = 0.0f;
};

// Runs an action a number of times; leftover time carries into the next run.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    bool step(float dt) override;
    void update(float t) override;
    void stop() override;
    bool isDone() const override;
    float getLeftover() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;
    bool innerRunning_ = false;
    float leftover_ = 0.0f;
};

// Runs an interval action again and again, never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    bool step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }

private:
    RefPtr<ActionInterval> inner_;
};

// Calls a function once, when it runs.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;

private:
    std::function<void()> function_;
};

// Eases the progress of an inner action with a bounce at the end.
class EaseBounceOut : public ActionInterval {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;
    EaseBounceOut* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    RefPtr<ActionInterval> inner_;
};

// The easing curves as pure functions of progress in [0, 1].
namespace ease {
float bounceOut(float t);
}

} // namespace engine
