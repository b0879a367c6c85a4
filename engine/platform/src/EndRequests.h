#pragma once
// The ways a desktop run is told to end from outside the window, made to end
// it as closing the window does (the exit save, the final dump, status 0):
// SIGHUP (the terminal closed, the session ended), and an X display that lets
// the window go (another client destroyed it, or closed the game's connection
// to the server, as xkill and xdotool windowkill do). SIGINT and SIGTERM need
// nothing here: SDL turns them into its quit event.
#include <functional>

struct SDL_Window;

namespace engine {

class RunLoop;

// From now on SIGHUP stops the run (RunLoop::requestStop, safe in a handler).
void watchHangup(RunLoop& loop);
void unwatchHangup();

// Watches the window's X display, when it has one. An error that says the
// window is gone is let go, and the window's close event is posted in its
// place (SdlInput turns it into the end of the run, as a close by the player).
// A lost connection leaves no way back into the loop: finish runs there (it
// ends the run as a close does and returns the exit status), then the
// process exits.
void watchDisplay(SDL_Window* window, std::function<int()> finish);
void unwatchDisplay();

} // namespace engine
