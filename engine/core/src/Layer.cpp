/*
 * Creates layers: nodes that take the shared full-window setup once the base init has succeeded.
 */
#include "engine/core/Layer.h"

#include "engine/base/Create.h"
#include "FullWindow.h"
#include <new>

namespace engine {

Layer* Layer::create() { return keepCreated(new (std::nothrow) Layer()); }

bool Layer::init() {
    if (!Node::init()) return false;
    makeFullWindow(*this);
    return true;
}

} // namespace engine
