#pragma once
// The headless run: no window, no audio device; fixed steps of the animation
// interval (1/60 s) as fast as the CPU allows; the script's commands at the
// first frame whose time is >= their time; --quit-after; the final --dump.
// Nothing is drawn but the pictures a screenshot asks for, unless
// --draw-every-frame.
// The run ends at quit, at --quit-after, after the script's last command when
// neither is given, or on SIGINT / SIGTERM / SIGHUP.
#include "engine/platform/CommandLine.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Script.h"
#include "engine/platform/ScriptPlayer.h"
#include <string>

namespace engine {

class Application;
class Renderer;

class HeadlessRunner {
public:
    // renderer: what screenshots (and --draw-every-frame) draw with; may be null.
    explicit HeadlessRunner(const RunOptions& options, Renderer* renderer = nullptr);

    // Reads the script. False with a message (printed by the caller, exit 2)
    // when it cannot be read or a line is malformed; call before run().
    bool loadScript(std::string& error);
    void setScript(std::vector<ScriptCommand> commands) { script_.setCommands(std::move(commands)); }

    // Launches app and runs until the end; returns the process exit status.
    int run(Application& app);


private:
    RunOptions options_;
    Renderer* renderer_;
    FrameLoop loop_;
    ScriptPlayer script_{loop_};
};

} // namespace engine
