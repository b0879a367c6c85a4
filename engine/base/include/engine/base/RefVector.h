#pragma once
// An ordered list that holds a reference to every object in it: putting an
// object in retains it, taking it out (or clearing, or destroying the list)
// releases it.
#include "engine/base/Ref.h"
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

template <class T>
class RefVector {
public:
    using iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(std::initializer_list<T*> items) {
        for (T* item : items) pushBack(item);
    }
    RefVector(const RefVector& other) : items_(other.items_) { retainAll(); }
    RefVector(RefVector&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
    ~RefVector() { clear(); }

    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            // Retain first so that an object held by both lists survives.
            for (T* item : other.items_) item->retain();
            releaseAll();
            items_ = other.items_;
        }
        return *this;
    }
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) {
            releaseAll();
            items_ = std::move(other.items_);
            other.items_.clear();
        }
        return *this;
    }

    void reserve(std::size_t n) { items_.reserve(n); }
    void pushBack(T* item) {
        item->retain();
        items_.push_back(item);
    }
    void pushBack(const RefVector& other) {
        for (T* item : other.items_) pushBack(item);
    }
    void insert(std::size_t index, T* item) {
        item->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), item);
    }
    // Removes the first occurrence of item, if any. Returns whether one was removed.
    bool eraseObject(const T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return false;
        T* held = *it;
        items_.erase(it);
        held->release();
        return true;
    }
    void erase(std::size_t index) {
        T* held = items_.at(index);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        held->release();
    }
    void clear() {
        // Release after emptying so a destructor that touches this list sees it empty.
        std::vector<T*> old;
        old.swap(items_);
        for (T* item : old) item->release();
    }

    bool contains(const T* item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }
    T* at(std::size_t index) const { return items_.at(index); }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    iterator begin() const { return items_.begin(); }
    iterator end() const { return items_.end(); }
    const std::vector<T*>& data() const { return items_; }

private:
    void retainAll() {
        for (T* item : items_) item->retain();
    }
    void releaseAll() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* item : old) item->release();
    }

    std::vector<T*> items_;
};

} // namespace engine
