/*
 * Stands in front of the real output, which it makes on demand through the opener. Loads and
 * unlocked playback go through output(), which opens it; stops, unloads, pause and resume reach it
 * only if it already exists. While locked, a music request is just stored, and unlock() plays it.
 */
#include "AudioUnlockGate.h"

#include <utility>

AudioUnlockGate::AudioUnlockGate(Opener open) : open_(std::move(open)) {}

engine::AudioBackend* AudioUnlockGate::output() {
    if (!opened_) {
        // Set before the opener runs, so it runs at most once: a null result is kept and not tried
        // again.
        opened_ = true;
        output_ = open_ ? open_() : nullptr;
        if (output_ && paused_) output_->pause();
    }
    return output_.get();
}

void AudioUnlockGate::unlock() {
    if (unlocked_) return;
    unlocked_ = true;
    if (!waitingMusic_.empty())
        if (engine::AudioBackend* out = output()) out->playMusic(waitingMusic_, waitingLoop_);
    waitingMusic_.clear();
}

// Decoding goes on while locked: a broken file is reported at the same moment as on the desktop.
bool AudioUnlockGate::loadEffect(const std::string& path, std::string& error) {
    engine::AudioBackend* out = output();
    // With no output a load counts as a success, so a missing device is not reported as a broken
    // file.
    return out ? out->loadEffect(path, error) : true;
}
bool AudioUnlockGate::loadMusic(const std::string& path, std::string& error) {
    engine::AudioBackend* out = output();
    return out ? out->loadMusic(path, error) : true;
}
void AudioUnlockGate::unloadEffect(const std::string& path) {
    if (output_) output_->unloadEffect(path);
}

void AudioUnlockGate::unloadMusic() {
    // Otherwise unlock() would start music that was already unloaded.
    waitingMusic_.clear();
    if (output_) output_->unloadMusic();
}

bool AudioUnlockGate::playMusic(const std::string& path, bool loop) {
    if (unlocked_) {
        engine::AudioBackend* out = output();
        return out && out->playMusic(path, loop);
    }
    // A later request replaces the earlier one: ask for A, then B, and unlock() plays only B.
    waitingMusic_ = path;
    waitingLoop_ = loop;
    return true;
}

void AudioUnlockGate::stopMusic() {
    waitingMusic_.clear();
    if (output_) output_->stopMusic();
}

bool AudioUnlockGate::isMusicPlaying() const {
    // Remembered music counts as playing, though nothing sounds yet.
    if (!unlocked_) return !waitingMusic_.empty();
    return output_ && output_->isMusicPlaying();
}

unsigned AudioUnlockGate::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!unlocked_) {
        // Unlike music, a dropped effect is not replayed by unlock().
        ++skippedEffects_;
        return 0;
    }
    engine::AudioBackend* out = output();
    if (!out) return 0;
    ++playedEffects_;
    return out->playEffect(path, loop, pitch, pan, gain);
}

// Nothing to stop or pause on an output not yet opened; a pause is kept for it.
void AudioUnlockGate::stopEffect(unsigned id) {
    if (output_) output_->stopEffect(id);
}
void AudioUnlockGate::stopAllEffects() {
    if (output_) output_->stopAllEffects();
}
void AudioUnlockGate::pause() {
    paused_ = true;
    if (output_) output_->pause();
}
void AudioUnlockGate::resume() {
    paused_ = false;
    if (output_) output_->resume();
}
