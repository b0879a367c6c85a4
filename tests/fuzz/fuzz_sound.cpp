// Sound files as the game takes them: first its own check of an MP3's frames
// (engine/audio's Mp3Check, before the mixer sees the file), then a whole
// decode with libmpg123 (what the desktop's mixer plays MP3s with), then the
// mixer itself (SDL_mixer, as effects and as music, on the dummy output).
// Any bytes may be refused (the check with a reason), never crash or read
// past the end.
//
// Built against tools/fuzz-deps.sh's libmpg123 (Debian's source, built with
// the fuzzer's instrumentation), libFuzzer sees inside the decoder; against
// the system's library it sees the game's own check alone.
#include "engine/audio/src/Mp3Check.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <mpg123.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_sound: %s\n", what);
    std::abort();
}

// Decodes the whole stream to samples; false when the decoder gives up.
bool decodeAll(const std::uint8_t* data, std::size_t size) {
    int code = MPG123_OK;
    mpg123_handle* mp3 = mpg123_new(nullptr, &code);
    if (!mp3) fail("mpg123_new failed");
    mpg123_param(mp3, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    bool ok = mpg123_open_feed(mp3) == MPG123_OK && mpg123_feed(mp3, data, size) == MPG123_OK;
    unsigned char samples[16384];
    for (int rounds = 0; ok && rounds < 100000; ++rounds) {
        std::size_t done = 0;
        const int step = mpg123_read(mp3, samples, sizeof samples, &done);
        if (step == MPG123_NEED_MORE || step == MPG123_DONE) break;
        if (step != MPG123_OK && step != MPG123_NEW_FORMAT) ok = false;
    }
    mpg123_delete(mp3);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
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
    std::string error;
    const bool passes = engine::checkMp3(data, size, error);
    if (!passes && error.empty()) fail("a refused MP3 came without a reason");
    // The check walks the frames only: a frame whose inside is broken may pass
    // it and still stop the decoder, which the mixer then refuses.
    decodeAll(data, size);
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
