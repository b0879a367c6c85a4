#pragma once
// Timers. A repeating timer fires every interval of game time, carrying the
// remainder so that it never drifts (a 0.9 s timer at 60 frames per second
// fires on frames 54, 108, 162, ...); a one-shot timer fires once and is
// removed. Timers are keyed by (target, key). Timers of a paused target do
// not advance. Scheduling and unscheduling from inside a callback is safe.
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = ~0u;

    Scheduler();
    ~Scheduler();

    // repeat: REPEAT_FOREVER, or the number of extra firings after the first
    // (0 = one-shot). delay: time before the first firing (interval when negative).
    void schedule(Callback callback, Node* target, const std::string& key, float interval,
                  unsigned repeat = REPEAT_FOREVER, float delay = -1.0f);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    std::size_t timerCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Fires the timers due in dt, then steps the actions (the ActionManager).
    void update(float dt);
};

} // namespace engine
