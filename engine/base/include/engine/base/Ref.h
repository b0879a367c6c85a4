#pragma once
// Reference counting for every engine object. An object starts with one
// reference owned by its creator; create() functions hand that reference to
// the autorelease pool (keepCreated, Create.h), which drops it at the end of
// the update unless someone (a parent node, a RefVector, a RefPtr) has
// retained the object meanwhile.
#include <cstddef>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned referenceCount_ = 1;
};

// The pool that owns the pending releases of autorelease(). The director
// drains it at the end of every update (Director::mainLoopStep), before the
// picture is drawn: drawing is a separate call that keeps nothing.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    void drain();
    std::size_t size() const { return pending_.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> pending_;
    std::vector<Ref*> drainingBatch_;
    bool draining_ = false;
};

} // namespace engine
