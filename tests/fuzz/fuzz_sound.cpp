// Sound files through the decoder the game plays them with (SDL_mixer, as
// effects and as music, on the dummy output): any bytes may be refused, never
// crash or read past the end.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool opened = SDL_Init(SDL_INIT_AUDIO) == 0;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG); // a codec it lacks is a refusal, not a failure here
    if (!opened || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "fuzz_sound: no dummy audio output (%s)\n", SDL_GetError());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The streams are closed here, not by the mixer: this SDL_mixer does not
    // close one it was told to when the load fails.
    if (SDL_RWops* effect = SDL_RWFromConstMem(data, static_cast<int>(size))) {
        if (Mix_Chunk* chunk = Mix_LoadWAV_RW(effect, 0)) Mix_FreeChunk(chunk);
        SDL_RWclose(effect);
    }
    if (SDL_RWops* music = SDL_RWFromConstMem(data, static_cast<int>(size))) {
        if (Mix_Music* loaded = Mix_LoadMUS_RW(music, 0)) Mix_FreeMusic(loaded);
        SDL_RWclose(music);
    }
    return 0;
}
