#pragma once
// The game's clock: seconds and updates since the run began. The director
// moves it once an update; journals below the scene graph (the sounds played,
// the host calls made) stamp their entries with it.
#include <cstdint>

namespace engine {

class GameClock {
public:
    static double seconds() { return seconds_; }
    static std::uint64_t frames() { return frames_; }
    static void advance(double dt) {
        seconds_ += dt;
        ++frames_;
    }
    static void reset() {
        seconds_ = 0.0;
        frames_ = 0;
    }

private:
    static inline double seconds_ = 0.0;
    static inline std::uint64_t frames_ = 0;
};

} // namespace engine
