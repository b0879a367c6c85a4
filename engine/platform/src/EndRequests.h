#pragma once
// The ways a desktop run is told to end from outside the window, made to end
// it as closing the window does (the exit save, the final dump, status 0):
// SIGHUP (the terminal closed, the session ended), and an X display that lets
// the window go (another client destroyed it, or closed the game's connection
// to the server, as xkill and xdotool windowkill do).
#include <functional>
#include <string>

struct SDL_Window;

namespace engine {

// SIGHUP from now on only asks the run to end (hangupRequested()).
void watchHangup();
void unwatchHangup();
bool hangupRequested();

// Watches the window's X display, when it has one. An error that says the
// window is gone makes windowLost() true and is otherwise let go. A lost
// connection leaves no way back into the loop: finish runs there (it ends the
// run as a close does and returns the exit status), then the process exits.
void watchDisplay(SDL_Window* window, std::function<int()> finish);
void unwatchDisplay();
bool windowLost();

} // namespace engine
