#pragma once
// A zlib stream inflated into a buffer of the size its file states (a .pvr.ccz
// texture, a run record, a PNG's pixel rows). The readers differ only in how
// they word a failure, so the way a stream fails is told apart once, here.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

enum class InflateEnd {
    COMPLETE,   // the stream ended with the buffer exactly full
    ENDS_SHORT, // the stream ended before the buffer was full
    TRUNCATED,  // the input ran out inside the stream
    TOO_LONG,   // the buffer is full and the stream has more to give
    CORRUPT,    // not a valid zlib stream
    NO_START,   // zlib could not start (out of memory, or a buffer of 4 GiB or more)
};

struct InflateOutcome {
    InflateEnd end = InflateEnd::CORRUPT;
    std::size_t produced = 0; // bytes written into the buffer
    std::size_t leftOver = 0; // input bytes after a stream that ended
    std::string zlibMessage;  // zlib's own words for a corrupt stream, if it has any
    bool complete() const { return end == InflateEnd::COMPLETE; }
};

// The buffer's bytes past what was produced are unspecified afterwards.
InflateOutcome inflateExactly(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize);

} // namespace engine
