// The engine's rasterizer against SDL's software renderer: every kind of
// quad and rectangle the game draws must come out as SDL draws it, give or
// take the sub-pixel rounding of edges (SDL truncates positions, the
// rasterizer samples pixel centres).
#include "MediaTestSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/src/Rasterizer.h"
#include "engine/resources/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace engine;
using namespace media_test;

namespace {

constexpr int WIDTH = 160, HEIGHT = 120;
const Color4B BACKGROUND{90, 90, 90, 255};
const Color4B BLEED_MARK{0, 255, 0, 255};

// A 64x64 atlas holding one 40x30 picture at (10, 12), framed by a colour
// that must never be drawn: a texel outside the picture shows at once.
Texture* makeAtlas() {
    Image image = solidImage(64, 64, BLEED_MARK);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            Color4B c{std::uint8_t(60 + x * 4), std::uint8_t(30 + y * 5), std::uint8_t(x < 20 ? 40 : 220), 255};
            if (x < 3 || y < 3 || x >= 37 || y >= 27) c.a = 0; // transparent margin
            else if (y >= 12 && y < 18)
                c.a = 128; // a half-seen band
            fillImage(image, 10 + x, 12 + y, 1, 1, c);
        }
    }
    Texture* texture = Texture::createWithImage(std::move(image));
    texture->retain();
    return texture;
}

// Node space (y up, picture centred on the origin) to window pixels.
AffineTransform place(float cx, float cy, float sx, float sy, float degrees, float shear = 0) {
    const float t = degrees * 3.14159265f / 180.0f, cs = std::cos(t), sn = std::sin(t);
    return AffineTransform{cs * sx, sn * sx, sn * sy + shear, -cs * sy, cx, cy};
}

Quad picture(Texture* atlas) {
    Quad q;
    q.texture = atlas;
    q.source = Rect(10, 12, 40, 30);
    q.destination = Rect(-20, -15, 40, 30);
    return q;
}

struct Case {
    const char* name;
    std::function<void(Renderer&, Texture*)> draw;
};

const Case CASES[] = {
    {"plain copy", [](Renderer& r, Texture* t) { r.drawQuad(picture(t), place(60, 50, 1, 1, 0)); }},
    {"off the edge", [](Renderer& r, Texture* t) { r.drawQuad(picture(t), place(5, 110, 1, 1, 0)); }},
    {"scaled up", [](Renderer& r, Texture* t) { r.drawQuad(picture(t), place(80, 60, 2.3f, 2.3f, 0)); }},
    {"scaled down", [](Renderer& r, Texture* t) { r.drawQuad(picture(t), place(80, 60, 0.6f, 0.8f, 0)); }},
    {"mirrored",
     [](Renderer& r, Texture* t) {
         Quad q = picture(t);
         q.flipX = true;
         r.drawQuad(q, place(70, 60, 1.5f, 1.5f, 0));
     }},
    {"upside down",
     [](Renderer& r, Texture* t) {
         Quad q = picture(t);
         q.flipY = true;
         r.drawQuad(q, place(70, 60, 1, 1, 0));
     }},
    {"turned 30 degrees", [](Renderer& r, Texture* t) { r.drawQuad(picture(t), place(80, 60, 2, 2, 30)); }},
    {"turned 5 degrees, small", [](Renderer& r, Texture* t) { r.drawQuad(picture(t), place(80, 60, 0.5f, 1.5f, 5)); }},
    {"turned 90 degrees", [](Renderer& r, Texture* t) { r.drawQuad(picture(t), place(80, 60, 2, 2, 90)); }},
    {"tinted and half seen",
     [](Renderer& r, Texture* t) {
         Quad q = picture(t);
         q.color = Color4B{255, 64, 64, 128};
         r.drawQuad(q, place(80, 60, 2, 2, 0));
     }},
    {"additive",
     [](Renderer& r, Texture* t) {
         Quad q = picture(t);
         q.blend = BlendMode::ADDITIVE;
         q.color = Color4B{255, 255, 255, 200};
         r.drawQuad(q, place(80, 60, 2, 2, 0));
     }},
    {"overwrite",
     [](Renderer& r, Texture* t) {
         Quad q = picture(t);
         q.blend = BlendMode::NONE;
         r.drawQuad(q, place(80, 60, 2, 2, 0));
     }},
    {"stored turned",
     [](Renderer& r, Texture* t) {
         // The same texels read as a 30x40 picture stored turned clockwise.
         Quad q = picture(t);
         q.sourceRotated = true;
         q.destination = Rect(-15, -20, 30, 40);
         r.drawQuad(q, place(80, 60, 2, 2, 0));
     }},
    {"one column stretched wide",
     [](Renderer& r, Texture* t) {
         // Like a sky drawn from a gradient one texel wide; rows 12-17 are half seen.
         Quad q = picture(t);
         q.source = Rect(30, 15, 1, 20);
         q.destination = Rect(-60, -20, 120, 40);
         r.drawQuad(q, place(80, 60, 1, 1, 0));
     }},
    {"sheared", [](Renderer& r, Texture* t) { r.drawQuad(picture(t), place(80, 60, 2, 2, 0, 0.8f)); }},
    {"clipped",
     [](Renderer& r, Texture* t) {
         r.pushClip(Rect(50, 40, 45, 30));
         r.drawQuad(picture(t), place(80, 60, 2, 2, 0));
         r.popClip();
     }},
    {"filled, half seen",
     [](Renderer& r, Texture*) {
         r.fillRect(Rect(-30, -20, 60, 40), place(80, 60, 1, 1, 0), Color4B{250, 200, 20, 100}, BlendMode::ALPHA);
     }},
    {"filled, turned",
     [](Renderer& r, Texture*) {
         r.fillRect(Rect(-30, -20, 60, 40), place(80, 60, 1, 1, 20), Color4B{20, 200, 250, 255}, BlendMode::ALPHA);
     }},
    {"filled, added",
     [](Renderer& r, Texture*) {
         r.fillRect(Rect(-30, -20, 60, 40), place(80, 60, 1, 1, 0), Color4B{200, 100, 50, 128}, BlendMode::ADDITIVE);
     }},
};

// One frame over the background, drawn by the rasterizer or by SDL.
Image drawFrame(const std::function<void(Renderer&)>& draw, bool rasterizer = true) {
    std::unique_ptr<Renderer> renderer;
    if (rasterizer) renderer = SoftwareRenderer::createOffscreen(WIDTH, HEIGHT);
    else
        renderer = SdlRenderer::createOffscreen(WIDTH, HEIGHT);
    renderer->beginFrame(BACKGROUND);
    draw(*renderer);
    renderer->endFrame();
    Image frame;
    EXPECT_TRUE(renderer->readPixels(frame));
    return frame;
}

// Whether every pixel of the frame is exactly this colour.
bool allPixelsAre(const Image& frame, const Color4B& colour) {
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (!near(pixel(frame, x, y), colour, 0)) return false;
    return true;
}

int channelDistance(const Color4B& a, const Color4B& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Pixels of a with no close colour among the 3x3 pixels around them in b.
int unmatched(const Image& a, const Image& b) {
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = std::clamp(x + dx, 0, b.width - 1), ny = std::clamp(y + dy, 0, b.height - 1);
                    best = std::min(best, channelDistance(pixel(a, x, y), pixel(b, nx, ny)));
                }
            count += best > 24;
        }
    return count;
}

class RasterizerTest : public ::testing::Test {
protected:
    void SetUp() override { atlas = makeAtlas(); }
    void TearDown() override { atlas->release(); }
    Texture* atlas = nullptr;
};

TEST_F(RasterizerTest, DrawsEveryKindOfQuadAsSdlDoes) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](Renderer& r) { c.draw(r, atlas); };
        const Image ours = drawFrame(draw);
        const Image sdl = drawFrame(draw, false);
        int drawn = 0, bled = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                drawn += channelDistance(pixel(ours, x, y), BACKGROUND) > 8;
                bled += near(pixel(ours, x, y), BLEED_MARK, 40);
            }
        EXPECT_GT(drawn, 100) << "nothing was drawn";
        EXPECT_EQ(bled, 0) << "texels from outside the picture were drawn";
        // Edges may land a pixel apart; nothing else may differ.
        EXPECT_LE(unmatched(ours, sdl), WIDTH * HEIGHT / 200) << "differs from SDL";
        EXPECT_LE(unmatched(sdl, ours), WIDTH * HEIGHT / 200) << "misses what SDL draws";
    }
}

// A frame shared by two threads, band by band, is the frame one thread
// draws, to the byte: every case at once, over each other; over an opaque
// fill of the whole frame (the clear under it is skipped), and over one
// that leaves the first column's centres out (it is not), on one thread too.
TEST_F(RasterizerTest, AFrameDrawnInBandsByTwoThreadsIsTheFrameOneDraws) {
    const AffineTransform yDown{1, 0, 0, -1, 0, float(HEIGHT)};
    const Color4B opaque{30, 120, 60, 255};
    const std::function<void(Renderer&)> backgrounds[] = {
        [](Renderer&) {},
        [&](Renderer& r) { r.fillRect(Rect(0, 0, WIDTH, HEIGHT), yDown, opaque, BlendMode::ALPHA); },
        [&](Renderer& r) { r.fillRect(Rect(0.6f, 0, WIDTH - 0.6f, HEIGHT), yDown, opaque, BlendMode::ALPHA); },
    };
    for (const auto& background : backgrounds) {
        Image frames[2];
        for (int split = 0; split < 2; ++split) {
            auto renderer = SoftwareRenderer::createOffscreen(WIDTH, HEIGHT);
            if (split) renderer->setSplitFrom(0);
            for (int frame = 0; frame < 2; ++frame) { // the second frame reuses what the first set up
                renderer->beginFrame(BACKGROUND);
                background(*renderer);
                for (const Case& c : CASES) c.draw(*renderer, atlas);
                renderer->endFrame();
            }
            ASSERT_TRUE(renderer->readPixels(frames[split]));
        }
        EXPECT_TRUE(frames[0].pixels == frames[1].pixels);
    }
    // On one thread the clear waits for the first drawing too: skipped under
    // the whole fill, kept where the fill leaves pixels out.
    auto renderer = SoftwareRenderer::createOffscreen(WIDTH, HEIGHT);
    for (int frame = 0; frame < 2; ++frame) {
        renderer->beginFrame(BACKGROUND);
        backgrounds[frame + 1](*renderer);
        renderer->endFrame();
        Image shown;
        ASSERT_TRUE(renderer->readPixels(shown));
        EXPECT_TRUE(near(pixel(shown, 0, HEIGHT / 2), frame == 0 ? opaque : BACKGROUND, 0)) << frame;
        EXPECT_TRUE(near(pixel(shown, WIDTH / 2, HEIGHT / 2), opaque, 0)) << frame;
    }
}

TEST_F(RasterizerTest, PixelAlignedCopyIsExact) {
    // A picture at whole pixels and its own size lands texel for texel.
    const Image frame = drawFrame([&](Renderer& r) { r.drawQuad(picture(atlas), place(60, 50, 1, 1, 0)); });
    // The picture's top left texel lands at (40, 35); its opaque part starts 3 texels in.
    const Image& texels = atlas->getImage();
    for (int y = 3; y < 27; y += 5)
        for (int x = 3; x < 37; x += 7) {
            const Color4B t = pixel(texels, 10 + x, 12 + y);
            if (t.a != 255) continue;
            EXPECT_TRUE(near(pixel(frame, 40 + x, 35 + y), Color4B{t.r, t.g, t.b, 255}, 0)) << x << "," << y;
        }
    EXPECT_TRUE(near(pixel(frame, 40 + 1, 35 + 1), BACKGROUND, 0)); // the transparent margin
}

TEST_F(RasterizerTest, APictureFarLargerThanTheScreenFillsItWithOneTexel) {
    const Image frame = drawFrame([&](Renderer& r) { r.drawQuad(picture(atlas), place(80, 60, 3e8f, 3e8f, 10)); });
    const Color4B centre = pixel(frame, 0, 0);
    EXPECT_FALSE(near(centre, BACKGROUND, 8));
    EXPECT_TRUE(allPixelsAre(frame, centre));
}

TEST_F(RasterizerTest, DegenerateQuadsDrawNothing) {
    const Image frame = drawFrame([&](Renderer& r) {
        Quad q = picture(atlas);
        r.drawQuad(q, place(80, 60, 0, 1, 0));                // no width
        r.drawQuad(q, AffineTransform{NAN, 0, 0, 1, 80, 60}); // not a number
        q.source = Rect(50, 50, 40, 30);                      // reaches outside the texture
        r.drawQuad(q, place(80, 60, 1, 1, 0));
        r.fillRect(Rect(0, 0, 10, 0), place(80, 60, 1, 1, 0), Color4B{255, 0, 0, 255}, BlendMode::ALPHA);
    });
    EXPECT_TRUE(allPixelsAre(frame, BACKGROUND));
}

// A texture drawn by one renderer and then another while both live: each
// lets go of its record when the other takes the texture, and the record a
// texture holds when it goes is let go of by its renderer (ASan watches).
TEST(RasterizerRecords, ATextureMovesBetweenLiveRenderersAndGoesBeforeThem) {
    auto software = SoftwareRenderer::createOffscreen(WIDTH, HEIGHT);
    auto sdl = SdlRenderer::createOffscreen(WIDTH, HEIGHT);
    ASSERT_TRUE(software && sdl);
    Texture* texture = makeAtlas();
    AutoreleasePool::instance().drain(); // only the test's reference is left
    const auto drawWith = [&](Renderer& r) {
        r.beginFrame(BACKGROUND);
        r.drawQuad(picture(texture), place(60, 50, 1, 1, 0));
        r.endFrame();
        Image frame;
        EXPECT_TRUE(r.readPixels(frame));
        return frame;
    };
    const Image first = drawWith(*software);
    const Image bySdl = drawWith(*sdl);
    const Image again = drawWith(*software);
    EXPECT_EQ(again.pixels, first.pixels);
    EXPECT_LE(unmatched(bySdl, first), WIDTH * HEIGHT / 200);
    drawWith(*sdl);
    texture->release(); // goes while SDL's renderer holds its record
    sdl.reset();
    software.reset();
}

TEST(RasterizerRuns, TexelsTakenRunByRunAreTheOnesSteppingPicks) {
    // Pictures barely turned (a shaken screen), nearly their own size, or
    // stretched from one column, partly off the picture's edges: the cases
    // where texels come in runs. Both ways must give the same pixels.
    std::mt19937 random(7);
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    constexpr int W = 200, H = 150, IW = 64, IH = 48;
    std::vector<std::uint32_t> texels(IW * IH);
    for (std::uint32_t& t : texels) {
        const std::uint32_t alphas[] = {0, 255, 255, 140};
        t = (alphas[random() % 4] << 24) | (random() & 0x00FFFFFFu);
    }
    const RasterImage image{texels.data(), IW, IH};
    std::vector<std::uint32_t> runs(W * H), stepped(W * H);
    const RasterTarget runsTarget{runs.data(), W, H, W}, steppedTarget{stepped.data(), W, H, W};
    int differing = 0;
    for (int n = 0; n < 400; ++n) {
        const bool column = n % 4 == 0;
        const RasterSource source = column ? RasterSource{int(random() % IW), 2, 1, IH - 4}
                                           : RasterSource{2 + int(random() % 8), 1 + int(random() % 6), 40, 30};
        const float angle = real(-0.01f, 0.01f) * (n % 5 == 1 ? 0.0f : 1.0f);
        const float sx = column ? real(50, 300) : real(0.97f, 1.03f) * float(source.w);
        const float sy = (n % 3 ? 1.0f : real(0.97f, 1.03f)) * float(source.h);
        const float c = std::cos(angle), s = std::sin(angle);
        const RasterPlacement placement{Vec2(real(-40, W - 20), real(-30, H - 20)), Vec2(c * sx, s * sx),
                                        Vec2(-s * sy, c * sy)};
        const RasterClip clip = n % 2 ? RasterClip{0, 0, W, H} : RasterClip{10, 5, 150, 120};
        const Color4B modulation = n % 3 ? Color4B::WHITE : Color4B{200, 150, 255, 180};
        const BlendMode blends[] = {BlendMode::ALPHA, BlendMode::ADDITIVE, BlendMode::NONE};
        const BlendMode blend = blends[n % 3 == 2 ? random() % 3 : 0];
        for (std::size_t i = 0; i < runs.size(); ++i)
            runs[i] = stepped[i] = 0xFF000000u | (std::uint32_t(i) * 2654435761u >> 8);
        raster::useTexelRuns(true);
        raster::drawImage(runsTarget, clip, image, source, placement, modulation, blend);
        raster::useTexelRuns(false);
        raster::drawImage(steppedTarget, clip, image, source, placement, modulation, blend);
        raster::useTexelRuns(true);
        differing += runs != stepped;
    }
    EXPECT_EQ(differing, 0);
}

} // namespace

TEST(RasterizerClearTexels, APictureLaidOutOnlyWhereItShowsLooksAsLaidOutWhole) {
    // A rain drop: a streak down the middle of a clear square, in an atlas
    // page with another picture beside it; and a picture that is all clear.
    Image page = solidImage(128, 64, Color4B{0, 0, 0, 0});
    for (int y = 3; y < 64; ++y)
        for (int x = 30; x < 34; ++x) fillImage(page, x, y, 1, 1, Color4B{200, 220, 255, std::uint8_t(120 + x)});
    fillImage(page, 70, 10, 40, 40, Color4B{250, 120, 30, 255});
    RefPtr<Texture> texture(Texture::createWithImage(std::move(page)));
    struct Case {
        const char* name;
        Rect source;
        AffineTransform placed;
    };
    const Case cases[] = {
        {"the whole page, texel for pixel", Rect(0, 0, 128, 64), place(80, 60, 1, 1, 0)},
        {"the drop, texel for pixel, off the pixel grid", Rect(0, 0, 64, 64), place(60.3f, 50.7f, 1, 1, 0)},
        {"the drop scaled", Rect(0, 0, 64, 64), place(70, 60, 0.6f, 1.4f, 0)},
        {"the drop turned, as rain falls", Rect(0, 0, 64, 64), place(70, 60, 0.8f, 0.8f, 5)},
        {"part of the page, turned", Rect(20, 0, 60, 50), place(80, 60, 1.3f, 1.3f, -20)},
        {"a clear part", Rect(40, 52, 20, 12), place(80, 60, 2, 2, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image frames[2];
        for (int trim = 0; trim < 2; ++trim) {
            auto renderer = SoftwareRenderer::createOffscreen(WIDTH, HEIGHT);
            renderer->setTrimsClearTexels(trim == 1);
            Quad quad;
            quad.texture = texture.get();
            quad.source = c.source;
            quad.destination =
                Rect(-c.source.size.width / 2, -c.source.size.height / 2, c.source.size.width, c.source.size.height);
            quad.color = Color4B{255, 255, 255, 200};
            renderer->beginFrame(BACKGROUND);
            renderer->drawQuad(quad, c.placed);
            renderer->endFrame();
            ASSERT_TRUE(renderer->readPixels(frames[trim]));
        }
        // The corners move by a float's rounding, so a pixel on a texel's
        // edge may take its neighbour; nothing else may differ.
        int differing = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) differing += !near(pixel(frames[0], x, y), pixel(frames[1], x, y), 0);
        EXPECT_LE(differing, 2);
    }
}

TEST(RasterizerFill, ATranslucentFillBlendsEachPixelByTheSameRuleFourAtATimeOrOne) {
    // Spans of every length from 1 to 13 pixels, so that runs of four and
    // the pixels left over are both met, over pixels of every kind.
    constexpr int W = 13, H = 13;
    std::mt19937 random(11);
    std::vector<std::uint32_t> pixels(W * H);
    for (std::uint32_t& p : pixels) p = std::uint32_t(random());
    const std::vector<std::uint32_t> before = pixels;
    const Color4B colour{60, 70, 88, 96};
    const RasterTarget target{pixels.data(), W, H, W};
    for (int y = 0; y < H; ++y) {
        const RasterPlacement row{Vec2(0, float(y)), Vec2(float(y + 1), 0), Vec2(0, 1)};
        raster::fill(target, RasterClip{0, 0, W, H}, row, colour, BlendMode::ALPHA);
    }
    auto mix = [](unsigned s, unsigned d, unsigned a) {
        unsigned x = s * a + d * (255 - a) + 128;
        return (x + (x >> 8)) >> 8;
    };
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint32_t d = before[y * W + x], got = pixels[y * W + x];
            std::uint32_t want = d;
            if (x <= y) {
                const unsigned a = colour.a;
                want = mix(colour.r, d & 0xFF, a) | mix(colour.g, (d >> 8) & 0xFF, a) << 8 |
                       mix(colour.b, (d >> 16) & 0xFF, a) << 16 | mix(255, d >> 24, a) << 24;
            }
            wrong += got != want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(RasterizerBlend, ATintedPictureBlendsEachTexelByTheSameRuleFourAtATimeOrOne) {
    // A picture of 13x13 texels of every alpha, tinted and faded, drawn texel
    // for pixel onto pixels of every kind: each pixel must be what the rule
    // gives one texel at a time.
    constexpr int W = 13;
    std::mt19937 random(5);
    std::vector<std::uint32_t> texels(W * W), pixels(W * W);
    for (std::uint32_t& t : texels) {
        const std::uint32_t alphas[] = {0, 255, std::uint32_t(random() % 256)};
        t = (alphas[random() % 3] << 24) | (random() & 0x00FFFFFFu);
    }
    for (std::uint32_t& p : pixels) p = std::uint32_t(random());
    const std::vector<std::uint32_t> before = pixels;
    const Color4B tint{200, 150, 255, 180};
    raster::drawImage(RasterTarget{pixels.data(), W, W, W}, RasterClip{0, 0, W, W}, RasterImage{texels.data(), W, W},
                      RasterSource{0, 0, W, W}, RasterPlacement{Vec2(0, 0), Vec2(W, 0), Vec2(0, W)}, tint,
                      BlendMode::ALPHA);
    auto divide = [](unsigned x) { return ((x + 128) + ((x + 128) >> 8)) >> 8; };
    auto channel = [](std::uint32_t p, int i) { return (p >> (8 * i)) & 0xFFu; };
    const unsigned factor[4] = {tint.r, tint.g, tint.b, tint.a};
    int wrong = 0;
    for (int i = 0; i < W * W; ++i) {
        unsigned src[4];
        for (int c = 0; c < 4; ++c) src[c] = divide(channel(texels[i], c) * factor[c]);
        std::uint32_t want = before[i];
        if (src[3] == 255) {
            want = src[0] | src[1] << 8 | src[2] << 16 | 255u << 24;
        } else if (src[3] > 0) {
            want = 0;
            for (int c = 0; c < 4; ++c) {
                const unsigned s = c == 3 ? 255 : src[c];
                want |= divide(s * src[3] + channel(before[i], c) * (255 - src[3])) << (8 * c);
            }
        }
        wrong += pixels[i] != want;
    }
    EXPECT_EQ(wrong, 0);
}
