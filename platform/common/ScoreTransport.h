#pragma once
// How the score client reaches the score server: a request goes out and its
// answer comes back later, on the thread that asks for answers (the game's),
// so no frame ever waits for the network. The desktop sends over HTTP on a
// thread of its own (HttpScoreTransport); the page uses its fetch
// (FetchScoreTransport).
#include <functional>
#include <string>

struct ScoreReply {
    int status = 0;     // the HTTP status; 0 when no answer came (no server, a cut connection)
    std::string body;   // the answer's JSON
    int retryAfter = 0; // seconds, from Retry-After (429, 503)
    // Another copy of the game sharing the outbox (a second tab of the page) has
    // posted this run already: it is done with, and nothing was sent.
    bool postedElsewhere = false;
};

class ScoreTransport {
public:
    using Done = std::function<void(const ScoreReply&)>;
    virtual ~ScoreTransport() = default;
    // method "GET" or "POST"; path from the server's root ("/v1/tickets"); body JSON for a POST.
    virtual void send(const std::string& method, const std::string& path, const std::string& body, Done done) = 0;
    // A queued run's post (POST /v1/runs), named by its outbox file, so that a transport
    // whose outbox other copies of the game share can post each run from one of them only.
    virtual void postRun(const std::string& runName, const std::string& body, Done done) {
        (void)runName;
        send("POST", "/v1/runs", body, std::move(done));
    }
    // Runs the done of every request answered since the last call, on the caller's thread.
    virtual void deliver() = 0;
    // Requests sent and not yet delivered.
    virtual int inFlight() const = 0;
};
