#pragma once
// Asks an X window to close the way a window manager's close button does
// (WM_DELETE_WINDOW). Kept apart: Xlib's macros clash with everything.
#include <string>

namespace desktop {

// False (with the reason) when the display cannot be reached or there is no X library.
bool askWindowToClose(const std::string& display, const std::string& xauthority, unsigned long window,
                      std::string& error);
// Destroys the window from this other client (XDestroyWindow), as a rogue
// or buggy program could.
bool destroyWindow(const std::string& display, const std::string& xauthority, unsigned long window, std::string& error);

} // namespace desktop
