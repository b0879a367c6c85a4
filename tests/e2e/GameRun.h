#pragma once
// Runs the real binary headless with a script and reads its dumps back.
//
//   e2e::GameRun run;                       // a fresh data directory
//   run.script("1.0 tap 480 320\n1.2 dump mid.json\n");
//   auto result = run.start({"--start-level", "0"});
//   const e2e::Json& mid = run.dump("mid.json");
//
// Every run gets --headless --seed --data-dir --script (when given) and
// --dump final.json; relative dump names in the script land in the run's
// work directory.
#include "Json.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    bool timedOut = false; // killed at the run's timeout
    long peakKb = 0;       // the child's peak resident memory (read from /proc while it runs)
};

class GameRun {
public:
    GameRun();
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The script for the next start (written to the work directory).
    void script(const std::string& text);
    void seed(unsigned value) { seed_ = value; }
    // Extra environment for the child (name -> value; an empty value unsets it).
    void env(const std::string& name, const std::string& value) { env_[name] = value; }
    // How long a run may take before it is killed (SIGKILL) and reported as timed out.
    void timeout(double seconds) { timeoutSeconds_ = seconds; }
    // Sends the running game a signal once it has written this file in its
    // work directory (a dump before a stall is a way to catch it mid-level).
    void signalWhenWritten(const std::string& file, int signal) { signalFile_ = file, signal_ = signal; }

    // Runs the game with the usual options plus extra; waits for it to end.
    RunResult start(const std::vector<std::string>& extra = {});
    // Runs the binary with exactly these arguments (no defaults added).
    RunResult startRaw(const std::vector<std::string>& args);

    // A dump written by the last run, by its file name; fails the test when
    // it is missing or unreadable.
    const Json& dump(const std::string& name);
    const Json& finalDump() { return dump("final.json"); }

    const std::filesystem::path& dataDir() const { return data_; }
    const std::filesystem::path& workDir() const { return work_; }

    static std::string binary();

private:
    std::filesystem::path root_, work_, data_;
    std::string scriptText_;
    unsigned seed_ = 1;
    double timeoutSeconds_ = 300.0;
    std::string signalFile_;
    int signal_ = 0;
    std::map<std::string, std::string> env_;
    std::map<std::string, Json> dumps_;
};

// Helpers over dumps.
// Every node (depth first) of a scene tree whose class is className.
std::vector<const Json*> findNodes(const Json& node, const std::string& className);
// The class of the running scene's first child (the screen's layer), or of the scene itself.
std::string screenClass(const Json& dump);
// How many log lines contain text.
int countLogLines(const Json& dump, const std::string& text);
// The sound requests of one file, in order.
std::vector<const Json*> soundsOf(const Json& dump, const std::string& file);
std::string readText(const std::filesystem::path& path);
void writeText(const std::filesystem::path& path, const std::string& text);

} // namespace e2e
