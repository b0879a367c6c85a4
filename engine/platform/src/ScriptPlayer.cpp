/*
 * Runs a script's commands against the frame loop as game time reaches them. startStep is called
 * before each update: it decides whether the run goes on, and beforeStep plays queued follow-ups
 * and then executes the commands now due. A tap or drag presses at once and leaves its remainder
 * in a pending queue keyed by frame number. Screenshot files are finished later, so their paths
 * are remembered until screenshotsWritten settles them at the end.
 */
#include "engine/platform/ScriptPlayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/base/StateDump.h"
#include "engine/render/PictureWriter.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace engine {
namespace {

// --quit-after and script times are compared with sums of 1/60 s steps, which round.
constexpr double TIME_TOLERANCE = 1e-7;

} // namespace

ScriptPlayer::ScriptPlayer(FrameLoop& loop) : loop_(loop) {}

bool ScriptPlayer::load(const std::string& path, std::string& error) {
    ScriptParseResult parsed = loadScript(path);
    if (!parsed.ok) {
        error = parsed.error;
        return false;
    }
    setCommands(std::move(parsed.commands));
    return true;
}

// Starts the script over, yet leaves the screenshot bookkeeping alone: a failure already seen
// still counts in screenshotsWritten.
void ScriptPlayer::setCommands(std::vector<ScriptCommand> commands) {
    commands_ = std::move(commands);
    next_ = 0;
    pending_.clear();
    quit_ = false;
}

void ScriptPlayer::reportFailedScreenshots() {
    if (unwritten_.empty()) return;
    for (const std::string& path : PictureWriter::takeFailures()) {
        auto shot =
            std::find_if(unwritten_.begin(), unwritten_.end(), [&](const Screenshot& s) { return s.path == path; });
        if (shot == unwritten_.end()) continue; // a picture someone else took
        Log::print("script line %d: screenshot %s failed", shot->line, path.c_str());
        screenshotFailed_ = true;
        unwritten_.erase(shot);
    }
}

bool ScriptPlayer::screenshotsWritten() {
    if (!unwritten_.empty()) {
        // finish must come before the failures are taken, or a picture still being written would
        // pass as written.
        PictureWriter::finish();
        reportFailedScreenshots();
        unwritten_.clear();
    }
    return !screenshotFailed_;
}

bool ScriptPlayer::startStep(std::optional<double> quitAfter, bool endAfterLastInput) {
    if (quitAfter && loop_.time() + TIME_TOLERANCE >= *quitAfter) return false;
    // A set quitAfter outranks the script's end: the run then goes on to that time even with
    // nothing left to play.
    if (endAfterLastInput && !quitAfter && finished()) return false;
    beforeStep();
    return !quit_;
}

void ScriptPlayer::beforeStep() {
    reportFailedScreenshots(); // as soon as the writer knows
    // Follow-ups go before new commands: the release of a tap made on the last frame is sent
    // before a press due now, which uses the same touch id 0.
    runPendingInput();
    const double now = loop_.time();
    // Commands whose time has passed also run, and quit leaves the rest unplayed, even those due
    // at the same time.
    while (next_ < commands_.size() && commands_[next_].time <= now + TIME_TOLERANCE && !quit_) {
        execute(commands_[next_]);
        ++next_;
    }
}

void ScriptPlayer::runPendingInput() {
    const std::uint64_t now = loop_.frame();
    // In the order queued; what is not yet due stays queued.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const Pending p = pending_[i];
        bool done = false;
        if (p.kind == ScriptCommand::Kind::DRAG) {
            if (now > p.frame) {
                // For three frames from frame 10, the moves at 11, 12 and 13 go 1/3, 2/3 and all
                // of the way, and 13 also lifts the finger. The min holds t at 1 if frames were
                // passed over.
                const std::uint64_t step = std::min(now - p.frame, p.frames);
                const float t = static_cast<float>(step) / static_cast<float>(p.frames);
                loop_.touchMove(0, p.point + (p.to - p.point) * t);
                if (step == p.frames) {
                    loop_.touchUp(0, p.to);
                    done = true;
                }
            }
        } else if (p.frame <= now) {
            if (p.kind == ScriptCommand::Kind::UP) loop_.touchUp(0, p.point);
            done = true;
        }
        // kept never passes i, so closing the gaps in place overwrites only entries already
        // handled.
        if (!done) pending_[kept++] = p;
    }
    pending_.resize(kept);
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
        // Due on the next frame, so press and release never land in the same one.
        pending_.push_back({now + 1, ScriptCommand::Kind::UP, p1, p1});
        break;
    case ScriptCommand::Kind::DRAG: {
        const Vec2 p2(c.x2, c.y2);
        const double fps = 1.0 / static_cast<double>(Director::getInstance()->getAnimationInterval());
        // At 60 frames a second, 0.1 seconds gives 6 frames. The floor of 1 covers a drag of 0
        // seconds, since runPendingInput divides by this count.
        const auto frames = static_cast<std::uint64_t>(std::max(1.0, std::round(c.seconds * fps)));
        loop_.touchDown(0, p1);
        pending_.push_back({now, ScriptCommand::Kind::DRAG, p1, p2, frames});
        break;
    }
    case ScriptCommand::Kind::KEY:
        loop_.keyPress(static_cast<KeyCode>(c.keyCode));
        loop_.keyRelease(static_cast<KeyCode>(c.keyCode));
        break;
    case ScriptCommand::Kind::BACKGROUND: loop_.enterBackground(); break;
    case ScriptCommand::Kind::FOREGROUND: loop_.enterForeground(); break;
    case ScriptCommand::Kind::SCREENSHOT:
        // Drawn now and read back before it is presented (a canvas clears
        // its drawing buffer once it is).
        // The file is written on a thread of its own: a write that fails is
        // said later, when the writer knows (at the run's end at the latest).
        if (!Director::getInstance()->saveScreenshot(c.argument)) {
            Log::print("script line %d: screenshot %s failed", c.line, c.argument.c_str());
            screenshotFailed_ = true;
        } else {
            unwritten_.push_back({c.line, c.argument});
        }
        break;
    case ScriptCommand::Kind::DUMP: StateDump::write(c.argument); break;
    case ScriptCommand::Kind::QUIT: quit_ = true; break;
    // Sleeps in real time on the calling thread, so the pass this runs in takes that much longer.
    case ScriptCommand::Kind::STALL: std::this_thread::sleep_for(std::chrono::duration<double>(c.seconds)); break;
    }
}

} // namespace engine
