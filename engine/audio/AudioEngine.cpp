/*
 * Turns sound requests made by file name into calls on one AudioBackend that is opened only when a
 * sound first needs it. A play request is stamped into the journal, resolved to a full path,
 * loaded and then started, and it ends early where a step fails. Stop, unload and pause requests
 * act only on an output that already exists. The journal, the set of names already reported and
 * the paused flag are shared by these paths, and the paused flag outlives a change of output.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SdlMixerBackend.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/base/JsonWriter.h"
#include "engine/core/Director.h"
#include "engine/platform/StateDump.h"
#include "engine/resources/FileUtils.h"

namespace engine {

namespace {

// Stands in when no output could be opened at all: requests are journalled
// and files are still checked for existence, nothing else.
class SilentBackend : public AudioBackend {
public:
    // Loading succeeds for any path, so the engine goes on to the play call and logs no decoding
    // failure.
    bool loadEffect(const std::string&, std::string&) override { return true; }
    bool loadMusic(const std::string&, std::string&) override { return true; }
    void unloadEffect(const std::string&) override {}
    void unloadMusic() override {}
    bool playMusic(const std::string&, bool) override { playing_ = true; return true; }
    void stopMusic() override { playing_ = false; }
    bool isMusicPlaying() const override { return playing_; }
    // Counting up before returning makes the first id 1, which keeps it apart from the 0 that
    // means nothing plays.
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

// The instance is created on first use and never deleted, so the callbacks that capture this in
// the constructor stay valid until the process ends.
AudioEngine* AudioEngine::getInstance() {
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

AudioEngine::AudioEngine() {
    // Going to the background silences the game; coming back resumes it.
    Lifecycle::addListener([this](LifecycleEvent event) {
        if (event == LifecycleEvent::BACKGROUND) pauseOutput();
        else if (event == LifecycleEvent::FOREGROUND) resumeOutput();
        else if (event == LifecycleEvent::EXIT && backend_) backend_->stopAllEffects();
    });
    StateDump::registerSection("sounds", [this](JsonWriter& json) {
        json.beginArray();
        for (const SoundRequest& request : journal_) {
            json.beginObject();
            json.field("time", request.time);
            json.field("file", request.file);
            json.field("kind", request.kind);
            json.endObject();
        }
        json.endArray();
    });
}

AudioEngine::~AudioEngine() = default;

// Only a real change drops the open output; the next sound then opens one with the new settings
// through backend(). Repeating the current settings keeps the output and what it has loaded.
void AudioEngine::configure(Output output, bool muted) {
    if (backend_ && (output != output_ || muted != muted_)) backend_.reset();
    output_ = output;
    muted_ = muted;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

AudioBackend* AudioEngine::getBackend() { return &backend(); }

// Opens the output on demand and always returns a usable one. With DEVICE it tries the device,
// then the dummy driver, then SilentBackend; with DUMMY the second attempt is left out, as it
// would repeat the first.
AudioBackend& AudioEngine::backend() {
    if (!backend_) {
        backend_ = SdlMixerBackend::open(output_ == Output::DUMMY, muted_);
        if (!backend_ && output_ == Output::DEVICE) {
            Log::print("Audio: no sound device; sounds are decoded but not heard");
            backend_ = SdlMixerBackend::open(true, muted_);
        }
        if (!backend_) backend_ = std::make_unique<SilentBackend>();
        // An output opened while the game is in the background must start paused, because a
        // further pauseOutput() call returns early and would not reach it.
        if (outputPaused_) backend_->pause();
    }
    return *backend_;
}

void AudioEngine::shutdown() {
    backend_.reset();
    // Forgetting the reported names lets a file that is still missing or broken be logged once
    // more in the next run.
    reported_.clear();
}

void AudioEngine::record(const std::string& file, const char* kind) {
    double time = clock_ ? clock_() : Director::getInstance()->getTotalTime();
    // A game left running for hours must not grow without end: the dump
    // shows the most recent requests.
    constexpr std::size_t MAX_JOURNAL = 10000;
    // Dropping a tenth at a time spreads the cost of moving the remaining entries: at 10000 the
    // oldest 1000 go, the new one makes 9001, and the next 999 requests erase nothing.
    if (journal_.size() >= MAX_JOURNAL) journal_.erase(journal_.begin(), journal_.begin() + MAX_JOURNAL / 10);
    journal_.push_back(SoundRequest{time, file, kind});
}

std::string AudioEngine::resolve(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    // The name is inserted only when the path is empty, and insert tells whether it was new.
    // Decoding failures use the same set, so a name gets one message in total.
    if (path.empty() && reported_.insert(file).second) Log::print("%s: sound file not found; skipped", file.c_str());
    return path;
}

bool AudioEngine::loadEffect(const std::string& file, const std::string& path) {
    std::string error;
    if (backend().loadEffect(path, error)) return true;
    if (reported_.insert(file).second) Log::print("%s: cannot play (%s); skipped", file.c_str(), error.c_str());
    return false;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // Journalled before the lookup, so a request for a missing file still shows in the dump.
    record(file, "music");
    std::string path = resolve(file);
    if (path.empty()) return;
    std::string error;
    if (!backend().loadMusic(path, error)) {
        if (reported_.insert(file).second) Log::print("%s: cannot play (%s); skipped", file.c_str(), error.c_str());
        return;
    }
    backend().playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record("", "stopMusic");
    // Tests the pointer instead of calling backend(), since stopping must not open an output.
    if (!backend_) return;
    backend_->stopMusic();
    if (releaseData) backend_->unloadMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const { return backend_ && backend_->isMusicPlaying(); }

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    std::string path = resolve(file);
    std::string error;
    if (!path.empty() && !backend().loadMusic(path, error) && reported_.insert(file).second)
        Log::print("%s: cannot play (%s); skipped", file.c_str(), error.c_str());
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    record(file, "effect");
    std::string path = resolve(file);
    if (path.empty() || !loadEffect(file, path)) return 0;
    return backend().playEffect(path, loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned id) {
    // Id 0 comes from a playEffect() that started nothing, so callers may hand it back without
    // checking.
    if (backend_ && id) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    record("", "stopEffects");
    if (backend_) backend_->stopAllEffects();
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::string path = resolve(file);
    if (!path.empty()) loadEffect(file, path);
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Asks FileUtils directly instead of through resolve(), so unloading a missing file logs
    // nothing.
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (backend_ && !path.empty()) backend_->unloadEffect(path);
}

void AudioEngine::pauseOutput() {
    if (outputPaused_) return;
    // The flag is set even when no output is open; backend() reads it when it opens one.
    outputPaused_ = true;
    if (backend_) backend_->pause();
}

void AudioEngine::resumeOutput() {
    if (!outputPaused_) return;
    outputPaused_ = false;
    if (backend_) backend_->resume();
}

} // namespace engine
