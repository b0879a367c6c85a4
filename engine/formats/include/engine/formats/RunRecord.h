#pragma once
// A run record: everything needed to play a run again exactly, and what the
// game showed at its end. It holds the run's random start (a seed, or the
// generators' whole state), the application's version and the digest of the
// resources that decide play, the window's size, every input stamped with the
// number of updates since the run began, where and why the run ended, and the
// results the game showed for each level.
//
// The file is small (a level of play is a few kilobytes) and versioned; its
// layout is described in docs/run-record.md. The reader is strict: a file over
// MAX_RUN_RECORD_BYTES, a body that inflates past its stated length, a field
// out of its range, an input out of order, or a byte left over is refused with
// one reason in words, and nothing of the record is used.
#include "engine/base/Random.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

inline constexpr std::uint32_t RUN_RECORD_FORMAT = 1;
inline constexpr std::size_t MAX_RUN_RECORD_BYTES = 1u << 20;
// The most inputs one record may hold: a finger moving every update for an
// hour of game time is 216000.
inline constexpr std::size_t MAX_RUN_INPUTS = 1u << 20;
// The most levels one record may report: far more than a run of an hour can play.
inline constexpr std::size_t MAX_RUN_LEVELS = 4096;
// An update count past this is no game (about 2.3 years at 60 a second).
inline constexpr std::uint32_t MAX_RUN_UPDATES = 0xFFFFFFF0u;

struct RunInput {
    enum class Kind : std::uint8_t {
        TOUCH_DOWN = 0,
        TOUCH_MOVE = 1,
        TOUCH_UP = 2,
        TOUCH_CANCEL = 3,
        KEY_PRESS = 4,
        KEY_RELEASE = 5,
        BACKGROUND = 6,
        FOREGROUND = 7,
        RESIZE = 8, // the window's frame became x by y pixels
    };
    std::uint32_t update = 0; // updates run since the run began, before this input
    Kind kind = Kind::TOUCH_DOWN;
    std::int32_t id = 0; // the touch's id, or the key's engine code
    float x = 0, y = 0;  // window pixels, origin top left (RESIZE: width, height)

    bool operator==(const RunInput& other) const;
};

struct RunLevelResult {
    enum class Outcome : std::uint8_t { WON = 0, LOST = 1, LEFT = 2 };
    std::int32_t level = 0;
    std::int32_t score = 0; // the running score at the level's end, bonus included
    std::int32_t hits = 0;
    std::int32_t shots = 0;
    Outcome outcome = Outcome::LEFT;

    bool operator==(const RunLevelResult& other) const;
};

const char* outcomeName(RunLevelResult::Outcome outcome);

// Inputs kept as the record writes them, a few bytes each (a run's recorder
// keeps its inputs so: an hour of play fits in a megabyte or two).
class RunInputStream {
public:
    // Inputs come in order of update.
    void append(const RunInput& input);
    std::size_t size() const { return count_; }
    const std::string& bytes() const { return bytes_; }
    std::vector<RunInput> inputs() const;
    void clear();

private:
    std::string bytes_;
    std::size_t count_ = 0;
    std::uint32_t lastUpdate_ = 0;
    std::int64_t axes_[6] = {0, 0, 0, 0, 0, 0};
};

struct RunRecord {
    // How the run began and ended are the application's own small numbers
    // (where the player started it, why it stopped); the engine keeps them.
    std::uint8_t startKind = 0;
    std::uint8_t endReason = 0;
    std::string version;        // the application's version, printable ASCII, at most 64 bytes
    std::string resourceDigest; // lower-case hexadecimal, at most 128 characters
    // Seeded: the generators started from seed (Random::seed, srand48).
    // Otherwise they went on from startState as they were (no seed was
    // given), and seed is unused (0).
    bool seeded = true;
    std::uint64_t seed = 0;
    Random::State startState;
    float frameWidth = 960, frameHeight = 640; // the window at the run's start, pixels
    std::vector<RunInput> inputs;              // in order of update, then of arrival
    std::uint32_t updates = 0;                 // updates from the start to the end
    std::vector<RunLevelResult> levels;        // as the game showed them

    bool operator==(const RunRecord& other) const;
};

// The file's bytes (compressed).
std::string encodeRunRecord(const RunRecord& record);
// False with the reason (no file name: the caller names the file).
bool decodeRunRecord(const std::string& bytes, RunRecord& record, std::string& error);
// Reads a record file: a file that is missing, not a regular file, or over
// MAX_RUN_RECORD_BYTES is refused before it is read. The error names the file.
bool readRunRecordFile(const std::string& path, RunRecord& record, std::string& error);

} // namespace engine
