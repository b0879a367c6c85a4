#include "engine/platform/HeadlessRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/base/StateDump.h"
#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int) {
    stopRequested = 1;
}

} // namespace

HeadlessRunner::HeadlessRunner(const RunOptions& options, Renderer* renderer)
    : options_(options), renderer_(renderer) {}

bool HeadlessRunner::loadScript(std::string& error) {
    if (options_.scriptPath.empty()) return true;
    return script_.load(options_.scriptPath, error);
}

int HeadlessRunner::run(Application& app) {
    FrameLoop::prepare(options_);
    Director* director = Director::getInstance();
    director->setRenderer(renderer_);
    if (!FrameLoop::launch(app)) return kLaunchFailedStatus;

    stopRequested = 0;
    auto previousInt = std::signal(SIGINT, onStopSignal);
    auto previousTerm = std::signal(SIGTERM, onStopSignal);
    auto previousHangup = std::signal(SIGHUP, onStopSignal); // a closed terminal: the same exit save

    while (!stopRequested) {
        // Without an end of its own, a scripted run ends one frame after its last input.
        if (!script_.startStep(options_.quitAfter, true)) break;
        loop_.step();
        if (options_.drawEveryFrame && !director->isAnimationStopped()) director->drawScene();
    }

    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    std::signal(SIGHUP, previousHangup);
    Application::dispatchWillExit();
    if (!options_.dumpPath.empty() && !StateDump::write(options_.dumpPath)) return 1;
    return 0;
}

} // namespace engine
