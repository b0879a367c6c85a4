#include "engine/platform/WebRunner.h"

#include "SdlInput.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/SurfaceLimit.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

namespace engine {

namespace {

// The page's clock: the browser's high-resolution time.
class BrowserClock : public RunClock {
public:
    double seconds() override { return emscripten_get_now() / 1000.0; }
};

} // namespace

WebRunner::WebRunner(const RunOptions& options)
    : clock_(std::make_unique<BrowserClock>()),
      loop_(options, clock_.get()),
      events_(std::make_unique<SdlInput>(loop_.input(), [this] {
          return renderer_ ? renderer_->getOutputSize()
                           : Size(float(loop_.options().width), float(loop_.options().height));
      })) {
    // The same order and the same end as a headless run, so a script gives the same dump.
    loop_.setEndsWithScript(true);
}

WebRunner::~WebRunner() {
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

bool WebRunner::start(Application& app, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("the page's canvas cannot be used (") + SDL_GetError() + ")";
        return false;
    }
    // SDL gives the canvas a drawing buffer of its CSS size times the pixel
    // ratio the page's library answers, on every resize. The library keeps
    // that ratio low enough for the buffer to stay within the largest surface
    // the game makes (a page wider than 4096 CSS pixels at ratio 2 would pass
    // it); the browser scales the buffer up to the page.
    // The JavaScript inside is not C++: the formatter would break it.
    // clang-format off
    EM_ASM({ Module['plovarinSurfaceSide'] = $0; Module['plovarinSurfacePixels'] = $1; }, MAX_SURFACE_SIDE,
           double(MAX_SURFACE_PIXELS));
    // clang-format on
    const RunOptions& options = loop_.options();
    // A 2D scene has no use for a depth buffer: WebGL makes none, and the
    // context comes sooner.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // The size is in CSS pixels (the page passes the browser window's); SDL
    // gives the canvas a drawing buffer of device pixels, so a high-density
    // screen is drawn sharp, and a resizable window follows the browser's.
    window_ = SDL_CreateWindow(options.windowTitle.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open the canvas (") + SDL_GetError() + ")";
        return false;
    }
    events_->setWindow(window_);
    // The browser paces frames itself; vsync is what requestAnimationFrame is.
    renderer_ = SdlRenderer::createForWindow(window_, false);
    if (!renderer_) {
        error = std::string("cannot draw on the canvas (") + SDL_GetError() + ")";
        return false;
    }
    // A browser that gives the page no WebGL (blocked, or hardware
    // acceleration off) still plays: SDL draws in software through a 2D context.
    const std::string drawer = renderer_->softwareDrawer();
    if (!drawer.empty()) Log::print("Renderer: the browser gives no WebGL; the canvas is drawn by %s", drawer.c_str());
    Director* director = Director::getInstance();
    director->setRenderer(renderer_.get());
    if (!loop_.start(app)) {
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
    if (loop_.finished()) return;
    if (hidden_) {
        // In the background (a hidden page, an upright phone) nothing steps or
        // draws, and the time spent there is not owed.
        loop_.forgiveElapsed();
        return;
    }
    if (manual_) {
        // Tests step by hand; the clock owes nothing, but input is not left waiting.
        loop_.forgiveElapsed();
        return;
    }
    handleEvents();
    loop_.runPass();
    if (loop_.ended()) endRun();
    else if (afterFrame_)
        afterFrame_();
}

int WebRunner::stepFrames(int n) {
    int done = 0;
    for (; done < n && !loop_.finished(); ++done) {
        handleEvents();
        if (!loop_.stepOnce()) break;
    }
    if (loop_.ended()) endRun();
    else if (afterFrame_)
        afterFrame_();
    return done;
}

void WebRunner::endRun() {
    if (loop_.finished()) return;
    const int status = loop_.finish();
    emscripten_cancel_main_loop();
    if (afterFrame_) afterFrame_();
    if (onEnded_) onEnded_(status);
}

void WebRunner::pageHidden() {
    if (hidden_ || loop_.finished()) return;
    hidden_ = true;
    events_->enterBackground();
    if (afterFrame_) afterFrame_();
}

void WebRunner::pageVisible() {
    if (!hidden_ || loop_.finished()) return;
    hidden_ = false;
    events_->enterForeground();
    // The time spent hidden is not owed.
    loop_.forgiveElapsed();
}

void WebRunner::updateFrameSize() {
    View* view = Director::getInstance()->getView();
    if (!renderer_ || !view) return;
    Size size = renderer_->getOutputSize();
    if (size.width > 0 && size.height > 0 && size != view->getFrameSize()) view->setFrameSize(size.width, size.height);
}

void WebRunner::handleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (events_->handle(event) == SdlInput::Outcome::RESIZED) updateFrameSize();
}

} // namespace engine
