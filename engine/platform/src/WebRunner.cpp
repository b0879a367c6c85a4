#include "engine/platform/WebRunner.h"

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "SdlKeys.h"
#include "engine/base/StateDump.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int MOUSE_FINGER = 0;
// A slow frame is caught up: the steps it owes run before the next draw.
// After a stall longer than this (a busy device, a debugger) the rest of the
// lost time is let go instead of racing through it.
constexpr double MAX_CATCH_UP_SECONDS = 1.0;
// A frame longer than this (update and draw, in ms) counts as over budget.
constexpr double FRAME_BUDGET_MS = 8.0;

} // namespace

WebRunner::WebRunner(const RunOptions& options) : options_(options) {}

WebRunner::~WebRunner() {
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

bool WebRunner::start(Application& app, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("the page's canvas cannot be used (") + SDL_GetError() + ")";
        return false;
    }
    FrameLoop::prepare(options_);
    // The size is in CSS pixels (the page passes the browser window's); SDL
    // gives the canvas a drawing buffer of device pixels, so a high-density
    // screen is drawn sharp, and a resizable window follows the browser's.
    window_ = SDL_CreateWindow(options_.windowTitle.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options_.width,
                               options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open the canvas (") + SDL_GetError() + ")";
        return false;
    }
    // The browser paces frames itself; vsync is what requestAnimationFrame is.
    renderer_ = SdlRenderer::createForWindow(window_, false);
    if (!renderer_) {
        error = std::string("cannot draw on the canvas (") + SDL_GetError() + ")";
        return false;
    }
    Director* director = Director::getInstance();
    director->setRenderer(renderer_.get());
    if (!FrameLoop::launch(app)) {
        director->setRenderer(nullptr);
        error = "the game could not start (see the log)";
        return false;
    }
    updateFrameSize();
    // 0 fps: follow requestAnimationFrame; false: return to the page at once.
    emscripten_set_main_loop_arg(&WebRunner::frameCallback, this, 0, false);
    return true;
}

void WebRunner::frameCallback(void* self) { static_cast<WebRunner*>(self)->browserFrame(); }

void WebRunner::browserFrame() {
    if (ended_) return;
    const double start = emscripten_get_now();
    if (lastClockMs_ < 0) lastClockMs_ = start - 1000.0 * Director::getInstance()->getAnimationInterval();
    const double stepSeconds = Director::getInstance()->getAnimationInterval();
    owedSeconds_ = std::min(owedSeconds_ + (start - lastClockMs_) / 1000.0, MAX_CATCH_UP_SECONDS);
    lastClockMs_ = start;
    if (hidden_) {
        // In the background (a hidden page, an upright phone) nothing steps or draws.
        owedSeconds_ = 0;
        return;
    }
    if (manual_) {
        // Tests step by hand; the clock owes nothing, but input is not left waiting.
        owedSeconds_ = 0;
        return;
    }
    handleEvents();
    int steps = 0;
    while (owedSeconds_ >= stepSeconds && !ended_) {
        if (!scriptedStep()) break;
        owedSeconds_ -= stepSeconds;
        ++steps;
    }
    if (steps > 0 && !ended_) draw();
    const double drawn = emscripten_get_now();
    if (steps > 0) {
        worstFrameMs_ = std::max(worstFrameMs_, drawn - start);
        totalFrameMs_ += drawn - start;
        if (drawn - start > FRAME_BUDGET_MS) ++framesOverBudget_;
        ++browserFrames_;
    }
    if (afterFrame_) afterFrame_();
}

int WebRunner::stepFrames(int n) {
    int done = 0;
    for (; done < n && !ended_; ++done) {
        handleEvents();
        if (!scriptedStep()) break;
        draw();
    }
    if (afterFrame_) afterFrame_();
    return done;
}

bool WebRunner::scriptedStep() {
    // The same order and the same end as a headless run, so a script gives the same dump.
    if (!script_.startStep(options_.quitAfter, true)) {
        endRun();
        return false;
    }
    // The browser frame draws once, after its steps.
    loop_.step();
    return true;
}

void WebRunner::draw() { Director::getInstance()->drawScene(); }

void WebRunner::endRun() {
    if (ended_) return;
    ended_ = true;
    Application::dispatchWillExit();
    int status = 0;
    if (!options_.dumpPath.empty() && !StateDump::write(options_.dumpPath)) status = 1;
    emscripten_cancel_main_loop();
    if (afterFrame_) afterFrame_();
    if (onEnded_) onEnded_(status);
}

void WebRunner::pageHidden() {
    if (hidden_ || ended_) return;
    hidden_ = true;
    // Fingers on the screen when the page goes are lifted for good.
    for (const auto& finger : fingers_) loop_.touchCancel(finger.second, Vec2::ZERO);
    fingers_.clear();
    if (mouseDown_) loop_.touchCancel(MOUSE_FINGER, Vec2::ZERO);
    mouseDown_ = false;
    loop_.enterBackground();
    if (afterFrame_) afterFrame_();
}

void WebRunner::pageVisible() {
    if (!hidden_ || ended_) return;
    hidden_ = false;
    loop_.enterForeground();
    // The time spent hidden is not owed.
    lastClockMs_ = emscripten_get_now();
    owedSeconds_ = 0;
}

void WebRunner::updateFrameSize() {
    View* view = Director::getInstance()->getOpenGLView();
    if (!renderer_ || !view) return;
    Size size = renderer_->getOutputSize();
    if (size.width > 0 && size.height > 0 && size != view->getFrameSize()) view->setFrameSize(size.width, size.height);
}

int WebRunner::touchIdFor(long long finger, bool claim) {
    auto found = fingers_.find(finger);
    if (found != fingers_.end()) return found->second;
    if (!claim) return -1;
    // The lowest free id: the first finger is touch 0, as a script's taps are.
    int id = 0;
    for (bool taken = true; taken; ) {
        taken = false;
        for (const auto& f : fingers_)
            if (f.second == id) {
                taken = true;
                ++id;
                break;
            }
    }
    fingers_[finger] = id;
    return id;
}

Vec2 WebRunner::fingerPixel(float nx, float ny) const {
    Size size = renderer_ ? renderer_->getOutputSize() : Size(float(options_.width), float(options_.height));
    // SDL hands fingers over as fractions of the canvas, which brings back a
    // whole CSS pixel only to within float rounding; the browser's own
    // positions are whole pixels (or their device-pixel multiples), and a
    // hundredth of a pixel gives them back exactly.
    auto snap = [](float v) { return std::round(v * 100.0f) / 100.0f; };
    return Vec2(snap(nx * size.width), snap(ny * size.height));
}

Vec2 WebRunner::mousePixel(int x, int y) const {
    // The mouse comes in CSS pixels; the game's window is the drawing buffer's
    // pixels, more of them on a high-density screen.
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    return fingerPixel(float(x) / float(std::max(w, 1)), float(y) / float(std::max(h, 1)));
}

void WebRunner::handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_FINGERDOWN: {
            int id = touchIdFor(event.tfinger.fingerId, true);
            loop_.touchDown(id, fingerPixel(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            int id = touchIdFor(event.tfinger.fingerId, false);
            if (id >= 0) loop_.touchMove(id, fingerPixel(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            int id = touchIdFor(event.tfinger.fingerId, false);
            if (id < 0) break;
            fingers_.erase(event.tfinger.fingerId);
            loop_.touchUp(id, fingerPixel(event.tfinger.x, event.tfinger.y));
            break;
        }
        // The mouse is a finger on computers; the mouse SDL makes up from a touch is not.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_ && event.button.which != SDL_TOUCH_MOUSEID &&
                fingers_.empty()) {
                mouseDown_ = true;
                loop_.touchDown(MOUSE_FINGER, mousePixel(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID)
                loop_.touchMove(MOUSE_FINGER, mousePixel(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_ && event.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = false;
                loop_.touchUp(MOUSE_FINGER, mousePixel(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;
            const KeyCode code = keyCodeForSdlKey(event.key.keysym.sym);
            if (code == KeyCode::NONE) break;
            if (event.type == SDL_KEYDOWN) loop_.keyPress(code);
            else loop_.keyRelease(code);
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
                updateFrameSize();
            break;
        default: break;
        }
    }
}

} // namespace engine
