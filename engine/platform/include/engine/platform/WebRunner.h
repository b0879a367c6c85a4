#pragma once
// The browser run: the page's canvas is the window, the browser's frame
// callback (requestAnimationFrame) drives the loop. Each browser frame runs as
// many fixed steps of game time as the real clock owes, then draws once, so
// the game keeps time on a slow device as the desktop does. At most a second
// is caught up (a longer stall is let go), and the time a page spent hidden
// is not owed at all.
// Fingers are touches (the first finger down is touch 0, as a script's), the
// mouse is finger 0 on computers, Escape and Backspace are Back (6) and 7.
//
// With a script or --quit-after, the run ends as a headless one does (after
// the script's last input, at quit, or at --quit-after): the application is
// told it is exiting, the --dump is written and the loop stops. Without them
// the page plays until it is closed.
//
// Tests may step frames by hand instead of following the clock: input that
// arrived in between is read at the start of the next step, as a window reads
// its events.
#include "engine/platform/CommandLine.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/ScriptPlayer.h"
#include <functional>
#include <map>
#include <memory>

struct SDL_Window;

namespace engine {

class Application;
class SdlRenderer;

class WebRunner {
public:
    explicit WebRunner(const RunOptions& options);
    ~WebRunner();

    void setScript(std::vector<ScriptCommand> commands) { script_.setCommands(std::move(commands)); }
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

    bool ended() const { return ended_; }
    // Browser frames that ran the game since the run started: the slowest
    // (update + draw), their sum, and how many took longer than 8 ms.
    double worstFrameMs() const { return worstFrameMs_; }
    double totalFrameMs() const { return totalFrameMs_; }
    std::uint64_t browserFrames() const { return browserFrames_; }
    std::uint64_t framesOverBudget() const { return framesOverBudget_; }

private:
    static void frameCallback(void* self);
    void browserFrame();
    void handleEvents();
    // One fixed step with the script's input; false when the run ends instead.
    bool scriptedStep();
    void draw();
    void endRun();
    void updateFrameSize();
    int touchIdFor(long long finger, bool claim);
    Vec2 fingerPixel(float nx, float ny) const;
    Vec2 mousePixel(int x, int y) const;

    RunOptions options_;
    FrameLoop loop_;
    ScriptPlayer script_{loop_};
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::function<void()> afterFrame_;
    std::function<void(int)> onEnded_;
    std::map<long long, int> fingers_; // SDL finger id -> engine touch id
    double lastClockMs_ = -1;
    double owedSeconds_ = 0;
    double worstFrameMs_ = 0;
    double totalFrameMs_ = 0;
    std::uint64_t browserFrames_ = 0;
    std::uint64_t framesOverBudget_ = 0;
    bool manual_ = false;
    bool mouseDown_ = false;
    bool hidden_ = false;
    bool ended_ = false;
};

} // namespace engine
