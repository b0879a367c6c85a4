#include "engine/audio/SdlMixerBackend.h"

#include "Mp3Check.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// A copy of a chunk played faster (pitch > 1) or slower, by linear
// interpolation of 16-bit frames.
Mix_Chunk* resampled(const Mix_Chunk* source, float pitch, int channels) {
    if (!source || source->alen < Uint32(2 * channels) || pitch <= 0) return nullptr;
    const auto* in = reinterpret_cast<const Sint16*>(source->abuf);
    std::size_t inFrames = source->alen / (2 * std::size_t(channels));
    std::size_t outFrames = std::max<std::size_t>(1, std::size_t(double(inFrames) / pitch));
    std::size_t bytes = outFrames * 2 * std::size_t(channels);
    auto* out = static_cast<Sint16*>(SDL_malloc(bytes));
    if (!out) return nullptr;
    for (std::size_t f = 0; f < outFrames; ++f) {
        double position = double(f) * pitch;
        std::size_t i0 = std::min(inFrames - 1, std::size_t(position));
        std::size_t i1 = std::min(inFrames - 1, i0 + 1);
        double t = position - double(i0);
        for (int c = 0; c < channels; ++c) {
            double v = in[i0 * channels + c] * (1 - t) + in[i1 * channels + c] * t;
            out[f * channels + c] = Sint16(std::clamp(v, -32768.0, 32767.0));
        }
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), Uint32(bytes));
    if (!chunk) {
        SDL_free(out);
        return nullptr;
    }
    chunk->allocated = 1; // Mix_FreeChunk frees the samples too
    return chunk;
}

// On a machine without a sound card, libasound writes a dozen lines to
// stderr while SDL looks for one; the caller says it in one line instead.
// SDL loads libasound itself, so it is reached here the same way (no link
// dependency, and nothing to do where it is not installed). The quiet lasts
// only while the device is opened: later errors still show.
class QuietAlsaProbe {
public:
    QuietAlsaProbe() {
#ifdef __EMSCRIPTEN__
        return; // a browser has no ALSA, and a page cannot load libraries
#endif
        library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library_) return;
        setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&ignore);
    }
    ~QuietAlsaProbe() {
        if (setHandler_) setHandler_(nullptr); // back to libasound's own
        if (library_) dlclose(library_);
    }
    QuietAlsaProbe(const QuietAlsaProbe&) = delete;
    QuietAlsaProbe& operator=(const QuietAlsaProbe&) = delete;

private:
    // snd_lib_error_handler_t and snd_lib_error_set_handler of <alsa/error.h>.
    using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}

    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

} // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(bool dummy, bool muted) {
    if (dummy) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    {
        QuietAlsaProbe quiet;
        // Without a device the caller reports it and falls back to the dummy
        // output, so only the dummy's own failure is worth a line here.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (dummy) Log::print("Audio: cannot start SDL audio (%s)", SDL_GetError());
            return nullptr;
        }
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            if (dummy) Log::print("Audio: cannot open the dummy output (%s)", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    backend->muted_ = muted;
    Mix_QuerySpec(&backend->frequency_, &backend->format_, &backend->channels_);
    Mix_AllocateChannels(MIXING_CHANNELS);
    if (muted) {
        Mix_Volume(-1, 0);
        Mix_VolumeMusic(0);
    }
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : effects_) {
        for (auto& pitched : entry.second.pitched) Mix_FreeChunk(pitched.second);
        Mix_FreeChunk(entry.second.chunk);
    }
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::loadEffect(const std::string& path, std::string& error) {
    if (effects_.count(path)) return true;
    if (!checkMp3File(path, error)) return false;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return false;
    }
    effects_[path].chunk = chunk;
    return true;
}

void SdlMixerBackend::unloadEffect(const std::string& path) {
    auto found = effects_.find(path);
    if (found == effects_.end()) return;
    // A chunk must not be freed while a channel plays it.
    for (int channel = 0; channel < MIXING_CHANNELS; ++channel) {
        Mix_Chunk* playing = Mix_Playing(channel) ? Mix_GetChunk(channel) : nullptr;
        if (!playing) continue;
        if (playing == found->second.chunk) Mix_HaltChannel(channel);
        for (auto& pitched : found->second.pitched)
            if (playing == pitched.second) Mix_HaltChannel(channel);
    }
    for (auto& pitched : found->second.pitched) Mix_FreeChunk(pitched.second);
    Mix_FreeChunk(found->second.chunk);
    effects_.erase(found);
}

bool SdlMixerBackend::loadMusic(const std::string& path, std::string& error) {
    if (music_ && musicPath_ == path) return true;
    if (!checkMp3File(path, error)) return false;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        error = Mix_GetError();
        return false;
    }
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = music;
    musicPath_ = path;
    return true;
}

void SdlMixerBackend::unloadMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
    musicPlaying_ = false;
}

bool SdlMixerBackend::playMusic(const std::string& path, bool loop) {
    std::string error;
    if (!loadMusic(path, error)) return false;
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) return false;
    if (paused_) Mix_PauseMusic();
    musicPlaying_ = true;
    return true;
}

void SdlMixerBackend::stopMusic() {
    Mix_HaltMusic();
    musicPlaying_ = false;
}

bool SdlMixerBackend::isMusicPlaying() const { return musicPlaying_ && Mix_PlayingMusic(); }

Mix_Chunk* SdlMixerBackend::chunkFor(const std::string& path, float pitch) {
    auto found = effects_.find(path);
    if (found == effects_.end()) return nullptr;
    int hundredths = int(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100));
    if (hundredths == 100 || format_ != AUDIO_S16SYS) return found->second.chunk;
    Effect& effect = found->second;
    auto cached = effect.pitched.find(hundredths);
    if (cached != effect.pitched.end()) return cached->second;
    Mix_Chunk* chunk = resampled(effect.chunk, float(hundredths) / 100.0f, channels_);
    if (!chunk) return effect.chunk;
    effect.pitched[hundredths] = chunk;
    return chunk;
}

unsigned SdlMixerBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Mix_Chunk* chunk = chunkFor(path, pitch);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0; // every channel busy: this one is dropped
    pan = std::clamp(pan, -1.0f, 1.0f);
    Uint8 left = Uint8(255 * (pan > 0 ? 1 - pan : 1));
    Uint8 right = Uint8(255 * (pan < 0 ? 1 + pan : 1));
    // A free channel carries no effect (SDL_mixer drops them when a channel
    // stops), so the centre needs no call; making one would allocate the
    // channel's panning state on every play.
    if (left != 255 || right != 255) Mix_SetPanning(channel, left, right);
    Mix_Volume(channel, muted_ ? 0 : int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (paused_) Mix_Pause(channel);
    unsigned id = nextId_++;
    if (id == 0) id = nextId_++; // 0 says "nothing plays"
    if (channel < MIXING_CHANNELS) channelIds_[std::size_t(channel)] = id;
    return id;
}

void SdlMixerBackend::stopEffect(unsigned id) {
    if (id == 0) return;
    for (std::size_t channel = 0; channel < channelIds_.size(); ++channel)
        if (channelIds_[channel] == id) {
            Mix_HaltChannel(int(channel));
            channelIds_[channel] = 0;
        }
}

void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    channelIds_.fill(0);
}

void SdlMixerBackend::pause() {
    paused_ = true;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlMixerBackend::resume() {
    paused_ = false;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

} // namespace engine
