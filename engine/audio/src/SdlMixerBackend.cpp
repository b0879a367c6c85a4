#include "engine/audio/SdlMixerBackend.h"

#include "MixerLibrary.h"
#include "Mp3Check.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// A copy of a chunk played faster (pitch > 1) or slower, by linear
// interpolation of 16-bit frames.
Mix_Chunk* resampled(const MixerLibrary& mix, const Mix_Chunk* source, float pitch, int channels) {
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
    Mix_Chunk* chunk = mix.quickLoadRaw(reinterpret_cast<Uint8*>(out), Uint32(bytes));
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
    std::string missing;
    const MixerLibrary* mix = mixerLibrary(missing);
    if (!mix) {
        if (dummy) Log::print("Audio: cannot load SDL_mixer (%s)", missing.c_str());
        return nullptr;
    }
    if (dummy) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    {
        QuietAlsaProbe quiet;
        // Without a device the caller reports it and falls back to the dummy
        // output, so only the dummy's own failure is worth a line here.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (dummy) Log::print("Audio: cannot start SDL audio (%s)", SDL_GetError());
            return nullptr;
        }
        mix->init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (mix->openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            if (dummy) Log::print("Audio: cannot open the dummy output (%s)", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    backend->mix_ = mix;
    backend->muted_ = muted;
    mix->querySpec(&backend->frequency_, &backend->format_, &backend->channels_);
    mix->allocateChannels(MIXING_CHANNELS);
    if (muted) {
        mix->volume(-1, 0);
        mix->volumeMusic(0);
    }
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    mix_->haltChannel(-1);
    mix_->haltMusic();
    for (auto& entry : effects_) {
        for (auto& pitched : entry.second.pitched) mix_->freeChunk(pitched.second);
        mix_->freeChunk(entry.second.chunk);
    }
    if (music_) mix_->freeMusic(music_);
    mix_->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::loadEffect(const std::string& path, std::string& error) {
    if (effects_.count(path)) return true;
    if (!checkMp3File(path, error)) return false;
    Mix_Chunk* chunk = mix_->loadWav(path.c_str());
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
        Mix_Chunk* playing = mix_->playing(channel) ? mix_->getChunk(channel) : nullptr;
        if (!playing) continue;
        if (playing == found->second.chunk) mix_->haltChannel(channel);
        for (auto& pitched : found->second.pitched)
            if (playing == pitched.second) mix_->haltChannel(channel);
    }
    for (auto& pitched : found->second.pitched) mix_->freeChunk(pitched.second);
    mix_->freeChunk(found->second.chunk);
    effects_.erase(found);
}

bool SdlMixerBackend::loadMusic(const std::string& path, std::string& error) {
    if (music_ && musicPath_ == path) return true;
    if (!checkMp3File(path, error)) return false;
    Mix_Music* music = mix_->loadMusic(path.c_str());
    if (!music) {
        error = Mix_GetError();
        return false;
    }
    if (music_) {
        mix_->haltMusic();
        mix_->freeMusic(music_);
    }
    music_ = music;
    musicPath_ = path;
    return true;
}

void SdlMixerBackend::unloadMusic() {
    if (!music_) return;
    mix_->haltMusic();
    mix_->freeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
    musicPlaying_ = false;
}

bool SdlMixerBackend::playMusic(const std::string& path, bool loop) {
    std::string error;
    if (!loadMusic(path, error)) return false;
    if (mix_->playMusic(music_, loop ? -1 : 1) != 0) return false;
    if (paused_) mix_->pauseMusic();
    musicPlaying_ = true;
    return true;
}

void SdlMixerBackend::stopMusic() {
    mix_->haltMusic();
    musicPlaying_ = false;
}

bool SdlMixerBackend::isMusicPlaying() const { return musicPlaying_ && mix_->playingMusic(); }

Mix_Chunk* SdlMixerBackend::chunkFor(const std::string& path, float pitch) {
    auto found = effects_.find(path);
    if (found == effects_.end()) return nullptr;
    int hundredths = int(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100));
    if (hundredths == 100 || format_ != AUDIO_S16SYS) return found->second.chunk;
    Effect& effect = found->second;
    auto cached = effect.pitched.find(hundredths);
    if (cached != effect.pitched.end()) return cached->second;
    Mix_Chunk* chunk = resampled(*mix_, effect.chunk, float(hundredths) / 100.0f, channels_);
    if (!chunk) return effect.chunk;
    effect.pitched[hundredths] = chunk;
    return chunk;
}

unsigned SdlMixerBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Mix_Chunk* chunk = chunkFor(path, pitch);
    if (!chunk) return 0;
    int channel = mix_->playChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0; // every channel busy: this one is dropped
    pan = std::clamp(pan, -1.0f, 1.0f);
    Uint8 left = Uint8(255 * (pan > 0 ? 1 - pan : 1));
    Uint8 right = Uint8(255 * (pan < 0 ? 1 + pan : 1));
    // A free channel carries no effect (SDL_mixer drops them when a channel
    // stops), so the centre needs no call; making one would allocate the
    // channel's panning state on every play.
    if (left != 255 || right != 255) mix_->setPanning(channel, left, right);
    mix_->volume(channel, muted_ ? 0 : int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (paused_) mix_->pause(channel);
    unsigned id = nextId_++;
    if (id == 0) id = nextId_++; // 0 says "nothing plays"
    if (channel < MIXING_CHANNELS) channelIds_[std::size_t(channel)] = id;
    return id;
}

void SdlMixerBackend::stopEffect(unsigned id) {
    if (id == 0) return;
    for (std::size_t channel = 0; channel < channelIds_.size(); ++channel)
        if (channelIds_[channel] == id) {
            mix_->haltChannel(int(channel));
            channelIds_[channel] = 0;
        }
}

void SdlMixerBackend::stopAllEffects() {
    mix_->haltChannel(-1);
    channelIds_.fill(0);
}

void SdlMixerBackend::pause() {
    paused_ = true;
    mix_->pause(-1);
    mix_->pauseMusic();
}

void SdlMixerBackend::resume() {
    paused_ = false;
    mix_->resume(-1);
    mix_->resumeMusic();
}

} // namespace engine
