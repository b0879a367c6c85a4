/*
 * Keeps one run's inputs in a process-wide record so that the run can be played back. startRun
 * fixes the random generator's starting point and the window size, the note functions append
 * inputs stamped with the number of updates counted so far, noteStep advances that count, and
 * endRun hands the finished record to the handler. Inputs outside a run are dropped. Identity and
 * a chosen start must be set before startRun, which copies the first and uses up the second.
 */
#include "engine/platform/InputRecorder.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/FrameLoop.h"

#include <optional>

namespace engine {
namespace {

// How the next run sets the random generator: from seed when seeded is true, otherwise from the
// saved state.
struct NextStart {
    bool seeded = true;
    std::uint64_t seed = 0;
    Random::State state;
};

struct Recorder {
    std::string version = "0";
    std::string resourceDigest = "0";
    std::optional<NextStart> next;
    InputRecorder::RunEndedHandler onEnded;
    bool recording = false;
    RunRecord record; // all but the inputs, while the run goes on
    RunInputStream inputs;
    Size frame;
};

// Built on first use and never deleted, so it can still be reached while other static objects are
// being destroyed.
Recorder& recorder() {
    static Recorder* r = new Recorder();
    return *r;
}

Size currentFrame() {
    const View* view = Director::getInstance()->getView();
    return view ? view->getFrameSize() : Size(0, 0);
}

// A new window size is an input of its own, kept before the input that comes
// after it, so the replay converts every touch through the same view.
void noteFrameSize(Recorder& r) {
    const Size now = currentFrame();
    // Without a view the size is 0 by 0, which is skipped here, so the last usable size stays the
    // one to compare with.
    if (now == r.frame || now.width < 1 || now.height < 1) return;
    r.frame = now;
    RunInput input;
    input.update = r.record.updates;
    input.kind = RunInput::Kind::RESIZE;
    input.x = now.width;
    input.y = now.height;
    r.inputs.append(input);
}

void note(RunInput::Kind kind, int id, float x, float y) {
    Recorder& r = recorder();
    if (!r.recording) return;
    // A run longer than a record may hold keeps what it can: its record ends
    // as refused by any reader, never as a wrong one.
    if (r.inputs.size() >= MAX_RUN_INPUTS - 1) return;
    // The limit above stops one short because this call can add two entries: from MAX_RUN_INPUTS -
    // 2, a resize and the input itself bring the list to MAX_RUN_INPUTS.
    noteFrameSize(r);
    RunInput input;
    input.update = r.record.updates;
    input.kind = kind;
    input.id = id;
    input.x = x;
    input.y = y;
    r.inputs.append(input);
}

} // namespace

void InputRecorder::setIdentity(const std::string& version, const std::string& resourceDigest) {
    recorder().version = version;
    recorder().resourceDigest = resourceDigest;
}

const std::string& InputRecorder::version() { return recorder().version; }
const std::string& InputRecorder::resourceDigest() { return recorder().resourceDigest; }

void InputRecorder::setNextRunSeed(std::uint64_t seed) {
    NextStart start;
    start.seed = seed;
    recorder().next = start;
}

void InputRecorder::setNextRunStart(const RunRecord& record) {
    NextStart start;
    start.seeded = record.seeded;
    start.seed = record.seed;
    start.state = record.startState;
    recorder().next = start;
}

void InputRecorder::setRunEndedHandler(RunEndedHandler handler) { recorder().onEnded = std::move(handler); }

const InputRecorder::RunEndedHandler& InputRecorder::runEndedHandler() { return recorder().onEnded; }

void InputRecorder::startRun(std::uint8_t startKind) {
    Recorder& r = recorder();
    // A run still open is closed first, without level results, so its handler is called before the
    // new run takes its start.
    if (r.recording) endRun(r.record.endReason, {});
    RunRecord fresh;
    fresh.startKind = startKind;
    fresh.version = r.version;
    fresh.resourceDigest = r.resourceDigest;
    if (r.next) {
        fresh.seeded = r.next->seeded;
        if (r.next->seeded) {
            fresh.seed = r.next->seed;
            FrameLoop::applySeed(r.next->seed);
        } else {
            fresh.startState = r.next->state;
            Random::setState(r.next->state);
        }
        r.next.reset();
    } else {
        fresh.seeded = false;
        // Saving the state the generator is in lets setNextRunStart bring an unseeded run back to
        // the same point.
        fresh.startState = Random::getState();
    }
    r.frame = currentFrame();
    fresh.frameWidth = r.frame.width;
    fresh.frameHeight = r.frame.height;
    r.record = std::move(fresh);
    r.inputs.clear();
    r.recording = true;
}

bool InputRecorder::isRecording() { return recorder().recording; }

std::uint32_t InputRecorder::updatesSinceStart() { return recorder().record.updates; }

void InputRecorder::endRun(std::uint8_t endReason, const std::vector<RunLevelResult>& levels) {
    Recorder& r = recorder();
    if (!r.recording) return;
    // Cleared before the handler runs, so inputs noted by it are ignored and a startRun from it
    // does not end this run twice.
    r.recording = false;
    r.record.endReason = endReason;
    r.record.levels = levels;
    r.record.inputs = r.inputs.inputs();
    r.inputs.clear();
    if (r.onEnded) r.onEnded(r.record);
    // Only the inputs are dropped; updatesSinceStart keeps giving the ended run's count until the
    // next startRun.
    r.record.inputs = std::vector<RunInput>();
}

void InputRecorder::noteTouch(TouchPhase phase, int id, const Vec2& p) {
    RunInput::Kind kind = RunInput::Kind::TOUCH_DOWN;
    switch (phase) {
    case TouchPhase::BEGAN: kind = RunInput::Kind::TOUCH_DOWN; break;
    case TouchPhase::MOVED: kind = RunInput::Kind::TOUCH_MOVE; break;
    case TouchPhase::ENDED: kind = RunInput::Kind::TOUCH_UP; break;
    case TouchPhase::CANCELLED: kind = RunInput::Kind::TOUCH_CANCEL; break;
    }
    note(kind, id, p.x, p.y);
}

void InputRecorder::noteKey(KeyCode code, bool pressed) {
    note(pressed ? RunInput::Kind::KEY_PRESS : RunInput::Kind::KEY_RELEASE, static_cast<int>(code), 0, 0);
}

void InputRecorder::noteBackground() { note(RunInput::Kind::BACKGROUND, 0, 0, 0); }
void InputRecorder::noteForeground() { note(RunInput::Kind::FOREGROUND, 0, 0, 0); }

void InputRecorder::noteStep() {
    Recorder& r = recorder();
    if (!r.recording) return;
    // The size is noted before the count goes up: a resize found after 10 updates is stored with
    // update 10, and the count then becomes 11.
    noteFrameSize(r);
    if (r.record.updates < MAX_RUN_UPDATES) ++r.record.updates;
}

} // namespace engine
