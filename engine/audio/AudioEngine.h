#pragma once
// The audio engine: looping background music and one-shot effects. Every
// request is also written to a journal (time, file, kind) for the state
// dump, whatever the output does. Files are found through FileUtils; a
// missing or broken file is logged once and skipped.
//
// Output goes to an AudioBackend (SDL_mixer by default). Headless runs use
// SDL's dummy audio driver: nothing is heard, but every file is still decoded
// so a broken one is caught.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class AudioBackend;

struct SoundRequest {
    double time = 0;   // game time in seconds
    std::string file;  // as the caller named it
    std::string kind;  // "music", "effect", "stopMusic" or "stopEffects" (file "" for the stops)
};

class AudioEngine {
public:
    static AudioEngine* getInstance();

    enum class Output {
        DEVICE, // the system's audio device (falls back to DUMMY if there is none)
        DUMMY,  // SDL's dummy driver: decode, don't play
    };
    // Chooses the output before the first sound (runners call this). Muted
    // output decodes and journals but plays silently.
    void configure(Output output, bool muted);

    void playBackgroundMusic(const std::string& file, bool loop = true);
    // Stops the music; its decoded data is kept for the next start unless releaseData.
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;
    void preloadBackgroundMusic(const std::string& file);

    // pitch 1 is unchanged; pan -1 (left) to 1 (right); gain 0 to 1.
    // Returns an id for stopEffect (0 when nothing plays).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // The application went to the background / came back: output stops and
    // resumes where it was.
    void pauseOutput();
    void resumeOutput();
    bool isOutputPaused() const { return outputPaused_; }

    // The clock journal entries are stamped with (game time; 0 until set).
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    const std::vector<SoundRequest>& getJournal() const { return journal_; }
    void clearJournal() { journal_.clear(); }

    // Replaces the output (tests); the engine owns it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend();
    // Closes the output and forgets loaded sounds (end of a run, tests).
    void shutdown();

private:
    AudioEngine();
    ~AudioEngine();
    void record(const std::string& file, const char* kind);
    AudioBackend& backend();
    // The full path, or "" (reported once per file) when missing.
    std::string resolve(const std::string& file);
    bool loadEffect(const std::string& file, const std::string& path);

    std::unique_ptr<AudioBackend> backend_;
    Output output_ = Output::DEVICE;
    bool muted_ = false;
    bool outputPaused_ = false;
    std::function<double()> clock_;
    std::vector<SoundRequest> journal_;
    std::unordered_set<std::string> reported_; // files already reported as missing or broken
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
