#include "engine/platform/DesktopRunner.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "EndRequests.h"
#include "InputText.h"
#include "SdlKeys.h"
#include "WindowLimit.h"
#include "engine/base/StateDump.h"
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

namespace engine {

namespace {

constexpr int MOUSE_FINGER = 0;
// A slow frame is caught up: the updates it owes run before the next draw.
// After a stall longer than this (a dragged window, a debugger) the rest of
// the lost time is let go instead of racing through it.
constexpr double MAX_CATCH_UP_SECONDS = 1.0;

} // namespace

DesktopRunner::DesktopRunner(const RunOptions& options) : options_(options) {}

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

Vec2 DesktopRunner::windowPixel(int x, int y) const {
    // The mouse is given in window points; a high-density window has more pixels.
    int w = 1, h = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    const float sx = w > 0 && pw > 0 ? float(pw) / float(w) : 1.0f;
    const float sy = h > 0 && ph > 0 ? float(ph) / float(h) : 1.0f;
    return Vec2(float(x) * sx, float(y) * sy);
}

void DesktopRunner::updateFrameSize() {
    windowFits_ = keepWindowWithinLimit(window_);
    if (!windowFits_) return;
    View* view = Director::getInstance()->getOpenGLView();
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
            Log::print("Renderer: no GPU (%s); the window is drawn by the engine's software renderer",
                       drawer.c_str());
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
        switch (event.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_ && event.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = true;
                loop_.touchDown(MOUSE_FINGER, windowPixel(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_)
                loop_.touchMove(MOUSE_FINGER, windowPixel(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                loop_.touchUp(MOUSE_FINGER, windowPixel(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            if (event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_F11 && down) toggleFullscreen();
            const KeyCode code = keyCodeForSdlKey(event.key.keysym.sym);
            if (code == KeyCode::NONE) break;
            if (down) loop_.keyPress(code);
            else loop_.keyRelease(code);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: updateFrameSize(); break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!minimised_) {
                    minimised_ = true;
                    if (mouseDown_) {
                        mouseDown_ = false;
                        loop_.touchCancel(MOUSE_FINGER, Vec2::ZERO);
                    }
                    loop_.enterBackground();
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                if (minimised_) {
                    minimised_ = false;
                    loop_.enterForeground();
                }
                break;
            case SDL_WINDOWEVENT_LEAVE:
                // The finger left the screen while pressed: that touch is over.
                if (mouseDown_ && !(SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) {
                    mouseDown_ = false;
                    loop_.touchCancel(MOUSE_FINGER, Vec2::ZERO);
                }
                break;
            default: break;
            }
            break;
        default: break;
        }
    }
}

bool DesktopRunner::loadScript(std::string& error) {
    if (options_.scriptPath.empty()) return true;
    scriptGiven_ = script_.load(options_.scriptPath, error);
    return scriptGiven_;
}

int DesktopRunner::run(Application& app) {
    std::string scriptError;
    if (!scriptGiven_ && !loadScript(scriptError)) {
        std::fprintf(stderr, "plovarin: %s\n", scriptError.c_str());
        return 2;
    }
    // PLOVARIN_RENDERER stands in for --renderer auto. A value it cannot be
    // is refused as --renderer refuses one: a typo must not pass for auto.
    if (const char* forced = std::getenv("PLOVARIN_RENDERER"); forced && *forced) {
        if (!isRendererName(forced)) {
            std::fprintf(stderr, "plovarin: PLOVARIN_RENDERER: \"%s\" is not auto, gpu or software\n",
                         escapeControlCharacters(forced).c_str());
            return 2;
        }
        if (options_.renderer == "auto") options_.renderer = forced;
    }
    std::string reason;
    if (!hasDisplay(reason)) {
        std::fprintf(stderr, "plovarin: %s\n", reason.c_str());
        return 2;
    }
    FrameLoop::prepare(options_);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(options_.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (!window_) {
        std::fprintf(stderr, "plovarin: cannot open a window (%s)\n", SDL_GetError());
        return 2;
    }
    limitWindowSize(window_);
    std::unique_ptr<Renderer> renderer = makeRenderer();
    if (!renderer) {
        std::fprintf(stderr, "plovarin: cannot draw in the window (%s)\n", SDL_GetError());
        return 2;
    }
    AudioEngine::getInstance()->configure(AudioEngine::Output::DEVICE, options_.mute);
    Director* director = Director::getInstance();
    director->setRenderer(renderer.get());
    if (!FrameLoop::launch(app)) {
        director->setRenderer(nullptr);
        return kLaunchFailedStatus;
    }
    updateFrameSize();
    // A hang-up, or a window another X client destroyed, ends the run as a close does.
    watchHangup();
    watchDisplay(window_, [this] {
        Application::dispatchWillExit();
        return !options_.dumpPath.empty() && !StateDump::write(options_.dumpPath) ? 1 : 0;
    });

    const double step = std::max(1.0 / 240.0, double(director->getAnimationInterval()));
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = step; // the first frame runs at once
    // The pacing the player sees, said in the log at the end: the most
    // updates one frame caught up, and the frames shown late (more than
    // 20 ms after the one before) once the first two seconds are past.
    int mostStepsInAFrame = 0;
    const Uint64 started = last;
    Uint64 lastShown = 0;
    long lateFrames = 0;
    double longestGapMs = 0;
    while (!quit_) {
        handleEvents();
        if (hangupRequested() || windowLost()) quit_ = true;
        if (quit_) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        owed = std::min(owed + double(now - last) / double(frequency), MAX_CATCH_UP_SECONDS);
        last = now;
        // Every update the clock owes, then one picture of where they ended.
        int steps = 0;
        while (owed >= step && !quit_) {
            // The script and --quit-after count game time, update by update, as
            // headless; the window stays open for the player after the script's end.
            if (!script_.startStep(options_.quitAfter, false)) {
                quit_ = true;
                break;
            }
            loop_.step();
            owed -= step;
            ++steps;
        }
        mostStepsInAFrame = std::max(mostStepsInAFrame, steps);
        if (quit_) break;
        if (steps > 0 && !director->isAnimationStopped() && windowFits_) {
            director->drawScene(); // vsync, where there is one, paces the loop here
            const Uint64 shown = SDL_GetPerformanceCounter();
            if (lastShown && double(shown - started) / double(frequency) > 2.0) {
                const double gapMs = 1000.0 * double(shown - lastShown) / double(frequency);
                longestGapMs = std::max(longestGapMs, gapMs);
                lateFrames += gapMs > 20.0;
            }
            lastShown = shown;
        } else {
            // Nothing to show yet: sleep until the next update is due (to
            // the tenth of a millisecond that SDL_Delay would round away).
            const double wait = step - owed;
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }

    // Narration for the dump and the benchmarks; a player's terminal stays quiet.
    Log::info(
        "window: %llu updates, %llu frames drawn, at most %d updates before one frame, "
        "%ld frames shown over 20 ms after the last (the longest gap %.1f ms)",
        static_cast<unsigned long long>(director->getTotalFrames()),
        static_cast<unsigned long long>(director->getDrawnFrames()), mostStepsInAFrame, lateFrames, longestGapMs);
    unwatchDisplay();
    unwatchHangup();
    Application::dispatchWillExit();
    int status = 0;
    if (!options_.dumpPath.empty() && !StateDump::write(options_.dumpPath)) status = 1;
    director->setRenderer(nullptr);
    renderer.reset();
    AudioEngine::getInstance()->shutdown();
    return status;
}

} // namespace engine
