#pragma once
// Plays an input script (--script) into a frame loop, the same way for every
// runner: before each frame, the input queued for that frame (the second
// half of a tap, the moves of a drag), then every command whose time has
// come. Times are game time, so a script does the same in a window, where
// frames follow the real clock, as it does headless.
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Script.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ScriptPlayer {
public:
    explicit ScriptPlayer(FrameLoop& loop);

    // Reads the script file; false with "FILE:LINE: what is wrong" (or the
    // unreadable file named) in error.
    bool load(const std::string& path, std::string& error);
    void setCommands(std::vector<ScriptCommand> commands);

    // Call right before each frame step: plays what is due and says whether
    // the step is to run. False when the run ends here instead: quitAfter
    // (seconds of game time) is reached, the script quit, or, with
    // endAfterLastInput and no quitAfter, the frame after the script's last
    // input. Every runner ends its run by this one rule.
    bool startStep(std::optional<double> quitAfter, bool endAfterLastInput);

    // Waits for the script's screenshots to be written, says which could not
    // be, and whether every one was. For the run's end, after the exit is
    // announced.
    bool screenshotsWritten();

private:
    void beforeStep();
    // Every command ran and no queued input is left.
    bool finished() const { return !commands_.empty() && next_ >= commands_.size() && pending_.empty(); }
    void execute(const ScriptCommand& command);
    void runPendingInput();
    // Says the screenshots whose write has failed so far.
    void reportFailedScreenshots();

    FrameLoop& loop_;
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    // Input still to come: the lift of a tap, or a drag whose moves are
    // worked out frame by frame (from..to over `frames` frames after `frame`).
    struct Pending {
        std::uint64_t frame;
        ScriptCommand::Kind kind;
        Vec2 point;
        Vec2 to;
        std::uint64_t frames = 0;
    };
    std::vector<Pending> pending_;
    // Screenshots taken and not yet known to be written, by script line.
    struct Screenshot {
        int line;
        std::string path;
    };
    std::vector<Screenshot> unwritten_;
    bool screenshotFailed_ = false;
    bool quit_ = false;
};

} // namespace engine
