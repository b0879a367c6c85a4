/*
 * Reads the window size once, at the call; the node does not follow a later change.
 */
#include "FullWindow.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace engine {

void makeFullWindow(Node& node) {
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node.setContentSize(Director::getInstance()->getWinSize());
}

} // namespace engine
