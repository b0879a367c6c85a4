#include "engine/base/Ref.h"

#include "engine/base/Log.h"
#include <algorithm>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    if (referenceCount_ == 0) {
        Log::assertFailed("Ref::release on an object that is already released");
        return;
    }
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects may be autoreleased during static destruction.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* object) { pending_.push_back(object); }

void AutoreleasePool::drain() {
    if (draining_) return;
    draining_ = true;
    // A destructor may autorelease more objects; they go in the same drain.
    // The two lists trade places and keep their room, so a frame's drain
    // allocates nothing.
    while (!pending_.empty()) {
        drainingBatch_.swap(pending_);
        for (Ref* object : drainingBatch_) object->release();
        drainingBatch_.clear();
    }
    draining_ = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(pending_.begin(), pending_.end(), object) != pending_.end();
}

} // namespace engine
