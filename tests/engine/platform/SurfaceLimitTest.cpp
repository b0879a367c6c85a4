// The largest drawing surface: what fits, and how a size past it is scaled
// down keeping its shape.
#include "engine/platform/SurfaceLimit.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SurfaceLimit, ASizePastTheLimitScalesDownKeepingItsShape) {
    struct Case {
        int width, height, fittedWidth, fittedHeight;
    };
    const Case cases[] = {
        {960, 640, 960, 640},       // fits: unchanged
        {8192, 4096, 8192, 4096},   // the largest itself
        {16000, 16000, 5792, 5792}, // past the area: the largest square within it
        {16384, 1000, 8192, 500},   // past the side
        {8192, 8192, 5792, 5792},   // sides fit, the area does not
        {30000, 100, 8192, 27},     // a sliver
    };
    for (const Case& c : cases) {
        int w = c.width, h = c.height;
        fitSurface(w, h);
        EXPECT_EQ(w, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.fittedHeight) << c.width << "x" << c.height;
        EXPECT_TRUE(surfaceFits(w, h)) << c.width << "x" << c.height;
    }
    EXPECT_FALSE(surfaceFits(0, 640));
    EXPECT_FALSE(surfaceFits(8193, 1));
}
