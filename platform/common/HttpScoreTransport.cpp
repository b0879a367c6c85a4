#include "HttpScoreTransport.h"

#include <httplib.h>

#include <cstdlib>

namespace {
// A replay on the server takes a few seconds at most; a post waits longer than that
// before it counts as unanswered (and is sent again later: the server counts it once).
constexpr int CONNECT_SECONDS = 3;
constexpr int ANSWER_SECONDS = 30;
} // namespace

HttpScoreTransport::HttpScoreTransport(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    worker_ = std::thread([this] { work(); });
}

HttpScoreTransport::~HttpScoreTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

std::string HttpScoreTransport::checkUrl(const std::string& url) {
    std::string rest;
    if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0) rest = url.substr(8);
    else return "--scores-url: \"" + url + "\" is not an http:// or https:// address";
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest.find_first_of("/?#@ ") != std::string::npos)
        return "--scores-url: \"" + url + "\" must be the server's root (http://HOST:PORT)";
    return "";
}

void HttpScoreTransport::send(const std::string& method, const std::string& path, const std::string& body,
                              Done done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back({method, path, body, std::move(done), {}});
        ++inFlight_;
    }
    wake_.notify_all();
}

void HttpScoreTransport::deliver() {
    std::deque<Request> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(answered_);
        inFlight_ -= static_cast<int>(ready.size());
    }
    for (Request& r : ready)
        if (r.done) r.done(r.reply);
}

int HttpScoreTransport::inFlight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_;
}

void HttpScoreTransport::work() {
    httplib::Client client(baseUrl_);
    client.set_connection_timeout(CONNECT_SECONDS, 0);
    client.set_read_timeout(ANSWER_SECONDS, 0);
    client.set_write_timeout(ANSWER_SECONDS, 0);
    client.set_keep_alive(true);
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            request = std::move(waiting_.front());
            waiting_.pop_front();
        }
        httplib::Result result = request.method == "POST"
                                     ? client.Post(request.path, request.body, "application/json")
                                     : client.Get(request.path);
        if (result) {
            request.reply.status = result->status;
            request.reply.body = result->body;
            request.reply.retryAfter = std::atoi(result->get_header_value("Retry-After").c_str());
        }
        std::lock_guard<std::mutex> lock(mutex_);
        answered_.push_back(std::move(request));
    }
}
