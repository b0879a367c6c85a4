#include "engine/platform/HeadlessRunner.h"

#include "engine/core/Director.h"

#include <csignal>

namespace engine {
namespace {

// The run a signal ends (one headless run at a time in a process).
RunLoop* volatile signalled = nullptr;

void onStopSignal(int) {
    if (RunLoop* loop = signalled) loop->requestStop();
}

} // namespace

HeadlessRunner::HeadlessRunner(const RunOptions& options, Renderer* renderer)
    : renderer_(renderer), loop_(options, nullptr) {
    loop_.setEndsWithScript(true);
    loop_.setDrawsEveryPass(options.drawEveryFrame);
}

int HeadlessRunner::run(Application& app) {
    Director::getInstance()->setRenderer(renderer_);
    if (!loop_.start(app)) return LAUNCH_FAILED_STATUS;

    signalled = &loop_;
    auto previousInt = std::signal(SIGINT, onStopSignal);
    auto previousTerm = std::signal(SIGTERM, onStopSignal);
    auto previousHangup = std::signal(SIGHUP, onStopSignal); // a closed terminal: the same exit save
    while (!loop_.ended()) loop_.runPass();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    std::signal(SIGHUP, previousHangup);
    signalled = nullptr;
    return loop_.finish();
}

} // namespace engine
