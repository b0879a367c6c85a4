#pragma once
// Helpers of the media tests: pictures made in memory, files in a
// temporary folder (TestFiles.h), the log since a test began, and pixels
// read back.
#include "TestFiles.h"
#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/formats/Image.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace media_test {

using engine::Color4B;
using engine::Image;

// A picture of one colour.
Image solidImage(int width, int height, Color4B color);
// Paints a rectangle (origin top left) into a picture.
void fillImage(Image& image, int x, int y, int w, int h, Color4B color);

using testsupport::TempDir;

// Log lines that mention text, since the test began (see LogWatch).
class LogWatch {
public:
    LogWatch();
    std::vector<std::string> linesSince() const;
    int count(const std::string& text) const;

private:
    std::size_t start_;
};

// How close two colours are, channel by channel.
bool near(const Color4B& a, const Color4B& b, int tolerance = 3);
Color4B pixel(const Image& frame, int x, int y);
std::string describe(const Color4B& c);

} // namespace media_test
