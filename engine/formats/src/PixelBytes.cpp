#include "engine/formats/PixelBytes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define PLOVARIN_HUGE_PICTURES 1
#endif

namespace engine {
namespace {

std::atomic<std::size_t> live{0};

#if PLOVARIN_HUGE_PICTURES
constexpr std::size_t PAGE = 4096;
constexpr std::size_t HUGE_PAGE = 2u << 20;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// An atlas is tens of megabytes written once as it is decoded: in 4 KB pages
// the kernel takes a fault, a charge and a zeroing for every one of them,
// about half the launch's CPU. Mapped on a 2 MB boundary and marked for huge
// pages, it takes one fault per 2 MB. Only the bytes asked for are mapped (the
// last part short of 2 MB stays in small pages), so nothing is held beyond
// them; without huge pages from the system this is an ordinary mapping.
PixelBytes::Storage mapHuge(std::size_t count) {
    const std::size_t length = roundUp(count, PAGE);
    void* mapped = ::mmap(nullptr, length + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return PixelBytes::Storage();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = roundUp(start, HUGE_PAGE);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + length + HUGE_PAGE;
    if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return PixelBytes::Storage(reinterpret_cast<std::uint8_t*>(aligned), PixelBytes::Release{length});
}
#endif

// new[] of a byte array leaves it unwritten, and so does a fresh mapping's
// (its zeroes are the kernel's).
PixelBytes::Storage allocate(std::size_t count) {
#if PLOVARIN_HUGE_PICTURES
    if (count >= 2 * HUGE_PAGE)
        if (PixelBytes::Storage mapped = mapHuge(count)) return mapped;
#endif
    return PixelBytes::Storage(new std::uint8_t[count], PixelBytes::Release{});
}

} // namespace

void PixelStorageRelease::operator()(std::uint8_t* bytes) const {
#if PLOVARIN_HUGE_PICTURES
    if (mappedLength) {
        ::munmap(bytes, mappedLength);
        return;
    }
#endif
    delete[] bytes;
}

std::size_t PixelBytes::liveBytes() { return live.load(std::memory_order_relaxed); }

void PixelBytes::setStorage(Storage storage, std::size_t capacity) {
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
    Storage grown = allocate(count);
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
    setStorage(Storage(), 0);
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
