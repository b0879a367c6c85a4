#include "EndRequests.h"

#include "engine/base/Log.h"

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

volatile std::sig_atomic_t hangup = 0;
void (*previousHangup)(int) = SIG_DFL;

void onHangup(int) { hangup = 1; }

bool lost = false;
std::function<int()> finishRun;

#if PLOVARIN_HAVE_X11
int (*previousErrorHandler)(Display*, XErrorEvent*) = nullptr;
int (*previousIoHandler)(Display*) = nullptr;
bool watching = false;

int onXError(Display* display, XErrorEvent* error) {
    // The window (or what was drawn in it) no longer exists: the run ends at
    // the top of its loop. Any other error is the previous handler's.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        if (!lost) Log::print("window: the window was destroyed from outside; the game ends as if it were closed");
        lost = true;
        return 0;
    }
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

int onXConnectionLost(Display*) {
    // Xlib exits when this returns: the run is finished here.
    Log::print("window: the connection to the display was closed from outside; the game ends as if it were closed");
    lost = true;
    const int status = finishRun ? finishRun() : 0;
    std::fflush(nullptr);
    std::_Exit(status);
}
#endif

} // namespace

void watchHangup() {
    hangup = 0;
    previousHangup = std::signal(SIGHUP, onHangup);
}

void unwatchHangup() { std::signal(SIGHUP, previousHangup); }

bool hangupRequested() { return hangup != 0; }

void watchDisplay(SDL_Window* window, std::function<int()> finish) {
    lost = false;
    finishRun = std::move(finish);
#if PLOVARIN_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (watching || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    previousErrorHandler = XSetErrorHandler(onXError);
    previousIoHandler = XSetIOErrorHandler(onXConnectionLost);
    watching = true;
#else
    (void)window;
#endif
}

void unwatchDisplay() {
#if PLOVARIN_HAVE_X11
    // The window goes after this, and its going may still raise an error
    // about it: the watch on errors stays, the one on the connection goes.
    if (watching) XSetIOErrorHandler(previousIoHandler);
#endif
    finishRun = nullptr;
}

bool windowLost() { return lost; }

} // namespace engine
