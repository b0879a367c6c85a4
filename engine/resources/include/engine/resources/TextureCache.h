#pragma once
// Textures by file, loaded once. Decoding several files at once runs on
// worker threads (the atlases at launch are independent of each other).
#include "engine/base/RefPtr.h"
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of an image file (PNG or .pvr.ccz), found through
    // FileUtils; null (and one log line) when missing or broken.
    Texture* addImage(const std::string& filename);
    // Loads several files in parallel; result i is null when file i failed.
    // Failures are logged, or, when errors is given, put there instead (the
    // reason for file i in (*errors)[i], without the file name).
    std::vector<Texture*> addImages(const std::vector<std::string>& filenames,
                                    std::vector<std::string>* errors = nullptr);
    // Starts decoding a file on a thread of its own, so that it is ready (or
    // nearly) when addImage asks for it: the splash picture decodes beside
    // the atlases. Nothing is logged here; addImage reports what went wrong.
    void preload(const std::string& filename);
    // Whether a file started by preload is still being decoded: asking
    // addImage for it now would wait. False once it is done (or was never
    // started), so a caller that must not block takes it on a later frame.
    bool isDecoding(const std::string& filename) const;
    // Whether preload decodes on a thread of its own (not on the web's one
    // thread, where it decodes at once, as addImage would).
    static bool decodesInBackground();
    // Waits for every background decode still running (they stay to be
    // taken): the process is about to end, and no thread may outlive it.
    void waitForPreloads();
    void removeAllTextures();

    struct Job;

private:
    struct Preload;
    void takePreloaded(std::vector<Job>& jobs);
    TextureCache() = default;
    ~TextureCache();
    std::unordered_map<std::string, RefPtr<Texture>> textures_; // by full path
    std::unordered_map<std::string, std::unique_ptr<Preload>> preloads_;
};

} // namespace engine
