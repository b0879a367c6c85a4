/*
 * Two helpers that act on another program's window as a separate X client. Each opens its own
 * connection, makes one request, waits for the server with XSync and disconnects; error is written
 * only on failure.
 */
#include "XWindowClose.h"

#include <X11/Xlib.h>
#include <cstdlib>

namespace desktop {

bool askWindowToClose(const std::string& display, const std::string& xauthority, unsigned long window,
                      std::string& error) {
    // Xlib finds the server's cookie through the environment only.
    setenv("XAUTHORITY", xauthority.c_str(), 1);
    Display* x = XOpenDisplay(display.c_str());
    if (!x) {
        error = "cannot open display " + display;
        return false;
    }
    // A true result means the message went out, not that the window closed: the program that owns
    // it decides.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // With format 32 Xlib reads the data as longs, even where a long has 64 bits.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
    XSync(x, False);
    XCloseDisplay(x);
    if (!sent) error = "the close request could not be sent";
    return sent;
}

bool destroyWindow(const std::string& display, const std::string& xauthority, unsigned long window,
                   std::string& error) {
    setenv("XAUTHORITY", xauthority.c_str(), 1);
    Display* x = XOpenDisplay(display.c_str());
    if (!x) {
        error = "cannot open display " + display;
        return false;
    }
    XDestroyWindow(x, window);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

} // namespace desktop
