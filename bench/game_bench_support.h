#pragma once
// What the game benchmarks share: the game launched in this process as the
// desktop binary launches it (resources of the build, silent audio, a
// temporary data directory), a busy level of a chosen season with rain, a
// benchmark-only spawner that keeps a number of targets alive, and a
// renderer that records what a frame draws so that a bare SDL loop can draw
// the same visible quads.
#include "BackgroundManager.h"
#include "ChickenManager.h"
#include "GameApplication.h"
#include "GameScene.h"
#include "NodeReport.h"
#include "SoundManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/FrameLoop.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/src/QuadPlacement.h"
#include "engine/render/src/SdlCopy.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/resources/Texture.h"
#include "engine/resources/FileUtils.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace gamebench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline std::string resourcesDir() { return std::string(PLOVARIN_BUILD_DIR) + "/Resources"; }

inline std::string tempDataDir(const char* name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("plovarin-bench-" + std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The launch of the desktop binary, in this process, at a window size.
inline bool launchGame(GameApplication& app, int width, int height, std::uint64_t seed, const std::string& dataDir) {
    engine::Log::setEcho(false);
    engine::RunOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.seed = seed;
    options.dataDir = dataDir;
    engine::FileUtils::getInstance()->setResourceRoot(resourcesDir());
    engine::AudioEngine::getInstance()->configure(engine::AudioEngine::Output::DUMMY, true);
    engine::FrameLoop::prepare(options);
    return engine::FrameLoop::launch(app);
}

inline int liveTargets() { return static_cast<int>(ChickenManager::getInstance()->getVectorChicken().size()); }

inline bool hasRain(engine::Node* levelLayer) {
    for (engine::Node* child : levelLayer->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(child)) return true;
    return false;
}

// Builds level `level` with seeds from `firstSeed` on until one gives the
// season with rain; returns the layer (running in the director) or null.
inline GameScene* busyLevel(BackgroundManager::BackgroundType season, int level, std::uint64_t firstSeed,
                            std::uint64_t* seedUsed = nullptr) {
    engine::Director* director = engine::Director::getInstance();
    for (std::uint64_t seed = firstSeed; seed < firstSeed + 500; ++seed) {
        engine::FrameLoop::applySeed(seed);
        SoundManager::getIsSound();
        engine::Scene* scene = GameScene::createGameScene(level);
        GameScene* layer = GameScene::getInstance();
        if (!scene || !layer) return nullptr;
        if (BackgroundManager::getInstance()->getBgType() != season || !hasRain(layer)) continue;
        director->replaceScene(scene);
        director->applyPendingScene();
        if (seedUsed) *seedUsed = seed;
        return layer;
    }
    return nullptr;
}

// The benchmark-only spawner: adds targets the way the level's own timer
// does until `count` are alive.
inline void topUpTargets(GameScene* layer, int count) {
    for (int live = liveTargets(); live < count; ++live) layer->initChickens();
}

// A level in play with the report's table shown: started, filled with
// `targets` live targets, ended (the table slides in, the targets keep
// flying behind it) and run for a few seconds so the table has settled.
inline void makeBusy(GameScene* layer, int targets) {
    engine::Director* director = engine::Director::getInstance();
    layer->startGame();
    topUpTargets(layer, targets);
    for (int i = 0; i < 60; ++i) {
        director->mainLoopStep();
        topUpTargets(layer, targets);
    }
    layer->finishGame();
    for (int i = 0; i < 180; ++i) {
        director->mainLoopStep();
        topUpTargets(layer, targets);
    }
}

// Passes every call on to the engine's renderer and, while recording, keeps what
// reached the screen: the copies and fills that land inside the output, and
// the clips.
class RecordingRenderer : public engine::Renderer {
public:
    struct Item {
        enum Kind { COPY, FILL, CLIP, UNCLIP } kind = COPY;
        const engine::Texture* texture = nullptr;
        SDL_Rect src{};
        SDL_FRect dst{};
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        engine::Color4B color;
        engine::BlendMode blend = engine::BlendMode::ALPHA;
    };

    explicit RecordingRenderer(engine::Renderer& inner) : inner_(inner) {
        const engine::Size size = inner.getOutputSize();
        width_ = size.width;
        height_ = size.height;
    }

    void record(bool on) {
        recording_ = on;
        if (on) items_.clear();
    }
    const std::vector<Item>& items() const { return items_; }
    int copies() const {
        int n = 0;
        for (const Item& i : items_) n += i.kind == Item::COPY;
        return n;
    }
    int allQuads_ = 0;
    double allArea_ = 0;

    void beginFrame(const engine::Color4B& clear) override { inner_.beginFrame(clear); }
    void endFrame() override { inner_.endFrame(); }
    engine::Size getOutputSize() const override { return inner_.getOutputSize(); }
    bool readPixels(engine::Image& out) override { return inner_.readPixels(out); }
    void drawQuad(const engine::Quad& quad, const engine::AffineTransform& m) override {
        inner_.drawQuad(quad, m);
        if (!recording_ || !quad.texture || quad.color.a == 0) return;
        const engine::QuadPlacement placed = engine::placeQuad(quad, m);
        const engine::Vec2 origin = placed.origin, rowAxis = placed.rowAxis, columnAxis = placed.columnAxis;
        Item item;
        item.texture = quad.texture;
        item.src = SDL_Rect{int(quad.source.origin.x), int(quad.source.origin.y), int(quad.source.size.width),
                            int(quad.source.size.height)};
        item.color = quad.color;
        item.blend = quad.blend;
        if (!engine::placeAsSdlCopy(origin, rowAxis, columnAxis, item.dst, item.angle, item.flip) &&
            !engine::placeNearlyRectangular(origin, rowAxis, columnAxis, item.dst, item.angle, item.flip))
            return;
        ++allQuads_;
        allArea_ += double(item.dst.w) * item.dst.h;
        // Visible: a rotated quad is kept if its bounding circle meets the output.
        const float r = item.angle == 0 ? 0.0f : 0.5f * std::hypot(item.dst.w, item.dst.h);
        const float cx = item.dst.x + item.dst.w / 2, cy = item.dst.y + item.dst.h / 2;
        const float hw = item.angle == 0 ? item.dst.w / 2 : r, hh = item.angle == 0 ? item.dst.h / 2 : r;
        if (cx + hw <= 0 || cy + hh <= 0 || cx - hw >= width_ || cy - hh >= height_) return;
        items_.push_back(item);
    }
    void fillRect(const engine::Rect& rect, const engine::AffineTransform& m, const engine::Color4B& color,
                  engine::BlendMode blend) override {
        inner_.fillRect(rect, m, color, blend);
        if (!recording_ || (color.a == 0 && blend != engine::BlendMode::NONE)) return;
        engine::Vec2 p0 = m.apply(rect.origin);
        engine::Vec2 p3 = m.apply(engine::Vec2(rect.getMaxX(), rect.getMaxY()));
        Item item;
        item.kind = Item::FILL;
        item.dst =
            SDL_FRect{std::min(p0.x, p3.x), std::min(p0.y, p3.y), std::fabs(p3.x - p0.x), std::fabs(p3.y - p0.y)};
        item.color = color;
        item.blend = blend;
        items_.push_back(item);
    }
    void pushClip(const engine::Rect& windowRect) override {
        inner_.pushClip(windowRect);
        if (!recording_) return;
        Item item;
        item.kind = Item::CLIP;
        item.dst = SDL_FRect{windowRect.origin.x, windowRect.origin.y, windowRect.size.width, windowRect.size.height};
        items_.push_back(item);
    }
    void popClip() override {
        inner_.popClip();
        if (!recording_) return;
        Item item;
        item.kind = Item::UNCLIP;
        items_.push_back(item);
    }

private:
    engine::Renderer& inner_;
    float width_ = 0, height_ = 0;
    bool recording_ = false;
    std::vector<Item> items_;
};

// The bare loop: the recorded copies as plain SDL calls on textures of its
// own, with nothing of the engine in between.
class BareDrawer {
public:
    explicit BareDrawer(engine::SdlRenderer& renderer) : sdl_(renderer.sdlRenderer()) {}
    ~BareDrawer() {
        for (auto& [texture, made] : textures_) SDL_DestroyTexture(made);
    }

    void prepare(const std::vector<RecordingRenderer::Item>& items) {
        for (const auto& item : items) {
            if (item.kind != RecordingRenderer::Item::COPY || textures_.count(item.texture)) continue;
            const engine::Image& image = item.texture->getImage();
            SDL_Texture* made =
                SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
            SDL_UpdateTexture(made, nullptr, image.pixels.data(), image.width * 4);
            textures_[item.texture] = made;
        }
    }

    void drawFrame(const std::vector<RecordingRenderer::Item>& items) {
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_RenderClear(sdl_);
        for (const auto& item : items) {
            switch (item.kind) {
            case RecordingRenderer::Item::COPY: {
                SDL_Texture* t = textures_[item.texture];
                SDL_SetTextureColorMod(t, item.color.r, item.color.g, item.color.b);
                SDL_SetTextureAlphaMod(t, item.color.a);
                SDL_SetTextureBlendMode(t, engine::toSdlBlendMode(item.blend));
                if (item.angle == 0 && item.flip == SDL_FLIP_NONE) SDL_RenderCopyF(sdl_, t, &item.src, &item.dst);
                else
                    SDL_RenderCopyExF(sdl_, t, &item.src, &item.dst, item.angle, nullptr, item.flip);
                break;
            }
            case RecordingRenderer::Item::FILL:
                SDL_SetRenderDrawBlendMode(sdl_, engine::toSdlBlendMode(item.blend));
                SDL_SetRenderDrawColor(sdl_, item.color.r, item.color.g, item.color.b, item.color.a);
                SDL_RenderFillRectF(sdl_, &item.dst);
                break;
            case RecordingRenderer::Item::CLIP: {
                SDL_Rect clip{int(item.dst.x), int(item.dst.y), int(item.dst.w), int(item.dst.h)};
                SDL_RenderSetClipRect(sdl_, &clip);
                break;
            }
            case RecordingRenderer::Item::UNCLIP: SDL_RenderSetClipRect(sdl_, nullptr); break;
            }
        }
        SDL_RenderFlush(sdl_);
    }

private:
    SDL_Renderer* sdl_;
    std::map<const engine::Texture*, SDL_Texture*> textures_;
};

} // namespace gamebench
