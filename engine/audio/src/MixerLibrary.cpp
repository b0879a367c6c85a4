/*
 * Hands out a table of SDL_mixer function pointers. The web build returns a constant table of
 * linked functions; other builds open the shared library on the first mixerLibrary call and look
 * up each function by name. The outcome, good or bad, is kept for the rest of the process, and a
 * table with a missing function is never handed out.
 */
#include "MixerLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <mutex>

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// Filled by position, so the order must match the fields of MixerLibrary. Mix_Pause and Mix_Resume
// have the same type, and swapping them would still compile.
const MixerLibrary linked = {
    Mix_Init,        Mix_OpenAudio,   Mix_CloseAudio,  Mix_QuerySpec,     Mix_AllocateChannels,
    Mix_Volume,      Mix_VolumeMusic, Mix_LoadWAV,     Mix_QuickLoad_RAW, Mix_FreeChunk,
    Mix_LoadMUS,     Mix_FreeMusic,   Mix_PlayChannel, Mix_Playing,       Mix_GetChunk,
    Mix_HaltChannel, Mix_Pause,       Mix_Resume,      Mix_SetPanning,    Mix_PlayMusic,
    Mix_HaltMusic,   Mix_PauseMusic,  Mix_ResumeMusic, Mix_PlayingMusic,
};
#else
// The name Debian's SDL_mixer 2 package installs (the -dev package's plain
// libSDL2_mixer.so is not on a player's machine).
constexpr const char* MIXER_SONAME = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    MixerLibrary table{};
    bool ok = false;
    std::string reason;
};

template <typename Function>
bool find(void* library, const char* name, Function& into, std::string& reason) {
    // The cast takes the type of the slot and nothing checks it against the library, so name and
    // slot must belong together.
    into = reinterpret_cast<Function>(dlsym(library, name));
    if (!into && reason.empty()) reason = std::string(MIXER_SONAME) + " has no " + name;
    return into != nullptr;
}

Loaded load() {
    Loaded loaded;
    // Kept for the life of the process: sounds may play until the exit.
    void* library = dlopen(MIXER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        loaded.reason = why ? why : std::string("cannot load ") + MIXER_SONAME;
        return loaded;
    }
    MixerLibrary& t = loaded.table;
    bool found = true;
    // find stands before && found so that it still runs for the names after a miss; reason keeps
    // the first missing one.
    auto need = [&](const char* name, auto& slot) { found = find(library, name, slot, loaded.reason) && found; };
    need("Mix_Init", t.init);
    need("Mix_OpenAudio", t.openAudio);
    need("Mix_CloseAudio", t.closeAudio);
    need("Mix_QuerySpec", t.querySpec);
    need("Mix_AllocateChannels", t.allocateChannels);
    need("Mix_Volume", t.volume);
    need("Mix_VolumeMusic", t.volumeMusic);
    need("Mix_LoadWAV", t.loadWav);
    need("Mix_QuickLoad_RAW", t.quickLoadRaw);
    need("Mix_FreeChunk", t.freeChunk);
    need("Mix_LoadMUS", t.loadMusic);
    need("Mix_FreeMusic", t.freeMusic);
    need("Mix_PlayChannel", t.playChannel);
    need("Mix_Playing", t.playing);
    need("Mix_GetChunk", t.getChunk);
    need("Mix_HaltChannel", t.haltChannel);
    need("Mix_Pause", t.pause);
    need("Mix_Resume", t.resume);
    need("Mix_SetPanning", t.setPanning);
    need("Mix_PlayMusic", t.playMusic);
    need("Mix_HaltMusic", t.haltMusic);
    need("Mix_PauseMusic", t.pauseMusic);
    need("Mix_ResumeMusic", t.resumeMusic);
    need("Mix_PlayingMusic", t.playingMusic);
    loaded.ok = found;
    return loaded;
}
#endif

} // namespace

const MixerLibrary* mixerLibrary(std::string& reason) {
#ifdef __EMSCRIPTEN__
    (void)reason;
    return &linked;
#else
    static Loaded loaded;
    static std::once_flag once;
    // A failed load is not tried again, and every later call reports the same reason.
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.ok) reason = loaded.reason;
    return loaded.ok ? &loaded.table : nullptr;
#endif
}

} // namespace engine
