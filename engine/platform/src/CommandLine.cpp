#include "engine/platform/CommandLine.h"

#include "InputText.h"
#include "engine/platform/SurfaceLimit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

// A day of game time: the longest soak runs for minutes, and a larger number
// (1e308) would only mean a run that never ends.
constexpr double MAX_QUIT_AFTER_SECONDS = 86400.0;

bool parseUnsigned(const std::string& text, std::uint64_t& out) {
    // Decimal digits only: strtoull would also take spaces and a sign.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = value;
    return true;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t w, h;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    // A window bigger than any screen is a typo, not a wish.
    if (!surfaceFits(static_cast<long long>(std::min<std::uint64_t>(w, 1u << 30)),
                     static_cast<long long>(std::min<std::uint64_t>(h, 1u << 30))))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    double value;
    if (!parseDecimal(text, value) || value < 0.0 || value > MAX_QUIT_AFTER_SECONDS) return false;
    out = value;
    return true;
}

} // namespace

bool isRendererName(const std::string& value) { return value == "auto" || value == "gpu" || value == "software"; }

CommandLineResult parseCommandLine(int argc, const char* const* argv, const std::vector<AppOption>& appOptions) {
    CommandLineResult result;
    RunOptions& o = result.options;
    auto fail = [&](const std::string& message) {
        result.ok = false;
        // Arguments are echoed to a terminal: nothing in them may act as an escape.
        result.error = escapeControlCharacters(message);
        return result;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        bool hasInlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        auto flag = [&](bool& target) {
            if (hasInlineValue) return false;
            target = true;
            return true;
        };
        auto takeValue = [&]() -> bool {
            if (hasInlineValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--headless" || arg == "--fullscreen" || arg == "--autoplay" || arg == "--mute" ||
            arg == "--draw-every-frame" || arg == "--verbose" || arg == "--help" || arg == "-h" ||
            arg == "--version") {
            bool* target = arg == "--headless"           ? &o.headless
                           : arg == "--fullscreen"       ? &o.fullscreen
                           : arg == "--autoplay"         ? &o.autoplay
                           : arg == "--mute"             ? &o.mute
                           : arg == "--draw-every-frame" ? &o.drawEveryFrame
                           : arg == "--verbose"          ? &o.verbose
                           : arg == "--version"          ? &o.version
                                                         : &o.help;
            if (!flag(*target)) return fail("option " + arg + " takes no value");
            continue;
        }
        if (arg == "--size" || arg == "--seed" || arg == "--data-dir" || arg == "--resources" ||
            arg == "--script" || arg == "--quit-after" || arg == "--dump" || arg == "--renderer") {
            if (!takeValue()) return fail("option " + arg + " needs a value");
            if (arg == "--size") {
                if (!parseSize(value, o.width, o.height))
                    return fail("--size: \"" + value + "\" is not WIDTHxHEIGHT in pixels (e.g. 960x640), at most " +
                                surfaceLimitText());
            } else if (arg == "--seed") {
                std::uint64_t seed;
                if (!parseUnsigned(value, seed)) return fail("--seed: \"" + value + "\" is not a whole number >= 0");
                o.seed = seed;
            } else if (arg == "--quit-after") {
                double seconds;
                if (!parseSeconds(value, seconds))
                    return fail("--quit-after: \"" + value + "\" is not a decimal number of seconds from 0 to 86400");
                o.quitAfter = seconds;
            } else if (arg == "--renderer") {
                if (!isRendererName(value)) return fail("--renderer: \"" + value + "\" is not auto, gpu or software");
                o.renderer = value;
            } else {
                if (value.empty()) return fail("option " + arg + " needs a non-empty value");
                std::string& target = arg == "--data-dir"    ? o.dataDir
                                      : arg == "--resources" ? o.resourcesDir
                                      : arg == "--script"    ? o.scriptPath
                                                             : o.dumpPath;
                target = value;
            }
            continue;
        }
        const auto own = std::find_if(appOptions.begin(), appOptions.end(),
                                      [&](const AppOption& option) { return option.name == arg; });
        if (own != appOptions.end()) {
            if (!takeValue()) return fail("option " + arg + " needs a value");
            const std::string wrong = own->take ? own->take(value) : std::string();
            if (!wrong.empty()) return fail(wrong);
            continue;
        }
        return fail("unknown argument \"" + arg + "\" (see --help)");
    }
    result.ok = true;
    return result;
}

std::string commandLineHelp(const std::string& programName, const std::vector<AppOption>& appOptions) {
    std::string help = "Usage: " + programName +
           " [options]\n"
           "  --headless            no window and no audio device; game time runs 1/60 s a frame\n"
           "  --size WxH            window size in pixels (default 960x640)\n"
           "  --fullscreen          start full screen (F11 toggles)\n"
           "  --seed N              seed the random draws (same seed + same input = same run)\n"
           "  --data-dir DIR        where settings are kept (default $XDG_DATA_HOME/plovarin)\n"
           "  --resources DIR       the game's Resources folder\n"
           "  --script FILE         scripted input: lines of \"TIME COMMAND ARGS\"\n"
           "  --autoplay            let the built-in player play\n"
           "  --quit-after SECONDS  end the run after this much game time\n"
           "  --dump FILE           write the state dump (JSON) at the end of the run\n"
           "  --mute                no sound output\n"
           "  --draw-every-frame    headless: draw every frame, not only for screenshots\n"
           "  --renderer WHICH      auto (default), gpu or software: how a window is drawn\n"
           "  --verbose             also print the log's narration (warnings and errors always)\n"
           "  --help                this text\n"
           "  --version             the version\n";
    for (const AppOption& option : appOptions) {
        std::string usage = "  " + option.name + " " + option.valueName;
        usage.resize(std::max<std::size_t>(usage.size() + 1, 24), ' ');
        help += usage + option.help + "\n";
    }
    return help;
}

std::string defaultDataDirectory(const std::string& appName) {
    if (appName.empty()) return std::string(); // nobody named: no folder of anyone's
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + appName;
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/" + appName;
    return std::string();
}

} // namespace engine
