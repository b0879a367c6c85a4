#pragma once
// The state dump (--dump, the script's dump command): one JSON object of
// sections, each written by the part of the engine or the game that owns it,
// and last the debug log lines ("log").
//
// Sections are written by their order, then in the order registered. The
// engine's own stand first: time, frame and scene (the director: 10, 11, 12),
// settings (the settings store: 20), host (the host bridge: 30); then the rest
// (sounds, game, records, ...) at DEFAULT_ORDER.
#include "engine/base/JsonWriter.h"
#include <functional>
#include <string>

namespace engine {

class StateDump {
public:
    using Section = std::function<void(JsonWriter&)>;
    static constexpr int DEFAULT_ORDER = 100;

    // The section writes exactly one JSON value (usually an object); one that
    // writes nothing shows as null. A second registration under the same name
    // replaces the first and keeps its place.
    static void registerSection(const std::string& name, Section section, int order = DEFAULT_ORDER);
    static void unregisterSection(const std::string& name);

    static std::string build(bool pretty = true);
    // Writes the dump to path (atomically). False (and a log line) on failure.
    static bool write(const std::string& path);
};

} // namespace engine
