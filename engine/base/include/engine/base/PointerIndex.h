#pragma once
// A map from an object's address to a small number, in one flat table
// (open addressing, linear probing). The managers look their per-target
// records up with it: unlike std::unordered_map it allocates only when the
// table grows, never per insertion, so a level that keeps spawning nodes
// does not allocate in its steady frames.
#include <cstdint>
#include <vector>

namespace engine {

class PointerIndex {
public:
    // The value stored for key, or null.
    std::uint32_t* find(const void* key) {
        if (slots_.empty() || !key) return nullptr;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.key == key) return &s.value;
            if (!s.key) return nullptr;
        }
    }
    const std::uint32_t* find(const void* key) const { return const_cast<PointerIndex*>(this)->find(key); }

    // Sets the value of key, adding it if it is not there.
    void set(const void* key, std::uint32_t value) {
        if (std::uint32_t* existing = find(key)) {
            *existing = value;
            return;
        }
        if ((size_ + 1) * 2 > slots_.size()) grow();
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            if (!slots_[i].key) {
                slots_[i] = {key, value};
                ++size_;
                return;
            }
        }
    }

    void erase(const void* key) {
        if (slots_.empty() || !key) return;
        std::size_t i = home(key);
        while (slots_[i].key != key) {
            if (!slots_[i].key) return;
            i = (i + 1) & mask_;
        }
        // Backward-shift deletion: pull later entries of the run into the gap
        // so that probing never needs tombstones.
        for (std::size_t j = (i + 1) & mask_;; j = (j + 1) & mask_) {
            if (!slots_[j].key) break;
            const std::size_t want = home(slots_[j].key);
            // Move j into i when its home is not cyclically within (i, j].
            const bool between = i <= j ? (want > i && want <= j) : (want > i || want <= j);
            if (!between) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
        --size_;
    }

    void clear() {
        for (Slot& s : slots_) s = {};
        size_ = 0;
    }
    std::size_t size() const { return size_; }

private:
    struct Slot {
        const void* key = nullptr;
        std::uint32_t value = 0;
    };

    std::size_t home(const void* key) const {
        const auto bits = reinterpret_cast<std::uintptr_t>(key);
        return static_cast<std::size_t>((static_cast<std::uint64_t>(bits) * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        const std::size_t capacity = old.empty() ? 64 : old.size() * 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        size_ = 0;
        for (const Slot& s : old)
            if (s.key) set(s.key, s.value);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
    std::size_t size_ = 0;
};

} // namespace engine
