/*
 * Runs one program per object as a child process and measures it. The constructor forks, and the
 * child side arranges its group, folder, streams and environment before it replaces itself with
 * the program. The parent side later calls wait(), which reaps the child, polling it where a limit
 * or a watch needs that, and hands over to stop() at the deadline. The state shared by these steps
 * is pid_ and ended_: a child is reaped once, and running() is false from then on.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Uses the steady clock, so a change of the system's date cannot stretch or cut a timeout or a
// measured time.
double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void redirect(int target, const fs::path& path, int flags) {
    // The mode 0644 matters only when O_CREAT makes a new file. If the open fails, the target
    // keeps the descriptor inherited from the parent.
    const int fd = open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
    if (fd >= 0) {
        dup2(fd, target);
        close(fd);
    }
}

// The high-water mark of a running process's resident memory, in kB (0 once
// it has ended, or while it is still this program's copy before exec). The
// rusage of a forked child cannot tell this: its peak starts at the parent's,
// whose pages it shared until exec.
long residentPeakKb(pid_t pid) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    // Read once and kept, since this program's own path stays the same. The error code that counts
    // is the one set by the next read, which also fails once the child has ended.
    static const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (fs::read_symlink(proc / "exe", ec) == self || ec) return 0;
    std::ifstream status(proc / "status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace

ChildProcess::ChildProcess(ChildOptions options) : options_(std::move(options)) {
    if (options_.args.empty()) return;
    startedMs_ = nowMs();
    pid_ = fork();
    if (pid_ != 0) {
        // Parent and child both set the group, because either may run first after the fork.
        // Whichever comes second changes nothing, and stop() can then address the group by -pid_.
        if (pid_ > 0 && options_.ownProcessGroup) setpgid(pid_, pid_);
        return;
    }
    if (options_.ownProcessGroup) setpgid(0, 0);
    // Done before the redirects, so relative out and err paths, and a relative args[0], are
    // resolved inside workDir. _exit leaves without running the parent's exit handlers or flushing
    // its copied stream buffers.
    if (!options_.workDir.empty() && chdir(options_.workDir.c_str()) != 0) _exit(127);
    redirect(0, "", O_RDONLY);
    redirect(1, options_.out, O_WRONLY | O_CREAT | O_TRUNC);
    redirect(2, options_.err, O_WRONLY | O_CREAT | O_TRUNC);
    for (const auto& [name, value] : options_.env) {
        if (value.empty()) unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    // The pointers borrow the strings of options_.args, which stay untouched until exec. The list
    // must end with a null pointer.
    std::vector<char*> argv;
    for (const auto& a : options_.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, hence the full path that findProgram gives. It returns only on
    // failure, and the parent then sees exit code 127.
    execv(argv[0], argv.data());
    _exit(127);
}

ChildProcess::~ChildProcess() {
    // With a timeout of 0 the deadline has passed at the first poll: a child that has already
    // ended is just reaped, and one still running goes to stop(). Either way no zombie is left.
    if (running()) wait(0);
}

void ChildProcess::stop(ChildResult& result, int& status) {
    result.timedOut = true;
    // A negative pid makes kill address the whole process group.
    const pid_t target = options_.ownProcessGroup ? -pid_ : pid_;
    if (options_.graceSeconds > 0) {
        kill(target, SIGTERM);
        const double until = nowMs() + 1000.0 * options_.graceSeconds;
        while (nowMs() < until)
            if (waitpid(pid_, &status, WNOHANG) == pid_) return;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(target, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this blocking wait collects the child and fills
    // status for the caller.
    waitpid(pid_, &status, 0);
}

ChildResult ChildProcess::wait(double timeoutSeconds) {
    ChildResult result;
    if (!running()) return result;
    const double deadline = nowMs() + 1000.0 * timeoutSeconds;
    int status = 0;
    rusage usage{};
    pid_t done = 0;
    if (timeoutSeconds < 0 && !options_.watchMemory) {
        // Blocking here keeps the polling sleep out of wallMs.
        done = wait4(pid_, &status, 0, &usage);
        timeoutSeconds = 0; // not polled below
    }
    // A short poll: the memory's high-water mark is read while it runs.
    const bool watchFile = !options_.signalWhenWritten.empty();
    const auto poll = std::chrono::milliseconds(options_.watchMemory || watchFile ? 2 : 10);
    // Joining with an absolute signalWhenWritten yields that path alone, without workDir.
    const fs::path signalFile = options_.workDir / options_.signalWhenWritten;
    bool signalled = !watchFile;
    // wait4 gives 0 while the child runs, its pid once reaped and -1 on an error; both of the last
    // two end the loop.
    while (done == 0 && (done = wait4(pid_, &status, WNOHANG, &usage)) == 0) {
        if (options_.watchMemory) result.peakKb = std::max(result.peakKb, residentPeakKb(pid_));
        if (!signalled && fs::exists(signalFile)) {
            kill(pid_, options_.signal);
            signalled = true;
        }
        // Checked after wait4, so a child that ended just before the deadline counts as finished,
        // not as timed out.
        if (nowMs() >= deadline) {
            stop(result, status);
            // stop() has already reaped the child, so status is valid and the decoding below
            // applies.
            done = pid_;
            break;
        }
        std::this_thread::sleep_for(poll);
    }
    // Set even after a failed wait, so no later call signals or waits for a pid the system may
    // have given to another process.
    ended_ = true;
    result.wallMs = nowMs() - startedMs_;
    if (done == pid_) {
        // A child killed by SIGKILL (9) reports 137, as a shell would.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // A run over before it was looked at gets the bound rusage gives.
        if (result.peakKb == 0) result.peakKb = usage.ru_maxrss;
        // For example 1 s 250000 us of user time and 0 s 500000 us of system time give 1000 + 750
        // = 1750 ms.
        result.cpuMs = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
                       (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
    }
    return result;
}

ChildResult runChild(ChildOptions options, double timeoutSeconds) {
    ChildProcess child(std::move(options));
    return child.wait(timeoutSeconds);
}

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry stands for the current folder, so "/opt/bin::/bin" tries /opt/bin,
        // then ".", then /bin, and the first match wins.
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

} // namespace testsupport
