/*
 * Turns script text into a list of timed commands, or into one error message. Each line is
 * stripped of its comment, split into words and checked against a table of command shapes, after
 * which its numbers and key name are checked. The first bad line ends the parse with an empty
 * list, so a script is taken whole or not at all. The finished list is sorted by time, the order
 * its player relies on.
 */
#include "engine/platform/Script.h"

#include "engine/platform/FrameLoop.h"
#include "engine/platform/InputText.h"
#include "engine/base/RegularFile.h"
#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {
namespace {

// Touches land within this many pixels of the window, a margin no finger
// needs; beyond it a number is a typo (and past a float's range, a NaN).
constexpr double MAX_COORDINATE = 1e6;
// About four months of game time: later than any run lasts.
constexpr double MAX_TIME = 1e7;

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    int numbers;       // numeric arguments
    bool textArgument; // one word after the numbers (key name, file)
    const char* usage;
};

// A new command needs a row here. At most five numbers fit the buffer in parseScript, and a text
// argument is a single word.
const Syntax SYNTAX[] = {
    {"down", ScriptCommand::Kind::DOWN, 2, false, "down X Y"},
    {"move", ScriptCommand::Kind::MOVE, 2, false, "move X Y"},
    {"up", ScriptCommand::Kind::UP, 2, false, "up X Y"},
    {"cancel", ScriptCommand::Kind::CANCEL, 2, false, "cancel X Y"},
    {"tap", ScriptCommand::Kind::TAP, 2, false, "tap X Y"},
    {"drag", ScriptCommand::Kind::DRAG, 5, false, "drag X1 Y1 X2 Y2 SECONDS"},
    {"key", ScriptCommand::Kind::KEY, 0, true, "key back|backspace|enter|space|f11"},
    {"background", ScriptCommand::Kind::BACKGROUND, 0, false, "background"},
    {"foreground", ScriptCommand::Kind::FOREGROUND, 0, false, "foreground"},
    {"screenshot", ScriptCommand::Kind::SCREENSHOT, 0, true, "screenshot FILE"},
    {"dump", ScriptCommand::Kind::DUMP, 0, true, "dump FILE"},
    {"quit", ScriptCommand::Kind::QUIT, 0, false, "quit"},
    {"stall", ScriptCommand::Kind::STALL, 1, false, "stall SECONDS"},
};

} // namespace

ScriptParseResult parseScript(const std::string& text, const std::string& fileName) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        result.ok = false;
        result.commands.clear();
        // The file's own text goes to a terminal: nothing in it may act as an escape.
        result.error = escapeControlCharacters(fileName + ":" + std::to_string(lineNumber) + ": " + what);
        return result;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // A # starts a comment anywhere, even inside a file name.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // Splitting on white space also drops the carriage return of a Windows line ending, and
        // means a file argument cannot contain spaces.
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        ScriptCommand c;
        // Kept so that a failure during the run can still name the script line.
        c.line = lineNumber;
        if (!parseDecimal(w[0], c.time) || c.time < 0.0)
            return fail("\"" + w[0] + "\" is not a time in seconds (TIME COMMAND ARGS)");
        if (c.time > MAX_TIME) return fail("\"" + w[0] + "\" is later than any run lasts (at most 1e7 seconds)");
        if (w.size() < 2) return fail("a command is missing after the time");
        const Syntax* syntax = nullptr;
        for (const Syntax& s : SYNTAX)
            if (w[1] == s.name) syntax = &s;
        if (!syntax) return fail("unknown command \"" + w[1] + "\"");
        c.kind = syntax->kind;
        // Time and command name, then the arguments: drag needs 2 + 5 = 7 words, screenshot 2 + 0
        // + 1 = 3. Extra words are refused as well as missing ones, and the indexing below relies
        // on this count.
        const std::size_t expected = 2 + static_cast<std::size_t>(syntax->numbers) + (syntax->textArgument ? 1 : 0);
        if (w.size() != expected) return fail("expected \"TIME " + std::string(syntax->usage) + "\"");
        // Sized for drag, the command with the most numbers; unused places stay 0.
        double numbers[5] = {};
        for (int i = 0; i < syntax->numbers; ++i) {
            if (!parseDecimal(w[2 + i], numbers[i]))
                return fail("\"" + w[2 + i] + "\" is not a number in \"" + syntax->usage + "\"");
            // The fifth number of a drag is its duration and has its own limits below.
            const bool isCoordinate = c.kind != ScriptCommand::Kind::DRAG || i < 4;
            if (isCoordinate && std::fabs(numbers[i]) > MAX_COORDINATE)
                return fail("\"" + w[2 + i] + "\" is too far off the window for a coordinate (at most 1e6 pixels)");
        }
        c.x1 = static_cast<float>(numbers[0]);
        c.y1 = static_cast<float>(numbers[1]);
        if (c.kind == ScriptCommand::Kind::DRAG) {
            c.x2 = static_cast<float>(numbers[2]);
            c.y2 = static_cast<float>(numbers[3]);
            c.seconds = numbers[4];
            if (c.seconds < 0.0) return fail("a drag cannot take negative time");
            // A finger does not rest on the glass for longer than this; it also
            // keeps the frame count of the drag a sane number.
            if (c.seconds > 3600.0) return fail("a drag cannot take longer than 3600 seconds");
        }
        if (c.kind == ScriptCommand::Kind::STALL) {
            c.seconds = numbers[0];
            if (c.seconds < 0.0 || c.seconds > 10.0) return fail("a stall lasts from 0 to 10 seconds");
        }
        if (syntax->textArgument) c.argument = w.back();
        if (c.kind == ScriptCommand::Kind::KEY) {
            // Resolved while parsing, so a misspelt key stops the script from loading instead of
            // failing in the middle of a run.
            const KeyCode code = FrameLoop::keyCodeForName(c.argument);
            if (code == KeyCode::NONE)
                return fail("unknown key \"" + c.argument + "\" (back, backspace, enter, space, f11)");
            c.keyCode = static_cast<int>(code);
        }
        result.commands.push_back(std::move(c));
    }
    // Lines may be in any order. Stability keeps commands of equal time in file order: a down and
    // an up both at 1.0 must not change places.
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    // Text with no commands, empty or all comments, also ends here as a valid script.
    result.ok = true;
    return result;
}

// A failed read is reported with the path and the reason but no line number, since no line has
// been reached.
ScriptParseResult loadScript(const std::string& path) {
    std::string text;
    const FileReadResult read = readRegularFile(path, MAX_SCRIPT_BYTES, text);
    if (!read.ok()) {
        ScriptParseResult result;
        result.error = escapeControlCharacters(path + ": cannot read the script file (" + read.reason + ")");
        return result;
    }
    return parseScript(text, path);
}

} // namespace engine
