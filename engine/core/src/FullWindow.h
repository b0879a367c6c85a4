#pragma once
// The shared setup of the nodes that cover the whole window (scenes and
// layers): the position is the bottom-left corner, turns and zooms pivot on
// the centre, and the content size is the window size.
namespace engine {

class Node;

void makeFullWindow(Node& node);

} // namespace engine
