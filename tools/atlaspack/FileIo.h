#pragma once
// Whole files in and out. Writes go to a temporary beside the target and are
// renamed into place, so a failed or interrupted build never leaves half a
// texture that looks up to date. A file that already holds exactly the
// bytes is not touched.
#include <cstdint>
#include <string>
#include <vector>

namespace atlaspack {

bool readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error);

} // namespace atlaspack
