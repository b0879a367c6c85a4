/*
 * The one door through which runners, scripts and replays drive the game. Touches, keys,
 * background changes and steps are first noted with InputRecorder and then passed on to the
 * Director or the Application, so input fed through here is recorded whatever its source. The loop
 * keeps no clock of its own: time and frame are read from the Director. prepare has to come before
 * launch, so that the seed, frame size and data folder are set when the application starts.
 */
#include "engine/platform/FrameLoop.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/InputRecorder.h"
#include "engine/storage/SettingsStore.h"
#include <cstdlib>

namespace engine {

void FrameLoop::applySeed(std::uint64_t seed) {
    Random::seed(seed);
    // The game's screen shake draws from the C library's generator.
    srand48(static_cast<long>(seed));
    // The cast keeps only the low 32 bits: 4294967297 seeds std::rand as 1 does.
    std::srand(static_cast<unsigned>(seed));
}

// Names are matched exactly, in lower case; an unknown one gives NONE, which the caller has to
// check for.
KeyCode FrameLoop::keyCodeForName(const std::string& name) {
    if (name == "back" || name == "escape") return KeyCode::BACK;
    if (name == "backspace") return KeyCode::BACKSPACE;
    if (name == "enter") return KeyCode::ENTER;
    if (name == "space") return KeyCode::SPACE;
    if (name == "f11") return KeyCode::F11;
    return KeyCode::NONE;
}

void FrameLoop::prepare(const RunOptions& options) {
    const Size frame(static_cast<float>(options.width), static_cast<float>(options.height));
    View::setDefaultFrameSize(frame);
    // There may be no view yet; one that already exists is resized here directly.
    if (View* view = Director::getInstance()->getOpenGLView()) view->setFrameSize(frame.width, frame.height);
    // Tests whether a seed was given, not its value, so 0 is a seed like another; without one the
    // generators are left alone.
    if (options.seed) applySeed(*options.seed);
    const std::string dir = options.dataDir.empty() ? defaultDataDirectory(options.appName) : options.dataDir;
    SettingsStore::getInstance()->setDataDirectory(dir);
}

bool FrameLoop::launch(Application& app) {
    const bool ok = app.applicationDidFinishLaunching();
    if (!ok) Log::print("launch: the application reported a failed launch");
    return ok;
}

namespace {

void touch(TouchPhase phase, int id, const Vec2& windowPixel) {
    // Kept before it acts: the touch that starts a run is not the run's, the one that ends it is.
    InputRecorder::noteTouch(phase, id, windowPixel);
    // The recorder got raw window pixels, the game gets design coordinates. A replay therefore
    // repeats the conversion, and needs the same frame size to hit the same spot.
    Director* director = Director::getInstance();
    director->getEventDispatcher()->dispatchTouch(phase, id, director->convertToDesign(windowPixel));
}

} // namespace

void FrameLoop::touchDown(int id, const Vec2& p) { touch(TouchPhase::BEGAN, id, p); }
void FrameLoop::touchMove(int id, const Vec2& p) { touch(TouchPhase::MOVED, id, p); }
void FrameLoop::touchUp(int id, const Vec2& p) { touch(TouchPhase::ENDED, id, p); }
void FrameLoop::touchCancel(int id, const Vec2& p) { touch(TouchPhase::CANCELLED, id, p); }

void FrameLoop::keyPress(KeyCode code) {
    // Noted before dispatch for the same reason as a touch: the handler may start or end a run.
    InputRecorder::noteKey(code, true);
    Director::getInstance()->getEventDispatcher()->dispatchKey(code, true);
}

void FrameLoop::keyRelease(KeyCode code) {
    InputRecorder::noteKey(code, false);
    Director::getInstance()->getEventDispatcher()->dispatchKey(code, false);
}

void FrameLoop::enterBackground() {
    InputRecorder::noteBackground();
    Application::dispatchDidEnterBackground();
}

void FrameLoop::enterForeground() {
    InputRecorder::noteForeground();
    Application::dispatchWillEnterForeground();
}

void FrameLoop::step() {
    // The step is noted before the update runs, so input arriving during or after it falls behind
    // this step in the record.
    InputRecorder::noteStep();
    Director::getInstance()->mainLoopStep();
}
double FrameLoop::time() const { return Director::getInstance()->getTotalTime(); }
std::uint64_t FrameLoop::frame() const { return Director::getInstance()->getTotalFrames(); }

} // namespace engine
