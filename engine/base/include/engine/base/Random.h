#pragma once
// The engine's one random source. Seeding it (the --seed option) makes a run
// reproducible: same seed and same input give the same run, frame for frame.
#include <cstdint>

namespace engine {

class Random {
public:
    static void seed(std::uint64_t value);
    // Uniform integer from low to high, both included. An empty range (high < low) returns low.
    static int intInRange(int low, int high);
    // Uniform float in [low, high).
    static float floatInRange(float low, float high);
    // Uniform float in [0, 1).
    static float float01();

    // The source's whole state: numbers the run must not see (a nonce drawn
    // while merging another copy's save) are drawn between state() and
    // restore(), and the run's own sequence goes on as if they never were.
    struct State {
        std::uint64_t words[4];
    };
    static State state();
    static void restore(const State& state);
};

} // namespace engine
