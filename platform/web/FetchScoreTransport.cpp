#include "FetchScoreTransport.h"

#include "engine/base/Log.h"

#include <emscripten/emscripten.h>

namespace {

FetchScoreTransport* current = nullptr;

} // namespace

FetchScoreTransport::FetchScoreTransport() { current = this; }

FetchScoreTransport::~FetchScoreTransport() {
    if (current == this) current = nullptr;
}

void FetchScoreTransport::send(const std::string& method, const std::string& path, const std::string& body, Done done) {
    start(method, path, body, "", std::move(done));
}

void FetchScoreTransport::postRun(const std::string& runName, const std::string& body, Done done) {
    start("POST", "/v1/runs", body, runName, std::move(done));
}

void FetchScoreTransport::start(const std::string& method, const std::string& path, const std::string& body,
                                const std::string& runName, Done done) {
    const int id = ++next_;
    waiting_[id] = std::move(done);
    // The JavaScript inside is not C++: the formatter would break it.
    // clang-format off
    const int sent = EM_ASM_INT({
        if (!window.PlovarinScores) return 0;
        PlovarinScores.send($0, UTF8ToString($1), UTF8ToString($2), UTF8ToString($3), UTF8ToString($4));
        return 1;
    }, id, method.c_str(), path.c_str(), body.c_str(), runName.c_str());
    // clang-format on
    if (!sent) {
        // A page without the scores script (an old copy kept offline): no answer, as offline.
        engine::Log::print("scores: the page has no plovarin-scores.js; %s %s not sent", method.c_str(), path.c_str());
        answer(id, ScoreReply{});
    }
}

bool FetchScoreTransport::answer(int id, ScoreReply reply) {
    if (!current) return false;
    auto it = current->waiting_.find(id);
    if (it == current->waiting_.end()) return false;
    current->answered_.emplace_back(std::move(it->second), std::move(reply));
    current->waiting_.erase(it);
    return true;
}

void FetchScoreTransport::deliver() {
    // A done may send again (the next run's post): take what was answered before it.
    std::deque<std::pair<Done, ScoreReply>> now;
    now.swap(answered_);
    for (auto& [done, reply] : now)
        if (done) done(reply);
}

extern "C" {

// The page's answer: HTTP status (0: none came), the body, Retry-After in seconds,
// and 1 when another tab had posted the run already.
EMSCRIPTEN_KEEPALIVE int plovarin_score_answer(int id, int status, const char* body, int retryAfter,
                                               int postedElsewhere) {
    ScoreReply reply;
    reply.status = status;
    reply.body = body ? body : "";
    reply.retryAfter = retryAfter;
    reply.postedElsewhere = postedElsewhere != 0;
    return FetchScoreTransport::answer(id, std::move(reply)) ? 1 : 0;
}

} // extern "C"
