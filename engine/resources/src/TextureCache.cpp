#include "engine/resources/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/resources/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/formats/Image.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

// One file's way through decoding: name and path go in, image or error comes out, and ok tells
// which.
struct TextureCache::Job {
    std::string name;
    std::string path;
    Image image;
    std::string error;
    bool ok = false;
    bool done = false; // decoded already, in the background
};

struct TextureCache::Preload {
    Job job;
    std::thread decoder;
    std::atomic<bool> finished{false}; // set by the decoder as its last act
};

namespace {

using Job = TextureCache::Job;

// The cores this process may run on (a pinned process may have fewer than
// the machine).
unsigned usableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    // CPU_COUNT counts the cores in the affinity mask; if the call fails, the general count below
    // is used.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return unsigned(std::max(1, CPU_COUNT(&allowed)));
#endif
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

#if defined(__EMSCRIPTEN__)
constexpr bool HAVE_THREADS = false; // the web build runs on one thread
#else
constexpr bool HAVE_THREADS = true;
#endif

void decodeJob(Job& job) {
    MappedFile file;
    job.ok = FileUtils::getInstance()->getMappedFile(job.path, file, job.error) &&
             decodeImage(file.data(), file.size(), job.image, job.error);
}

} // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture* TextureCache::addImage(const std::string& filename) { return addImages({filename}).front(); }

namespace {

// The job of a new file: the same file twice in one list is decoded once.
std::size_t jobFor(std::vector<Job>& jobs, const std::string& name, const std::string& path) {
    auto same = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.path == path; });
    if (same != jobs.end()) return std::size_t(same - jobs.begin());
    jobs.push_back(Job{name, path, {}, {}, false, false});
    return jobs.size() - 1;
}

// Decodes the jobs not done yet: one worker per core this process may use
// (at most one per file); each takes the next file.
void decodeAll(std::vector<Job>& jobs) {
    std::vector<Job*> toDecode;
    for (auto& job : jobs)
        if (!job.done) toDecode.push_back(&job);
    const unsigned workers = HAVE_THREADS ? std::min<unsigned>(unsigned(toDecode.size()), usableCores()) : 1;
    if (workers <= 1) {
        for (Job* job : toDecode) decodeJob(*job);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (std::size_t j; (j = next.fetch_add(1)) < toDecode.size();) decodeJob(*toDecode[j]);
            // SDL keeps a failed decode's error text per thread; free it
            // before the thread ends, or it stays allocated for good.
            SDL_TLSCleanup();
        });
    for (auto& thread : threads) thread.join();
}

// The names whose file a failed job was: every one when each gets its own
// error, else the first (a file is logged once).
std::vector<std::size_t> namesOf(std::size_t job, const std::vector<std::size_t>& jobOf, bool all) {
    std::vector<std::size_t> names;
    for (std::size_t i = 0; i < jobOf.size() && (all || names.empty()); ++i)
        if (jobOf[i] == job) names.push_back(i);
    return names;
}

} // namespace

std::vector<Texture*> TextureCache::addImages(const std::vector<std::string>& filenames,
                                              std::vector<std::string>* errors) {
    std::vector<Texture*> result(filenames.size(), nullptr);
    if (errors) errors->assign(filenames.size(), std::string());
    auto fail = [&](std::size_t i, const std::string& reason) {
        if (errors) (*errors)[i] = reason;
        else
            Log::print("%s: %s", filenames[i].c_str(), reason.c_str());
    };
    std::vector<Job> jobs;
    std::vector<std::size_t> jobOf(filenames.size(), SIZE_MAX);
    FileUtils* files = FileUtils::getInstance();
    for (std::size_t i = 0; i < filenames.size(); ++i) {
        const std::string path = files->fullPathForFilename(filenames[i]);
        auto cached = path.empty() ? textures_.end() : textures_.find(path);
        if (path.empty()) fail(i, files->whyNotFound(filenames[i]));
        else if (cached != textures_.end())
            result[i] = cached->second.get();
        else
            jobOf[i] = jobFor(jobs, filenames[i], path);
    }
    takePreloaded(jobs);
    decodeAll(jobs);

    for (std::size_t j = 0; j < jobs.size(); ++j) {
        Texture* texture = jobs[j].ok ? Texture::createWithImage(std::move(jobs[j].image)) : nullptr;
        if (!jobs[j].ok)
            for (std::size_t i : namesOf(j, jobOf, errors != nullptr)) fail(i, jobs[j].error);
        if (!texture) continue;
        texture->setSourceName(jobs[j].name);
        texture->setSourceFile(jobs[j].path);
        textures_[jobs[j].path] = texture;
        for (std::size_t i = 0; i < filenames.size(); ++i)
            if (jobOf[i] == j) result[i] = texture;
    }
    return result;
}

void TextureCache::takePreloaded(std::vector<Job>& jobs) {
    // A file decoding in the background already is waited for and taken.
    for (auto& job : jobs) {
        auto preloaded = preloads_.find(job.path);
        if (preloaded == preloads_.end()) continue;
        if (preloaded->second->decoder.joinable()) preloaded->second->decoder.join();
        job = std::move(preloaded->second->job);
        job.path = preloaded->first;
        job.done = true;
        preloads_.erase(preloaded);
    }
}

void TextureCache::preload(const std::string& filename) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty() || textures_.count(path) || preloads_.count(path)) return; // addImage will say what is wrong
    auto preload = std::make_unique<Preload>();
    preload->job = Job{filename, path, {}, {}, false, false};
    if (HAVE_THREADS) {
        Preload* running = preload.get();
        preload->decoder = std::thread([running] {
            decodeJob(running->job);
            SDL_TLSCleanup();
            running->finished.store(true, std::memory_order_release);
        });
    } else {
        decodeJob(preload->job);
        preload->finished = true;
    }
    preloads_[path] = std::move(preload);
}

bool TextureCache::decodesInBackground() { return HAVE_THREADS; }

bool TextureCache::isDecoding(const std::string& filename) const {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    auto preloaded = path.empty() ? preloads_.end() : preloads_.find(path);
    return preloaded != preloads_.end() && !preloaded->second->finished.load(std::memory_order_acquire);
}

void TextureCache::waitForPreloads() {
    for (auto& [path, preload] : preloads_)
        if (preload->decoder.joinable()) preload->decoder.join();
}

void TextureCache::removeAllTextures() {
    waitForPreloads();
    preloads_.clear();
    textures_.clear();
}

TextureCache::~TextureCache() { waitForPreloads(); }

} // namespace engine
