#include "AudioUnlockGate.h"

AudioUnlockGate::AudioUnlockGate(std::unique_ptr<engine::AudioBackend> output) : output_(std::move(output)) {}

void AudioUnlockGate::unlock() {
    if (unlocked_) return;
    unlocked_ = true;
    if (!waitingMusic_.empty()) output_->playMusic(waitingMusic_, waitingLoop_);
    waitingMusic_.clear();
}

// Decoding goes on while locked: a broken file is reported at the same moment as on the desktop.
bool AudioUnlockGate::loadEffect(const std::string& path, std::string& error) {
    return output_->loadEffect(path, error);
}
bool AudioUnlockGate::loadMusic(const std::string& path, std::string& error) { return output_->loadMusic(path, error); }
void AudioUnlockGate::unloadEffect(const std::string& path) { output_->unloadEffect(path); }

void AudioUnlockGate::unloadMusic() {
    waitingMusic_.clear();
    output_->unloadMusic();
}

bool AudioUnlockGate::playMusic(const std::string& path, bool loop) {
    if (unlocked_) return output_->playMusic(path, loop);
    waitingMusic_ = path;
    waitingLoop_ = loop;
    return true;
}

void AudioUnlockGate::stopMusic() {
    waitingMusic_.clear();
    output_->stopMusic();
}

bool AudioUnlockGate::isMusicPlaying() const { return unlocked_ ? output_->isMusicPlaying() : !waitingMusic_.empty(); }

unsigned AudioUnlockGate::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!unlocked_) {
        ++skippedEffects_;
        return 0;
    }
    ++playedEffects_;
    return output_->playEffect(path, loop, pitch, pan, gain);
}

void AudioUnlockGate::stopEffect(unsigned id) { output_->stopEffect(id); }
void AudioUnlockGate::stopAllEffects() { output_->stopAllEffects(); }
void AudioUnlockGate::pause() { output_->pause(); }
void AudioUnlockGate::resume() { output_->resume(); }
