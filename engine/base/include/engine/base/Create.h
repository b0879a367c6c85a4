#pragma once
// The one way create() functions make an engine object: built with
// new (std::nothrow) in the class's own scope (its constructor may be
// protected), then kept only when its init succeeds. Kept: handed to the
// autorelease pool and returned, so it lives until the end of the update
// unless someone retains it. Not kept (no memory, a failed init): released
// and null returned, nothing left behind.
//
//   Sprite* Sprite::create(const std::string& file) {
//       return keepCreated(new (std::nothrow) Sprite(), [&](Sprite& s) { return s.initWithFile(file); });
//   }
#include <new>

namespace engine {

template <class T, class Init>
T* keepCreated(T* object, Init&& init) {
    if (!object) return nullptr;
    if (!init(*object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Kept when the object's own init() succeeds.
template <class T>
T* keepCreated(T* object) {
    return keepCreated(object, [](T& made) { return made.init(); });
}

} // namespace engine
