#pragma once
// What an SDL window (the desktop's or the page's canvas) hands the game, in
// one place: fingers are touches (the first finger down is touch 0, as a
// script's taps are), the mouse is finger 0 while no finger is down (the
// mouse SDL makes up from a touch is not), Escape and the phone's Back are
// Back (6), Backspace 7; a minimised window is the background, restored the
// foreground; a pressed mouse that leaves the window is a cancelled touch;
// a window closed or destroyed ends the run.
// Positions become the drawing buffer's pixels (more of them than window
// points on a high-density screen).
#include "engine/base/Types.h"
#include "engine/platform/FrameLoop.h"

#include <SDL.h>

#include <functional>
#include <map>

namespace engine {

class SdlInput {
public:
    // What an event asks of the runner beyond the game's input.
    enum class Outcome { NONE, QUIT, RESIZED, TOGGLE_FULLSCREEN };

    // drawableSize: the drawing buffer's size in pixels now.
    SdlInput(FrameLoop& input, std::function<Size()> drawableSize);

    void setWindow(SDL_Window* window) { window_ = window; }
    Outcome handle(const SDL_Event& event);
    // Every finger and the mouse lifted for good, then the background (a
    // minimised window, a hidden page); and back.
    void enterBackground();
    void enterForeground();

private:
    int touchIdFor(long long finger, bool claim);
    Vec2 fractionPixel(float nx, float ny) const;
    Vec2 mousePixel(int x, int y) const;
    void handleMouse(const SDL_Event& event);
    Outcome handleWindow(const SDL_WindowEvent& event);

    FrameLoop& input_;
    std::function<Size()> drawableSize_;
    SDL_Window* window_ = nullptr;
    std::map<long long, int> fingers_; // SDL finger id -> engine touch id
    bool mouseDown_ = false;
    bool inBackground_ = false;
};

} // namespace engine
