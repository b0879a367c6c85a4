/*
 * Turns requests by sound name into calls on one output, opened when first needed. A play request
 * finds its entry in the name table, is journalled, has its path looked up and its file loaded,
 * and only then reaches the output. Stops and pauses never open an output. Journal entries point
 * at the table's keys, so names are added but never erased.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SdlMixerBackend.h"
#include "engine/base/GameClock.h"
#include "engine/base/JsonWriter.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/base/StateDump.h"
#include "engine/resources/FileUtils.h"

namespace engine {

namespace {

// Stands in when no output could be opened at all: requests are journalled
// and files are still checked for existence, nothing else.
class SilentBackend : public AudioBackend {
public:
    bool loadEffect(const std::string&, std::string&) override { return true; }
    bool loadMusic(const std::string&, std::string&) override { return true; }
    void unloadEffect(const std::string&) override {}
    void unloadMusic() override {}
    bool playMusic(const std::string&, bool) override {
        playing_ = true;
        return true;
    }
    void stopMusic() override { playing_ = false; }
    bool isMusicPlaying() const override { return playing_; }
    // Ids begin at 1, since 0 tells the caller that nothing plays.
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++next_; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pause() override {}
    void resume() override {}

private:
    bool playing_ = false;
    unsigned next_ = 0;
};

} // namespace

AudioEngine* AudioEngine::getInstance() {
    // Created on the first call and never deleted, so the callbacks registered by the constructor
    // can hold this until the process ends.
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

AudioEngine::AudioEngine() {
    // Going to the background silences the game; coming back resumes it.
    Lifecycle::addListener([this](LifecycleEvent event) {
        if (event == LifecycleEvent::BACKGROUND) pauseOutput();
        else if (event == LifecycleEvent::FOREGROUND)
            resumeOutput();
        else if (event == LifecycleEvent::EXIT && backend_)
            backend_->stopAllEffects();
    });
    StateDump::registerSection("sounds", [this](JsonWriter& json) {
        json.beginArray();
        for (std::size_t i = 0; i < journal_.size(); ++i) {
            const SoundJournal::Entry& entry = journal_[i];
            json.beginObject();
            json.field("time", entry.time);
            json.field("file", entry.file ? std::string_view(*entry.file) : std::string_view());
            json.field("kind", soundKindName(entry.kind));
            json.endObject();
        }
        json.endArray();
    });
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::configure(Output output, bool muted) {
    // The same settings keep the open output and what it has loaded; different ones close it, and
    // the next backend() call opens its successor.
    if (backend_ && (output != output_ || muted != muted_)) backend_.reset();
    output_ = output;
    muted_ = muted;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    // Failures noted under the previous output no longer match, so those files are tried again.
    ++backendEpoch_;
}

AudioBackend* AudioEngine::getBackend() { return &backend(); }

AudioBackend& AudioEngine::backend() {
    // DEVICE tries the real device, then the dummy driver, then SilentBackend; DUMMY skips the
    // first. The counter is at least 1 while an output is open, so a failure mark of 0 never
    // matches.
    if (!backend_) {
        backend_ = SdlMixerBackend::open(output_ == Output::DUMMY, muted_);
        if (!backend_ && output_ == Output::DEVICE) {
            Log::print("Audio: no sound device; sounds are decoded but not heard");
            backend_ = SdlMixerBackend::open(true, muted_);
        }
        if (!backend_) backend_ = std::make_unique<SilentBackend>();
        // resumeOutput may come later, so an output opened during a pause must start paused.
        if (outputPaused_) backend_->pause();
        ++backendEpoch_;
    }
    return *backend_;
}

void AudioEngine::shutdown() {
    backend_.reset();
    // The names stay (the journal points at them); what was learnt of them goes.
    for (Known& sound : known_) sound.second = KnownSound{};
}

std::vector<SoundRequest> AudioEngine::getJournal() const {
    std::vector<SoundRequest> requests;
    requests.reserve(journal_.size());
    for (std::size_t i = 0; i < journal_.size(); ++i) {
        const SoundJournal::Entry& entry = journal_[i];
        requests.push_back(
            SoundRequest{entry.time, entry.file ? *entry.file : std::string(), soundKindName(entry.kind)});
    }
    return requests;
}

// file must be the address of a key in known_, or null for a stop, because the journal keeps the
// pointer.
void AudioEngine::record(const std::string* file, SoundKind kind) { journal_.record(GameClock::seconds(), file, kind); }

AudioEngine::Known& AudioEngine::known(std::string_view file) {
    // Searches by string_view without building a string. Growing the map does not move its nodes,
    // so the returned reference stays valid.
    auto found = known_.find(file);
    if (found == known_.end()) found = known_.emplace(std::string(file), KnownSound{}).first;
    return *found;
}

bool AudioEngine::firstReport(KnownSound& sound) {
    if (sound.reported) return false;
    sound.reported = true;
    return true;
}

const std::string* AudioEngine::pathOf(Known& sound) {
    const FileUtils* files = FileUtils::getInstance();
    KnownSound& state = sound.second;
    // If the path was kept under generation 3 and FileUtils is now at 4, the name is looked up
    // again and both failure marks return to 0. The reported flag stays, so there is no second
    // message.
    if (state.pathGeneration != files->getLookupGeneration()) {
        // Another root or other search paths: the file may be elsewhere now,
        // and a decoding failure was about another file.
        state.path = files->fullPathForFilename(sound.first);
        state.pathGeneration = files->getLookupGeneration();
        state.effectFailedIn = state.musicFailedIn = 0;
    }
    if (!state.path.empty()) return &state.path;
    if (firstReport(state)) {
        const std::string why = files->whyNotFound(sound.first);
        if (why == "file not found") Log::print("%s: sound file not found; skipped", sound.first.c_str());
        else
            Log::print("%s: the sound file %s; skipped", sound.first.c_str(), why.c_str());
    }
    return nullptr;
}

// pathOf comes first because it may clear the failure marks, and backend() precedes the comparison
// because it may open an output and raise backendEpoch_. A failure at 2 is skipped while the
// counter is 2 and tried again at 3. Success is not noted, so the loader runs on every play.
bool AudioEngine::load(Known& sound, Loader loader, std::uint64_t KnownSound::*failedIn) {
    const std::string* path = pathOf(sound);
    if (!path) return false;
    AudioBackend& output = backend();
    // A file the output could not decode is not decoded again on every play.
    if (sound.second.*failedIn == backendEpoch_) return false;
    std::string error;
    if ((output.*loader)(*path, error)) return true;
    sound.second.*failedIn = backendEpoch_;
    if (firstReport(sound.second)) Log::print("%s: cannot play (%s); skipped", sound.first.c_str(), error.c_str());
    return false;
}

bool AudioEngine::loadEffect(Known& sound) {
    return load(sound, &AudioBackend::loadEffect, &KnownSound::effectFailedIn);
}

bool AudioEngine::loadMusic(Known& sound) { return load(sound, &AudioBackend::loadMusic, &KnownSound::musicFailedIn); }

void AudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    Known& sound = known(file);
    // Journalled before loading, so a missing or broken file still leaves its entry.
    record(&sound.first, SoundKind::MUSIC);
    if (loadMusic(sound)) backend().playMusic(sound.second.path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record(nullptr, SoundKind::STOP_MUSIC);
    if (!backend_) return;
    backend_->stopMusic();
    if (releaseData) backend_->unloadMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const { return backend_ && backend_->isMusicPlaying(); }

unsigned AudioEngine::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
    Known& sound = known(file);
    record(&sound.first, SoundKind::EFFECT);
    if (!loadEffect(sound)) return 0;
    return backend().playEffect(sound.second.path, loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned id) {
    // Id 0 is what playEffect returns when nothing plays, so it can be passed here and is ignored.
    if (backend_ && id) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    record(nullptr, SoundKind::STOP_EFFECTS);
    if (backend_) backend_->stopAllEffects();
}

// Adds no journal entry, but a failure is remembered and later plays return 0 without decoding
// again.
void AudioEngine::preloadEffect(std::string_view file) { loadEffect(known(file)); }

void AudioEngine::unloadEffect(std::string_view file) {
    // Nothing to unload for a file that is not there: no message either.
    auto found = known_.find(file);
    // find is used instead of known() so that an unload adds no name.
    if (!backend_ || found == known_.end() || found->second.path.empty()) return;
    backend_->unloadEffect(found->second.path);
}

void AudioEngine::pauseOutput() {
    if (outputPaused_) return;
    outputPaused_ = true;
    if (backend_) backend_->pause();
}

void AudioEngine::resumeOutput() {
    if (!outputPaused_) return;
    outputPaused_ = false;
    if (backend_) backend_->resume();
}

} // namespace engine
