// The run record reader on arbitrary bytes: it may refuse, never crash, and
// what it accepts writes back to a record that reads the same. An input that
// starts with a zero byte is taken as a body and wrapped in a header and a
// zlib stream first, so the body's reader is reached past the compression.
#include "engine/formats/RunRecord.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string wrapBody(const std::uint8_t* data, std::size_t size) {
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, data, static_cast<uLong>(size), 1) != Z_OK)
        return std::string();
    packed.resize(packedSize);
    std::string out = "PLVR";
    out.push_back('\1');
    out.push_back('\0');
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
    return out + packed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = size > 0 && data[0] == 0 ? wrapBody(data + 1, size - 1)
                                                       : std::string(reinterpret_cast<const char*>(data), size);
    engine::RunRecord record;
    std::string error;
    if (!engine::decodeRunRecord(bytes, record, error)) return 0;
    engine::RunRecord again;
    if (!engine::decodeRunRecord(engine::encodeRunRecord(record), again, error) || !(again == record)) std::abort();
    return 0;
}
