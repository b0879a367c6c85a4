/*
 * Turns program arguments into RunOptions through a table of option rows. Each row carries a
 * closure that checks its value, writes it straight into the field it was bound to, and returns an
 * error text, empty when all is well. Parsing, the help text and the list of query names all build
 * that table afresh and append the application's rows, so a new row shows up in each of them. The
 * last two bind it to a throwaway RunOptions, since they only read the rows' descriptions.
 */
#include "engine/platform/CommandLine.h"

#include "engine/platform/InputText.h"
#include "engine/platform/SurfaceLimit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

// A day of game time: the longest soak runs for minutes, and a larger number
// (1e308) would only mean a run that never ends.
constexpr double MAX_QUIT_AFTER_SECONDS = 86400.0;

// Splits at the first 'x', so "960x640" gives 960 and 640. Both outputs are written only once
// everything has passed, so a refused size leaves the earlier or default one in place. The numbers
// are capped at 2^30 before the signed cast, because a huge unsigned value could otherwise turn
// negative and slip under the limit.
bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t w, h;
    if (!parseWholeNumber(text.substr(0, x), w) || !parseWholeNumber(text.substr(x + 1), h)) return false;
    // A window bigger than any screen is a typo, not a wish.
    if (!surfaceFits(static_cast<long long>(std::min<std::uint64_t>(w, 1u << 30)),
                     static_cast<long long>(std::min<std::uint64_t>(h, 1u << 30))))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Both ends of the range are accepted, 0 and 86400; out keeps its old value on failure.
bool parseSeconds(const std::string& text, double& out) {
    double value;
    if (!parseDecimal(text, value) || value < 0.0 || value > MAX_QUIT_AFTER_SECONDS) return false;
    out = value;
    return true;
}

} // namespace

bool isRendererName(const std::string& value) { return value == "auto" || value == "gpu" || value == "software"; }

namespace {

// The empty value name is what marks a row as a flag: readArgument then refuses "--name=value",
// and queryNames lists it among the flags. The target is held by reference, so it must outlive the
// row.
AppOption flag(const char* name, const char* help, bool& target, bool fromQuery = false) {
    return {name, "", help,
            [&target](const std::string&) {
                target = true;
                return std::string();
            },
            fromQuery};
}

// A file or folder: any text but none.
AppOption path(const char* name, const char* valueName, const char* help, std::string& target) {
    // The closure keeps its own copy of the name for the error text, and a reference to the
    // target.
    return {name, valueName, help, [name = std::string(name), &target](const std::string& value) {
                if (value.empty()) return "option " + name + " needs a non-empty value";
                target = value;
                return std::string();
            }};
}

} // namespace

// The rows write into o whenever their closures run, so o must stay alive and in place as long as
// they are used. A closure that refuses its value leaves its field as it was.
std::vector<AppOption> engineOptions(RunOptions& o) {
    std::vector<AppOption> rows = {
        flag("--headless", "no window and no audio device; game time runs 1/60 s a frame", o.headless),
        {"--size", "WxH", "window size in pixels (default 960x640)",
         [&o](const std::string& value) {
             if (parseSize(value, o.width, o.height)) return std::string();
             return "--size: \"" + value + "\" is not WIDTHxHEIGHT in pixels (e.g. 960x640), at most " +
                    surfaceLimitText();
         }},
        flag("--fullscreen", "start full screen (F11 toggles)", o.fullscreen),
        {"--seed", "N", "seed the random draws (same seed + same input = same run)",
         [&o](const std::string& value) {
             std::uint64_t seed;
             if (!parseWholeNumber(value, seed)) return "--seed: \"" + value + "\" is not a whole number >= 0";
             o.seed = seed;
             return std::string();
         },
         true},
        path("--data-dir", "DIR", "where settings are kept (default $XDG_DATA_HOME/<program>)", o.dataDir),
        path("--resources", "DIR", "the game's Resources folder", o.resourcesDir),
        path("--script", "FILE", "scripted input: lines of \"TIME COMMAND ARGS\"", o.scriptPath),
        flag("--autoplay", "let the built-in player play", o.autoplay, true),
        {"--quit-after", "SECONDS", "end the run after this much game time",
         [&o](const std::string& value) {
             double seconds;
             if (!parseSeconds(value, seconds))
                 return "--quit-after: \"" + value + "\" is not a decimal number of seconds from 0 to 86400";
             o.quitAfter = seconds;
             return std::string();
         },
         true},
        path("--dump", "FILE", "write the state dump (JSON) at the end of the run", o.dumpPath),
        flag("--mute", "no sound output", o.mute, true),
        flag("--draw-every-frame", "headless: draw every frame, not only for screenshots", o.drawEveryFrame),
        {"--renderer", "WHICH", "auto (default), gpu or software: how a window is drawn",
         [&o](const std::string& value) {
             if (!isRendererName(value)) return "--renderer: \"" + value + "\" is not auto, gpu or software";
             o.renderer = value;
             return std::string();
         }},
        flag("--verbose", "also print the log's narration (warnings and errors always)", o.verbose),
        flag("--help", "this text", o.help),
        flag("--version", "the version", o.version),
    };
    // Counted from the end: --help must stay the last row but one, or "-h" lands on another
    // option.
    rows[rows.size() - 2].shortName = "-h";
    return rows;
}

namespace {

// The first match wins, and callers put the engine's rows first, so an application option of the
// same name is never reached. The pointer is into rows and holds only while that vector is
// unchanged. An empty short name is skipped, as an empty argument would otherwise match it.
const AppOption* findRow(const std::vector<AppOption>& rows, const std::string& arg) {
    for (const AppOption& row : rows)
        if (row.name == arg || (!row.shortName.empty() && row.shortName == arg)) return &row;
    return nullptr;
}

// One argument and its value: "--name=value", or "--name" with the value
// still to come. An argument that is no option is returned as it is.
struct Argument {
    std::string name;
    std::string value;
    bool inlineValue = false;
};

// Only the first '=' divides: "--dump=a=b" is the option --dump with the value "a=b". Without the
// leading "--" the text stays whole, so "-h=1" is looked up as it stands and found unknown.
Argument split(const std::string& arg) {
    Argument a{arg, "", false};
    const auto eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) a = {arg.substr(0, eq), arg.substr(eq + 1), true};
    return a;
}

// What is wrong with one argument (and the value it took, which moves i on), "" when nothing is.
std::string readArgument(const std::vector<AppOption>& rows, int argc, const char* const* argv, int& i) {
    Argument a = split(argv[i] ? argv[i] : "");
    const AppOption* row = findRow(rows, a.name);
    if (!row) return "unknown argument \"" + a.name + "\" (see --help)";
    if (row->valueName.empty()) {
        if (a.inlineValue) return "option " + a.name + " takes no value";
    } else if (!a.inlineValue) {
        // The following argument is taken whatever it looks like: "--dump --mute" names a file
        // "--mute" and does not mute.
        if (i + 1 >= argc) return "option " + a.name + " needs a value";
        a.value = argv[++i] ? argv[i] : "";
    }
    return row->take ? row->take(a.value) : std::string();
}

} // namespace

CommandLineResult parseCommandLine(int argc, const char* const* argv, const std::vector<AppOption>& appOptions) {
    CommandLineResult result;
    // Bound to the options inside result, so each accepted argument is stored as soon as it is
    // read. A repeated option simply overwrites the earlier value.
    std::vector<AppOption> rows = engineOptions(result.options);
    rows.insert(rows.end(), appOptions.begin(), appOptions.end());
    for (int i = 1; i < argc; ++i) {
        // The first error ends the parse, with the options before it already stored; the caller
        // has to look at ok before using them.
        const std::string wrong = readArgument(rows, argc, argv, i);
        if (!wrong.empty()) {
            // Arguments are echoed to a terminal: nothing in them may act as an escape.
            result.error = escapeControlCharacters(wrong);
            return result;
        }
    }
    result.ok = true;
    return result;
}

std::string commandLineHelp(const std::string& programName, const std::vector<AppOption>& appOptions) {
    RunOptions unused;
    std::vector<AppOption> rows = engineOptions(unused);
    rows.insert(rows.end(), appOptions.begin(), appOptions.end());
    std::string help = "Usage: " + programName + " [options]\n";
    for (const AppOption& row : rows) {
        std::string usage = "  " + row.name + (row.valueName.empty() ? "" : " " + row.valueName);
        // Help texts line up at column 24. "  --size WxH" is 12 characters and gets 12 spaces; a
        // usage of 24 or more still gets one space, so it never runs into its help.
        usage.resize(std::max<std::size_t>(usage.size() + 1, 24), ' ');
        std::string text = row.help;
        for (auto at = text.find("<program>"); at != std::string::npos; at = text.find("<program>"))
            text.replace(at, 9, programName);
        help += usage + text + "\n";
    }
    return help;
}

// Sorts the options a page's query may set by whether they take a value. Names come out without
// their first two characters, "--seed" as "seed", so a row marked fromQuery must start with "--".
QueryNames queryNames(const std::vector<AppOption>& appOptions) {
    RunOptions unused;
    std::vector<AppOption> rows = engineOptions(unused);
    rows.insert(rows.end(), appOptions.begin(), appOptions.end());
    QueryNames names;
    for (const AppOption& row : rows) {
        if (!row.fromQuery) continue;
        (row.valueName.empty() ? names.flags : names.valued).push_back(row.name.substr(2));
    }
    return names;
}

std::string defaultDataDirectory(const std::string& appName) {
    if (appName.empty()) return std::string(); // nobody named: no folder of anyone's
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and HOME is tried next. With
    // "/data" and the name "game" the result is "/data/game". An empty result means no folder
    // could be determined.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + appName;
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/" + appName;
    return std::string();
}

} // namespace engine
