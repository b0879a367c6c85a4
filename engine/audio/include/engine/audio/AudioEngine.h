#pragma once
// The audio engine: looping background music and one-shot effects. Every
// request is also written to a journal (time, file, kind) for the state
// dump, whatever the output does. Files are found through FileUtils; a
// missing or broken file is logged once and skipped.
//
// Output goes to an AudioBackend (SDL_mixer by default). Headless runs use
// SDL's dummy audio driver: nothing is heard, but every file is still decoded
// so a broken one is caught.
#include "engine/audio/SoundJournal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioBackend;

// One journal entry as readers see it (a copy; the journal itself keeps
// only a reference to the name).
struct SoundRequest {
    double time = 0;  // game time in seconds
    std::string file; // as the caller named it
    std::string kind; // "music", "effect", "stopMusic" or "stopEffects" (file "" for the stops)
};

// Sounds are named as the game names them (a file under the search paths).
// The first request for a name looks it up and keeps the answer, so the
// requests that follow, many per second in a level, take no memory.
class AudioEngine {
public:
    static AudioEngine* getInstance();

    // How many of the most recent requests the journal keeps.
    static constexpr std::size_t JOURNAL_CAPACITY = 10000;

    enum class Output {
        DEVICE, // the system's audio device (falls back to DUMMY if there is none)
        DUMMY,  // SDL's dummy driver: decode, don't play
    };
    // Chooses the output before the first sound (runners call this). Muted
    // output decodes and journals but plays silently.
    void configure(Output output, bool muted);

    void playBackgroundMusic(std::string_view file, bool loop = true);
    // Stops the music; its decoded data is kept for the next start unless releaseData.
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;

    // pitch 1 is unchanged; pan -1 (left) to 1 (right); gain 0 to 1.
    // Returns an id for stopEffect (0 when nothing plays).
    unsigned playEffect(std::string_view file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(std::string_view file);
    void unloadEffect(std::string_view file);

    // The application went to the background / came back: output stops and
    // resumes where it was.
    void pauseOutput();
    void resumeOutput();
    bool isOutputPaused() const { return outputPaused_; }

    // The most recent requests, oldest first (a copy, for tests and tools).
    std::vector<SoundRequest> getJournal() const;
    std::size_t getJournalSize() const { return journal_.size(); }
    void clearJournal() { journal_.clear(); }

    // Replaces the output (a page's unlock gate, a test's recorder); the engine owns it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend();
    // Closes the output and forgets loaded sounds and what was reported (end
    // of a run, tests); the next request for a name looks it up again.
    void shutdown();

private:
    // What is known of one name. A failed lookup is kept as well: its
    // message was given once and the file is not looked for on every play.
    struct KnownSound {
        std::string path;                 // "" when the file is not found
        std::uint64_t pathGeneration = 0; // FileUtils lookup generation of path; 0: not looked up
        std::uint64_t effectFailedIn = 0; // backend epoch in which it could not be decoded as an effect
        std::uint64_t musicFailedIn = 0;  // the same for music
        bool reported = false;            // its one message (missing or broken) was given
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    // Node-based, so the journal can point at the stored names.
    using KnownSounds = std::unordered_map<std::string, KnownSound, NameHash, std::equal_to<>>;
    using Known = KnownSounds::value_type;

    AudioEngine();
    ~AudioEngine();
    void record(const std::string* file, SoundKind kind);
    AudioBackend& backend();
    Known& known(std::string_view file);
    // The kept full path, or null (reported once) when the file is missing.
    const std::string* pathOf(Known& sound);
    using Loader = bool (AudioBackend::*)(const std::string& path, std::string& error);
    // Decodes through the output unless this output already failed to (failedIn says when).
    bool load(Known& sound, Loader loader, std::uint64_t KnownSound::*failedIn);
    bool loadEffect(Known& sound);
    bool loadMusic(Known& sound);
    // True the first time a sound has something to report.
    static bool firstReport(KnownSound& sound);

    std::unique_ptr<AudioBackend> backend_;
    std::uint64_t backendEpoch_ = 0; // counts the outputs used, so a failure is kept only for its own output
    Output output_ = Output::DEVICE;
    bool muted_ = false;
    bool outputPaused_ = false;
    KnownSounds known_;
    SoundJournal journal_{JOURNAL_CAPACITY};
};

// What actually makes sound. Names are resolved full paths.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Loads (decodes) a file; false with error set when it cannot.
    virtual bool loadEffect(const std::string& path, std::string& error) = 0;
    virtual bool loadMusic(const std::string& path, std::string& error) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual void unloadMusic() = 0;
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
};

} // namespace engine
