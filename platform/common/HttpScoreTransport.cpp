#include "HttpScoreTransport.h"

#include <httplib.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {
// A replay on the server takes a few seconds at most; a post waits longer than that
// before it counts as unanswered (and is sent again later: the server counts it once).
constexpr int CONNECT_SECONDS = 3;
constexpr int ANSWER_SECONDS = 30;
// A board of ten, a ticket or a post's verdict is a few hundred bytes; a server
// sending more than this is broken or hostile, and its answer is not kept in
// memory (the request counts as unanswered, as the page's fetch does).
constexpr std::size_t MAX_ANSWER_BYTES = 64 * 1024;
} // namespace

HttpScoreTransport::HttpScoreTransport(std::string baseUrl) : shared_(std::make_shared<Shared>()) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    std::thread(work, std::move(baseUrl), shared_).detach();
}

HttpScoreTransport::~HttpScoreTransport() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stopping = true;
        shared_->waiting.clear();
    }
    shared_->wake.notify_all();
}

void HttpScoreTransport::send(const std::string& method, const std::string& path, const std::string& body, Done done) {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->waiting.push_back({method, path, body, std::move(done), {}});
        ++shared_->inFlight;
    }
    shared_->wake.notify_all();
}

void HttpScoreTransport::deliver() {
    std::deque<Request> ready;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        ready.swap(shared_->answered);
        shared_->inFlight -= static_cast<int>(ready.size());
    }
    for (Request& r : ready)
        if (r.done) r.done(r.reply);
}

int HttpScoreTransport::inFlight() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->inFlight;
}

void HttpScoreTransport::work(std::string baseUrl, std::shared_ptr<Shared> shared) {
    httplib::Client client(baseUrl);
    client.set_connection_timeout(CONNECT_SECONDS, 0);
    client.set_read_timeout(ANSWER_SECONDS, 0);
    client.set_write_timeout(ANSWER_SECONDS, 0);
    client.set_keep_alive(true);
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->waiting.empty(); });
            if (shared->stopping) return;
            request = std::move(shared->waiting.front());
            shared->waiting.pop_front();
        }
        httplib::Request asked;
        asked.method = request.method;
        asked.path = request.path;
        if (request.method == "POST") {
            asked.body = request.body;
            asked.set_header("Content-Type", "application/json");
        }
        std::string answer;
        asked.content_receiver = [&answer](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
            if (answer.size() + length > MAX_ANSWER_BYTES) return false;
            answer.append(data, length);
            return true;
        };
        httplib::Response got;
        httplib::Error error = httplib::Error::Success;
        if (client.send(asked, got, error)) {
            request.reply.status = got.status;
            request.reply.body = std::move(answer);
            request.reply.retryAfter = std::atoi(got.get_header_value("Retry-After").c_str());
        }
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->stopping) return;
        shared->answered.push_back(std::move(request));
    }
}

// The module's one entry point (HttpScoreModule.cpp looks it up by this name): the
// game loads this file only when a score server is named, so that no other launch
// pays for loading and starting cpp-httplib and OpenSSL.
extern "C" __attribute__((visibility("default"))) ScoreTransport* plovarin_open_http_transport(const char* baseUrl) {
    return new HttpScoreTransport(baseUrl);
}
