#pragma once
// The most recent sound requests, oldest first, for the state dump. The room
// is taken once, at the first request; when it is full each new request
// replaces the oldest, so a game left running for hours neither grows nor
// allocates per sound. Entries point at file names the caller keeps alive
// (the audio engine stores one copy of each name it was ever asked for).
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

enum class SoundKind { MUSIC, EFFECT, STOP_MUSIC, STOP_EFFECTS };

// "music", "effect", "stopMusic" or "stopEffects": the words the state dump uses.
const char* soundKindName(SoundKind kind);

class SoundJournal {
public:
    struct Entry {
        double time = 0;                   // game time in seconds
        const std::string* file = nullptr; // null for the stops
        SoundKind kind = SoundKind::EFFECT;
    };

    explicit SoundJournal(std::size_t capacity) : capacity_(capacity) {}

    void record(double time, const std::string* file, SoundKind kind);
    void clear();

    std::size_t size() const { return ring_.size(); }
    std::size_t capacity() const { return capacity_; }
    // The i-th entry counted from the oldest kept.
    const Entry& operator[](std::size_t i) const { return ring_[(oldest_ + i) % ring_.size()]; }

private:
    std::size_t capacity_;
    std::vector<Entry> ring_;
    std::size_t oldest_ = 0; // where the oldest entry is once the ring is full
};

} // namespace engine
