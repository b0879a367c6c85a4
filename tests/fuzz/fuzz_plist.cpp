// The property-list reader on arbitrary bytes: it may refuse, never crash.
#include "engine/formats/Plist.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Parses the bytes as a property list and, if they are accepted, hands every string in the
// top-level dictionary to the rectangle and vector readers, whose results are ignored.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::PlistValue value;
    std::string error;
    if (engine::parsePlist(reinterpret_cast<const char*>(data), size, value, error)) {
        float x, y, w, h;
        for (const auto& entry : value.dict)
            if (entry.second.isString()) {
                engine::parsePlistRect(entry.second.text, x, y, w, h);
                engine::parsePlistVec2(entry.second.text, x, y);
            }
    }
    return 0;
}
