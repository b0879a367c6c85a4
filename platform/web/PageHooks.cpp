#include "PageHooks.h"

#include "engine/base/Log.h"
#include "engine/core/View.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

namespace page_hooks {

bool openInNewTab(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        engine::Log::print("openURL: %s is not a web address; not opened", url.c_str());
        return false;
    }
    // noopener: the store's page gets no handle on the game's tab.
    // The JavaScript inside is not C++: the formatter would break it.
    // clang-format off
    const int opened = EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') !== null ? 1 : 0; },
                                  url.c_str());
    // clang-format on
    // With noopener the browser hands back no window even when it opened one.
    engine::Log::info("openURL: %s opened in a new tab%s", url.c_str(), opened ? "" : " (no handle, as asked)");
    return true;
}

} // namespace page_hooks

extern "C" {

// The safe area's insets in the drawing buffer's pixels; the next level lays
// its display out inside them.
EMSCRIPTEN_KEEPALIVE void plovarin_safe_area(float left, float top, float right, float bottom) {
    engine::View::setSafeAreaInsets(engine::View::Insets{left, top, right, bottom});
}

// The phone's Back button (the page's history entry was popped): the same
// key a desktop's Escape gives, queued for the next frame's input.
EMSCRIPTEN_KEEPALIVE void plovarin_back() {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_AC_BACK;
        event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&event);
    }
}

} // extern "C"
