#pragma once
// The command line shared by every runner:
//   plovarin [--headless] [--size WxH] [--fullscreen] [--seed N] [--data-dir DIR]
//            [--resources DIR] [--script FILE] [--autoplay] [--quit-after SECONDS]
//            [--dump FILE] [--mute] [--draw-every-frame] [--renderer auto|gpu|software]
//            [--verbose] [--help] [--version] [the application's own options]
// Options take their value as the next argument or after '=' (--size=1136x640).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct RunOptions {
    // Who runs: the application names itself (the engine knows no game).
    std::string appName;     // the data folder's name under XDG_DATA_HOME
    std::string windowTitle; // the window's (or the page's) title
    bool headless = false;
    int width = 960;
    int height = 640;
    bool fullscreen = false;
    std::optional<std::uint64_t> seed;
    std::string dataDir;      // empty: the default (see defaultDataDirectory)
    std::string resourcesDir; // empty: found next to the binary
    std::string scriptPath;
    bool autoplay = false;
    std::optional<double> quitAfter; // seconds of game time
    std::string dumpPath;
    bool mute = false;
    // Headless: draw every frame, not only when a screenshot is due (render
    // soaks, and the sanitizers' reach into the drawing code).
    bool drawEveryFrame = false;
    // A window's drawing path: auto takes SDL's renderer on a real GPU and
    // the engine's software renderer otherwise. PLOVARIN_RENDERER stands in
    // for auto (the desktop runner reads it).
    std::string renderer = "auto";
    // The terminal also shows the log's narration, not only warnings and
    // errors (the log itself keeps every line either way).
    bool verbose = false;
    bool help = false;
    bool version = false;
};

struct CommandLineResult {
    bool ok = false;
    RunOptions options;
    // One line naming the argument and what is wrong (when !ok). The caller
    // prints it on stderr and exits with status 2.
    std::string error;
};

// An option of the application's own, read by the same rules as the engine's
// (--name VALUE or --name=VALUE). take checks and keeps the value, and returns
// what is wrong with it, "" when nothing is.
struct AppOption {
    std::string name;      // "--start-level"
    std::string valueName; // "N", for --help
    std::string help;      // one line, for --help
    std::function<std::string(const std::string& value)> take;
};

CommandLineResult parseCommandLine(int argc, const char* const* argv, const std::vector<AppOption>& appOptions = {});
// The --help text, the application's options included (several lines, ends
// with a newline).
std::string commandLineHelp(const std::string& programName, const std::vector<AppOption>& appOptions = {});
// Whether a window's drawing path may be called so: auto, gpu or software,
// for --renderer and PLOVARIN_RENDERER alike.
bool isRendererName(const std::string& value);
// $XDG_DATA_HOME/<app>, else $HOME/.local/share/<app>; "" when neither is
// set, or when appName is empty.
std::string defaultDataDirectory(const std::string& appName);

} // namespace engine
