/*
 * Loads pictures into textures and keeps them by resolved path, so different names for one file
 * share a texture. addImages works in three steps: it resolves names and collects the files not
 * yet held, decodes those on worker threads, then makes the textures on the calling thread.
 * Results and errors keep the order of the names given, with null for a failure.
 */
#include "engine/resources/TextureCache.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <thread>

namespace engine {

namespace {

struct Job {
    std::string name;
    std::string path;
    Image image;
    std::string error;
    bool ok = false;
};

// Touches no job but its own, so workers need no lock around the results. The error text comes
// from the read or the decode, whichever failed.
void decodeJob(Job& job) {
    std::vector<std::uint8_t> data;
    job.ok = FileUtils::getInstance()->getDataFromFile(job.path, data, job.error) &&
             decodeImage(data.data(), data.size(), job.image, job.error);
}

} // namespace

TextureCache* TextureCache::getInstance() {
    // Allocated and never deleted, so the held textures are not destroyed by static destructors at
    // exit.
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture* TextureCache::addImage(const std::string& filename) {
    return addImages({filename}).front();
}

std::vector<Texture*> TextureCache::addImages(const std::vector<std::string>& filenames,
                                              std::vector<std::string>* errors) {
    std::vector<Texture*> result(filenames.size(), nullptr);
    if (errors) errors->assign(filenames.size(), std::string());
    auto fail = [&](std::size_t i, const std::string& reason) {
        if (errors) (*errors)[i] = reason;
        else Log::print("%s: %s", filenames[i].c_str(), reason.c_str());
    };
    std::vector<Job> jobs;
    // Maps each name to its job; SIZE_MAX means none, because the name was cached or not found.
    // With b cached, {a, b, a} gives {0, SIZE_MAX, 0} and a single job.
    std::vector<std::size_t> jobOf(filenames.size(), SIZE_MAX);
    FileUtils* files = FileUtils::getInstance();
    for (std::size_t i = 0; i < filenames.size(); ++i) {
        std::string path = files->fullPathForFilename(filenames[i]);
        if (path.empty()) {
            // The absolute case is tested first because isUnsafeRelativeName also refuses absolute
            // names, and those should read as not found.
            fail(i, !filenames[i].empty() && filenames[i][0] != '/' && isUnsafeRelativeName(filenames[i])
                        ? "name leaves the resource folder"
                        : "file not found");
            continue;
        }
        auto cached = textures_.find(path);
        if (cached != textures_.end()) {
            result[i] = cached->second.get();
            continue;
        }
        // The same new file twice in one list is decoded once.
        auto same = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.path == path; });
        if (same != jobs.end()) {
            jobOf[i] = std::size_t(same - jobs.begin());
            continue;
        }
        jobOf[i] = jobs.size();
        jobs.push_back(Job{filenames[i], path, {}, {}, false});
    }

    // One worker per core (at most one per file); each takes the next file.
#ifdef __EMSCRIPTEN__
    // A page built without threads cannot start one.
    unsigned workers = 1;
#else
    // hardware_concurrency may return 0, hence the inner max. Three jobs on eight cores give 3
    // workers; no jobs give 0, and the plain loop below does nothing.
    unsigned workers = std::min<unsigned>(unsigned(jobs.size()), std::max(1u, std::thread::hardware_concurrency()));
#endif
    if (workers <= 1) {
        for (auto& job : jobs) decodeJob(job);
    } else {
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> threads;
        threads.reserve(workers);
        for (unsigned w = 0; w < workers; ++w)
            threads.emplace_back([&] {
                // fetch_add hands each index to one worker, and a worker stops once its index is
                // past the end. The jobs vector must not grow while this runs, as the workers hold
                // references into it.
                for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) decodeJob(jobs[j]);
                // SDL keeps a failed decode's error text per thread; free it
                // before the thread ends, or it stays allocated for good.
                SDL_TLSCleanup();
            });
        // The threads use local variables by reference, and the jobs are read next, so all must
        // finish first.
        for (auto& thread : threads) thread.join();
    }

    std::vector<Texture*> made(jobs.size(), nullptr);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        if (!jobs[j].ok) {
            // One failed job may serve several names: with an error list each gets the reason.
            for (std::size_t i = 0; i < filenames.size(); ++i)
                if (jobOf[i] == j) {
                    fail(i, jobs[j].error);
                    if (!errors) break; // logged once per file
                }
            continue;
        }
        Texture* texture = Texture::createWithImage(std::move(jobs[j].image));
        if (!texture) continue;
        texture->setSourceName(jobs[j].name);
        textures_[jobs[j].path] = texture;
        made[j] = texture;
    }
    // Names without a job are skipped, so the cached textures found earlier stay in place.
    for (std::size_t i = 0; i < filenames.size(); ++i)
        if (jobOf[i] != SIZE_MAX) result[i] = made[jobOf[i]];
    return result;
}

// Looks up only and never loads. A file that is not found resolves to an empty path, which
// addImages never stores, so the answer is null.
Texture* TextureCache::getTextureForKey(const std::string& filename) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    auto found = textures_.find(path);
    return found == textures_.end() ? nullptr : found->second.get();
}

// A later addImages for the same file decodes it again and makes a new texture.
void TextureCache::removeAllTextures() { textures_.clear(); }

} // namespace engine
