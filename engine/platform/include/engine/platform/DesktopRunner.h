#pragma once
// The desktop run: a resizable SDL window (the options' size, 960x640 by
// default), F11 for full screen, vsync, the mouse as the one finger, Escape
// as Back (6) and Backspace as 7, minimising and restoring as background and
// foreground. Closing the window ends the run with the settings written.
//
// Updates follow the real clock, each a fixed 1/60 s step of game time: a
// frame runs every update the clock owes, then draws and presents once
// (vsync paces it where there is one), so a slow frame is caught up, not
// dropped. A script (--script) runs on game time exactly as headless does,
// its screenshots are the window's own frames. A script's quit or
// --quit-after ends the run; without either, the window stays open for the
// player once the script is done.
//
// The window is drawn by SDL's renderer on a GPU, and by the engine's
// software renderer where there is none: SDL's software renderer, or an
// OpenGL that is itself software (llvmpipe and the like), counts as none.
// --renderer gpu|software (or PLOVARIN_RENDERER) forces either.
#include "engine/platform/CommandLine.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/ScriptPlayer.h"
#include <memory>

struct SDL_Window;

namespace engine {

class Application;
class Renderer;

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
        script_.setCommands(std::move(commands));
        scriptGiven_ = true;
    }

    // Opens the window, launches app and runs until the window closes (or
    // --quit-after); returns the process exit status.
    int run(Application& app);


private:
    void handleEvents();
    std::unique_ptr<Renderer> makeRenderer();
    void toggleFullscreen();
    void updateFrameSize();
    Vec2 windowPixel(int x, int y) const;

    RunOptions options_;
    FrameLoop loop_;
    ScriptPlayer script_{loop_};
    SDL_Window* window_ = nullptr;
    bool scriptGiven_ = false;
    bool quit_ = false;
    bool mouseDown_ = false;
    bool minimised_ = false;
    bool windowFits_ = true; // within the largest drawing surface (see WindowLimit.h)
};

} // namespace engine
