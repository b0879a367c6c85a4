#pragma once
// The largest drawing surface the game makes: about what the biggest
// displays have (8K), so that no size asked for (--size, a shared link's
// ?size=, a window stretched across screens) can take gigabytes. A window
// larger than this is drawn at the largest size that fits and shown scaled.
#include <string>

namespace engine {

constexpr int MAX_SURFACE_SIDE = 8192;
constexpr long long MAX_SURFACE_PIXELS = 32ll << 20; // 32 megapixels: 8192x4096

bool surfaceFits(long long width, long long height);
// "8192 in each direction and 32 megapixels in all", for messages.
std::string surfaceLimitText();
// The size, scaled down (keeping its shape) until it fits; unchanged when it does.
void fitSurface(int& width, int& height);

} // namespace engine
