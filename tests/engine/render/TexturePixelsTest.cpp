// A texture read from a file lets its pixels go once a GPU holds them, and
// reads them again from the file when anything asks: a software renderer,
// or a GPU that lost its textures. What cannot be read again is kept.
#include "MediaTestSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/resources/Texture.h"
#include "engine/resources/TextureCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using namespace media_test;

namespace {

// A 16x8 picture: left half red, right half half-seen blue.
Image twoHalves() {
    Image image = solidImage(16, 8, Color4B(255, 0, 0, 255));
    fillImage(image, 8, 0, 8, 8, Color4B(0, 0, 255, 128));
    return image;
}

Image drawnBy(Renderer& renderer, const Texture* texture) {
    Quad quad;
    quad.texture = texture;
    quad.source = Rect(0, 0, 16, 8);
    quad.destination = Rect(0, 0, 16, 8);
    renderer.beginFrame(Color4B(20, 40, 60, 255));
    renderer.drawQuad(quad, AffineTransform{2, 0, 0, -2, 4, 20}); // twice the size, y down
    renderer.endFrame();
    Image frame;
    renderer.readPixels(frame);
    return frame;
}

class TexturePixelsTest : public ::testing::Test {
protected:
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }
    TempDir dir;
};

TEST_F(TexturePixelsTest, APictureFromAFileIsReadAgainExactlyAfterItsPixelsGo) {
    const std::string path = dir.file("halves.png");
    ASSERT_TRUE(saveImagePng(twoHalves(), path));
    Texture* texture = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(texture, nullptr);
    auto software = SoftwareRenderer::createOffscreen(40, 24);
    const Image before = drawnBy(*software, texture);

    ASSERT_TRUE(texture->releasePixels());
    EXPECT_FALSE(texture->holdsPixels());
    EXPECT_EQ(texture->getPixelsWide(), 16); // the size stays known without the pixels
    EXPECT_EQ(texture->getPixelsHigh(), 8);
    EXPECT_TRUE(texture->getImage().pixels == twoHalves().pixels);
    EXPECT_TRUE(drawnBy(*software, texture).pixels == before.pixels);
}

TEST_F(TexturePixelsTest, APictureMadeInMemoryKeepsItsPixels) {
    RefPtr<Texture> texture(Texture::createWithImage(twoHalves()));
    EXPECT_FALSE(texture->releasePixels());
    EXPECT_TRUE(texture->holdsPixels());
    EXPECT_TRUE(texture->getImage().pixels == twoHalves().pixels);
}

TEST_F(TexturePixelsTest, AFileGoneSinceIsSaidOnceAndNothingIsDrawn) {
    const std::string path = dir.file("gone.png");
    ASSERT_TRUE(saveImagePng(twoHalves(), path));
    Texture* texture = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->releasePixels());
    std::filesystem::remove(path);

    LogWatch log;
    auto software = SoftwareRenderer::createOffscreen(40, 24);
    const Image frame = drawnBy(*software, texture);
    drawnBy(*software, texture);
    EXPECT_TRUE(texture->getImage().pixels.empty());
    EXPECT_EQ(log.count("gone.png: cannot read the picture again"), 1);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(describe(pixel(frame, x, y)), describe(Color4B(20, 40, 60, 255)));
}

// SDL's software renderer keeps what it is given; the texture keeps its
// pixels beside it (SDL's renderer that holds copies is a GPU's). A reset
// device makes every texture again on the next frame.
TEST_F(TexturePixelsTest, SdlRendererRemakesItsTexturesAfterTheDeviceIsReset) {
    const std::string path = dir.file("halves.png");
    ASSERT_TRUE(saveImagePng(twoHalves(), path));
    Texture* texture = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(texture, nullptr);
    auto sdl = SdlRenderer::createOffscreen(40, 24);
    ASSERT_NE(sdl, nullptr);
    const Image before = drawnBy(*sdl, texture);
    EXPECT_TRUE(texture->holdsPixels());

    LogWatch log;
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset); // the renderer's watch sees it as it is queued
    SDL_FlushEvent(SDL_RENDER_DEVICE_RESET);
    ASSERT_TRUE(texture->releasePixels()); // as if a GPU had taken them
    EXPECT_TRUE(drawnBy(*sdl, texture).pixels == before.pixels);
    EXPECT_EQ(log.count("the GPU lost its textures"), 1);
}

} // namespace
