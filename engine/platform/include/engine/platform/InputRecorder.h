#pragma once
// Records the input of a run, the way the frame loop feeds it to the director:
// touches with their phases and window pixels, keys, going to the background
// and back, the window's size, each stamped with the number of updates since
// the run began. The application says when a run starts and ends (the engine
// knows no game); between the two, every input the frame loop passes on is
// kept, and at the end the whole record goes to the run-ended handler.
//
// A run's start also fixes its random draws, so that the record replays
// exactly: from the seed given for it (setNextRunSeed: a test's --run-seed, a
// server's ticket), from a record being replayed (setNextRunStart), or else
// from the generators' state as it is (nothing changes: a game with no seed
// given plays as it would unrecorded). Each given start serves one run.
//
// Main thread only. A run that is still open when the process ends is the
// application's to end (it hears the exit through Lifecycle).
#include "engine/base/Types.h"
#include "engine/core/EventDispatcher.h"
#include "engine/formats/RunRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class InputRecorder {
public:
    // Who plays: written into every record (the start-up hook sets it once).
    static void setIdentity(const std::string& version, const std::string& resourceDigest);
    static const std::string& version();
    static const std::string& resourceDigest();

    static void setNextRunSeed(std::uint64_t seed);
    // The next run starts as record did (its seed, or its generators' state).
    static void setNextRunStart(const RunRecord& record);

    using RunEndedHandler = std::function<void(const RunRecord& record)>;
    static void setRunEndedHandler(RunEndedHandler handler);
    // The handler set now (a second taker chains to it).
    static const RunEndedHandler& runEndedHandler();

    // --- the application ------------------------------------------------------
    // A run starts now: the random draws start as above, recording begins.
    // startKind is the application's own number for how it began. A run still
    // open is ended first, as left with no results.
    static void startRun(std::uint8_t startKind);
    static bool isRecording();
    static std::uint32_t updatesSinceStart();
    // The run ends now: the record, with the results the application showed,
    // goes to the handler. Nothing happens when no run is open.
    static void endRun(std::uint8_t endReason, const std::vector<RunLevelResult>& levels);

    // --- the frame loop -------------------------------------------------------
    static void noteTouch(TouchPhase phase, int id, const Vec2& windowPixel);
    static void noteKey(KeyCode code, bool pressed);
    static void noteBackground();
    static void noteForeground();
    // Before every update.
    static void noteStep();
};

} // namespace engine
