#include "engine/base/Types.h"

#include <gtest/gtest.h>

using engine::Rect;
using engine::Vec2;

// Hit tests use the box edges as part of the box: a tap on the border hits.
TEST(Rect, ContainsPointIncludesEdges) {
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},    {{40, 60}, true},     {{25, 40}, true},
        {{9.9f, 30}, false}, {{40.1f, 30}, false}, {{20, 60.1f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}
