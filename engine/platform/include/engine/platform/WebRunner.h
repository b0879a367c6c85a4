#pragma once
// The browser run: the page's canvas is the window, and the browser's frame
// callback (requestAnimationFrame) calls the run loop's pass, so the game
// keeps time on a slow device as the desktop does (RunLoop: every update the
// clock owes, then one picture; at most a second caught up). The time a page
// spent hidden is not owed at all. Input is the SDL window's (SdlInput):
// fingers are touches, the mouse is finger 0 on computers.
//
// With a script or --quit-after, the run ends as a headless one does (after
// the script's last input, at quit, or at --quit-after): the application is
// told it is exiting, the --dump is written and the loop stops. Without them
// the page plays until it is closed.
//
// Tests may step frames by hand instead of following the clock: input that
// arrived in between is read at the start of the next step, as a window reads
// its events.
#include "engine/platform/RunLoop.h"

#include <functional>
#include <memory>

struct SDL_Window;

namespace engine {

class SdlInput;
class SdlRenderer;

class WebRunner {
public:
    explicit WebRunner(const RunOptions& options);
    ~WebRunner();

    void setScript(std::vector<ScriptCommand> commands) { loop_.setScript(std::move(commands)); }
    // Frames advance only through stepFrames (tests).
    void setManualStepping(bool manual) { manual_ = manual; }
    // Called after every browser frame and after background (storage write-through).
    void setAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }
    // Called once when a scripted or timed run has ended, with its status.
    void setOnRunEnded(std::function<void(int status)> onEnded) { onEnded_ = std::move(onEnded); }

    // Opens the canvas, launches app and hands the loop to the browser.
    // Returns false (with the reason in error) when nothing could start.
    bool start(Application& app, std::string& error);

    // Runs n steps now, each one drawn (manual stepping). Returns the steps run.
    int stepFrames(int n);
    // The page became hidden / visible again.
    void pageHidden();
    void pageVisible();

    bool ended() const { return loop_.finished(); }
    // How the browser frames that ran the game went (the slowest, their sum,
    // how many were over budget).
    const RunPacing& pacing() const { return loop_.pacing(); }

private:
    static void frameCallback(void* self);
    void browserFrame();
    void handleEvents();
    void endRun();
    void updateFrameSize();

    std::unique_ptr<RunClock> clock_;
    RunLoop loop_;
    std::unique_ptr<SdlInput> events_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::function<void()> afterFrame_;
    std::function<void(int)> onEnded_;
    bool manual_ = false;
    bool hidden_ = false;
};

} // namespace engine
