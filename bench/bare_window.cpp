// The floor of a window's first frame, as a process of its own: open an SDL
// window, fill its surface, show it once, say when, and close.
// bench/window_cpu.py times it beside the game's launch to its first shown
// frame.
//
//   bench_bare_window WIDTH HEIGHT
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <time.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_bare_window WIDTH HEIGHT\n");
        return 2;
    }
    // The window's own surface, shown through the windowing system: without
    // this SDL backs the surface with a texture of a GL renderer, which on a
    // machine without a GPU loads a software OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::atoi(argv[1]),
                                          std::atoi(argv[2]), 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 90, 160));
    SDL_UpdateWindowSurface(window);
    // When it was shown, as the game says it in its log (see window_cpu.py).
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("shown at %.6f s, after %.1f ms of CPU\n", double(now.tv_sec) + double(now.tv_nsec) / 1e9,
                (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
                    (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
