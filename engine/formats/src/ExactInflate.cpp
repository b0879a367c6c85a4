#include "ExactInflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <limits>

namespace engine {

namespace {

// zlib counts its buffers in 32 bits.
constexpr std::size_t MOST_AT_ONCE = std::numeric_limits<uInt>::max();

// zlib's stream is slower than libdeflate but says how a stream failed: it
// runs only for data libdeflate did not take whole.
InflateOutcome classifyWithZlib(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
    InflateOutcome outcome;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        outcome.end = InflateEnd::NO_START;
        return outcome;
    }
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(inSize);
    z.next_out = out;
    z.avail_out = uInt(outSize);
    int status = inflate(&z, Z_FINISH);
    outcome.produced = outSize - z.avail_out;
    if (status == Z_STREAM_END) {
        outcome.end = outcome.produced == outSize ? InflateEnd::COMPLETE : InflateEnd::ENDS_SHORT;
    } else if ((status == Z_BUF_ERROR || status == Z_OK) && z.avail_out == 0) {
        // The buffer is full: one spare byte tells a stream that had only its
        // end left to read from one that holds more.
        std::uint8_t spare = 0;
        z.next_out = &spare;
        z.avail_out = 1;
        status = inflate(&z, Z_FINISH);
        if (z.avail_out == 0) outcome.end = InflateEnd::TOO_LONG;
        else if (status == Z_STREAM_END)
            outcome.end = InflateEnd::COMPLETE;
        else if (status == Z_BUF_ERROR || status == Z_OK)
            outcome.end = InflateEnd::TRUNCATED;
        else
            outcome.end = InflateEnd::CORRUPT;
    } else if (status == Z_BUF_ERROR || status == Z_OK) {
        outcome.end = InflateEnd::TRUNCATED;
    } else {
        outcome.end = InflateEnd::CORRUPT;
    }
    if (outcome.end == InflateEnd::COMPLETE || outcome.end == InflateEnd::ENDS_SHORT) outcome.leftOver = z.avail_in;
    if (outcome.end == InflateEnd::CORRUPT && z.msg) outcome.zlibMessage = z.msg;
    inflateEnd(&z);
    return outcome;
}

} // namespace

InflateOutcome inflateExactly(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
    // Every reader's own limits are far below this.
    if (inSize > MOST_AT_ONCE || outSize > MOST_AT_ONCE) {
        InflateOutcome outcome;
        outcome.end = InflateEnd::NO_START;
        return outcome;
    }
    // A whole buffer inflates about four times as fast with libdeflate as
    // with zlib's stream, and the launch waits on the atlases' textures.
    if (outSize > 0) {
        if (libdeflate_decompressor* fast = libdeflate_alloc_decompressor()) {
            std::size_t used = 0, produced = 0;
            const libdeflate_result result =
                libdeflate_zlib_decompress_ex(fast, in, inSize, out, outSize, &used, &produced);
            libdeflate_free_decompressor(fast);
            if (result == LIBDEFLATE_SUCCESS && produced == outSize) {
                InflateOutcome outcome;
                outcome.end = InflateEnd::COMPLETE;
                outcome.produced = produced;
                outcome.leftOver = inSize - used;
                return outcome;
            }
        }
    }
    return classifyWithZlib(in, inSize, out, outSize);
}

} // namespace engine
