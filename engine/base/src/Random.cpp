#include "engine/base/Random.h"

#include <cstdint>
#include <cstdlib>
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

Xoshiro* unseeded() {
    auto* g = new Xoshiro();
    std::random_device device;
    g->seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
    return g;
}

Xoshiro& source() {
    static Xoshiro* x = unseeded();
    return *x;
}

Xoshiro& sideSource() {
    static Xoshiro* x = unseeded();
    return *x;
}

// The side source's seed differs from the play's, so the two never draw the same sequence.
constexpr std::uint64_t SIDE_SEED_SALT = 0x5A17D5EEDC0FFEE1ull;

// Uniform in [0, bound) without modulo bias (rejection of the short tail).
std::uint64_t below(Xoshiro& from, std::uint64_t bound) {
    const std::uint64_t limit = (~std::uint64_t(0)) - (~std::uint64_t(0)) % bound;
    std::uint64_t r;
    do r = from.next();
    while (r >= limit);
    return r % bound;
}

int inRange(Xoshiro& from, int low, int high) {
    if (high <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(below(from, span)));
}

} // namespace

void Random::seed(std::uint64_t value) {
    source().seed(value);
    sideSource().seed(value ^ SIDE_SEED_SALT);
}

bool Random::State::operator==(const State& other) const {
    for (int i = 0; i < 4; ++i)
        if (words[i] != other.words[i]) return false;
    for (int i = 0; i < 3; ++i)
        if (lrand48[i] != other.lrand48[i]) return false;
    return true;
}

Random::State Random::getState() {
    State state;
    for (int i = 0; i < 4; ++i) state.words[i] = source().s[i];
    // seed48 is the only way to read lrand48's state: it sets a new one and
    // returns the old, which is put straight back.
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* old = seed48(probe);
    unsigned short saved[3] = {old[0], old[1], old[2]};
    seed48(saved);
    for (int i = 0; i < 3; ++i) state.lrand48[i] = saved[i];
    return state;
}

void Random::setState(const State& state) {
    for (int i = 0; i < 4; ++i) source().s[i] = state.words[i];
    unsigned short words[3] = {state.lrand48[0], state.lrand48[1], state.lrand48[2]};
    seed48(words);
}

int Random::intInRange(int low, int high) { return inRange(source(), low, high); }

int Random::sideIntInRange(int low, int high) { return inRange(sideSource(), low, high); }

float Random::float01() {
    // 24 random bits: every value is exact in a float and below 1.
    return static_cast<float>(source().next() >> 40) * (1.0f / 16777216.0f);
}

float Random::floatInRange(float low, float high) { return low + (high - low) * float01(); }

} // namespace engine
