#pragma once
// The whole game in this process, stepped frame by frame without drawing:
// set up as the desktop binary sets itself up (resources, data directory,
// desktop host, silent audio), so long runs cost only the game's own work.
#include "engine/platform/FrameLoop.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class GameApplication;
class DesktopHost;

namespace reliability {

class InProcessGame {
public:
    InProcessGame(std::uint64_t seed, const std::filesystem::path& dataDir);
    ~InProcessGame();

    // Launches the game (splash first). False when the launch fails.
    bool launch();
    void step() { loop_.step(); }
    engine::FrameLoop& input() { return loop_; }
    double time() const { return loop_.time(); }

    // Bytes the process holds on the heap right now.
    static std::size_t heapInUse();
    static std::filesystem::path resources();

private:
    std::filesystem::path dataDir_;
    std::uint64_t seed_;
    std::unique_ptr<GameApplication> app_;
    std::unique_ptr<DesktopHost> host_;
    engine::FrameLoop loop_;
};

} // namespace reliability
