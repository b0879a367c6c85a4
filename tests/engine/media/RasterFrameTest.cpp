// A frame drawn again only where it changed must come out exactly as the
// same frame drawn whole, frame after frame, whatever changes between them.
#include "engine/base/RefPtr.h"
#include "engine/render/RasterFrame.h"
#include "engine/render/RasterOpacity.h"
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

constexpr int W = 320, H = 200;

struct Picture {
    std::uint64_t id;
    std::vector<std::uint32_t> pixels;
    int width, height;
    RasterOpacity opacity;
};

// Opaque, clear and in-between texels, as pictures have; a solid picture is
// opaque but for a ragged clear top, like hills, and a rare hole.
Picture makePicture(std::uint64_t id, int w, int h, std::mt19937& random, bool solid = false) {
    Picture p{id, std::vector<std::uint32_t>(std::size_t(w) * h), w, h, {}};
    int skyline = h / 4;
    for (int x = 0; x < w; ++x) {
        skyline = std::clamp(skyline + int(random() % 5) - 2, 0, h / 2);
        for (int y = 0; y < h; ++y) {
            const std::uint32_t alphas[] = {0, 255, 255, 128, 30};
            std::uint32_t alpha = alphas[random() % 5];
            if (solid) alpha = y < skyline ? 0 : random() % 400 == 0 ? 128 : 255;
            p.pixels[std::size_t(y) * w + x] = (alpha << 24) | (random() & 0x00FFFFFFu);
        }
    }
    p.opacity.build(p.pixels.data(), w, h);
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
    bool fixed = false; // stays put when the rest scrolls, like a score
    bool stretched = false; // scaleX, scaleY are its size in pixels over its texels
};

RasterDraw drawOf(const Thing& t, const std::vector<Picture>& pictures) {
    RasterDraw d;
    const float c = std::cos(t.angle), s = std::sin(t.angle);
    d.placement = RasterPlacement{Vec2(t.x, t.y), Vec2(c * t.scaleX * 20, s * t.scaleX * 20),
                                  Vec2(-s * t.scaleY * 16, c * t.scaleY * 16)};
    if (t.stretched)
        d.placement = RasterPlacement{Vec2(t.x, t.y), Vec2(t.scaleX, 0), Vec2(0, t.scaleY * float(t.source.h))};
    // Texel for pixel: the picture's own size.
    else if (t.angle == 0 && t.scaleX == 1 && t.scaleY == 1)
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
        d.image = RasterImage{p.pixels.data(), p.width, p.height, &p.opacity};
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
        for (int i = 0; i < 30; ++i) things.push_back(randomThing(random, 4));
        // Two large pictures drawn texel for pixel under the rest, as a
        // landscape is, so that a scroll moves most of the screen.
        pictures.push_back(makePicture(nextId++, 300, 180, random, true));
        for (int i = 0; i < 2; ++i) {
            Thing backdrop = randomThing(random, 4);
            backdrop.fill = false;
            backdrop.picture = 4;
            backdrop.source = RasterSource{10 * i, 6 * i, 290 - 10 * i, 170 - 6 * i};
            backdrop.angle = 0;
            backdrop.scaleX = backdrop.scaleY = 1;
            backdrop.x = std::round(random() % 40 - 20.0f);
            backdrop.y = std::round(random() % 30 - 10.0f) + 0.25f * i;
            backdrop.vx = 0;
            backdrop.color = Color4B::WHITE;
            backdrop.blend = BlendMode::ALPHA;
            backdrop.clip = RasterClip{0, 0, W, H};
            things.insert(things.begin(), backdrop);
        }
        for (int i = 0; i < 3; ++i) things[things.size() - 1 - std::size_t(i)].fixed = true;
        // A sky stretched from one column of texels, and a solid band, from
        // side to side: a sideways scroll leaves them as they are.
        // Its column lies among others, in part clear, as in an atlas; in
        // half of the seeds it is opaque all the way, else but for one texel.
        pictures.push_back(makePicture(nextId++, 5, 64, random));
        for (int y = 0; y < 64; ++y) pictures.back().pixels[std::size_t(y) * 5 + 2] |= 0xFF000000u;
        if (seed % 2) pictures.back().pixels[std::size_t(random() % 64) * 5 + 2] &= 0x80FFFFFFu;
        pictures.back().opacity.build(pictures.back().pixels.data(), 5, 64);
        Thing sky = things[0];
        sky.fill = false;
        sky.stretched = true;
        sky.angle = 0;
        sky.vx = 0;
        sky.blend = BlendMode::ALPHA;
        sky.clip = RasterClip{0, 0, W, H};
        sky.fixed = false;
        sky.picture = 5;
        sky.source = RasterSource{2, 0, 1, 64};
        sky.x = -float(random() % 40) - 0.3f;
        sky.y = 0;
        sky.scaleX = float(W + 80);
        sky.scaleY = 2.5f;
        Thing band = sky;
        band.fill = true;
        band.fixed = true;
        band.y = 150;
        band.color = Color4B(90, 160, 60, 255);
        things.insert(things.begin(), band);
        things.insert(things.begin(), sky);

        std::vector<std::uint32_t> built(std::size_t(W) * H), windowed(std::size_t(W) * H),
            whole(std::size_t(W) * H);
        const RasterTarget builtTarget{built.data(), W, H, W}, windowedTarget{windowed.data(), W, H, W},
            wholeTarget{whole.data(), W, H, W};
        RasterFrame frame;
        // The same frames never drawn whole on a change, so every window is
        // seen; each drawn on threads for half of the seeds.
        RasterFrame byWindows;
        byWindows.setWholeAbove(2.0);
        frame.setHelpers(seed % 2 ? 3 : 0);
        byWindows.setHelpers(seed % 2 ? 0 : 2);
        Color4B clear(10, 20, 30, 255);
        double drawnShare = 0;
        for (int f = 0; f < 90; ++f) {
            // What changes between frames, a little of each kind.
            for (Thing& t : things) {
                t.x += t.vx;
                t.y += t.vx * 0.5f;
            }
            const unsigned change = random() % 10;
            if (change == 0 && !things.empty()) things.erase(things.begin() + long(random() % things.size()));
            if (change == 1) things.insert(things.begin() + long(random() % (things.size() + 1)),
                                           randomThing(random, int(pictures.size())));
            if (change == 2 && things.size() > 1) std::swap(things[0], things[things.size() / 2]);
            if (change == 3) things[random() % things.size()].color.a = std::uint8_t(random());
            if (change == 4) things[random() % things.size()].source.x ^= 1; // the next animation frame
            if (change == 5) {
                // A picture goes and another takes its place, maybe at the same address.
                const std::size_t i = random() % pictures.size();
                pictures[i] = makePicture(nextId++, pictures[i].width, pictures[i].height, random, random() % 2 == 0);
            }
            if (change == 6 && f % 30 == 6) clear = Color4B(std::uint8_t(random()), 40, 50, 255);
            if (change == 7 || change == 8 || change == 9) {
                // The solid band rises or falls as the landscape moves.
                if (change == 9)
                    for (Thing& t : things)
                        if (t.stretched && t.fill) t.y += 3;
                // The landscape scrolls by whole pixels, or by a part of one.
                const float dx = float(int(random() % 13) - 6) + (change == 8 ? 0.37f : 0.0f);
                const float dy = random() % 2 ? 0.0f : float(int(random() % 7) - 3);
                for (Thing& t : things)
                    if (!t.fixed) {
                        t.x += dx;
                        t.y += dy;
                    }
            }

            std::vector<RasterDraw> draws;
            for (const Thing& t : things) draws.push_back(drawOf(t, pictures));
            // Now and then it rains for a while: many small turned drops, over
            // everything and somewhere else in every frame, so that most
            // tiles change while little under the drops does.
            if (seed % 3 != 0 && (f / 15) % 2 == 1) {
                const int drops = seed % 3 == 1 ? 40 : 90;
                for (int i = 0; i < drops; ++i) {
                    Thing drop = randomThing(random, int(pictures.size()));
                    drop.fill = i % 5 == 0;
                    drop.angle = 0.09f;
                    drop.scaleX = 0.2f;
                    drop.scaleY = 1.2f;
                    drop.blend = BlendMode::ALPHA;
                    drop.clip = RasterClip{0, 0, W, H};
                    draws.push_back(drawOf(drop, pictures));
                }
            }
            frame.begin(builtTarget, clear);
            byWindows.begin(windowedTarget, clear);
            for (const RasterDraw& d : draws) {
                frame.add(d);
                byWindows.add(d);
            }
            frame.finish();
            byWindows.finish();
            drawnShare += frame.lastDrawnShare();
            drawWhole(wholeTarget, draws, clear);
            ASSERT_EQ(built, whole) << "frame " << f;
            ASSERT_EQ(windowed, whole) << "frame " << f << ", window by window";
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

TEST(RasterFrame, WhatAnOpaqueDrawHidesIsSkippedOnlyWhereItPaintsEveryPixel) {
    // Opaque pictures and fills that end just short of a tile's edge: the
    // strip they leave shows what lies under them, which must still be drawn.
    std::mt19937 random(3);
    Picture under = makePicture(1, 64, 64, random);
    Picture solid = makePicture(2, 64, 64, random);
    for (std::uint32_t& px : solid.pixels) px |= 0xFF000000u;
    solid.opacity.build(solid.pixels.data(), 64, 64);
    struct Case {
        const char* name;
        bool fill;
        RasterPlacement placement;
    };
    const Case cases[] = {
        // Texel for pixel from (0, 0): it covers columns 0-30 and leaves column 31.
        {"picture a pixel short", false, {Vec2(0.25f, 0.25f), Vec2(31, 0), Vec2(0, 32)}},
        {"picture stretched, ends in the last pixel", false, {Vec2(-3.0f, 0.0f), Vec2(34.4f, 0), Vec2(0, 40)}},
        {"fill ends in the last pixel", true, {Vec2(-3.0f, -1.0f), Vec2(34.4f, 0), Vec2(0, 40)}},
        {"fill starts in the first pixel", true, {Vec2(0.6f, -1.0f), Vec2(40, 0), Vec2(0, 40)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> built(64 * 32), whole(64 * 32);
        const RasterTarget builtTarget{built.data(), 64, 32, 64}, wholeTarget{whole.data(), 64, 32, 64};
        RasterFrame frame;
        frame.setWholeAbove(2.0);
        for (int f = 0; f < 2; ++f) {
            std::vector<RasterDraw> draws;
            RasterDraw below;
            below.image = RasterImage{under.pixels.data(), 64, 64, &under.opacity};
            below.imageId = under.id;
            below.source = RasterSource{0, 0, 64, 32};
            below.placement = RasterPlacement{Vec2(0, 0), Vec2(64, 0), Vec2(0, 32)};
            below.clip = RasterClip{0, 0, 64, 32};
            below.color = f == 0 ? Color4B::WHITE : Color4B(200, 255, 255, 255); // the second frame changes it
            draws.push_back(below);
            RasterDraw top = below;
            top.color = Color4B::WHITE;
            top.placement = c.placement;
            if (c.fill) {
                top.kind = RasterDraw::Kind::FILL;
                top.imageId = 0;
                top.image = RasterImage{};
                top.color = Color4B(10, 200, 30, 255);
            } else {
                top.image = RasterImage{solid.pixels.data(), 64, 64, &solid.opacity};
                top.imageId = solid.id;
                top.source = c.placement.rowAxis.x == 31 ? RasterSource{0, 0, 31, 32} : RasterSource{3, 0, 5, 20};
            }
            draws.push_back(top);
            frame.begin(builtTarget, Color4B(0, 0, 0, 255));
            for (const RasterDraw& d : draws) frame.add(d);
            frame.finish();
            drawWhole(wholeTarget, draws, Color4B(0, 0, 0, 255));
            ASSERT_EQ(built, whole) << "frame " << f;
        }
    }
}
