#pragma once
// A program a test (or a benchmark) starts: its arguments, folder,
// environment and output files, a timeout after which it is stopped
// (SIGTERM, a grace period, then SIGKILL, to its whole process group when it
// has one), and what it left: its exit status, whether it was stopped, its
// peak resident memory, its wall and CPU time.
#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct ChildOptions {
    std::vector<std::string> args;          // args[0] is the program's path
    std::filesystem::path workDir;          // empty: this process's
    std::map<std::string, std::string> env; // set; an empty value unsets
    std::filesystem::path out, err;         // where its output goes; empty: /dev/null
    // A process group of its own, so what it starts (a display server) is
    // stopped with it.
    bool ownProcessGroup = false;
    // How long SIGTERM may take before SIGKILL (0: SIGKILL at once).
    double graceSeconds = 0;
    // Reads its peak resident memory from /proc while it runs.
    bool watchMemory = false;
    // Sends it this signal once, when this file (relative to workDir) appears:
    // a signal at a chosen moment of its run, not a guessed time.
    std::filesystem::path signalWhenWritten;
    int signal = 0;
};

struct ChildResult {
    int exitCode = -1;     // 128 + signal when killed; -1 when it never ran or ended
    bool timedOut = false; // stopped at the timeout
    long peakKb = 0;       // peak resident memory (watchMemory, else rusage's bound)
    double wallMs = 0;
    double cpuMs = 0; // user + system time of all its threads, once it ended
};

class ChildProcess {
public:
    // Starts it at once (pid() < 0 when it could not be started).
    explicit ChildProcess(ChildOptions options);
    // Stops it if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !ended_; }
    // Waits for it to end; after timeoutSeconds it is stopped. A negative
    // timeout waits as long as it takes, without polling (for timings).
    ChildResult wait(double timeoutSeconds);

private:
    void stop(ChildResult& result, int& status);

    ChildOptions options_;
    pid_t pid_ = -1;
    bool ended_ = false;
    double startedMs_ = 0;
};

// Runs it to its end (or its timeout).
ChildResult runChild(ChildOptions options, double timeoutSeconds);

// The program on PATH, or "" when it is not installed.
std::string findProgram(const std::string& name);

} // namespace testsupport
