#pragma once
// Audio output through SDL_mixer, loaded when the first device is opened.
// Effects are decoded to samples once and cached; a pitch other than 1 plays
// a resampled copy (cached per pitch).
// Playing a loaded effect at a pitch already heard, from the centre, takes no
// memory; a pan off the centre goes through SDL_mixer's panning effect, which
// allocates a little per play.
#include "engine/audio/AudioEngine.h"
#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

struct MixerLibrary;

class SdlMixerBackend : public AudioBackend {
public:
    // Opens the audio device (or the dummy driver). Null and a log line when
    // even the dummy driver cannot be opened.
    static std::unique_ptr<SdlMixerBackend> open(bool dummy, bool muted);
    ~SdlMixerBackend() override;

    bool loadEffect(const std::string& path, std::string& error) override;
    bool loadMusic(const std::string& path, std::string& error) override;
    void unloadEffect(const std::string& path) override;
    void unloadMusic() override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pause() override;
    void resume() override;

    // How many effects can sound at once; one more is dropped.
    static constexpr int MIXING_CHANNELS = 32;

private:
    SdlMixerBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path, float pitch);

    struct Effect {
        Mix_Chunk* chunk = nullptr;
        std::map<int, Mix_Chunk*> pitched; // by pitch in hundredths
    };
    const MixerLibrary* mix_ = nullptr; // SDL_mixer's calls (loaded when the first device opens)
    std::unordered_map<std::string, Effect> effects_;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool paused_ = false;
    bool muted_ = false;
    std::array<unsigned, MIXING_CHANNELS> channelIds_{}; // by channel: the id of what it plays (0: none)
    unsigned nextId_ = 1;
    int frequency_ = 44100;
    std::uint16_t format_ = 0;
    int channels_ = 2;
};

} // namespace engine
