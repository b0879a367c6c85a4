#include "engine/platform/DesktopRunner.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "EndRequests.h"
#include "engine/platform/InputText.h"
#include "SdlInput.h"
#include "WindowLimit.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <sys/resource.h>
#include <time.h>

namespace engine {

namespace {

// The window's clock: SDL's performance counter.
class PerformanceClock : public RunClock {
public:
    double seconds() override { return double(SDL_GetPerformanceCounter()) / frequency_; }

private:
    double frequency_ = double(SDL_GetPerformanceFrequency());
};

} // namespace

DesktopRunner::DesktopRunner(const RunOptions& options)
    : options_(options),
      clock_(std::make_unique<PerformanceClock>()),
      loop_(options, clock_.get()),
      events_(std::make_unique<SdlInput>(loop_.input(), [this] {
          int w = 0, h = 0;
          if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
          return Size{float(w), float(h)};
      })) {}

DesktopRunner::~DesktopRunner() {
    if (window_) SDL_DestroyWindow(window_);
}

bool DesktopRunner::hasDisplay(std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = std::string("no display (") + SDL_GetError() + "); use --headless to run without one";
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        reason = "no display; use --headless to run without one";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

void DesktopRunner::updateFrameSize() {
    // Past the largest drawing surface the window is set back, and nothing
    // is drawn till it has taken the size that fits.
    const bool fits = keepWindowWithinLimit(window_);
    loop_.setDrawsEveryPass(fits);
    if (!fits) return;
    View* view = Director::getInstance()->getView();
    if (!view) return;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    const Size size{float(w), float(h)};
    if (w > 0 && h > 0 && size != view->getFrameSize()) view->setFrameSize(size.width, size.height);
}

namespace {

// Whether the machine has a graphics device at all. Without one, asking SDL
// for its OpenGL renderer only loads a software GL (some 70 MB and a pool of
// threads) to find out that it is one. PLOVARIN_GPU_PROBE=always asks anyway.
bool mayHaveGpu() {
    const char* probe = std::getenv("PLOVARIN_GPU_PROBE");
    if (probe && std::string(probe) == "always") return true;
#if defined(__linux__)
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("card", 0) == 0) return true;
    return false;
#else
    return true;
#endif
}

// When the window showed its first frame, for the benchmarks: on the
// monotonic clock another process can read too, and in CPU time so far.
void logFirstFrame() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
                         (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
    Log::info("window: first frame shown at %.6f s on the monotonic clock, after %.1f ms of CPU",
              double(now.tv_sec) + double(now.tv_nsec) / 1e9, cpuMs);
}

} // namespace

std::unique_ptr<Renderer> DesktopRunner::makeRenderer() {
    std::string choice = options_.renderer;
    if (choice == "auto" && !mayHaveGpu()) {
        Log::print("Renderer: no GPU (no graphics device); the window is drawn by the engine's software renderer");
        choice = "software";
    }
    if (choice != "software") {
        std::unique_ptr<SdlRenderer> gpu = SdlRenderer::createForWindow(window_, true);
        if (gpu && choice == "gpu") return gpu;
        if (gpu) {
            const std::string drawer = gpu->softwareDrawer();
            if (drawer.empty()) return gpu;
            // A software GL costs a core or more where our own renderer costs a tenth of one.
            Log::print("Renderer: no GPU (%s); the window is drawn by the engine's software renderer", drawer.c_str());
        }
    }
    return SoftwareRenderer::createForWindow(window_);
}

void DesktopRunner::toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    updateFrameSize();
}

void DesktopRunner::handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (events_->handle(event)) {
        case SdlInput::Outcome::QUIT: loop_.requestStop(); break;
        case SdlInput::Outcome::RESIZED: updateFrameSize(); break;
        case SdlInput::Outcome::TOGGLE_FULLSCREEN: toggleFullscreen(); break;
        case SdlInput::Outcome::NONE: break;
        }
    }
}

bool DesktopRunner::loadScript(std::string& error) {
    scriptGiven_ = loop_.loadScript(error);
    return scriptGiven_;
}

std::string DesktopRunner::openWindow(std::unique_ptr<Renderer>& renderer) {
    // PLOVARIN_RENDERER stands in for --renderer auto. A value it cannot be
    // is refused as --renderer refuses one: a typo must not pass for auto.
    if (const char* forced = std::getenv("PLOVARIN_RENDERER"); forced && *forced) {
        if (!isRendererName(forced))
            return "PLOVARIN_RENDERER: \"" + escapeControlCharacters(forced) + "\" is not auto, gpu or software";
        if (options_.renderer == "auto") options_.renderer = forced;
    }
    std::string reason;
    if (!hasDisplay(reason)) return reason;
    Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(options_.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (!window_) return std::string("cannot open a window (") + SDL_GetError() + ")";
    limitWindowSize(window_);
    events_->setWindow(window_);
    renderer = makeRenderer();
    if (!renderer) return std::string("cannot draw in the window (") + SDL_GetError() + ")";
    return "";
}

int DesktopRunner::run(Application& app) {
    std::string error;
    if (!scriptGiven_ && !loadScript(error)) return reportRunFailure(options_, error);
    std::unique_ptr<Renderer> renderer;
    error = openWindow(renderer);
    if (!error.empty()) return reportRunFailure(options_, error);
    AudioEngine::getInstance()->configure(AudioEngine::Output::DEVICE, options_.mute);
    Director* director = Director::getInstance();
    director->setRenderer(renderer.get());
    if (!loop_.start(app)) {
        director->setRenderer(nullptr);
        return LAUNCH_FAILED_STATUS;
    }
    updateFrameSize();
    // A hang-up, or a window another X client destroyed, ends the run as a close does.
    watchHangup(loop_);
    watchDisplay(window_, [this] { return loop_.finish(); });

    while (!loop_.ended()) {
        handleEvents();
        if (loop_.ended()) break;
        const RunLoop::Pass pass = loop_.runPass();
        if (pass.drew && loop_.pacing().passesDrawn == 1) logFirstFrame();
        // Nothing to show yet: sleep until the next update is due (to the
        // tenth of a millisecond that SDL_Delay would round away).
        if (!pass.drew && pass.idleSeconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(pass.idleSeconds));
    }

    // Narration for the dump and the benchmarks; a player's terminal stays quiet.
    const RunPacing& pacing = loop_.pacing();
    Log::info(
        "window: %llu updates, %llu frames drawn, at most %d updates before one frame, "
        "%ld frames shown over 20 ms after the last (the longest gap %.1f ms)",
        static_cast<unsigned long long>(director->getTotalFrames()),
        static_cast<unsigned long long>(director->getDrawnFrames()), pacing.mostUpdatesInAPass, pacing.lateFrames,
        pacing.longestGapMs);
    unwatchDisplay();
    const int status = loop_.finish();
    unwatchHangup();
    director->setRenderer(nullptr);
    renderer.reset();
    AudioEngine::getInstance()->shutdown();
    return status;
}

} // namespace engine
