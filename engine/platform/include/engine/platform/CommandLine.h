#pragma once
// The command line shared by every runner, one table of options (see
// engineOptions for the engine's rows, and --help):
//   PROGRAM [--headless] [--size WxH] [--fullscreen] [--seed N] [--data-dir DIR]
//           [--resources DIR] [--script FILE] [--autoplay] [--quit-after SECONDS]
//           [--dump FILE] [--mute] [--draw-every-frame] [--renderer auto|gpu|software]
//           [--verbose] [--help] [--version] [the application's own options]
// Options take their value as the next argument or after '=' (--size=1136x640).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct RunOptions {
    // Who runs: the application names itself (the engine knows no game).
    std::string appName;     // the program's name in messages, and the data folder's under XDG_DATA_HOME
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

// One row of the command line's table: the engine's options and the
// application's own are rows alike, read by the same rules (--name VALUE or
// --name=VALUE; a flag takes no value), and --help and the page's list of
// query names are made from the rows.
struct AppOption {
    std::string name;      // "--start-level"
    std::string valueName; // "N", for --help; empty for a flag
    std::string help;      // one line, for --help
    // Checks and keeps the value ("" for a flag); returns what is wrong
    // with it, "" when nothing is.
    std::function<std::string(const std::string& value)> take;
    // Whether a page may take it from its address's query (?seed=3).
    bool fromQuery = false;
    std::string shortName = ""; // "-h"; empty when none
};

// The engine's rows, in --help's order, keeping what they read in options.
std::vector<AppOption> engineOptions(RunOptions& options);
CommandLineResult parseCommandLine(int argc, const char* const* argv, const std::vector<AppOption>& appOptions = {});
// The --help text, the application's options included (several lines, ends
// with a newline).
std::string commandLineHelp(const std::string& programName, const std::vector<AppOption>& appOptions = {});
// The names (without "--") a page may take from its query, the engine's and
// the application's: flags first, then the options that take a value.
struct QueryNames {
    std::vector<std::string> flags;
    std::vector<std::string> valued;
};
QueryNames queryNames(const std::vector<AppOption>& appOptions = {});
// Whether a window's drawing path may be called so: auto, gpu or software,
// for --renderer and PLOVARIN_RENDERER alike.
bool isRendererName(const std::string& value);
// $XDG_DATA_HOME/<app>, else $HOME/.local/share/<app>; "" when neither is
// set, or when appName is empty.
std::string defaultDataDirectory(const std::string& appName);

} // namespace engine
