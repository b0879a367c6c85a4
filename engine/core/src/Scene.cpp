/*
 * Builds a scene as a node that, once the base init succeeds, is handed to makeFullWindow.
 */
#include "engine/core/Scene.h"

#include "engine/base/Create.h"
#include "FullWindow.h"
#include <new>

namespace engine {

Scene* Scene::create() { return keepCreated(new (std::nothrow) Scene()); }

bool Scene::init() {
    if (!Node::init()) return false;
    makeFullWindow(*this);
    return true;
}

} // namespace engine
