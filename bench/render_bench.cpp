// Moving alpha-blended atlas sprites at 960x640: the engine (scene graph,
// actions, z-order, opacity cascade, its own software renderer) against a
// bare loop of SDL_RenderCopy calls on SDL's software renderer drawing the
// same quads, in the same run. Prints one line per figure, the ratio first
// (goal: <= 1.2).
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"
#include "engine/resources/SpriteFrameCache.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// The atlas is 256 / 32 = 8 cells wide, so the 16 frames fill its top two rows. That 8 is written
// out by hand in makeAtlas, bareFrameMs and main, and the three must agree.
constexpr int WIDTH = 960, HEIGHT = 640, SPRITE = 32, FRAMES = 16, ATLAS = 256;

// A 256x256 atlas of sixteen 32x32 round sprites with soft (alpha) edges.
Texture* makeAtlas() {
    Image image;
    image.width = image.height = ATLAS;
    // Starts fully transparent, so the cells below the two used rows stay empty.
    image.pixels.assign(std::size_t(ATLAS) * ATLAS * 4, 0);
    for (int f = 0; f < FRAMES; ++f) {
        int ox = (f % 8) * SPRITE, oy = (f / 8) * SPRITE;
        for (int y = 0; y < SPRITE; ++y)
            for (int x = 0; x < SPRITE; ++x) {
                // The centre lies between pixels 15 and 16. Pixel (15, 15) gives d = 0.044 and
                // alpha 243, while the corner (0, 0) gives d = 1.37 and alpha 0.
                float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
                std::uint8_t* p = image.pixelAt(ox + x, oy + y);
                // The colours stay inside a byte: the last frame has red 40 + 15 * 12 = 220 and
                // green 80, and blue ends at 214.
                p[0] = std::uint8_t(40 + f * 12);
                p[1] = std::uint8_t(200 - f * 8);
                p[2] = std::uint8_t(90 + x * 4);
                p[3] = std::uint8_t(d >= 1 ? 0 : (1 - d) * 255);
            }
    }
    return Texture::createWithImage(std::move(image));
}

struct Placed {
    Vec2 start;
    int frame;
    std::uint8_t opacity;
};

// Seeds the generator afresh on each call, so both contenders draw the same sprites for a given
// count. Start x stops 100 short of the right edge to leave room for the 100 unit move.
std::vector<Placed> layout(int count) {
    Random::seed(7);
    std::vector<Placed> placed;
    for (int i = 0; i < count; ++i)
        placed.push_back({Vec2(Random::floatInRange(0, WIDTH - 100), Random::floatInRange(16, HEIGHT - 16)), i % FRAMES,
                          std::uint8_t(Random::intInRange(128, 255))});
    return placed;
}

// Builds the scene anew, then returns the mean time of a frame, update and drawing together. The
// renderer belongs to the caller, so it is detached from the director before returning.
double engineFrameMs(SoftwareRenderer& renderer, int count, int frames) {
    Director* director = Director::getInstance();
    director->reset();
    director->setRenderer(&renderer);
    Scene* scene = Scene::create();
    for (const Placed& p : layout(count)) {
        // The name has to match a key that main put into the frame cache, so the frames must be
        // registered before this runs.
        Sprite* sprite = Sprite::createWithSpriteFrameName("ball" + std::to_string(p.frame) + ".png");
        sprite->setPosition(p.start);
        sprite->setOpacity(p.opacity);
        // Back and forth along x: 100 units a second.
        sprite->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(1.0f, Vec2(100, 0)), MoveBy::create(1.0f, Vec2(-100, 0))})));
        scene->addChild(sprite, p.frame % 3);
    }
    director->runWithScene(scene);
    // Ten untimed frames keep first-frame work out of the figure; bareFrameMs warms up by the same
    // number.
    for (int i = 0; i < 10; ++i) {
        director->mainLoopStep();
        director->drawScene();
    }
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        director->mainLoopStep();
        director->drawScene();
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    director->reset();
    director->setRenderer(nullptr);
    return ms;
}

double bareFrameMs(SdlRenderer& renderer, Texture* atlas, int count, int frames) {
    SDL_Renderer* sdl = renderer.sdlRenderer();
    // RGBA32 means the bytes lie in the order R, G, B, A, which is how makeAtlas writes them; a
    // row is ATLAS * 4 bytes.
    SDL_Texture* texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, ATLAS, ATLAS);
    SDL_UpdateTexture(texture, nullptr, atlas->getImage().pixels.data(), ATLAS * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::vector<Placed> placed = layout(count);
    // Draws n frames beginning at frame number first, so the timed run carries on the motion where
    // the warm-up left it.
    auto run = [&](int n, int first) {
        for (int i = 0; i < n; ++i) {
            // A cycle is 120 frames, or two seconds at 60 a second: frame 30 gives t = 0.5 and dx
            // = 50, frame 90 gives t = 1.5 and dx = 50 on the way back.
            float t = float((first + i) % 120) / 60.0f;
            float dx = t < 1 ? 100 * t : 100 * (2 - t);
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            for (const Placed& p : placed) {
                SDL_Rect src{(p.frame % 8) * SPRITE, (p.frame / 8) * SPRITE, SPRITE, SPRITE};
                // SDL counts y downwards, so y is flipped, and 16 is taken off to centre the quad:
                // a start y of 16 gives a top edge of 608, touching the bottom of the screen.
                SDL_FRect dst{p.start.x + dx - 16, float(HEIGHT) - p.start.y - 16, SPRITE, SPRITE};
                SDL_SetTextureAlphaMod(texture, p.opacity);
                SDL_RenderCopyF(sdl, texture, &src, &dst);
            }
            // SDL may queue draw commands; flushing makes the drawing happen inside the timed
            // frame.
            SDL_RenderFlush(sdl);
        }
    };
    run(10, 0);
    auto start = Clock::now();
    run(frames, 10);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    SDL_DestroyTexture(texture);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    auto renderer = SoftwareRenderer::createOffscreen(WIDTH, HEIGHT);
    auto sdl = SdlRenderer::createOffscreen(WIDTH, HEIGHT);
    if (!renderer || !sdl) return 1;
    Director::getInstance()->setView(View::createWithRect("bench", Rect(0, 0, WIDTH, HEIGHT)));
    // The design size equals the pixel size, so one unit is one pixel, as in the bare loop.
    Director::getInstance()->getView()->setDesignResolutionSize(WIDTH, HEIGHT, ResolutionPolicy::EXACT_FIT);
    Texture* atlas = makeAtlas();
    // Held until the end of main, because bareFrameMs reads the atlas pixels again for the second
    // count, after engine frames have run.
    atlas->retain();
    for (int f = 0; f < FRAMES; ++f)
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create(atlas, Rect(float((f % 8) * SPRITE), float((f / 8) * SPRITE), SPRITE, SPRITE), false,
                                Vec2::ZERO, Size(SPRITE, SPRITE)),
            "ball" + std::to_string(f) + ".png");
    for (int count : {1000, 4000}) {
        // Both figures come from the same process and count, so their ratio means more than either
        // alone: 6 ms against 5 ms prints 1.20x.
        double bare = bareFrameMs(*sdl, atlas, count, frames);
        double engineMs = engineFrameMs(*renderer, count, frames);
        std::printf(
            "%.2fx  %d moving alpha-blended sprites, 960x640 software: engine %.2f ms/frame, bare SDL_RenderCopy %.2f "
            "ms/frame (goal <= 1.2x)\n",
            engineMs / bare, count, engineMs, bare);
    }
    atlas->release();
    return 0;
}
