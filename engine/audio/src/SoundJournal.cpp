/*
 * Keeps the latest capacity_ requests in a ring that grows by appending until full; from then on
 * oldest_ is both the slot to overwrite next and where time order starts.
 */
#include "engine/audio/SoundJournal.h"

namespace engine {

const char* soundKindName(SoundKind kind) {
    switch (kind) {
    case SoundKind::MUSIC: return "music";
    case SoundKind::EFFECT: return "effect";
    case SoundKind::STOP_MUSIC: return "stopMusic";
    case SoundKind::STOP_EFFECTS: return "stopEffects";
    }
    return "effect";
}

void SoundJournal::record(double time, const std::string* file, SoundKind kind) {
    if (capacity_ == 0) return;
    if (ring_.capacity() < capacity_) ring_.reserve(capacity_);
    Entry entry{time, file, kind};
    if (ring_.size() < capacity_) {
        ring_.push_back(entry);
        return;
    }
    // With capacity_ 3, the fourth record replaces slot 0 and oldest_ becomes 1.
    ring_[oldest_] = entry;
    oldest_ = (oldest_ + 1) % capacity_;
}

void SoundJournal::clear() {
    ring_.clear(); // the room stays for the next requests
    oldest_ = 0;
}

} // namespace engine
