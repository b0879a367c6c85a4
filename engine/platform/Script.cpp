/*
 * Turns script text into a list of commands sorted by time. Each line is cut at '#', split into
 * words, matched against a syntax table that fixes its word count, and then checked for the limits
 * of its own kind. The first error ends the parse with the file name and line number and no
 * commands, so a script is taken whole or not at all. Loading a file only reads it and hands the
 * text to the same parser.
 */
#include "engine/platform/Script.h"

#include "engine/platform/FrameLoop.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Accepts the word only if all of it is a finite number, and leaves out untouched otherwise.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end check refuses trailing characters as in "1.5s", errno catches values out of range
    // such as 1e999, and isfinite refuses "inf" and "nan", which strtod accepts.
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    int numbers;      // numeric arguments
    bool textArgument; // one word after the numbers (key name, file)
    const char* usage;
};

// A new command needs a row here for its word count and error text; its limits, if it has some,
// are checked in parseScript.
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
    // Captures lineNumber by reference, so the message names the line being read at the time of
    // the failure. Commands already parsed are dropped.
    auto fail = [&](const std::string& what) {
        result.ok = false;
        result.commands.clear();
        result.error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
        return result;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // The cut is made wherever '#' stands, so a file name in a command cannot contain one.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = lineNumber;
        // The time comes first: "tap 10 20" fails here, with "tap" reported as the bad time.
        if (!parseNumber(w[0], c.time) || c.time < 0.0)
            return fail("\"" + w[0] + "\" is not a time in seconds (TIME COMMAND ARGS)");
        if (w.size() < 2) return fail("a command is missing after the time");
        const Syntax* syntax = nullptr;
        for (const Syntax& s : SYNTAX)
            if (w[1] == s.name) syntax = &s;
        if (!syntax) return fail("unknown command \"" + w[1] + "\"");
        c.kind = syntax->kind;
        // Time and command make 2 words, so a drag needs 2 + 5 = 7 and a dump 2 + 1 = 3. The count
        // must match exactly, so a file name with a space in it is refused.
        const std::size_t expected = 2 + static_cast<std::size_t>(syntax->numbers) + (syntax->textArgument ? 1 : 0);
        if (w.size() != expected) return fail("expected \"TIME " + std::string(syntax->usage) + "\"");
        // Sized for the drag, the longest row of the table; a command with more numbers needs a
        // larger array. The zeros give commands without coordinates the point (0, 0).
        double numbers[5] = {};
        for (int i = 0; i < syntax->numbers; ++i) {
            if (!parseNumber(w[2 + i], numbers[i]))
                return fail("\"" + w[2 + i] + "\" is not a number in \"" + syntax->usage + "\"");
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
            // Resolving the name here makes a misspelt key fail when the script is read, not in
            // the middle of a run.
            const KeyCode code = FrameLoop::keyCodeForName(c.argument);
            if (code == KeyCode::NONE) return fail("unknown key \"" + c.argument + "\" (back, backspace, enter, space, f11)");
            c.keyCode = static_cast<int>(code);
        }
        result.commands.push_back(std::move(c));
    }
    // The player walks the list with one forward index, so it must be in time order. The stable
    // sort keeps lines with equal times in file order, so a "down" written above an "up" at the
    // same second still comes first.
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    result.ok = true;
    return result;
}

ScriptParseResult loadScript(const std::string& path) {
    // Binary mode keeps the carriage returns of CRLF files; they do no harm, since the parser
    // splits words at whitespace and '\r' counts as that.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ScriptParseResult result;
        result.error = path + ": cannot read the script file";
        return result;
    }
    std::ostringstream text;
    // An empty file inserts nothing, so text.str() is empty and parses to a script without
    // commands.
    text << in.rdbuf();
    return parseScript(text.str(), path);
}

} // namespace engine
