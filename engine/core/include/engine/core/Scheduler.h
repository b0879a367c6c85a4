#pragma once
// Timers. A repeating timer fires every interval of game time, carrying the
// remainder so that it never drifts (a 0.9 s timer at 60 frames per second
// fires on frames 54, 108, 162, ...); a one-shot timer fires once and is
// removed. Timers are keyed by (target, key). Timers of a paused target do
// not advance. Scheduling and unscheduling from inside a callback is safe; a
// timer scheduled during an update first advances in the next update.
// Timers fire in the order they were scheduled, so runs are reproducible.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
    // An interval of 0 fires every frame (with the frame's dt). paused: whether
    // the target is paused now (a node passes its own state). Scheduling a key
    // that is already scheduled changes its interval, repeat and delay only.
    void schedule(Callback callback, Node* target, const std::string& key, float interval,
                  unsigned repeat = REPEAT_FOREVER, float delay = -1.0f, bool paused = false);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    std::size_t timerCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Fires the timers due in dt (the director steps the actions right after).
    void update(float dt);
    void unscheduleAll();

private:
    struct Timer;
    struct TargetRecord;
    void compact();
    Timer* find(const Node* target, const std::string& key) const;

    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_map<const Node*, TargetRecord>* targets_;
    bool updating_ = false;
    bool needsCompact_ = false;
    std::size_t liveCount_ = 0;
};

} // namespace engine
