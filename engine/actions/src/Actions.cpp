/*
 * Implements actions that change a node over time and the wrappers that chain, repeat or ease
 * them. Start values are read from the node in startWithTarget, so an action must be started
 * before it is driven. Wrappers can be driven by step(dt), which passes unused time on to the next
 * run, or, for Sequence, Repeat and EaseBounceOut, by update(t) with progress from 0 to 1. A
 * call-back may stop the wrapper that is running it, so the loops test target_ again after driving
 * a child.
 */
#include "engine/actions/Actions.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include <new>

namespace engine {

// --- MoveTo ----------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return keepCreated(new (std::nothrow) MoveTo(), [&](MoveTo& a) {
        a.initWithDuration(duration);
        a.end_ = position;
        return true;
    });
}

// Copies the goal but no start, so the clone sets out from wherever its own target is when it
// starts.
MoveTo* MoveTo::clone() const { return create(duration_, end_); }
MoveTo* MoveTo::reverse() const { return nullptr; }

// The distance is fixed here. An end position set later reaches delta_ only at the next start,
// which is why a kept move is given its new end before it runs again.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    // Lands on end_ itself at the end, since start_ + delta_ can miss it by a rounding error.
    if (target_) target_->setPosition(t >= 1.0f ? end_ : start_ + delta_ * t);
}

// --- MoveBy ----------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return keepCreated(new (std::nothrow) MoveBy(), [&](MoveBy& a) {
        a.initWithDuration(duration);
        a.delta_ = delta;
        return true;
    });
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

// Only the start is read from the node; the end follows from it, so running the action again moves
// the node a further delta_.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Sets an absolute position worked out from start_, so rounding does not build up over frames.
    // It also means two moves running on one node overwrite each other instead of adding up.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

// --- ScaleTo ---------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return keepCreated(new (std::nothrow) ScaleTo(), [&](ScaleTo& a) {
        a.initWithDuration(duration);
        a.endX_ = scaleX;
        a.endY_ = scaleY;
        return true;
    });
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }
ScaleTo* ScaleTo::reverse() const { return nullptr; }

// Both axes are read separately, so a node scaled unevenly at the start still reaches the end
// scale on each axis.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // Writes the exact end scale, free of rounding. Before that the scale is linear: from 1 to 3,
    // t = 0.5 gives 2.
    if (t >= 1.0f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

// --- FadeTo ----------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return keepCreated(new (std::nothrow) FadeTo(), [&](FadeTo& a) {
        a.initWithDuration(duration);
        a.to_ = opacity;
        return true;
    });
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }
FadeTo* FadeTo::reverse() const { return nullptr; }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // Worked out in float because a fade-out has a negative difference. The cast drops the
    // fraction: from 255 to 0 at t = 0.5 gives 127.5, stored as 127.
    const float value = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    target_->setOpacity(t >= 1.0f ? to_ : static_cast<std::uint8_t>(value));
}

// --- DelayTime -------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return keepCreated(new (std::nothrow) DelayTime(), [&](DelayTime& a) {
        a.initWithDuration(duration);
        return true;
    });
}

DelayTime* DelayTime::clone() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return create(duration_); }
// Changes nothing on the target; a delay matters only through its duration.
void DelayTime::update(float) {}

// --- Sequence --------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// Refuses an empty list or a null entry before anything is allocated. The total found here is
// provisional, as startWithTarget adds up the lengths again.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return nullptr;
    float total = 0.0f;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            Log::assertFailed("Sequence::create: a null action");
            return nullptr;
        }
        total += a->getDuration();
    }
    return keepCreated(new (std::nothrow) Sequence(), [&](Sequence& s) {
        s.initWithDuration(total);
        for (FiniteTimeAction* a : actions) s.actions_.pushBack(a);
        s.steppedInner_ = actions.front();
        return true;
    });
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

// Reverses the order as well as each action. One action without a reverse, such as a MoveTo, makes
// the whole result null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (std::size_t i = actions_.size(); i-- > 0;) {
        FiniteTimeAction* r = actions_.at(i)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// Starts no child yet. Each is started when its turn comes, so a MoveTo in second place reads the
// position that the first action left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    float total = 0.0f;
    for (FiniteTimeAction* a : actions_) total += a->getDuration();
    duration_ = total;
    current_ = 0;
    childRunning_ = false;
    leftover_ = 0.0f;
}

// Keeps current_, child_ and steppedInner_ pointing at the same action; step() relies on child_
// matching current_ while childRunning_ is set.
void Sequence::startChild(std::size_t index) {
    current_ = index;
    child_ = actions_.at(index);
    steppedInner_ = child_;
    child_->startWithTarget(target_);
    childRunning_ = true;
}

// Moves current_ on but leaves child_ as it was, so child_ is out of date until the next
// startChild.
void Sequence::finishChild() {
    actions_.at(current_)->stop();
    childRunning_ = false;
    ++current_;
}

// One call can finish several children. With lengths 0.5 and 1, a dt of 0.7 ends the first and
// gives the remaining 0.2 to the second; what the last child leaves goes to leftover_.
bool Sequence::step(float dt) {
    elapsed_ += dt;
    float remaining = dt;
    while (current_ < actions_.size()) {
        if (!childRunning_) startChild(current_);
        FiniteTimeAction* child = child_;
        const bool childDone = child->step(remaining);
        // A call-back may have stopped this sequence (or its target's actions).
        if (!target_) return isDone();
        if (!childDone) return false;
        remaining = child->getLeftover();
        finishChild();
    }
    leftover_ = remaining;
    return true;
}

// For eases and repeats that drive the sequence by progress: the children
// before the point are finished, the one at the point is updated.
void Sequence::update(float t) {
    if (!target_) return;
    // Turns progress into seconds. With children of 1 s and 3 s, t = 0.5 is second 2: the first
    // child is completed and the second updated to (2 - 1) / 3 = 0.33.
    const double at = static_cast<double>(t) * duration_;
    double begin = 0.0;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        FiniteTimeAction* child = actions_.at(i);
        const double length = child->getDuration();
        const bool last = i + 1 == actions_.size();
        // A point exactly on a border belongs to the next child. The last child also takes the end
        // point and anything rounding pushes past it.
        if (at < begin + length || last) {
            if (i < current_) {
                // Going back (a bounce): restart from this child.
                if (childRunning_ && current_ < actions_.size()) actions_.at(current_)->stop();
                childRunning_ = false;
                current_ = i;
            }
            // Children that progress jumped over are still started, brought to their end and
            // stopped, so their call-backs run and later children start from the right state.
            while (current_ < i) {
                if (!childRunning_) startChild(current_);
                actions_.at(current_)->update(1.0f);
                finishChild();
                if (!target_) return;
            }
            if (!childRunning_ || current_ != i) startChild(i);
            // A child without length has no progress to divide by, so it goes straight to its end.
            const double local = length > 0.0 ? (at - begin) / length : 1.0;
            child->update(static_cast<float>(local < 0.0 ? 0.0 : local > 1.0 ? 1.0 : local));
            return;
        }
        begin += length;
    }
}

// Stops the running child before the sequence itself. current_ is kept, so a finished sequence
// still reports done afterwards.
void Sequence::stop() {
    if (childRunning_ && current_ < actions_.size()) actions_.at(current_)->stop();
    childRunning_ = false;
    ActionInterval::stop();
}

// Judged by finished children, not by elapsed time. update() leaves the last child running, so a
// sequence driven by progress does not become done through it.
bool Sequence::isDone() const { return current_ >= actions_.size(); }

float Sequence::getLeftover() const { return isDone() ? leftover_ : 0.0f; }

// --- Repeat ----------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    return keepCreated(new (std::nothrow) Repeat(), [&](Repeat& r) {
        // The length is fixed at creation; unlike Sequence, a later start does not measure the
        // inner action again.
        r.initWithDuration(action->getDuration() * static_cast<float>(times));
        r.inner_ = action;
        r.steppedInner_ = action;
        r.times_ = times;
        return true;
    });
}

// The inner action is cloned too, because it holds the state of its run and two repeats must not
// share it.
Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
    leftover_ = 0.0f;
}

// With an inner length of 0.5, three times, a dt of 1.2 completes two runs and puts 0.2 into the
// third. With times_ at 0 it is done at once and the whole dt is left over.
bool Repeat::step(float dt) {
    elapsed_ += dt;
    float remaining = dt;
    while (done_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        const bool innerDone = inner_->step(remaining);
        if (!target_) return isDone();
        if (!innerDone) return false;
        // Read before the next run starts, since starting an inner Sequence again sets its
        // leftover to zero.
        remaining = inner_->getLeftover();
        inner_->stop();
        innerRunning_ = false;
        ++done_;
        // An inner action without length would loop without end on one frame.
        if (inner_->getDuration() <= 0.0f && done_ < times_ && remaining <= 0.0f) break;
    }
    // Reached when the runs are used up, or after the break with some still to do; in that case
    // isDone() is false and the next step goes on from done_.
    leftover_ = remaining;
    return isDone();
}

void Repeat::update(float t) {
    if (!target_ || times_ == 0) return;
    // The whole part is the run and the fraction its progress: four times at t = 0.6 gives 2.4, so
    // two runs are completed and the third stands at 0.4.
    const double scaled = static_cast<double>(t) * times_;
    auto round = static_cast<unsigned>(scaled);
    // At t = 1 the whole part equals times_, one past the last run, so it is pulled back and the
    // progress is set to 1.
    if (round >= times_) round = times_ - 1;
    const double local = t >= 1.0f ? 1.0 : scaled - round;
    while (done_ < round) {
        if (!innerRunning_) inner_->startWithTarget(target_);
        inner_->update(1.0f);
        inner_->stop();
        innerRunning_ = false;
        ++done_;
        if (!target_) return;
    }
    if (!innerRunning_) {
        inner_->startWithTarget(target_);
        innerRunning_ = true;
    }
    inner_->update(static_cast<float>(local));
    // Closes the last run here, so that isDone() holds after an update to the end.
    if (t >= 1.0f) {
        inner_->stop();
        innerRunning_ = false;
        done_ = times_;
    }
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

bool Repeat::isDone() const { return done_ >= times_; }

float Repeat::getLeftover() const { return isDone() ? leftover_ : 0.0f; }

// --- RepeatForever ---------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    return keepCreated(new (std::nothrow) RepeatForever(), [&](RepeatForever& r) {
        // An endless action has no length to give, so it counts as 0 in a sum of durations; step()
        // returns false on every path.
        r.initWithDuration(0.0f);
        r.inner_ = action;
        r.steppedInner_ = action;
        return true;
    });
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

// The inner action starts at once, not at the first step as in Repeat, so step() can count on it
// being started.
void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

bool RepeatForever::step(float dt) {
    float remaining = dt;
    // One pass at least; more only while a whole run fits in what is left.
    for (int guard = 0; guard < 1000; ++guard) {
        const bool innerDone = inner_->step(remaining);
        // If a call-back stopped this action, leave before the restart below, which would set the
        // inner action running again without a target.
        if (!target_ || !innerDone) return false;
        remaining = inner_->getLeftover();
        inner_->stop();
        // Restarted even when no time is left, so the inner action is ready for the next step. For
        // a 2 s run, a dt of 2.5 ends it and puts 0.5 into the new one.
        inner_->startWithTarget(target_);
        // An inner action without length gets one run per step; otherwise it would spin until the
        // guard ran out.
        if (inner_->getDuration() <= 0.0f || remaining <= 0.0f) return false;
    }
    // After 1000 runs in a single step the remaining time is dropped, which bounds the work of one
    // frame.
    return false;
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// --- CallFunc --------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
    return keepCreated(new (std::nothrow) CallFunc(), [&](CallFunc& a) {
        a.function_ = std::move(function);
        return true;
    });
}

CallFunc* CallFunc::clone() const { return create(function_); }
// A call has no direction, so a reversed sequence still makes it, at its mirrored place.
CallFunc* CallFunc::reverse() const { return clone(); }

// Progress is ignored and each update calls the function, so calling once per run depends on the
// driver updating once. An empty function is skipped.
void CallFunc::update(float) {
    if (function_) function_();
}

// --- EaseBounceOut ---------------------------------------------------------

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    if (!action) return nullptr;
    return keepCreated(new (std::nothrow) EaseBounceOut(), [&](EaseBounceOut& e) {
        e.initWithDuration(action->getDuration());
        e.inner_ = action;
        e.steppedInner_ = action;
        return true;
    });
}

EaseBounceOut* EaseBounceOut::clone() const { return create(inner_->clone()); }

// The mirror curve (bounce-in) is not one of ours; nothing to reverse into.
EaseBounceOut* EaseBounceOut::reverse() const { return nullptr; }

void EaseBounceOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// The inner action is driven by progress, not by step(). The curve falls back between bounces, so
// the inner update must cope with a smaller t than before; Sequence::update restarts an earlier
// child for that.
void EaseBounceOut::update(float t) { inner_->update(ease::bounceOut(t)); }

void EaseBounceOut::stop() {
    inner_->stop();
    ActionInterval::stop();
}

namespace ease {

// Four parabolic arcs of falling heights, touching 1 at 1/2.75, 2/2.75, 2.5/2.75 and 1.
float bounceOut(float t) {
    // Pins both ends, so the inner action gets exactly 0 and 1 there and progress outside the
    // range is clamped.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        // Shifts t so the arc's lowest point is at zero. As 7.5625 is 2.75 squared, the arc's
        // edges, 0.5 / 2.75 away, give 0.25 + 0.75 = 1 and join the neighbouring arcs without a
        // jump.
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    // The last arc reaches only 0.125 / 2.75 to either side, adding 0.015625 to 0.984375, so it
    // too begins and ends at 1.
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

} // namespace ease

} // namespace engine
