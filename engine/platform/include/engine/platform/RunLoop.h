#pragma once
// The one run loop of every platform. A run is four calls, and a platform
// owns only how they are called (a loop in a window or headless, the
// browser's frame callback on a page):
//   start(app)   prepares the engine (size, seed, data folder) and launches
//   input()      the platform's events, between passes (FrameLoop)
//   runPass()    every update the clock owes, then one picture
//   finish()     the application told it is exiting, the --dump written;
//                the process's exit status
//
// Time: updates are fixed steps of game time (the animation interval, 1/60
// s). Given a clock (a window, a page), a pass runs as many updates as the
// clock owes since the last pass, so a slow frame is caught up rather than
// dropped, and draws once; after a stall longer than a second the rest is
// let go instead of raced through. Without a clock (headless) a pass is one
// update, as fast as the CPU allows.
//
// The end: a script's quit, --quit-after, the frame after a script's last
// input when the run is set to end with its script (ScriptPlayer's one
// rule), the end of a replayed run, or requestStop() (a signal, a closed
// window). After the end a pass does nothing; finish() is the caller's.
#include "engine/platform/CommandLine.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Script.h"
#include "engine/platform/ScriptPlayer.h"

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Application;
class RunReplayer;

// Monotonic real time in seconds (from any origin), as the platform keeps it.
class RunClock {
public:
    virtual ~RunClock() = default;
    virtual double seconds() = 0;
};

// What the player saw of the pacing, for the log and the page's status.
struct RunPacing {
    std::uint64_t passesDrawn = 0;
    int mostUpdatesInAPass = 0;
    // The longest pass that drew (its updates and its picture), their sum,
    // and how many took longer than the budget (ms).
    double worstPassMs = 0;
    double totalPassMs = 0;
    std::uint64_t passesOverBudget = 0;
    // Pictures shown more than 20 ms after the one before, once the first
    // two seconds are past (the start-up's loading is not the player's wait),
    // and the longest such gap.
    long lateFrames = 0;
    double longestGapMs = 0;
};

class RunLoop {
public:
    // A pass over this long (update and draw, ms) counts as over budget.
    static constexpr double PASS_BUDGET_MS = 8.0;
    // The most real time a pass catches up; a longer stall is let go.
    static constexpr double MAX_CATCH_UP_SECONDS = 1.0;

    // clock: null for a headless run (one update a pass). Neither is owned.
    RunLoop(const RunOptions& options, RunClock* clock);

    const RunOptions& options() const { return options_; }
    FrameLoop& input() { return input_; }

    // The options' script (false with "FILE:LINE: what is wrong"), or one
    // read already. Without either, the run has no script.
    bool loadScript(std::string& error);
    void setScript(std::vector<ScriptCommand> commands);
    // Whether the run ends the frame after its script's last input (headless,
    // a page) or carries on for the player (a window). Off by default.
    void setEndsWithScript(bool ends) { endsWithScript_ = ends; }
    // Whether a pass that ran updates draws (a window, a page), or only the
    // pictures a script asks for are drawn (headless). On by default.
    void setDrawsEveryPass(bool draws) { drawsEveryPass_ = draws; }
    // A recorded run played back (the verifier): its input is fed before
    // each update, as a script's is, and the run ends once the replayed run
    // is over. Not owned; null for none.
    void setReplay(RunReplayer* replay) { replay_ = replay; }

    // Prepares the engine and launches app. False: the application reported
    // a failed launch (the caller exits with LAUNCH_FAILED_STATUS).
    bool start(Application& app);

    struct Pass {
        int updates = 0;
        bool drew = false;
        // How long until the next update is owed, when the pass drew nothing
        // (a window sleeps that long rather than spin).
        double idleSeconds = 0;
    };
    Pass runPass();
    // One update and its picture now, whatever the clock says (a page stepped
    // by hand in tests). False when the run ended instead.
    bool stepOnce();
    // The real time since the last pass is not owed (a page that was hidden,
    // frames stepped by hand).
    void forgiveElapsed();

    // Ends the run at the next pass. Safe to call from a signal handler.
    void requestStop() { stopRequested_ = 1; }
    bool ended() const { return ended_ || stopRequested_; }
    // Ends the run once: the application is told it is exiting and the
    // --dump is written. The exit status: 0, or 1 when the dump or one of
    // the script's screenshots could not be written; later calls return the
    // same.
    int finish();
    bool finished() const { return finished_; }

    const RunPacing& pacing() const { return pacing_; }

private:
    // The script's (or the replay's) input for the next update and the end
    // rule; false (and the run ended) when the run ends instead of updating.
    bool beginUpdate();
    void drawIfShowing(double passStarted);

    RunOptions options_;
    RunClock* clock_;
    FrameLoop input_;
    ScriptPlayer script_{input_};
    RunReplayer* replay_ = nullptr;
    bool endsWithScript_ = false;
    bool drawsEveryPass_ = true;
    bool ended_ = false;
    bool finished_ = false;
    int status_ = 0;
    volatile std::sig_atomic_t stopRequested_ = 0;
    double step_ = 1.0 / 60.0;
    double owed_ = 0;
    double last_ = 0;
    double started_ = 0;
    double lastShown_ = -1;
    RunPacing pacing_;
};

// Says what kept a run from starting, as every runner and start-up says it:
// "<program>: <message>" on stderr. Returns the exit status for it (2).
int reportRunFailure(const RunOptions& options, const std::string& message);

} // namespace engine
