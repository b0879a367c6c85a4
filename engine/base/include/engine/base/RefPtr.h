/*
 * A non-null RefPtr accounts for one count on its object: construction from a raw pointer and
 * copying add one, a move hands it over and leaves the source null, and destruction gives it back.
 * The creator's own reference is separate and still has to be dropped by its owner.
 */
#pragma once
// A strong pointer to a Ref: retains on copy, releases on destruction.
#include "engine/base/Ref.h"
#include <utility>

namespace engine {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : ptr_(object) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.ptr_) {}
    RefPtr(RefPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ~RefPtr() {
        if (ptr_) ptr_->release();
    }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.ptr_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            if (ptr_) ptr_->release();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }

    void reset(T* object = nullptr) {
        // Retaining first matters when both are the same object: a count of 1 goes 1, 2, 1, while
        // the other order would reach zero and delete it.
        if (object) object->retain();
        if (ptr_) ptr_->release();
        ptr_ = object;
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const RefPtr& other) const { return ptr_ == other.ptr_; }
    bool operator==(const T* other) const { return ptr_ == other; }

private:
    T* ptr_ = nullptr;
};

} // namespace engine
