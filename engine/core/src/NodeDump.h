#pragma once
// A node and its subtree as the state dump shows them. Each node: class, tag,
// name, visible, z, position, opacity, paused, screen ([x, y, w, h] of its
// bounding box in window pixels, origin top left), what the node's
// dumpProperties adds (frame, text), children. A transition shows the scene
// leaving and the one coming as its first children.
#include "engine/base/JsonWriter.h"

namespace engine {

class Node;

void writeNodeDump(JsonWriter& json, const Node& node);

} // namespace engine
