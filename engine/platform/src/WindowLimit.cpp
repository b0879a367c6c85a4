#include "WindowLimit.h"

#include "engine/base/Log.h"
#include "engine/platform/SurfaceLimit.h"

#include <SDL.h>

namespace engine {

void limitWindowSize(SDL_Window* window) { SDL_SetWindowMaximumSize(window, MAX_SURFACE_SIDE, MAX_SURFACE_SIDE); }

bool keepWindowWithinLimit(SDL_Window* window) {
    int pw = 0, ph = 0, w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    if (surfaceFits(pw, ph)) return true;
    // Full screen on a display past the limit cannot be made smaller here.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return true;
    SDL_GetWindowSize(window, &w, &h);
    int fw = pw, fh = ph;
    fitSurface(fw, fh);
    // Back from pixels to the window's points (the same on a plain display).
    const int nw = pw > 0 ? int((long long)fw * w / pw) : fw;
    const int nh = ph > 0 ? int((long long)fh * h / ph) : fh;
    Log::print("window: %dx%d pixels is past the largest drawing surface (%s); set back to %dx%d", pw, ph,
               surfaceLimitText().c_str(), fw, fh);
    SDL_SetWindowSize(window, nw, nh);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    return surfaceFits(pw, ph);
}

} // namespace engine
