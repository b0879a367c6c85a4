#pragma once
// The engine's one random source. Seeding it (the --seed option) makes a run
// reproducible: same seed and same input give the same run, frame for frame.
//
// A second, separate source serves draws that must not move the play's
// sequence (the nonce of a save, whose number depends on the records already
// stored): it is seeded beside the first and never saved or restored with it.
#include <cstdint>

namespace engine {

class Random {
public:
    // Everything the play's draws come from: the source's words and the C
    // library's lrand48 state (the game's screen shake draws from it).
    // Restoring a saved state replays the same draws from there on.
    struct State {
        std::uint64_t words[4] = {0, 0, 0, 0};
        std::uint16_t lrand48[3] = {0, 0, 0};
        bool operator==(const State& other) const;
    };

    // Seeds this source and the side source (not lrand48: FrameLoop::applySeed does both).
    static void seed(std::uint64_t value);
    static State getState();
    static void setState(const State& state);
    // Uniform integer from low to high, both included. An empty range (high < low) returns low.
    static int intInRange(int low, int high);
    // Uniform float in [low, high).
    static float floatInRange(float low, float high);
    // Uniform float in [0, 1).
    static float float01();

    // Uniform integer from low to high, both included, from the side source.
    static int sideIntInRange(int low, int high);
};

} // namespace engine
