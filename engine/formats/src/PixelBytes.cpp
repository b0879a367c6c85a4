#include "engine/formats/PixelBytes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine {
namespace {

std::atomic<std::size_t> live{0};

} // namespace

std::size_t PixelBytes::liveBytes() { return live.load(std::memory_order_relaxed); }

void PixelBytes::setStorage(std::unique_ptr<std::uint8_t[]> storage, std::size_t capacity) {
    live.fetch_add(capacity, std::memory_order_relaxed);
    live.fetch_sub(capacity_, std::memory_order_relaxed);
    storage_ = std::move(storage);
    capacity_ = capacity;
}

PixelBytes::~PixelBytes() { live.fetch_sub(capacity_, std::memory_order_relaxed); }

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
        PixelBytes copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PixelBytes::PixelBytes(PixelBytes&& other) noexcept
    : storage_(std::move(other.storage_)), offset_(other.offset_), size_(other.size_), capacity_(other.capacity_) {
    other.offset_ = other.size_ = other.capacity_ = 0;
}

PixelBytes& PixelBytes::operator=(PixelBytes&& other) noexcept {
    if (this == &other) return *this;
    live.fetch_sub(capacity_, std::memory_order_relaxed); // the bytes held till now go
    storage_ = std::move(other.storage_);
    offset_ = other.offset_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.offset_ = other.size_ = other.capacity_ = 0;
    return *this;
}

void PixelBytes::resize(std::size_t count) {
    if (offset_ + count <= capacity_) {
        size_ = count;
        return;
    }
    // new[] of a byte array leaves it unwritten.
    std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[count]);
    if (size_) std::memcpy(grown.get(), data(), std::min(size_, count));
    setStorage(std::move(grown), count);
    offset_ = 0;
    size_ = count;
}

void PixelBytes::assign(std::size_t count, std::uint8_t value) {
    resize(count);
    if (count) std::memset(data(), value, count);
}

void PixelBytes::clear() {
    setStorage(nullptr, 0);
    offset_ = size_ = 0;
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
