/*
 * Plays a time-sorted command list into the frame loop. Each beforeStep first sends the touches
 * queued for this frame, then executes the commands whose time has come. Commands are timed in
 * seconds of game time, while the later parts of a tap or drag are queued by frame number, so the
 * loop's frame count must advance between calls for them to come out one by one.
 */
#include "engine/platform/ScriptPlayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/StateDump.h"
#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Script times are compared with sums of 1/60 s steps, which round.
constexpr double TIME_TOLERANCE = 1e-7;

} // namespace

ScriptPlayer::ScriptPlayer(FrameLoop& loop)
    : loop_(loop), screenshot_([](const std::string& path) { return Director::getInstance()->saveScreenshot(path); }) {}

// A failed load changes only error; the commands set earlier stay in place.
bool ScriptPlayer::load(const std::string& path, std::string& error) {
    ScriptParseResult parsed = loadScript(path);
    if (!parsed.ok) {
        error = parsed.error;
        return false;
    }
    setCommands(std::move(parsed.commands));
    return true;
}

// Starts from the beginning: touches still queued by the previous script are dropped and an
// earlier quit is forgotten.
void ScriptPlayer::setCommands(std::vector<ScriptCommand> commands) {
    commands_ = std::move(commands);
    next_ = 0;
    pending_.clear();
    quit_ = false;
}

void ScriptPlayer::beforeStep() {
    // Queued input goes first, so the lift that ends one tap is sent before a new touch that
    // starts in the same frame.
    runPendingInput();
    const double now = loop_.time();
    // With the tolerance, a command at 0.05 s runs after three steps of 1/60 s even if their sum
    // falls a hair short. A quit stops the loop at once, so commands after it do not run, even
    // those of the same time.
    while (next_ < commands_.size() && commands_[next_].time <= now + TIME_TOLERANCE && !quit_) {
        execute(commands_[next_]);
        ++next_;
    }
}

void ScriptPlayer::runPendingInput() {
    const std::uint64_t now = loop_.frame();
    // In the order queued; entries of later frames stay.
    std::vector<Pending> due;
    // Moves the entries of later frames to the front and those due now to the back, each group in
    // its old order. That order matters at the end of a drag, whose last move and lift share a
    // frame.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [now](const Pending& p) { return p.frame > now; });
    due.assign(split, pending_.end());
    pending_.erase(split, pending_.end());
    for (const Pending& p : due) {
        switch (p.kind) {
        case ScriptCommand::Kind::MOVE: loop_.touchMove(0, p.point); break;
        case ScriptCommand::Kind::UP: loop_.touchUp(0, p.point); break;
        default: break;
        }
    }
}

void ScriptPlayer::execute(const ScriptCommand& c) {
    const Vec2 p1(c.x1, c.y1);
    const std::uint64_t now = loop_.frame();
    switch (c.kind) {
    case ScriptCommand::Kind::DOWN: loop_.touchDown(0, p1); break;
    case ScriptCommand::Kind::MOVE: loop_.touchMove(0, p1); break;
    case ScriptCommand::Kind::UP: loop_.touchUp(0, p1); break;
    case ScriptCommand::Kind::CANCEL: loop_.touchCancel(0, p1); break;
    case ScriptCommand::Kind::TAP:
        loop_.touchDown(0, p1);
        // The lift waits for the next frame number, so the touch is down for a step in between.
        pending_.push_back({now + 1, ScriptCommand::Kind::UP, p1});
        break;
    case ScriptCommand::Kind::DRAG: {
        const Vec2 p2(c.x2, c.y2);
        const double fps = 1.0 / static_cast<double>(Director::getInstance()->getAnimationInterval());
        // Half a second at 60 frames per second gives 30 moves. Rounding absorbs the error of
        // inverting the interval, and the minimum of 1 gives a drag of 0 seconds one move to its
        // end point.
        const auto frames = static_cast<std::uint64_t>(std::max(1.0, std::round(c.seconds * fps)));
        loop_.touchDown(0, p1);
        for (std::uint64_t i = 1; i <= frames; ++i) {
            // Counting from 1 skips the start, which the touch down has covered, and makes the
            // last t exactly 1: with 4 frames it is 0.25, 0.5, 0.75 and 1.
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            pending_.push_back({now + i, ScriptCommand::Kind::MOVE, p1 + (p2 - p1) * t});
        }
        // Must be queued after the loop, since it has the same frame as the last move and has to
        // follow it.
        pending_.push_back({now + frames, ScriptCommand::Kind::UP, p2});
        break;
    }
    case ScriptCommand::Kind::KEY:
        loop_.keyPress(static_cast<KeyCode>(c.keyCode));
        loop_.keyRelease(static_cast<KeyCode>(c.keyCode));
        break;
    case ScriptCommand::Kind::BACKGROUND: loop_.enterBackground(); break;
    case ScriptCommand::Kind::FOREGROUND: loop_.enterForeground(); break;
    case ScriptCommand::Kind::SCREENSHOT:
        if (!screenshot_(c.argument)) Log::print("script line %d: screenshot %s failed", c.line, c.argument.c_str());
        break;
    case ScriptCommand::Kind::DUMP: StateDump::write(c.argument); break;
    // Only raises the flag; touches already queued are still sent if beforeStep is called again.
    case ScriptCommand::Kind::QUIT: quit_ = true; break;
    }
}

} // namespace engine
