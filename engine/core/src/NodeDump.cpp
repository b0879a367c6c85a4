/*
 * Writes a node and its subtree as nested JSON objects, giving each node its own properties and
 * its rectangle in window coordinates. The window transform is worked out once for the starting
 * node and then extended by one node's transform at each level down.
 */
#include "NodeDump.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/TransitionScene.h"

namespace engine {
namespace {

void writeNodeWith(JsonWriter& json, const Node& node, const AffineTransform& parentToWindow) {
    const AffineTransform toWindow = parentToWindow.concat(node.getNodeToParentTransform());
    const Size size = node.getContentSize();
    // Window y runs downwards: without a view, an unrotated node at design y 0 with height 50
    // covers window y 590 to 640.
    const Rect screen = toWindow.applyToRect(Rect(0, 0, size.width, size.height));
    json.beginObject();
    json.field("class", node.getClassName());
    json.field("tag", node.getTag());
    json.field("name", node.getName());
    json.field("visible", node.isVisible());
    json.field("z", node.getLocalZOrder());
    json.key("position").beginArray().value(node.getPositionX()).value(node.getPositionY()).endArray();
    json.field("opacity", static_cast<int>(node.getOpacity()));
    json.field("paused", node.isPaused());
    json.key("screen")
        .beginArray()
        .value(screen.origin.x)
        .value(screen.origin.y)
        .value(screen.size.width)
        .value(screen.size.height)
        .endArray();
    node.dumpProperties(json);
    json.key("children").beginArray();
    if (const auto* transition = dynamic_cast<const TransitionScene*>(&node)) {
        // What a transition shows: the scene leaving and the one coming.
        const AffineTransform designToWindow = Director::getInstance()->getDesignToWindowTransform();
        if (transition->getOutScene()) writeNodeWith(json, *transition->getOutScene(), designToWindow);
        if (transition->getInScene()) writeNodeWith(json, *transition->getInScene(), designToWindow);
    }
    for (const Node* child : node.getChildren()) writeNodeWith(json, *child, toWindow);
    json.endArray();
    json.endObject();
}

} // namespace

void writeNodeDump(JsonWriter& json, const Node& node) {
    const Node* parent = node.getParent();
    // Includes the ancestors' transforms, so a dump started in the middle of the tree gives the
    // same rectangles as one started at its root.
    const AffineTransform parentToWindow = Director::getInstance()->getDesignToWindowTransform().concat(
        parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY);
    writeNodeWith(json, node, parentToWindow);
}

} // namespace engine
