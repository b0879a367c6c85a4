#pragma once
// The input script of a run (--script): one command a line, '#' starts a
// comment, "TIME COMMAND ARGS" with TIME in seconds of game time since
// launch. A command runs at the first frame whose time is >= TIME.
//   down X Y | move X Y | up X Y | cancel X Y   touch phases (window pixels, top left)
//   tap X Y                                     down, then up one frame later
//   drag X1 Y1 X2 Y2 SECONDS                    down, moves over the frames, up
//   key back|backspace|enter|space|f11          a key press and release
//   background | foreground | screenshot FILE | dump FILE | quit
//   stall SECONDS                               holds the process for that much real
//                                               time, as a slow frame would (a window
//                                               then catches up; headless runs on)
// Times are decimal seconds from 0 to 1e7, coordinates decimal pixels within
// 1e6 of the window. A malformed line or a number out of range refuses the
// whole script with its line number; the text echoed has control characters
// escaped.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct ScriptCommand {
    enum class Kind { DOWN, MOVE, UP, CANCEL, TAP, DRAG, KEY, BACKGROUND, FOREGROUND, SCREENSHOT, DUMP, QUIT, STALL };
    double time = 0.0;
    Kind kind = Kind::QUIT;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double seconds = 0.0; // drag duration, stall length
    int keyCode = 0;      // engine key code (KEY)
    std::string argument; // key name, or file of screenshot / dump
    int line = 0;         // line number in the file, from 1
};

struct ScriptParseResult {
    bool ok = false;
    // Sorted by time; commands of equal time keep their file order.
    std::vector<ScriptCommand> commands;
    // "FILE:LINE: what is wrong" (when !ok).
    std::string error;
};

ScriptParseResult parseScript(const std::string& text, const std::string& fileName);
// The largest script read: a hundred thousand lines of taps is a megabyte and a half.
constexpr std::size_t MAX_SCRIPT_BYTES = 4u << 20;
// Reads and parses a script file; an unreadable file, one that is not a
// regular file (a FIFO, /dev/null, a folder) or one over MAX_SCRIPT_BYTES is
// an error naming it.
ScriptParseResult loadScript(const std::string& path);

} // namespace engine
