#include "SdlInput.h"

#include "SdlKeys.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int MOUSE_FINGER = 0;

} // namespace

SdlInput::SdlInput(FrameLoop& input, std::function<Size()> drawableSize)
    : input_(input), drawableSize_(std::move(drawableSize)) {}

int SdlInput::touchIdFor(long long finger, bool claim) {
    auto found = fingers_.find(finger);
    if (found != fingers_.end()) return found->second;
    if (!claim) return -1;
    // The lowest free id: the first finger is touch 0, as a script's taps are.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_[finger] = id;
    return id;
}

Vec2 SdlInput::fractionPixel(float nx, float ny) const {
    const Size size = drawableSize_();
    // SDL hands fingers over as fractions of the window, which brings back a
    // whole pixel only to within float rounding; the positions a browser or
    // a window gives are whole pixels (or their device-pixel multiples), and
    // a hundredth of a pixel gives them back exactly.
    auto snap = [](float v) { return std::round(v * 100.0f) / 100.0f; };
    return Vec2(snap(nx * size.width), snap(ny * size.height));
}

Vec2 SdlInput::mousePixel(int x, int y) const {
    // The mouse comes in window points; the game's window is the drawing
    // buffer's pixels.
    int w = 1, h = 1;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return fractionPixel(float(x) / float(std::max(w, 1)), float(y) / float(std::max(h, 1)));
}

void SdlInput::handleMouse(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_ && event.button.which != SDL_TOUCH_MOUSEID &&
            fingers_.empty()) {
            mouseDown_ = true;
            input_.touchDown(MOUSE_FINGER, mousePixel(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID)
            input_.touchMove(MOUSE_FINGER, mousePixel(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown_ && event.button.which != SDL_TOUCH_MOUSEID) {
            mouseDown_ = false;
            input_.touchUp(MOUSE_FINGER, mousePixel(event.button.x, event.button.y));
        }
        break;
    default: break;
    }
}

SdlInput::Outcome SdlInput::handleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: return Outcome::RESIZED;
    // Closed by the player (SDL_QUIT follows), or destroyed by another X
    // client (EndRequests posts this in its place): either way the run ends.
    case SDL_WINDOWEVENT_CLOSE: return Outcome::QUIT;
    case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: enterForeground(); break;
    case SDL_WINDOWEVENT_LEAVE:
        // The finger left the screen while pressed: that touch is over.
        if (mouseDown_ && !(SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) {
            mouseDown_ = false;
            input_.touchCancel(MOUSE_FINGER, Vec2::ZERO);
        }
        break;
    default: break;
    }
    return Outcome::NONE;
}

SdlInput::Outcome SdlInput::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: return Outcome::QUIT;
    case SDL_FINGERDOWN: {
        const int id = touchIdFor(event.tfinger.fingerId, true);
        input_.touchDown(id, fractionPixel(event.tfinger.x, event.tfinger.y));
        break;
    }
    case SDL_FINGERMOTION: {
        const int id = touchIdFor(event.tfinger.fingerId, false);
        if (id >= 0) input_.touchMove(id, fractionPixel(event.tfinger.x, event.tfinger.y));
        break;
    }
    case SDL_FINGERUP: {
        const int id = touchIdFor(event.tfinger.fingerId, false);
        if (id < 0) break;
        fingers_.erase(event.tfinger.fingerId);
        input_.touchUp(id, fractionPixel(event.tfinger.x, event.tfinger.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP: handleMouse(event); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.repeat) break;
        const bool down = event.type == SDL_KEYDOWN;
        if (event.key.keysym.sym == SDLK_F11) return down ? Outcome::TOGGLE_FULLSCREEN : Outcome::NONE;
        const KeyCode code = keyCodeForSdlKey(event.key.keysym.sym);
        if (code == KeyCode::NONE) break;
        if (down) input_.keyPress(code);
        else
            input_.keyRelease(code);
        break;
    }
    case SDL_WINDOWEVENT: return handleWindow(event.window);
    default: break;
    }
    return Outcome::NONE;
}

void SdlInput::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    // Fingers on the screen when the window goes are lifted for good.
    for (const auto& finger : fingers_) input_.touchCancel(finger.second, Vec2::ZERO);
    fingers_.clear();
    if (mouseDown_) input_.touchCancel(MOUSE_FINGER, Vec2::ZERO);
    mouseDown_ = false;
    input_.enterBackground();
}

void SdlInput::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    input_.enterForeground();
}

} // namespace engine
