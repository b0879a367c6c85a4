/*
 * Creates autoreleased nodes sized to the window; create() deletes the object and returns null if
 * init() fails.
 */
#include "engine/core/Layer.h"

#include "FullWindow.h"
#include <new>

namespace engine {

Layer* Layer::create() {
    Layer* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init() {
    if (!Node::init()) return false;
    makeFullWindow(*this);
    return true;
}

} // namespace engine
