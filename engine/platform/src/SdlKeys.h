#pragma once
// The keys an SDL window (the desktop's or the page's) hands the game: Escape
// and the phone's Back are Back (6), Backspace is 7; NONE for the rest.
#include "engine/core/EventDispatcher.h"

#include <SDL.h>

namespace engine {

inline KeyCode keyCodeForSdlKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::BACK;
    case SDLK_BACKSPACE: return KeyCode::BACKSPACE;
    case SDLK_RETURN: return KeyCode::ENTER;
    case SDLK_SPACE: return KeyCode::SPACE;
    default: return KeyCode::NONE;
    }
}

} // namespace engine
