#pragma once
// The state dump (--dump, the script's dump command): one JSON object with
//   time, frame, scene (the running scene's node tree), settings, host, the
//   registered sections (sounds, game, records, ...) in the order registered,
//   and log (the debug log lines).
// Each node: class, tag, name, visible, z, position, opacity, paused, screen
// ([x, y, w, h] of its bounding box in window pixels, origin top left), what
// the node's dumpProperties adds (frame, text), children.
#include "engine/base/JsonWriter.h"
#include <functional>
#include <string>

namespace engine {

class Node;

class StateDump {
public:
    using Section = std::function<void(JsonWriter&)>;
    // The section writes exactly one JSON value (usually an object). A second
    // registration under the same name replaces the first.
    static void registerSection(const std::string& name, Section section);
    static void unregisterSection(const std::string& name);

    static std::string build(bool pretty = true);
    // Writes the dump to path (atomically). False (and a log line) on failure.
    static bool write(const std::string& path);

    // One node and its subtree as the dump shows it.
    static void writeNode(JsonWriter& json, const Node& node);
};

} // namespace engine
