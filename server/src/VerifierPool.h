#pragma once
// Replays records in worker processes: the verifier binary (`plovarin --verify-run FILE`) run
// once per record under limits on CPU time, address space, open files and file size, in a
// folder of its own, with a clean environment and a wall-clock deadline after which its whole
// process group is killed. A bounded queue sits in front of a fixed number of worker threads,
// one child each; a full queue refuses new work at once, so the caller can answer 429.
//
// Whatever the child does (crash, stall, spin, eat memory, flood its output, print nonsense),
// the result is a refusal with the reason, and the pool goes on.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

struct VerifierLimits {
    int cpuSeconds = 10;
    int memoryMegabytes = 1024; // 0: no limit (a sanitizer's verifier maps terabytes of shadow)
    int wallSeconds = 20;
    int64_t maxUpdates = 216000; // one hour of game time at 60 updates a second
};

struct VerifyResult {
    enum class Kind { OK, REFUSAL, FAILURE };
    Kind kind = Kind::FAILURE;
    std::string reason;    // for REFUSAL (the verifier's own) and FAILURE (what the worker did)
    nlohmann::json report; // for OK: the verifier's JSON, checked for the fields the server uses
    double wallSeconds = 0, cpuSeconds = 0, queueSeconds = 0;
};

class VerifierPool {
public:
    VerifierPool(std::string verifier, std::vector<std::string> extraArguments, int workers, size_t queueLimit,
                 VerifierLimits limits, std::string workDir);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    // Empty when the queue is full. `maxUpdates` may only lower the pool's own limit.
    std::optional<std::future<VerifyResult>> submit(std::string record, int64_t maxUpdates);
    // Seconds a client should wait before trying again when the queue is full.
    int retryAfterSeconds() const;

private:
    struct Job {
        std::string record;
        int64_t maxUpdates;
        std::promise<VerifyResult> promise;
        std::chrono::steady_clock::time_point queued;
    };
    void work();
    VerifyResult replay(const Job& job, uint64_t number);

    std::string verifier_;
    std::vector<std::string> extraArguments_;
    size_t queueLimit_;
    VerifierLimits limits_;
    std::string workDir_;
    int workers_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    uint64_t jobsStarted_ = 0;
    double meanSeconds_ = 0.1;
    std::vector<std::thread> threads_;
};

// What a verifier's answer means: the JSON on its stdout and its exit status.
VerifyResult interpretVerifierAnswer(int exitStatus, const std::string& stdoutText, const std::string& stderrText);
