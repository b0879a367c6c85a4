#pragma once
// Actions change a node over time. The ActionManager steps every running
// action once per frame with the frame's time; an action that is done is
// stopped and dropped.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    // Null when an action has no reverse.
    virtual Action* reverse() const = 0;

    // Called when the action starts running on target.
    virtual void startWithTarget(Node* target);
    // Called once when the action ends (done or stopped); detaches the target.
    virtual void stop();
    // Advances by dt seconds of game time; returns isDone() as it is after
    // the step, so that the one who steps need not ask again.
    virtual bool step(float dt) = 0;
    // Applies the action at progress t, from 0 to 1.
    virtual void update(float t);
    virtual bool isDone() const;

    Node* getTarget() const { return target_; }
    // The node the action was started on, kept after stop() clears the target.
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The inner action a step goes on to (null for a plain action). The
    // manager follows it a few targets ahead to have nested chains in cache
    // by the time they are stepped.
    Action* getSteppedInner() const { return steppedInner_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Action* steppedInner_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known duration (possibly zero).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    // Time of the last step that was not needed to finish (0 while running).
    virtual float getLeftover() const { return 0.0f; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    float duration_ = 0.0f;
};

// An action that runs for a duration and is stepped with its progress. The
// base for every timed action, and for the game's own (subclass it, call
// initWithDuration, override update).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;
    void startWithTarget(Node* target) override;
    bool step(float dt) override;
    bool isDone() const override;

    // Time past the end that the last step did not use; sequences and
    // repeats hand it to the next step so that chains do not drift.
    float getLeftover() const override;

protected:
    // Kept in double so that a second of 1/60 s steps ends on frame 60, not 61.
    double elapsed_ = 0.0;
};

// An action that happens at once (zero duration).
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;
    void startWithTarget(Node* target) override;
    bool step(float dt) override;
    bool isDone() const override;
    float getLeftover() const override { return done_ ? lastStep_ : 0.0f; }

protected:
    bool done_ = false;
    float lastStep_ = 0.0f;
};

} // namespace engine
