/*
 * Hands each record to a fresh verifier process and turns whatever comes back into a VerifyResult.
 * submit queues a job and returns its future; a worker thread takes it in work, and replay writes
 * the record to a folder, starts the child, drains both its pipes until they close or a limit is
 * hit, reaps it and maps the exit status to a result. mutex_ guards the queue, the stop flag, the
 * job counter and the running mean, and is not held during a replay. The destructor stops the
 * workers and then answers the jobs still queued.
 */
#include "VerifierPool.h"

#include "ServerLog.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr size_t MAX_OUTPUT_BYTES = 64 * 1024;
constexpr size_t MAX_REASON_BYTES = 300;
constexpr int OPEN_FILES = 256;
constexpr rlim_t FILE_BYTES = 16 << 20;

using Clock = std::chrono::steady_clock;

// The verifier's reason as the server repeats it: one printable line, bounded.
std::string printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (out.size() >= MAX_REASON_BYTES) break;
        // The cast keeps bytes from 0x80 up, as in UTF-8 text: where char is signed they would
        // compare below 0x20 and turn into spaces, as tabs and newlines do.
        out.push_back(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f ? c : ' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool isCount(const nlohmann::json& j, const char* key) {
    // contains has to come first, since [] on a const json object requires the key to exist. A
    // number above the int64_t range wraps to a negative and is refused.
    return j.contains(key) && j[key].is_number_integer() && j[key].get<int64_t>() >= 0;
}

std::string signalName(int signal) {
    const char* name = sigabbrev_np(signal);
    return name ? std::string("SIG") + name : std::to_string(signal);
}

bool writeWhole(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && done == bytes.size();
}

// What the child does between its start and the verifier's exec: everything it needs was made
// before, in the parent. It runs in the parent's memory (CLONE_VM), so it only makes system
// calls, and the parent's thread waits until the exec (CLONE_VFORK). fork() would copy the
// page tables of a busy multi-threaded server and shoot down the TLBs of every core its
// threads run on: at a few hundred replays a second that was most of the server's CPU.
struct ChildSetup {
    char** argv;
    char** envp;
    const char* folder;
    int out, err;
    bool limitMemory;
    rlimit cpu, memory, none, files, fileSize;
};

int childMain(void* argument) {
    const ChildSetup& c = *static_cast<const ChildSetup*>(argument);
    setpgid(0, 0);
    // /dev/null is opened before RLIMIT_NOFILE drops to 256, as a server with that many
    // descriptors in use could not open another after it. Failures leave by _exit, which runs no
    // exit handlers or stdio flushes in the memory shared with the parent.
    int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, 0) < 0 || dup2(c.out, 1) < 0 || dup2(c.err, 2) < 0) _exit(126);
    if (setrlimit(RLIMIT_CPU, &c.cpu) != 0 || (c.limitMemory && setrlimit(RLIMIT_AS, &c.memory) != 0) ||
        setrlimit(RLIMIT_CORE, &c.none) != 0 || setrlimit(RLIMIT_NOFILE, &c.files) != 0 ||
        setrlimit(RLIMIT_FSIZE, &c.fileSize) != 0 || chdir(c.folder) != 0) {
        _exit(126);
    }
    // Comes after the dup2 calls, whose source descriptors it closes along with everything else
    // above 2.
    close_range(3, ~0U, 0);
    // The server ignores SIGPIPE, and an ignored signal stays ignored across exec.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &defaults, nullptr);
    // There is no PATH search, and the working directory is already the job folder, so a relative
    // verifier path would be looked up from there. execve returns only on failure, and 127 reports
    // that to replay.
    execve(c.argv[0], c.argv, c.envp);
    _exit(127);
}

constexpr size_t CHILD_STACK_BYTES = 64 * 1024;

} // namespace

VerifyResult interpretVerifierAnswer(int exitStatus, const std::string& out, const std::string& err) {
    VerifyResult result;
    // With exceptions off, bad JSON gives a discarded value that is not an object, so the checks
    // below can test it without a try block.
    nlohmann::json answer = nlohmann::json::parse(out, nullptr, false);
    if (exitStatus == 1) {
        result.kind = VerifyResult::Kind::REFUSAL;
        if (answer.is_object() && answer.contains("error") && answer["error"].is_string()) {
            result.reason = printable(answer["error"].get<std::string>());
        } else {
            result.reason = printable(err.substr(0, err.find('\n')));
        }
        if (result.reason.empty()) result.reason = "refused by the verifier";
        return result;
    }
    if (exitStatus != 0) {
        result.reason = "the verifier failed (exit status " + std::to_string(exitStatus) + ")";
        return result;
    }
    const bool shaped = answer.is_object() && answer.value("ok", false) == true && answer.contains("seed") &&
                        answer["seed"].is_string() && isCount(answer, "bestScore") && isCount(answer, "targetsHit") &&
                        isCount(answer, "updates") && answer.contains("levels") && answer["levels"].is_array();
    if (!shaped) {
        result.reason = "the verifier's answer is not a report";
        return result;
    }
    result.kind = VerifyResult::Kind::OK;
    result.report = std::move(answer);
    return result;
}

VerifierPool::VerifierPool(std::string verifier, std::vector<std::string> extraArguments, int workers,
                           size_t queueLimit, VerifierLimits limits, std::string workDir)
    : verifier_(std::move(verifier)),
      extraArguments_(std::move(extraArguments)),
      queueLimit_(queueLimit),
      limits_(limits),
      workDir_(std::move(workDir)),
      workers_(workers) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

VerifierPool::~VerifierPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A worker in the middle of a replay finishes it before it sees stopping_, so this can wait as
    // long as one replay. After the joins no worker touches queue_, so it is read without the
    // lock.
    for (std::thread& t : threads_) t.join();
    for (Job& job : queue_) {
        VerifyResult r;
        r.reason = "the server is stopping";
        job.promise.set_value(std::move(r));
    }
}

std::optional<std::future<VerifyResult>> VerifierPool::submit(std::string record, int64_t maxUpdates) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || queue_.size() >= queueLimit_) return std::nullopt;
    Job job{std::move(record), std::min(maxUpdates, limits_.maxUpdates), {}, Clock::now()};
    // Taken before the move: afterwards job.promise has no shared state and get_future would
    // throw.
    std::future<VerifyResult> future = job.promise.get_future();
    queue_.push_back(std::move(job));
    wake_.notify_one();
    return future;
}

int VerifierPool::retryAfterSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // With a mean of 0.5 s, 10 jobs queued and 4 workers the wait is 1.25 s, cut to 1 and raised
    // to 2.
    const double wait = meanSeconds_ * static_cast<double>(queue_.size()) / std::max(1, workers_);
    return std::clamp(static_cast<int>(wait) + 1, 1, 60);
}

void VerifierPool::work() {
    for (;;) {
        Job job;
        uint64_t number;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Tested before the queue is touched, so jobs still waiting at shutdown stay there for
            // the destructor to answer.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            number = ++jobsStarted_;
        }
        VerifyResult result = replay(job, number);
        result.queueSeconds = std::chrono::duration<double>(Clock::now() - job.queued).count() - result.wallSeconds;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            meanSeconds_ = 0.9 * meanSeconds_ + 0.1 * result.wallSeconds;
        }
        job.promise.set_value(std::move(result));
    }
}

VerifyResult VerifierPool::replay(const Job& job, uint64_t number) {
    VerifyResult failed;
    const std::string folder = workDir_ + "/job-" + std::to_string(number);
    const std::string recordPath = folder + "/run.record";
    std::error_code ignored;
    // Set up before mkdir so that each return below removes the folder; it holds a reference, so
    // folder must be declared before it.
    struct RemoveFolder {
        const std::string& path;
        ~RemoveFolder() {
            std::error_code e;
            std::filesystem::remove_all(path, e);
        }
    } removeFolder{folder};
    if (::mkdir(folder.c_str(), 0700) != 0 || !writeWhole(recordPath, job.record)) {
        serverLog("worker: cannot write %s: %s", recordPath.c_str(), std::strerror(errno));
        failed.reason = "the server could not hand the record to a worker";
        return failed;
    }

    // Everything the child needs is made here, before it starts: it only makes system calls.
    std::vector<std::string> args{verifier_, "--verify-run", recordPath, "--max-updates",
                                  std::to_string(job.maxUpdates)};
    args.insert(args.end(), extraArguments_.begin(), extraArguments_.end());
    std::vector<std::string> env{"PATH=/usr/bin:/bin",        "HOME=" + folder,   "XDG_DATA_HOME=" + folder,
                                 "XDG_CONFIG_HOME=" + folder, "TMPDIR=" + folder, "LANG=C"};
    for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "PLOVARIN_ASSERTS"}) {
        if (const char* v = std::getenv(pass)) env.push_back(std::string(pass) + "=" + v);
    }
    // These pointers lead into the strings of args and env, so neither vector may change from here
    // until the exec.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The soft limit sends SIGXCPU and the hard one, a second later, SIGKILL: with cpuSeconds 10
    // that is at 10 and 11 s of CPU time.
    const rlimit cpu{static_cast<rlim_t>(limits_.cpuSeconds), static_cast<rlim_t>(limits_.cpuSeconds) + 1};
    const rlim_t memoryBytes = static_cast<rlim_t>(limits_.memoryMegabytes) << 20;
    const rlimit memory{memoryBytes, memoryBytes};
    const rlimit none{0, 0};
    const rlimit files{OPEN_FILES, OPEN_FILES};
    const rlimit fileSize{FILE_BYTES, FILE_BYTES};

    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        failed.reason = "the server could not start a worker";
        return failed;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        failed.reason = "the server could not start a worker";
        return failed;
    }
    const auto started = Clock::now();
    ChildSetup setup{argv.data(), envp.data(), folder.c_str(), outPipe[1], errPipe[1], limits_.memoryMegabytes > 0,
                     cpu,         memory,      none,           files,      fileSize};
    std::vector<char> childStack(CHILD_STACK_BYTES);
    // The stack grows down, so clone gets its upper end. By the time it returns the child has
    // called execve or exited, so setup and childStack are free to go. The write ends are then
    // closed here, because a copy held by the parent would keep the pipes from reporting end of
    // output.
    pid_t pid = clone(childMain, childStack.data() + childStack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (pid < 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        failed.reason = "the server could not start a worker";
        return failed;
    }
    setpgid(pid, pid); // also here: the child may not have run yet when it must be killed

    const auto deadline = started + std::chrono::seconds(limits_.wallSeconds);
    std::string out, err;
    bool stalled = false, flooded = false;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    int status = 0;
    bool reaped = false;
    rusage usage{};
    while (!reaped) {
        const auto now = Clock::now();
        if (now >= deadline) {
            stalled = true;
            break;
        }
        // The cast cuts fractions, so 1 is added: with 0.4 ms left the wait is 1 ms, not a busy
        // loop of zero waits.
        const int waitMs =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
        if (open > 0) {
            int n = poll(fds, 2, std::min(waitMs, 1000));
            if (n < 0 && errno != EINTR) break;
            for (pollfd& p : fds) {
                // A hang-up is read as well, since output may still sit in the pipe; read returns
                // 0 once it is empty. Closed streams have fd -1, which poll ignores.
                if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[4096];
                ssize_t got = ::read(p.fd, buffer, sizeof buffer);
                if (got > 0) {
                    std::string& into = &p == &fds[0] ? out : err;
                    into.append(buffer, static_cast<size_t>(got));
                    if (into.size() > MAX_OUTPUT_BYTES) flooded = true;
                } else if (got == 0 || errno != EINTR) {
                    ::close(p.fd);
                    p.fd = -1;
                    --open;
                }
            }
            if (flooded) break;
        } else {
            // Output closed: the child is ending, or has shut its output and goes on.
            pid_t done = wait4(pid, &status, WNOHANG, &usage);
            if (done == pid) {
                reaped = true;
                break;
            }
            ::usleep(static_cast<useconds_t>(std::min(waitMs, 2) * 1000));
            continue;
        }
    }
    for (pollfd& p : fds) {
        if (p.fd >= 0) ::close(p.fd);
    }
    // Reached after a stall, a flood or a poll error. The negative pid takes the whole process
    // group, the plain one covers a child outside that group. The pid cannot have been reused, as
    // nothing has reaped it yet, and the wait4 fills status and usage.
    if (!reaped) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
    }
    VerifyResult result;
    result.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // Despite its name this sets FAILURE, not REFUSAL; the times already in result go along.
    auto refuse = [&](std::string reason) {
        result.kind = VerifyResult::Kind::FAILURE;
        result.reason = std::move(reason);
        return result;
    };
    // Both come before the status, which after the kill above would read as a crash by SIGKILL.
    if (stalled) return refuse("the replay stalled (stopped after " + std::to_string(limits_.wallSeconds) + " s)");
    if (flooded) return refuse("the replay wrote more than " + std::to_string(MAX_OUTPUT_BYTES / 1024) + " KiB");
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        // SIGKILL counts as the CPU limit only when the time was used up: with a limit of 10 s,
        // one at 3 s is reported as a crash.
        if (sig == SIGXCPU || (sig == SIGKILL && result.cpuSeconds >= limits_.cpuSeconds)) {
            return refuse("the replay ran past its CPU limit (" + std::to_string(limits_.cpuSeconds) + " s)");
        }
        return refuse("the replay crashed (" + signalName(sig) + ")");
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 126 || code == 127) {
        serverLog("worker: cannot run the verifier %s (status %d)", verifier_.c_str(), code);
        return refuse("the server could not start a worker");
    }
    if (code != 0 && code != 1) {
        // Not a verdict on the record: the verifier is misconfigured or broken.
        serverLog("worker: the verifier %s exited %d: %s", verifier_.c_str(), code, printable(err).c_str());
    }
    VerifyResult answer = interpretVerifierAnswer(code, out, err);
    // The verifier names the file it was given: a path on this machine is not the client's business.
    const std::string prefix = recordPath + ": ";
    // For job 7, a reason of "<workDir>/job-7/run.record: bad header" becomes "bad header".
    if (answer.reason.compare(0, prefix.size(), prefix) == 0) answer.reason.erase(0, prefix.size());
    answer.wallSeconds = result.wallSeconds;
    answer.cpuSeconds = result.cpuSeconds;
    return answer;
}
