#include "engine/platform/RunLoop.h"

#include "engine/base/StateDump.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/RunReplayer.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

// Pictures shown this long after the one before count as late: a frame and
// a bit at 60 Hz.
constexpr double LATE_FRAME_MS = 20.0;
// The start-up's first pictures (loading, the first scene's textures) are
// not what the player waits for in play.
constexpr double SETTLING_SECONDS = 2.0;
// A clock's seconds and the float step of game time disagree in their last
// bits: an update owed to within a microsecond is owed.
constexpr double OWED_TOLERANCE_SECONDS = 1e-6;

} // namespace

RunLoop::RunLoop(const RunOptions& options, RunClock* clock) : options_(options), clock_(clock) {}

bool RunLoop::loadScript(std::string& error) {
    if (options_.scriptPath.empty()) return true;
    return script_.load(options_.scriptPath, error);
}

void RunLoop::setScript(std::vector<ScriptCommand> commands) { script_.setCommands(std::move(commands)); }

bool RunLoop::start(Application& app) {
    FrameLoop::prepare(options_);
    if (!FrameLoop::launch(app)) return false;
    // A fast animation interval is still a step a window can keep up with.
    step_ = std::max(1.0 / 240.0, double(Director::getInstance()->getAnimationInterval()));
    if (clock_) {
        last_ = started_ = clock_->seconds();
        owed_ = step_; // the first pass updates and draws at once
    }
    return true;
}

bool RunLoop::beginUpdate() {
    if (ended_) return false;
    // The script and --quit-after count game time, update by update, so a
    // script does the same in a window or a page as it does headless.
    if (replay_) replay_->feedDue();
    if (stopRequested_ || (replay_ && replay_->over()) || !script_.startStep(options_.quitAfter, endsWithScript_)) {
        ended_ = true;
        return false;
    }
    return true;
}

RunLoop::Pass RunLoop::runPass() {
    Pass pass;
    if (!clock_) {
        if (!beginUpdate()) return pass;
        input_.step();
        pass.updates = 1;
        if (drawsEveryPass_ && !Director::getInstance()->isAnimationStopped()) {
            Director::getInstance()->drawScene();
            pass.drew = true;
        }
        return pass;
    }
    const double started = clock_->seconds();
    owed_ = std::min(owed_ + (started - last_), MAX_CATCH_UP_SECONDS);
    last_ = started;
    // Every update the clock owes, then one picture of where they ended.
    while (owed_ + OWED_TOLERANCE_SECONDS >= step_ && beginUpdate()) {
        input_.step();
        owed_ -= step_;
        ++pass.updates;
    }
    pacing_.mostUpdatesInAPass = std::max(pacing_.mostUpdatesInAPass, pass.updates);
    if (ended_) return pass;
    if (pass.updates > 0 && drawsEveryPass_ && !Director::getInstance()->isAnimationStopped()) {
        drawIfShowing(started);
        pass.drew = true;
    } else {
        pass.idleSeconds = std::max(0.0, step_ - owed_ - OWED_TOLERANCE_SECONDS);
    }
    return pass;
}

void RunLoop::drawIfShowing(double passStarted) {
    Director::getInstance()->drawScene(); // vsync, where there is one, paces the loop here
    const double shown = clock_->seconds();
    const double passMs = 1000.0 * (shown - passStarted);
    pacing_.worstPassMs = std::max(pacing_.worstPassMs, passMs);
    pacing_.totalPassMs += passMs;
    pacing_.passesOverBudget += passMs > PASS_BUDGET_MS;
    ++pacing_.passesDrawn;
    if (lastShown_ >= 0 && shown - started_ > SETTLING_SECONDS) {
        const double gapMs = 1000.0 * (shown - lastShown_);
        pacing_.longestGapMs = std::max(pacing_.longestGapMs, gapMs);
        pacing_.lateFrames += gapMs > LATE_FRAME_MS;
    }
    lastShown_ = shown;
}

bool RunLoop::stepOnce() {
    if (!beginUpdate()) return false;
    input_.step();
    if (!Director::getInstance()->isAnimationStopped()) Director::getInstance()->drawScene();
    return true;
}

void RunLoop::forgiveElapsed() {
    if (clock_) last_ = clock_->seconds();
    owed_ = 0;
}

int RunLoop::finish() {
    if (finished_) return status_;
    finished_ = ended_ = true;
    Application::dispatchWillExit();
    // Said before the dump, so that its log holds the line too.
    if (!script_.screenshotsWritten()) status_ = 1;
    if (!options_.dumpPath.empty() && !StateDump::write(options_.dumpPath)) status_ = 1;
    return status_;
}

int reportRunFailure(const RunOptions& options, const std::string& message) {
    if (options.appName.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", options.appName.c_str(), message.c_str());
    return 2;
}

} // namespace engine
