#pragma once
// Keeps a desktop window's drawing surface within the largest the game makes
// (SurfaceLimit.h): the window manager is told the largest size, and a window
// stretched past it anyway (another client, a window manager that ignores
// the hint) is set back to the largest size of its shape that fits.
struct SDL_Window;

namespace engine {

void limitWindowSize(SDL_Window* window);
// False while the window is past the limit (its size set back, but not yet
// taken): nothing is drawn then, so no surface of that size is ever made.
bool keepWindowWithinLimit(SDL_Window* window);

} // namespace engine
