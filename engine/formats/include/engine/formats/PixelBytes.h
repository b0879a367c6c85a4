#pragma once
// The bytes of a picture. Like a vector of bytes, with two differences that
// loading pictures needs: growing leaves the new bytes as they come (every
// maker of a picture writes all of them, and zeroing an atlas first is a
// pass over memory that start-up waits on), and the front can be dropped
// without moving the rest (an inflated texture file becomes its picture by
// dropping its header).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace engine {

// How a picture's bytes are given back: a big picture's come straight from
// the system (see PixelBytes.cpp), the rest from new[].
struct PixelStorageRelease {
    std::size_t mappedLength = 0; // 0: from new[]
    void operator()(std::uint8_t* bytes) const;
};

class PixelBytes {
public:
    PixelBytes() = default;
    PixelBytes(std::initializer_list<std::uint8_t> bytes);
    PixelBytes(const PixelBytes& other);
    PixelBytes& operator=(const PixelBytes& other);
    PixelBytes(PixelBytes&& other) noexcept;
    PixelBytes& operator=(PixelBytes&& other) noexcept;
    ~PixelBytes();

    std::uint8_t* data() { return storage_.get() + offset_; }
    const std::uint8_t* data() const { return storage_.get() + offset_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + size_; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size_; }
    std::uint8_t& operator[](std::size_t i) { return data()[i]; }
    std::uint8_t operator[](std::size_t i) const { return data()[i]; }

    // The first min(size, count) bytes are kept; the bytes past them are
    // left unwritten.
    void resize(std::size_t count);
    void assign(std::size_t count, std::uint8_t value);
    void clear();
    // The first count bytes go; nothing moves.
    void dropFront(std::size_t count);

    friend bool operator==(const PixelBytes& a, const PixelBytes& b);

    // The bytes all pictures hold now, together (what the budget for decoded
    // pictures in Image.h counts).
    static std::size_t liveBytes();

    using Release = PixelStorageRelease;
    using Storage = std::unique_ptr<std::uint8_t[], Release>;

private:
    void setStorage(Storage storage, std::size_t capacity);

    Storage storage_;
    std::size_t offset_ = 0, size_ = 0, capacity_ = 0;
};

} // namespace engine
