#pragma once
// The desktop's way to the score server: plain HTTP or HTTPS (cpp-httplib's
// client) on one thread of its own, one request at a time in the order sent.
// Answers wait for deliver() on the game's thread.
#include "ScoreTransport.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class HttpScoreTransport : public ScoreTransport {
public:
    // baseUrl: "http://HOST:PORT" or "https://HOST[:PORT]" (a path after it is refused by
    // validUrl).
    explicit HttpScoreTransport(std::string baseUrl);
    ~HttpScoreTransport() override;

    // "" when url names a server this transport can reach, else why not.
    static std::string checkUrl(const std::string& url);

    void send(const std::string& method, const std::string& path, const std::string& body, Done done) override;
    void deliver() override;
    int inFlight() const override;

private:
    struct Request {
        std::string method, path, body;
        Done done;
        ScoreReply reply;
    };
    void work();

    std::string baseUrl_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> waiting_;
    std::deque<Request> answered_;
    int inFlight_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};
