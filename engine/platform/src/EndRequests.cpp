#include "EndRequests.h"

#include "engine/base/Log.h"
#include "engine/platform/RunLoop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#if PLOVARIN_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace engine {
namespace {

// The run SIGHUP ends (one window's run at a time in a process).
RunLoop* volatile hungUp = nullptr;
void (*previousHangup)(int) = SIG_DFL;

void onHangup(int) {
    if (RunLoop* loop = hungUp) loop->requestStop();
}

std::function<int()> finishRun;

#if PLOVARIN_HAVE_X11
int (*previousErrorHandler)(Display*, XErrorEvent*) = nullptr;
int (*previousIoHandler)(Display*) = nullptr;
bool watchingErrors = false;
bool watchingConnection = false;
bool lost = false;
Uint32 watchedWindow = 0;

int onXError(Display* display, XErrorEvent* error) {
    // The window (or what was drawn in it) no longer exists: it is closed,
    // as far as the run is concerned. Any other error is the previous handler's.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        if (!lost) {
            lost = true;
            Log::print("window: the window was destroyed from outside; the game ends as if it were closed");
            SDL_Event closed{};
            closed.type = SDL_WINDOWEVENT;
            closed.window.event = SDL_WINDOWEVENT_CLOSE;
            closed.window.windowID = watchedWindow;
            SDL_PushEvent(&closed);
        }
        return 0;
    }
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

int onXConnectionLost(Display*) {
    // Xlib exits when this returns: the run is finished here.
    Log::print("window: the connection to the display was closed from outside; the game ends as if it were closed");
    const int status = finishRun ? finishRun() : 0;
    std::fflush(nullptr);
    std::_Exit(status);
}
#endif

} // namespace

void watchHangup(RunLoop& loop) {
    hungUp = &loop;
    previousHangup = std::signal(SIGHUP, onHangup);
}

void unwatchHangup() {
    std::signal(SIGHUP, previousHangup);
    hungUp = nullptr;
}

void watchDisplay(SDL_Window* window, std::function<int()> finish) {
    finishRun = std::move(finish);
#if PLOVARIN_HAVE_X11
    lost = false;
    watchedWindow = SDL_GetWindowID(window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    if (!watchingErrors) previousErrorHandler = XSetErrorHandler(onXError);
    watchingErrors = true;
    if (!watchingConnection) previousIoHandler = XSetIOErrorHandler(onXConnectionLost);
    watchingConnection = true;
#else
    (void)window;
#endif
}

void unwatchDisplay() {
#if PLOVARIN_HAVE_X11
    // The window goes after this, and its going may still raise an error
    // about it: the watch on errors stays, the one on the connection goes.
    if (watchingConnection) XSetIOErrorHandler(previousIoHandler);
    watchingConnection = false;
#endif
    finishRun = nullptr;
}

} // namespace engine
