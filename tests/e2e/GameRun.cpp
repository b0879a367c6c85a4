/*
 * Runs the game binary headless as a child process in its own temporary folder and reads back what
 * it left there. start() builds the usual arguments and hands them to startRaw(), which forks,
 * polls until the child ends or runs out of time, and collects exit code, output and peak memory.
 * dump() then parses the run's JSON files on demand and caches them until the next run. The free
 * functions at the end search such a parsed dump.
 */
#include "GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

namespace e2e {

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

namespace {

// The high-water mark of a running process's resident memory, in kB (0 once
// it has ended, or while it is still the test's own copy before exec). The
// rusage of a forked child cannot tell this: its peak starts at the parent's,
// whose pages it shared until exec.
long residentPeakKb(pid_t pid) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    static const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Between fork and exec the child's exe link still names the test program, so equality means
    // it is too early to measure.
    if (fs::read_symlink(proc / "exe", ec) == self || ec) return 0;
    std::ifstream status(proc / "status");
    // For "VmHWM:    5120 kB" the six characters of the label are skipped, and atol passes the
    // blanks and stops at the unit, giving 5120.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace

GameRun::GameRun() {
    // The process id keeps parallel test processes apart, the counter the runs within one process.
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() /
            ("plovarin-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    work_ = root_ / "work";
    data_ = root_ / "data";
    fs::create_directories(work_);
}

GameRun::~GameRun() {
    std::error_code ignored;
    // A failed test keeps its folder for inspection. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    if (!::testing::Test::HasFailure()) fs::remove_all(root_, ignored);
}

std::string GameRun::binary() { return PLOVARIN_BINARY; }

void GameRun::script(const std::string& text) { scriptText_ = text; }

RunResult GameRun::start(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {binary(), "--headless", "--seed", std::to_string(seed_), "--data-dir",
                                     data_.string(), "--dump", (work_ / "final.json").string()};
    if (!scriptText_.empty()) {
        writeText(work_ / "script.txt", scriptText_);
        args.push_back("--script");
        args.push_back((work_ / "script.txt").string());
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return startRaw(args);
}

RunResult GameRun::startRaw(const std::vector<std::string>& args) {
    // An earlier run's dumps must not pass for this one's, neither from the cache nor from disk.
    // The data folder stays, so a second run sees what the first stored.
    dumps_.clear();
    for (const auto& entry : fs::directory_iterator(work_))
        if (entry.path().extension() == ".json") fs::remove(entry.path());

    fs::path outPath = root_ / "stdout.txt", errPath = root_ / "stderr.txt";
    pid_t child = fork();
    if (child == 0) {
        // The child leaves with _exit, so it never runs the test program's exit handlers or
        // flushes its copied buffers.
        if (chdir(work_.c_str()) != 0) _exit(127);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(in, 0);
        for (const auto& [name, value] : env_) {
            if (value.empty()) unsetenv(name.c_str());
            else setenv(name.c_str(), value.c_str(), 1);
        }
        // The pointers borrow from args, and execv needs the closing null. It searches no PATH, so
        // args[0] must be a path that holds from the work folder.
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult result;
    int status = 0;
    struct rusage usage {};
    if (child > 0) {
        // A run that hangs fails its test instead of the whole suite.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds_);
        pid_t done = 0;
        long polledPeakKb = 0;
        // Without a signal file this starts out true, and the loop never looks for one.
        bool signalled = signalFile_.empty();
        while ((done = wait4(child, &status, WNOHANG, &usage)) == 0) {
            polledPeakKb = std::max(polledPeakKb, residentPeakKb(child));
            if (!signalled && fs::exists(work_ / signalFile_)) {
                kill(child, signal_);
                signalled = true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(child, SIGKILL);
                result.timedOut = true;
                // This wait blocks until the killed child is reaped, so status is valid below.
                done = wait4(child, &status, 0, &usage);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (done == child) {
            // An exit with 2 gives 2; a death by SIGKILL (9) gives 137.
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // A run over before it was looked at gets the bound rusage gives.
            result.peakKb = polledPeakKb > 0 ? polledPeakKb : usage.ru_maxrss;
        }
        if (result.timedOut) ADD_FAILURE() << "the run took longer than " << timeoutSeconds_ << " s and was killed";
    }
    result.out = readText(outPath);
    result.err = readText(errPath);
    return result;
}

// A missing or unparsable dump fails the test once; its result is cached too, so asking again adds
// no second failure. The reference holds until the next run clears the cache.
const Json& GameRun::dump(const std::string& name) {
    auto found = dumps_.find(name);
    if (found != dumps_.end()) return found->second;
    fs::path path = work_ / name;
    std::string error;
    Json parsed;
    if (!fs::exists(path)) {
        ADD_FAILURE() << "no dump " << path;
    } else {
        parsed = Json::parse(readText(path), error);
        if (!error.empty()) ADD_FAILURE() << path << ": " << error;
    }
    return dumps_[name] = std::move(parsed);
}

// Parents come before their descendants. The pointers lead into the given tree, which must outlive
// them.
std::vector<const Json*> findNodes(const Json& node, const std::string& className) {
    std::vector<const Json*> found;
    if (node["class"].asString() == className) found.push_back(&node);
    for (const Json& child : node["children"].items()) {
        auto more = findNodes(child, className);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

// A plain "Scene" whose first child is a "MenuScene" gives "MenuScene"; a childless one gives
// "Scene".
std::string screenClass(const Json& dump) {
    const Json& scene = dump["scene"];
    const Json& children = scene["children"];
    if (scene["class"].asString() == "Scene" && children.size() > 0) return children[0]["class"].asString();
    return scene["class"].asString();
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int countLogLines(const Json& dump, const std::string& text) {
    int n = 0;
    for (const Json& line : dump["log"].items())
        if (line.asString().find(text) != std::string::npos) n++;
    return n;
}

std::vector<const Json*> soundsOf(const Json& dump, const std::string& file) {
    std::vector<const Json*> found;
    for (const Json& request : dump["sounds"].items())
        if (request["file"].asString() == file) found.push_back(&request);
    return found;
}

} // namespace e2e
