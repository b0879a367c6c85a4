#pragma once
// Browsers let a page make sound only after the player touched or clicked it.
// Until then this output drops effects (the audio engine's journal has them
// all the same) and remembers the music asked for, which starts, looping as
// asked, the moment the page is unlocked.
// The browser's sound device is opened only when the host says so (once the
// first frame is drawn: opening it is some milliseconds of a phone's start,
// and nothing sounds before a gesture anyway) or when a sound first needs it.
#include "engine/audio/AudioEngine.h"

#include <functional>
#include <memory>
#include <string>

class AudioUnlockGate : public engine::AudioBackend {
public:
    // Makes the output when it is first needed; null means none (the sounds
    // are then dropped).
    using Opener = std::function<std::unique_ptr<engine::AudioBackend>()>;
    explicit AudioUnlockGate(Opener open);

    // Opens the output now, if it is not open yet.
    void openOutput() { output(); }
    bool isOutputOpen() const { return opened_; }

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
    engine::AudioBackend* output();

    Opener open_;
    bool opened_ = false;
    std::unique_ptr<engine::AudioBackend> output_;
    // Paused (the page hidden) before the output was opened.
    bool paused_ = false;
    bool unlocked_ = false;
    // The music wanted while locked ("" for none).
    std::string waitingMusic_;
    bool waitingLoop_ = true;
    unsigned skippedEffects_ = 0;
    unsigned playedEffects_ = 0;
};
