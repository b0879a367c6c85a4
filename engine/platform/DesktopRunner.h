#pragma once
// The desktop run: a resizable SDL window (the options' size, 960x640 by
// default), F11 for full screen, vsync, the mouse as the one finger, Escape
// as Back (6) and Backspace as 7, minimising and restoring as background and
// foreground. Closing the window ends the run with the settings written.
#include "engine/platform/CommandLine.h"
#include "engine/platform/FrameLoop.h"

struct SDL_Window;

namespace engine {

class Application;

class DesktopRunner {
public:
    explicit DesktopRunner(const RunOptions& options);
    ~DesktopRunner();

    // Whether a display can be opened (false: say so, exit with status 2).
    static bool hasDisplay(std::string& reason);

    // Opens the window, launches app and runs until the window closes (or
    // --quit-after); returns the process exit status.
    int run(Application& app);

    FrameLoop& frameLoop() { return loop_; }

private:
    void handleEvents();
    void toggleFullscreen();
    void updateFrameSize();
    float pixelScaleX() const;
    float pixelScaleY() const;

    RunOptions options_;
    FrameLoop loop_;
    SDL_Window* window_ = nullptr;
    bool quit_ = false;
    bool mouseDown_ = false;
    bool minimised_ = false;
};

} // namespace engine
