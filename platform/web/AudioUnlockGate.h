#pragma once
// Browsers let a page make sound only after the player touched or clicked it.
// Until then this output drops effects (the audio engine's journal has them
// all the same) and remembers the music asked for, which starts, looping as
// asked, the moment the page is unlocked.
#include "engine/audio/AudioEngine.h"

#include <memory>
#include <string>

class AudioUnlockGate : public engine::AudioBackend {
public:
    explicit AudioUnlockGate(std::unique_ptr<engine::AudioBackend> output);

    // The first gesture happened (the page resumed the browser's audio).
    void unlock();
    bool isUnlocked() const { return unlocked_; }
    // Effects asked for before the unlock, and so not heard.
    unsigned skippedEffects() const { return skippedEffects_; }
    unsigned playedEffects() const { return playedEffects_; }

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

private:
    std::unique_ptr<engine::AudioBackend> output_;
    bool unlocked_ = false;
    // The music wanted while locked ("" for none).
    std::string waitingMusic_;
    bool waitingLoop_ = true;
    unsigned skippedEffects_ = 0;
    unsigned playedEffects_ = 0;
};
