#pragma once
// The headless run: no window, no audio device; the run loop without a clock,
// so updates are fixed 1/60 s steps as fast as the CPU allows. Nothing is
// drawn but the pictures a screenshot asks for, unless --draw-every-frame.
// The run ends at quit, at --quit-after, after the script's last input when
// neither is given, or on SIGINT / SIGTERM / SIGHUP (the settings written and
// the --dump taken as at any other end).
#include "engine/platform/RunLoop.h"

#include <string>
#include <vector>

namespace engine {

class Application;
class Renderer;

class HeadlessRunner {
public:
    // renderer: what screenshots (and --draw-every-frame) draw with; may be null.
    explicit HeadlessRunner(const RunOptions& options, Renderer* renderer = nullptr);

    // Reads the script. False with a message (printed by the caller, exit 2)
    // when it cannot be read or a line is malformed; call before run().
    bool loadScript(std::string& error) { return loop_.loadScript(error); }
    void setScript(std::vector<ScriptCommand> commands) { loop_.setScript(std::move(commands)); }

    // Launches app and runs until the end; returns the process exit status.
    int run(Application& app);

    // Ends the run at the next update (the host's quit).
    void requestStop() { loop_.requestStop(); }

private:
    Renderer* renderer_;
    RunLoop loop_;
};

} // namespace engine
