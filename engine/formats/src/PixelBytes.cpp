/*
 * Holds a run of bytes that can grow without clearing the new part and can lose its front without
 * moving the rest. offset_ marks where the live bytes begin in storage_, and capacity_ counts from
 * the start of storage_, so offset_ + size_ must stay within it.
 */
#include "engine/formats/PixelBytes.h"

#include <algorithm>
#include <cstring>

namespace engine {

PixelBytes::PixelBytes(std::initializer_list<std::uint8_t> bytes) {
    resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), data());
}

PixelBytes::PixelBytes(const PixelBytes& other) {
    resize(other.size_);
    if (size_) std::memcpy(data(), other.data(), size_);
}

PixelBytes& PixelBytes::operator=(const PixelBytes& other) {
    if (this != &other) {
        // Copying first means a failed allocation leaves the old bytes in place.
        PixelBytes copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PixelBytes::PixelBytes(PixelBytes&& other) noexcept
    : storage_(std::move(other.storage_)), offset_(other.offset_), size_(other.size_), capacity_(other.capacity_) {
    // With a capacity left behind, a later resize here would take its early return with no
    // storage.
    other.offset_ = other.size_ = other.capacity_ = 0;
}

PixelBytes& PixelBytes::operator=(PixelBytes&& other) noexcept {
    storage_ = std::move(other.storage_);
    offset_ = other.offset_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.offset_ = other.size_ = other.capacity_ = 0;
    return *this;
}

void PixelBytes::resize(std::size_t count) {
    // Dropped front bytes still count: capacity 100 and offset 40 fit a count of 60, while 61
    // allocates anew.
    if (offset_ + count <= capacity_) {
        size_ = count;
        return;
    }
    // new[] of a byte array leaves it unwritten.
    std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[count]);
    if (size_) std::memcpy(grown.get(), data(), std::min(size_, count));
    storage_ = std::move(grown);
    offset_ = 0;
    size_ = capacity_ = count;
}

void PixelBytes::assign(std::size_t count, std::uint8_t value) {
    resize(count);
    if (count) std::memset(data(), value, count);
}

// Unlike resize(0), this gives the memory back.
void PixelBytes::clear() {
    storage_.reset();
    offset_ = size_ = capacity_ = 0;
}

void PixelBytes::dropFront(std::size_t count) {
    count = std::min(count, size_);
    offset_ += count;
    size_ -= count;
}

bool operator==(const PixelBytes& a, const PixelBytes& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_) == 0);
}

} // namespace engine
