// Screenshots of the software renderer are written on a thread of their
// own: the file holds the frame as it was when it was taken, it is there
// once the exit is announced, and a write that fails is said in the log and
// kept for whoever took the picture.
#include "MediaTestSupport.h"

#include "engine/base/Lifecycle.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/PictureWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;
using namespace media_test;

namespace {

Image readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    std::string error;
    EXPECT_TRUE(decodeImage(bytes.data(), bytes.size(), image, error)) << path << ": " << error;
    return image;
}

void drawFrame(SoftwareRenderer& renderer, const Color4B& background) {
    renderer.beginFrame(background);
    renderer.fillRect(Rect(2, 2, 10, 6), AffineTransform{1, 0, 0, -1, 0, 16}, Color4B(250, 200, 20, 160),
                      BlendMode::ALPHA);
    renderer.endFrame();
}

TEST(Screenshot, TheFileHoldsTheFrameAsItWasWhenTaken) {
    TempDir dir;
    auto renderer = SoftwareRenderer::createOffscreen(24, 16);
    drawFrame(*renderer, Color4B(10, 60, 90, 255));
    Image taken;
    ASSERT_TRUE(renderer->readPixels(taken));
    ASSERT_TRUE(renderer->saveScreenshot(dir.file("first.png")));
    drawFrame(*renderer, Color4B(200, 0, 0, 255)); // the next frame changes nothing already taken
    ASSERT_TRUE(renderer->saveScreenshot(dir.file("second.png")));
    renderer.reset();                        // the renderer may go before its pictures are written
    Lifecycle::notify(LifecycleEvent::EXIT); // as the runners announce it, before the last dump
    EXPECT_TRUE(readPicture(dir.file("first.png")).pixels == taken.pixels);
    EXPECT_EQ(describe(pixel(readPicture(dir.file("second.png")), 0, 0)), describe(Color4B(200, 0, 0, 255)));
}

TEST(Screenshot, AWriteThatFailsIsSaidInTheLog) {
    TempDir dir;
    const std::string blocker = dir.write("not-a-folder", std::string("x"));
    auto renderer = SoftwareRenderer::createOffscreen(24, 16);
    drawFrame(*renderer, Color4B(10, 60, 90, 255));
    LogWatch log;
    renderer->saveScreenshot(blocker + "/shot.png");
    PictureWriter::finish();
    EXPECT_EQ(log.count("not-a-folder/shot.png: cannot save picture"), 1);
    EXPECT_FALSE(std::filesystem::exists(blocker + "/shot.png"));
    EXPECT_EQ(PictureWriter::takeFailures(), std::vector<std::string>{blocker + "/shot.png"}) << "kept for the taker";
    EXPECT_TRUE(PictureWriter::takeFailures().empty()) << "given once";
}

} // namespace
