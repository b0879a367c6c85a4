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
};

} // namespace engine
