// A frame drawn again only where it changed must come out exactly as the
// same frame drawn whole, frame after frame, whatever changes between them.
#include "engine/base/RefPtr.h"
#include "engine/render/RasterFrame.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace engine;

namespace {

constexpr int W = 200, H = 120;

struct Picture {
    std::uint64_t id;
    std::vector<std::uint32_t> pixels;
    int width, height;
};

Picture makePicture(std::uint64_t id, int w, int h, std::mt19937& random) {
    Picture p{id, std::vector<std::uint32_t>(std::size_t(w) * h), w, h};
    for (std::uint32_t& px : p.pixels) {
        // Opaque, clear and in-between texels, as pictures have.
        const std::uint32_t alphas[] = {0, 255, 255, 128, 30};
        px = (alphas[random() % 5] << 24) | (random() & 0x00FFFFFFu);
    }
    return p;
}

// One thing drawn in a frame of the scene; moves, changes and comes and goes.
struct Thing {
    bool fill;
    int picture;
    RasterSource source;
    float x, y, angle, scaleX, scaleY, vx;
    Color4B color;
    BlendMode blend;
    RasterClip clip;
};

RasterDraw drawOf(const Thing& t, const std::vector<Picture>& pictures) {
    RasterDraw d;
    const float c = std::cos(t.angle), s = std::sin(t.angle);
    d.placement = RasterPlacement{Vec2(t.x, t.y), Vec2(c * t.scaleX * 20, s * t.scaleX * 20),
                                  Vec2(-s * t.scaleY * 16, c * t.scaleY * 16)};
    // Texel for pixel: the picture's own size.
    if (t.angle == 0 && t.scaleX == 1 && t.scaleY == 1)
        d.placement = RasterPlacement{Vec2(t.x, t.y), Vec2(float(t.source.w), 0), Vec2(0, float(t.source.h))};
    d.color = t.color;
    d.blend = t.blend;
    d.clip = t.clip;
    if (t.fill) {
        d.kind = RasterDraw::Kind::FILL;
    } else {
        const Picture& p = pictures[std::size_t(t.picture)];
        d.kind = RasterDraw::Kind::IMAGE;
        d.imageId = p.id;
        d.image = RasterImage{p.pixels.data(), p.width, p.height};
        d.source = t.source;
    }
    return d;
}

Thing randomThing(std::mt19937& random, int pictures) {
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    Thing t;
    t.fill = random() % 6 == 0;
    t.picture = int(random() % unsigned(pictures));
    t.source = RasterSource{int(random() % 4), int(random() % 4), 8 + int(random() % 8), 8 + int(random() % 8)};
    t.x = real(-30, W);
    t.y = real(-30, H);
    // Upright and unscaled most of the time, as most of a game is; else
    // upright and scaled or mirrored, or turned.
    const unsigned shape = random() % 4;
    const bool plain = shape < 2;
    t.angle = shape == 3 ? real(-3.2f, 3.2f) : 0;
    t.scaleX = plain ? 1 : real(-2.5f, 2.5f);
    t.scaleY = plain ? 1 : real(0.3f, 2.5f);
    // Some on a quarter-pixel grid, so that drifting lands exactly on the
    // steps between pixels.
    if (plain && random() % 2 == 0) {
        t.x = std::round(t.x * 4) / 4;
        t.y = std::round(t.y * 4) / 4;
    }
    // Some drift by less than a pixel a frame; some by exact halves and
    // quarters, which land on the pixel steps.
    const float steps[] = {0.5f, 0.25f, -0.25f};
    t.vx = random() % 8 == 0 ? real(-0.6f, 0.6f) : random() % 8 == 0 ? steps[random() % 3] : 0;
    const std::uint8_t alphas[] = {255, 255, 200, 60};
    t.color = random() % 3 ? Color4B::WHITE
                           : Color4B(std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()),
                                     alphas[random() % 4]);
    const BlendMode blends[] = {BlendMode::ALPHA, BlendMode::ALPHA, BlendMode::ADDITIVE, BlendMode::NONE};
    t.blend = blends[random() % 4];
    t.clip = random() % 4 ? RasterClip{0, 0, W, H}
                          : RasterClip{int(random() % 80), int(random() % 50), 100 + int(random() % 120),
                                       60 + int(random() % 80)};
    return t;
}

void drawWhole(const RasterTarget& target, const std::vector<RasterDraw>& draws, const Color4B& clear) {
    raster::clear(target, RasterClip{0, 0, target.width, target.height}, clear);
    for (const RasterDraw& d : draws) {
        if (d.kind == RasterDraw::Kind::IMAGE)
            raster::drawImage(target, d.clip, d.image, d.source, d.placement, d.color, d.blend);
        else
            raster::fill(target, d.clip, d.placement, d.color, d.blend);
    }
}

} // namespace

TEST(RasterFrame, DrawingOnlyWhatChangedGivesTheWholeFrameExactlyFrameAfterFrame) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::uint64_t nextId = 1;
        std::vector<Picture> pictures;
        for (int i = 0; i < 4; ++i) pictures.push_back(makePicture(nextId++, 24, 24, random));
        std::vector<Thing> things;
        for (int i = 0; i < 30; ++i) things.push_back(randomThing(random, int(pictures.size())));

        std::vector<std::uint32_t> built(std::size_t(W) * H), whole(std::size_t(W) * H);
        const RasterTarget builtTarget{built.data(), W, H, W}, wholeTarget{whole.data(), W, H, W};
        RasterFrame frame;
        Color4B clear(10, 20, 30, 255);
        double drawnShare = 0;
        for (int f = 0; f < 90; ++f) {
            // What changes between frames, a little of each kind.
            for (Thing& t : things) {
                t.x += t.vx;
                t.y += t.vx * 0.5f;
            }
            const unsigned change = random() % 12;
            if (change == 0 && !things.empty()) things.erase(things.begin() + long(random() % things.size()));
            if (change == 1) things.insert(things.begin() + long(random() % (things.size() + 1)),
                                           randomThing(random, int(pictures.size())));
            if (change == 2 && things.size() > 1) std::swap(things[0], things[things.size() / 2]);
            if (change == 3) things[random() % things.size()].color.a = std::uint8_t(random());
            if (change == 4) things[random() % things.size()].source.x ^= 1; // the next animation frame
            if (change == 5) {
                // A picture goes and another takes its place, maybe at the same address.
                const std::size_t i = random() % pictures.size();
                pictures[i] = makePicture(nextId++, 24, 24, random);
            }
            if (change == 6 && f % 30 == 6) clear = Color4B(std::uint8_t(random()), 40, 50, 255);

            std::vector<RasterDraw> draws;
            for (const Thing& t : things) draws.push_back(drawOf(t, pictures));
            frame.begin(builtTarget, clear);
            for (const RasterDraw& d : draws) frame.add(d);
            frame.finish();
            drawnShare += frame.lastDrawnShare();
            drawWhole(wholeTarget, draws, clear);
            ASSERT_EQ(built, whole) << "frame " << f;
        }
        // It did build on earlier frames rather than draw everything each time.
        EXPECT_LT(drawnShare / 90, 0.9);
    }
}

TEST(RasterFrame, AStillSceneDrawsNothingAgainAndSdlDrawingMakesTheNextFrameWhole) {
    auto renderer = SdlRenderer::createHeadless(W, H);
    ASSERT_TRUE(renderer);
    Image image;
    image.width = 4;
    image.height = 4;
    image.pixels.assign(4 * 4 * 4, 200);
    RefPtr<Texture> texture(Texture::createWithImage(std::move(image)));
    Quad quad;
    quad.texture = texture.get();
    quad.source = Rect(0, 0, 4, 4);
    quad.destination = Rect(0, 0, 40, 40);
    auto frameWith = [&](float x) {
        renderer->beginFrame(Color4B::BLACK);
        renderer->drawQuad(quad, AffineTransform{1, 0, 0, -1, x, 100});
        renderer->endFrame();
    };
    frameWith(10);
    EXPECT_DOUBLE_EQ(renderer->lastFrameDrawnShare(), 1.0);
    frameWith(10);
    EXPECT_DOUBLE_EQ(renderer->lastFrameDrawnShare(), 0.0);
    frameWith(12);
    EXPECT_GT(renderer->lastFrameDrawnShare(), 0.0);
    EXPECT_LT(renderer->lastFrameDrawnShare(), 0.5);

    // Triangles are SDL's: the frame is drawn whole around them, and the next one too.
    renderer->beginFrame(Color4B::BLACK);
    renderer->drawQuad(quad, AffineTransform{1, 0, 0, -1, 12, 100});
    const Vertex corners[3] = {{Vec2(0, 0), Color4B::WHITE, Vec2()}, {Vec2(30, 0), Color4B::WHITE, Vec2()},
                               {Vec2(0, 30), Color4B::WHITE, Vec2()}};
    renderer->drawTriangles(nullptr, corners, 3, AffineTransform{1, 0, 0, -1, 150, 100}, BlendMode::ALPHA);
    renderer->endFrame();
    frameWith(12);
    EXPECT_DOUBLE_EQ(renderer->lastFrameDrawnShare(), 1.0);
    Image pixels;
    ASSERT_TRUE(renderer->readPixels(pixels));
    EXPECT_EQ(pixels.pixels[(std::size_t(120 - 1 - 5) * W + 160) * 4], 0) << "the triangle is gone";
}
