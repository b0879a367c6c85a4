#include "engine/core/Action.h"

#include <algorithm>

namespace engine {
namespace {

// A chain of 1/60 s steps sums to a duration only up to rounding; an action
// this close to its end is done, so that it ends on the frame it should.
constexpr double END_TOLERANCE = 1e-6;

} // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

bool Action::isDone() const { return true; }

bool ActionInterval::initWithDuration(float duration) {
    duration_ = duration > 0.0f ? duration : 0.0f;
    elapsed_ = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

bool ActionInterval::step(float dt) {
    elapsed_ += dt;
    const bool done = isDone();
    update(done ? 1.0f : static_cast<float>(std::clamp(elapsed_ / static_cast<double>(duration_), 0.0, 1.0)));
    return done;
}

bool ActionInterval::isDone() const { return elapsed_ + END_TOLERANCE >= static_cast<double>(duration_); }

float ActionInterval::getLeftover() const {
    return isDone() ? static_cast<float>(std::max(0.0, elapsed_ - static_cast<double>(duration_))) : 0.0f;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

bool ActionInstant::step(float dt) {
    if (done_) return true;
    done_ = true;
    lastStep_ = dt;
    update(1.0f);
    return done_; // the call may have started it again
}

bool ActionInstant::isDone() const { return done_; }

} // namespace engine
