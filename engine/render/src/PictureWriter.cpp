/*
 * Saves pictures as PNG files on a background thread, so that callers need not wait for the
 * encoding unless the queue is full. write moves a picture into the queue, run saves them in order
 * with the mutex released, and finish waits until none is queued or being saved. Paths that failed
 * gather until takeFailures hands them over. On the web there is no thread, and write saves before
 * it returns.
 */
#include "engine/render/PictureWriter.h"

#include "engine/base/Lifecycle.h"
#include "engine/formats/PngEncoder.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

namespace {

// When this many wait, write blocks until the thread takes one.
constexpr std::size_t MOST_QUEUED = 4;

struct Picture {
    std::vector<std::uint32_t> rgba;
    int width = 0, height = 0;
    std::string path;
};

class Writer {
public:
    // Never destroyed: a listener or another static may still ask for it
    // while the process ends. Its thread is stopped at exit instead.
    static Writer& instance() {
        static Writer* writer = new Writer();
        return *writer;
    }

    void write(Picture picture) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (quit_) {
            lock.unlock(); // the process is ending: written here and now
            const bool saved = save(picture);
            lock.lock();
            if (!saved) failed_.push_back(std::move(picture.path));
            return;
        }
        // The thread starts with the first picture. The mutex is held here, so two callers cannot
        // both start it.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        changed_.wait(lock, [this] { return queue_.size() < MOST_QUEUED; });
        queue_.push_back(std::move(picture));
        changed_.notify_all();
    }

    void finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        // An empty queue is not enough, since the last picture may have left it and still be on
        // its way to the file.
        changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
    }

    std::vector<std::string> takeFailures() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Leaves an empty list behind, so each failure is handed out once.
        return std::exchange(failed_, {});
    }

private:
    Writer() {
        // Before the last state dump and the log are written.
        Lifecycle::addListener([](LifecycleEvent event) {
            if (event == LifecycleEvent::EXIT) PictureWriter::finish();
        });
        std::atexit([] { instance().stop(); });
    }

    // Writes what is queued, then ends the thread.
    void stop() {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
            quit_ = true;
            changed_.notify_all();
        }
        // The lock is released by now, because the thread needs it to see quit_ and return.
        if (thread_.joinable()) thread_.join();
    }

    static bool save(const Picture& picture) {
        // savePng says itself what failed.
        return savePng(reinterpret_cast<const std::uint8_t*>(picture.rgba.data()), picture.width, picture.height,
                       picture.path);
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            // Tests the queue, not quit_, so pictures still waiting are written before the thread
            // ends.
            if (queue_.empty()) return; // quit, nothing left
            Picture picture = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the pop; otherwise finish could find an empty queue and
            // return too early.
            writing_ = true;
            changed_.notify_all();
            lock.unlock();
            const bool saved = save(picture);
            lock.lock();
            if (!saved) failed_.push_back(std::move(picture.path));
            // Frees the pixels before writing_ is cleared, so they are gone when finish returns.
            picture = Picture();
            writing_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    // Shared by blocked writers, finish, stop and the thread, so notify_all is needed: a single
    // wake-up might reach one whose condition is still false.
    std::condition_variable changed_;
    std::deque<Picture> queue_;
    std::vector<std::string> failed_; // paths, until taken
    bool writing_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace

#if defined(__EMSCRIPTEN__)
namespace {
std::vector<std::string> failedOnThePage; // the web has one thread: written at once
} // namespace
#endif

void PictureWriter::write(std::vector<std::uint32_t> rgba, int width, int height, std::string path) {
#if defined(__EMSCRIPTEN__)
    if (!savePng(reinterpret_cast<const std::uint8_t*>(rgba.data()), width, height, path))
        failedOnThePage.push_back(std::move(path));
#else
    Writer::instance().write(Picture{std::move(rgba), width, height, std::move(path)});
#endif
}

void PictureWriter::finish() {
#if !defined(__EMSCRIPTEN__)
    // Returns at once if nothing was ever queued.
    Writer::instance().finish();
#endif
}

std::vector<std::string> PictureWriter::takeFailures() {
#if defined(__EMSCRIPTEN__)
    return std::exchange(failedOnThePage, {});
#else
    return Writer::instance().takeFailures();
#endif
}

} // namespace engine
