#pragma once
// Runs the real binary in a window on a fresh virtual X server (xvfb-run),
// with a script, and reads back what it wrote.
//
//   desktop::WindowRun run;                     // fresh work and data folders
//   run.script("2.5 screenshot menu.png\n3 quit\n");
//   auto result = run.run({"--size", "1136x640"});
//   engine::Image menu = run.picture("menu.png");
//
// Every run gets --seed 1 --data-dir --script (when given) and --dump
// final.json; relative file names in the script land in the work folder.
// launch() returns at once, for tests that drive the window from outside
// while it runs (onDisplay runs a program, e.g. xdotool, on its X server).
#include "ChildProcess.h"
#include "Json.h"
#include "RunFolders.h"
#include "TestFiles.h"
#include "engine/formats/Image.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace desktop {

using testsupport::RunResult;

class WindowRun {
public:
    WindowRun();
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // The program on PATH, or "" when it is not installed.
    static std::string findProgram(const std::string& name) { return testsupport::findProgram(name); }

    // What a test that drives the window with real X input needs on PATH;
    // `missing` says what is not installed ("" when all is there).
    struct RealInput {
        std::string xdotool, timeout, missing;
    };
    static RealInput realInput() {
        RealInput tools{findProgram("xdotool"), findProgram("timeout"), ""};
        if (findProgram("xvfb-run").empty() || tools.xdotool.empty() || tools.timeout.empty())
            tools.missing = "needs xvfb-run and xdotool (packages xvfb, xdotool)";
        return tools;
    }

    void script(const std::string& text) { scriptText_ = text; }
    // Extra environment for the game (name -> value; an empty value unsets it).
    void env(const std::string& name, const std::string& value) { env_[name] = value; }

    // Starts the game in a window (usual options plus extra) and returns.
    void launch(const std::vector<std::string>& extra = {});
    // Waits for the game to end; after timeoutSeconds it is stopped.
    RunResult wait(double timeoutSeconds = 60);
    RunResult run(const std::vector<std::string>& extra = {}, double timeoutSeconds = 60) {
        launch(extra);
        return wait(timeoutSeconds);
    }
    bool running() const;

    // The X display of the running game (":99"), once its server is up.
    std::optional<std::string> display(double timeoutSeconds = 20);
    // Its XAUTHORITY file (known once display() has answered).
    const std::string& xauthority() const { return xauthority_; }
    // Runs a program with the running game's DISPLAY and XAUTHORITY; its
    // exit status, and its standard output in out when given.
    int onDisplay(const std::vector<std::string>& args, std::string* out = nullptr);

    // A dump the game wrote, by file name (null when missing or unreadable).
    std::optional<e2e::Json> dump(const std::string& name) const;
    // Polls the dump until check accepts it (or the game ends / time runs out).
    std::optional<e2e::Json> waitForDump(const std::string& name, bool (*check)(const e2e::Json&),
                                         double timeoutSeconds = 20) const;
    // A PNG the game (or a helper) wrote; empty when missing.
    engine::Image picture(const std::string& name) const;
    // What the X server's screen shows now (while the game runs); empty
    // when it cannot be read.
    engine::Image screen() const;

    const std::filesystem::path& workDir() const { return work_; }
    const std::filesystem::path& dataDir() const { return data_; }

private:
    testsupport::RunFolders folders_;
    const std::filesystem::path &root_, &work_, &data_;
    std::string scriptText_;
    std::map<std::string, std::string> env_;
    std::unique_ptr<testsupport::ChildProcess> child_;
    std::string xauthority_;
};

// The class of the running scene's first child (the screen's layer), or of
// the scene itself (a transition).
std::string screenClass(const e2e::Json& dump);
// How many of the picture's pixels are not (nearly) black, from 0 to 1.
double litFraction(const engine::Image& image);
// The share of pixels whose colour differs clearly between two pictures of one size.
double differingFraction(const engine::Image& a, const engine::Image& b);
using testsupport::readText;

} // namespace desktop
