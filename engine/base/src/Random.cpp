#include "engine/base/Random.h"

#include <cstdint>
#include <random>

namespace engine {
namespace {

// xoshiro256** seeded through splitmix64: small, fast and the same on every
// platform, so a seed gives the same run everywhere.
struct Xoshiro {
    std::uint64_t s[4];

    void seed(std::uint64_t value) {
        for (auto& word : s) {
            value += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = value;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t next() {
        const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};

Xoshiro& source() {
    static Xoshiro* x = [] {
        auto* g = new Xoshiro();
        std::random_device device;
        g->seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
        return g;
    }();
    return *x;
}

// Uniform in [0, bound) without modulo bias (rejection of the short tail).
std::uint64_t below(std::uint64_t bound) {
    const std::uint64_t limit = (~std::uint64_t(0)) - (~std::uint64_t(0)) % bound;
    std::uint64_t r;
    do r = source().next(); while (r >= limit);
    return r % bound;
}

} // namespace

void Random::seed(std::uint64_t value) {
    source().seed(value);
}

int Random::intInRange(int low, int high) {
    if (high <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(below(span)));
}

float Random::float01() {
    // 24 random bits: every value is exact in a float and below 1.
    return static_cast<float>(source().next() >> 40) * (1.0f / 16777216.0f);
}

Random::State Random::state() {
    State state;
    for (int i = 0; i < 4; ++i) state.words[i] = source().s[i];
    return state;
}

void Random::restore(const State& state) {
    for (int i = 0; i < 4; ++i) source().s[i] = state.words[i];
}

float Random::floatInRange(float low, float high) {
    return low + (high - low) * float01();
}

} // namespace engine
