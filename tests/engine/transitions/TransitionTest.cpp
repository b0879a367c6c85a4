// The two drawn transitions, frame by frame on the software renderer.
#include "MediaTestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Texture.h"
#include "engine/transitions/TransitionFade.h"
#include "engine/transitions/TransitionZoomFlipX.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace media_test;

namespace {

Scene* filledScene(Color4B color) {
    Scene* scene = Scene::create();
    Sprite* fill = Sprite::createWithTexture(Texture::createWithImage(solidImage(960, 640, color)));
    fill->setAnchorPoint(Vec2::ZERO);
    scene->addChild(fill);
    return scene;
}

// Each test starts with an all-red scene already stepped once, so a transition has a picture to
// leave. It then hands the director a transition to a blue scene, steps frames and reads pixels
// back from the offscreen renderer.
class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = SoftwareRenderer::createOffscreen(960, 640);
        Director::getInstance()->reset();
        Director::getInstance()->setRenderer(renderer.get());
        Director::getInstance()->runWithScene(filledScene(Color4B(255, 0, 0, 255)));
        Director::getInstance()->mainLoopStep();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // The director holds a bare pointer to the renderer, so it is cleared here, before the
        // fixture's unique_ptr destroys the object.
        Director::getInstance()->setRenderer(nullptr);
    }
    Color4B centre() { return at(480, 320); }
    // The pixel of the scene as it stands: drawn now, after the updates.
    Color4B at(int x, int y) {
        // Each call draws the scene again without stepping it, so several points can be read from
        // the same moment.
        Director::getInstance()->drawScene();
        Image frame;
        renderer->readPixels(frame);
        return pixel(frame, x, y);
    }
    std::unique_ptr<SoftwareRenderer> renderer;
};

} // namespace

TEST_F(TransitionTest, FadeGoesThroughBlack) {
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, filledScene(Color4B(0, 0, 255, 255))));
    std::vector<Color4B> seen;
    // At 60 steps a second the fade takes 60 frames, and the last ten show the settled blue scene.
    // seen[i] is the picture after i + 1 steps, so indices 28 and 31 lie on either side of the
    // black middle.
    for (int i = 0; i < 70; ++i) {
        Director::getInstance()->mainLoopStep();
        seen.push_back(centre());
    }
    // Red darkens, black at the middle, blue comes up, blue at the end.
    EXPECT_GT(seen[5].r, 150);
    EXPECT_LT(seen[28].r + seen[28].b, 40);
    EXPECT_LT(seen[31].r + seen[31].b, 40);
    EXPECT_EQ(seen[45].r, 0);
    EXPECT_GT(seen[45].b, 60);
    EXPECT_TRUE(near(seen.back(), Color4B(0, 0, 255, 255)));
    EXPECT_FLOAT_EQ(TransitionFade::coverAt(0.5f), 1.0f);
}

TEST_F(TransitionTest, ZoomFlipNarrowsThePictureAndWidensTheNextOne) {
    Director::getInstance()->replaceScene(TransitionZoomFlipX::create(0.3f, filledScene(Color4B(0, 0, 255, 255))));
    // 0.3 s is 18 frames. At a quarter the red picture is narrower and smaller than the window.
    for (int i = 0; i < 5; ++i) Director::getInstance()->mainLoopStep();
    EXPECT_GT(centre().r, 200);
    // The first point is near a side edge and the second near a horizontal one, so black at both
    // shows the picture has shrunk in both directions.
    EXPECT_TRUE(near(at(20, 320), Color4B(0, 0, 0, 255))) << describe(at(20, 320));
    EXPECT_TRUE(near(at(480, 10), Color4B(0, 0, 0, 255)));
    // That makes 13 of 18 frames, past the half at 9, so the centre already shows the blue scene.
    for (int i = 0; i < 8; ++i) Director::getInstance()->mainLoopStep();
    EXPECT_GT(centre().b, 200);
    // 23 steps in all, five more than the transition needs, so even a corner must be covered by
    // blue.
    for (int i = 0; i < 10; ++i) Director::getInstance()->mainLoopStep();
    EXPECT_TRUE(near(at(5, 5), Color4B(0, 0, 255, 255)));
    EXPECT_LT(TransitionZoomFlipX::widthAt(0.5f), 0.01f);
    EXPECT_FLOAT_EQ(TransitionZoomFlipX::zoomAt(0.5f), 0.5f);
}
