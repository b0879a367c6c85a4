#pragma once
// The desktop's way to the score server: plain HTTP or HTTPS (cpp-httplib's
// client) on one thread of its own, one request at a time in the order sent.
// Answers wait for deliver() on the game's thread. Closing never waits for a
// server that does not answer: the thread is left to end on its own.
// Built into a module of its own (plovarin-http.so), loaded by HttpScoreModule.
#include "ScoreTransport.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <memory>

class HttpScoreTransport : public ScoreTransport {
public:
    // baseUrl: "http://HOST:PORT" or "https://HOST[:PORT]", as checkScoresUrl allows.
    explicit HttpScoreTransport(std::string baseUrl);
    ~HttpScoreTransport() override;

    void send(const std::string& method, const std::string& path, const std::string& body, Done done) override;
    void deliver() override;
    int inFlight() const override;

private:
    struct Request {
        std::string method, path, body;
        Done done;
        ScoreReply reply;
    };
    // What the thread and the game share; the thread keeps it alive past the transport.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Request> waiting;
        std::deque<Request> answered;
        int inFlight = 0;
        bool stopping = false;
    };
    static void work(std::string baseUrl, std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
};
