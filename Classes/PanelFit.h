#pragma once
// A panel's board laid out for the 960-unit design width must still show
// whole on a narrower screen (a 4:3 tablet's level is 853 units wide): the
// board is scaled down to the visible width, keeping the design's margin, and
// only when it would not fit. The panel's rules that read the board's size
// (where it rests, where it hides) then follow the smaller board.
namespace engine {
class Node;
}

class PanelFit {
public:
    // Units left free at each side of a board that has to shrink: the
    // report's 920-unit board leaves this much on the 960-unit design screen.
    static constexpr float SIDE_MARGIN = 20.0f;

    // The scale that board (at its own scale now) needs to fit visibleWidth;
    // its present scale when it already fits.
    static float scaleToFit(const engine::Node* board, float visibleWidth);
    // Sets that scale on the board.
    static void fitToWidth(engine::Node* board, float visibleWidth);
};
