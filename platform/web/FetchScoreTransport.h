#pragma once
// The page's way to the score server: the browser's fetch, to the page's own
// site (plovarin-scores.js), so the server is whatever serves the page under
// /v1/. A request goes out at once; its answer comes back from the browser
// between frames and waits for deliver() on the next frame, so no frame waits
// for the network. A queued run's post is made under a lock of the browser's
// (Web Locks) named for the run's file, and only while the browser's storage
// still holds that file: of two tabs holding the same queued run, one posts it
// and the other learns it was posted (ScoreReply::postedElsewhere). One
// transport at a time (the page's one game).
#include "ScoreTransport.h"

#include <deque>
#include <map>
#include <string>
#include <utility>

class FetchScoreTransport : public ScoreTransport {
public:
    FetchScoreTransport();
    ~FetchScoreTransport() override;

    void send(const std::string& method, const std::string& path, const std::string& body, Done done) override;
    void postRun(const std::string& runName, const std::string& body, Done done) override;
    void deliver() override;
    int inFlight() const override { return static_cast<int>(waiting_.size() + answered_.size()); }

    // The page's answer to request id; false when no such request waits (an old page's).
    static bool answer(int id, ScoreReply reply);

private:
    void start(const std::string& method, const std::string& path, const std::string& body, const std::string& runName,
               Done done);

    int next_ = 0;
    std::map<int, Done> waiting_;
    std::deque<std::pair<Done, ScoreReply>> answered_;
};
