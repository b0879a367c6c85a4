#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {

// Frame times are sums of 1/60 s; a timer that is due within this much fires,
// so that rounding never pushes a firing to the next frame.
constexpr double DUE_TOLERANCE = 1e-6;

} // namespace

struct Scheduler::TargetRecord {
    bool paused = false;
    std::vector<Timer*> timers;
};

struct Scheduler::Timer {
    Node* target = nullptr;
    std::string key;
    Callback callback;
    float interval = 0.0f;
    unsigned repeat = REPEAT_FOREVER;
    double due = 0.0;     // time from the last firing (or start) to the next one
    double elapsed = 0.0; // time since the last firing (or start)
    unsigned fired = 0;
    bool removed = false;
    bool fresh = false; // scheduled during the current update
    TargetRecord* record = nullptr;
};

Scheduler::Scheduler() : targets_(new std::unordered_map<const Node*, TargetRecord>()) {}

Scheduler::~Scheduler() { delete targets_; }

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    auto it = targets_->find(target);
    if (it == targets_->end()) return nullptr;
    for (Timer* timer : it->second.timers)
        if (!timer->removed && timer->key == key) return timer;
    return nullptr;
}

void Scheduler::schedule(Callback callback, Node* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (interval < 0.0f) interval = 0.0f;
    TargetRecord& record = (*targets_)[target];
    record.paused = paused;
    double carriedElapsed = 0.0;
    if (Timer* existing = find(target, key)) {
        if (!updating_) {
            existing->interval = interval;
            existing->repeat = repeat;
            existing->due = delay >= 0.0f ? delay : interval;
            existing->callback = std::move(callback);
            return;
        }
        // Its callback may be the one running: replace the timer instead of
        // overwriting the function under its feet.
        carriedElapsed = existing->elapsed;
        existing->removed = true;
        --liveCount_;
        needsCompact_ = true;
    }
    auto timer = std::make_unique<Timer>();
    timer->elapsed = carriedElapsed;
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->repeat = repeat;
    timer->due = delay >= 0.0f ? delay : interval;
    timer->fresh = updating_;
    timer->record = &record;
    record.timers.push_back(timer.get());
    timers_.push_back(std::move(timer));
    ++liveCount_;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* timer = find(target, key)) {
        timer->removed = true;
        --liveCount_;
        needsCompact_ = true;
    }
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    auto it = targets_->find(target);
    if (it == targets_->end()) return;
    for (Timer* timer : it->second.timers) {
        if (!timer->removed) {
            timer->removed = true;
            --liveCount_;
            needsCompact_ = true;
        }
    }
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_) {
        if (!timer->removed) {
            timer->removed = true;
            --liveCount_;
        }
    }
    needsCompact_ = true;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const { return find(target, key) != nullptr; }

std::size_t Scheduler::timerCount() const { return liveCount_; }

void Scheduler::pauseTarget(Node* target) {
    auto it = targets_->find(target);
    if (it != targets_->end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    auto it = targets_->find(target);
    if (it != targets_->end()) it->second.paused = false;
}

void Scheduler::update(float dt) {
    // Removed timers are freed here, between updates, never under a running callback.
    if (needsCompact_) compact();
    updating_ = true;
    // Timers scheduled by a callback are appended; they start in the next update.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer* timer = timers_[i].get();
        if (timer->removed || timer->fresh || timer->record->paused) continue;
        timer->elapsed += dt;
        while (!timer->removed && !timer->record->paused && timer->elapsed + DUE_TOLERANCE >= timer->due) {
            const bool everyFrame = timer->due <= 0.0;
            const float passed = everyFrame ? dt : static_cast<float>(timer->due);
            timer->elapsed = everyFrame ? 0.0 : timer->elapsed - timer->due;
            timer->due = timer->interval;
            ++timer->fired;
            // A last firing unschedules first, so that the callback may schedule the key anew.
            if (timer->repeat != REPEAT_FOREVER && timer->fired > timer->repeat) {
                timer->removed = true;
                --liveCount_;
                needsCompact_ = true;
            }
            // Timers are only freed by compact(), after the loop: the callback
            // may unschedule or reschedule this one safely.
            timer->callback(passed);
            if (everyFrame) break;
        }
    }
    for (std::size_t i = count; i < timers_.size(); ++i) timers_[i]->fresh = false;
    updating_ = false;
    if (needsCompact_) compact();
}

void Scheduler::compact() {
    needsCompact_ = false;
    for (auto& entry : *targets_) {
        auto& list = entry.second.timers;
        list.erase(std::remove_if(list.begin(), list.end(), [](Timer* t) { return t->removed; }), list.end());
    }
    // A record without timers goes; the next schedule passes the paused state anew.
    for (auto it = targets_->begin(); it != targets_->end();) {
        if (it->second.timers.empty()) it = targets_->erase(it);
        else
            ++it;
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->removed; }),
                  timers_.end());
}

} // namespace engine
