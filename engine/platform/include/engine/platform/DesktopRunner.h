#pragma once
// The desktop run: a resizable SDL window (the options' size, 960x640 by
// default), F11 for full screen, vsync, the mouse and the fingers of a touch
// screen as touches, Escape as Back (6) and Backspace as 7, minimising and
// restoring as background and foreground. Closing the window ends the run
// with the settings written, and so do SIGINT, SIGTERM, SIGHUP and the window
// destroyed by another X client (EndRequests.h). The window is kept within
// the largest drawing surface (SurfaceLimit.h).
//
// The run loop (RunLoop) paces it on the real clock: each pass runs every
// update the clock owes, then draws and presents once (vsync paces it where
// there is one). A script (--script) runs on game time exactly as headless
// does, its screenshots are the window's own frames. A script's quit or
// --quit-after ends the run; without either, the window stays open for the
// player once the script is done.
//
// The window is drawn by SDL's renderer on a GPU, and by the engine's
// software renderer where there is none: SDL's software renderer, or an
// OpenGL that is itself software (llvmpipe and the like), counts as none.
// --renderer gpu|software (or PLOVARIN_RENDERER) forces either.
#include "engine/platform/RunLoop.h"

#include <memory>

struct SDL_Window;

namespace engine {

class Renderer;
class SdlInput;

class DesktopRunner {
public:
    explicit DesktopRunner(const RunOptions& options);
    ~DesktopRunner();

    // Whether a display can be opened (false: say so, exit with status 2).
    static bool hasDisplay(std::string& reason);

    // Reads the script of the options (false with the message; call before
    // run()). Without this or setScript, run() reads it itself.
    bool loadScript(std::string& error);
    void setScript(std::vector<ScriptCommand> commands) {
        loop_.setScript(std::move(commands));
        scriptGiven_ = true;
    }

    // Opens the window, launches app and runs until the window closes (or
    // the script or --quit-after ends the run); returns the process exit status.
    int run(Application& app);

private:
    // The window and what draws in it; "" when both are there, else what failed.
    std::string openWindow(std::unique_ptr<Renderer>& renderer);
    void handleEvents();
    std::unique_ptr<Renderer> makeRenderer();
    void toggleFullscreen();
    void updateFrameSize();

    RunOptions options_;
    std::unique_ptr<RunClock> clock_;
    RunLoop loop_;
    std::unique_ptr<SdlInput> events_;
    SDL_Window* window_ = nullptr;
    bool scriptGiven_ = false;
};

} // namespace engine
