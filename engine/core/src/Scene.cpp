/*
 * Builds a scene in two steps, construction then init, and deletes it when init fails, so callers
 * get an autoreleased scene or null.
 */
#include "engine/core/Scene.h"

#include "FullWindow.h"
#include <new>

namespace engine {

Scene* Scene::create() {
    Scene* scene = new (std::nothrow) Scene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init() {
    if (!Node::init()) return false;
    makeFullWindow(*this);
    return true;
}

} // namespace engine
