#pragma once
// A frame too big for one core is drawn by two: the calling thread and one
// helper take its pieces (bands of rows) in turn until none is left. Both
// run the same code on rows of their own, so the picture is the same as one
// thread's, pixel for pixel.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class FrameSplit {
public:
    // Null where the process may run on one core only: there is nobody to share with.
    static std::unique_ptr<FrameSplit> createIfUseful();
    ~FrameSplit();

    // Calls work(piece) once for each piece in [0, pieces), on both threads;
    // returns when every piece is done.
    void run(int pieces, const std::function<void(int)>& work);

private:
    FrameSplit();
    void helperLoop();
    void takePieces();

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void(int)>* work_ = nullptr;
    int pieces_ = 0;
    int next_ = 0;            // the next piece to take, under mutex_
    unsigned long round_ = 0; // counts the calls of run()
    bool helperBusy_ = false;
    bool quit_ = false;
    std::thread helper_; // last: started once everything it uses is made
};

} // namespace engine
