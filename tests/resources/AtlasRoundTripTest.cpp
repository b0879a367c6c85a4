// What the packer writes, the engine's own loader reads: first on a small
// synthetic atlas, then on every atlas the build made from the game's art.
#include "AtlasBuilder.h"
#include "AtlasFiles.h"
#include "TestPictures.h"

#include "engine/formats/ImageOps.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture.h"
#include "engine/resources/TextureCache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using atlaspack_test::patterned;
using engine::Image;
using engine::PvrFormat;

// An atlas goes through the packer's files and the engine's SpriteFrameCache, and each frame is
// then cut out of the engine's texture and rebuilt at its original size for a pixel comparison
// with its source picture. The fixture looks after the engine's process-wide caches and resource
// root, which the tests share with everything else in the process. In each test the root has to be
// set before a plist is loaded by its bare name. pictureOf undoes rotation and trimming from what
// the engine reports, so a wrong rect, offset or rotation flag shows up as wrong pixels.
const char* const GAME_ATLASES[] = {"Lua", "Chicken", "Sm1", "sp_sm", "sp"};

class EngineAtlasTest : public ::testing::Test {
protected:
    // Frames and textures left by an earlier test could otherwise answer a lookup in place of the
    // files under test.
    void SetUp() override { forget(); }
    void TearDown() override {
        forget();
        engine::FileUtils::getInstance()->setResourceRoot(savedRoot_);
    }
    // Frames, textures and cached file entries are dropped together: keeping one of them could let
    // a reload of the same file name return old content.
    static void forget() {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    void useRoot(const std::string& root) {
        engine::FileUtils::getInstance()->setResourceRoot(root);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

private:
    // Initialised when the fixture is constructed, before the test body can call useRoot, so it
    // holds the root that TearDown has to put back.
    std::string savedRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
};

// The untrimmed, upright picture of an engine frame, cut from its texture.
Image pictureOf(const engine::SpriteFrame& frame) {
    // The region as it lies in the texture; for a turned frame its width and height are swapped
    // against the upright picture.
    const engine::Rect stored = frame.getStoredRect();
    Image trimmed = engine::cropImage(frame.getTexture()->getImage(), int(stored.origin.x), int(stored.origin.y),
                                      int(stored.size.width), int(stored.size.height));
    // The packer stores turned frames clockwise, so this turns them back. It must come before left
    // and top are worked out, which use the upright width and height.
    if (frame.isRotated()) trimmed = engine::rotateCounterClockwise(trimmed);
    // Where the trimmed part sits in the original, from the offset (y up).
    const engine::Size original = frame.getOriginalSize();
    const engine::Vec2 offset = frame.getOffset();
    // The offset runs from the centre of the original to the centre of the trimmed part. For a
    // 10x8 picture with a 4x3 part at (1,1) it is (-2, 1.5): left = 5 - 2 - 2 = 1 and top = 4 -
    // 1.5 - 1.5 = 1.
    const int left = int(std::lround(original.width / 2 + offset.x - trimmed.width / 2.0));
    const int top = int(std::lround(original.height / 2 - offset.y - trimmed.height / 2.0));
    Image whole = engine::blankImage(int(original.width), int(original.height));
    engine::blit(trimmed, whole, left, top);
    return whole;
}

// Pictures agree on alpha everywhere and on colour where visible; with a
// 4-bit format each channel may be off by one step (17), rounding plus dithering.
::testing::AssertionResult samePicture(const Image& expected, const Image& actual, int tolerance) {
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                             << expected.width << "x" << expected.height;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* e = expected.pixelAt(x, y);
            const std::uint8_t* a = actual.pixelAt(x, y);
            // The colour of a fully transparent expected pixel is left out, as the packer may have
            // bled neighbouring colours into it.
            const int channels = e[3] == 0 ? 1 : 4;
            for (int c = 0; c < channels; ++c) {
                // With a single channel to check, c = 0 is mapped to index 3, the alpha.
                const int ch = channels == 1 ? 3 : c;
                if (std::abs(int(e[ch]) - int(a[ch])) > tolerance)
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " channel " << ch << " is "
                                                         << int(a[ch]) << ", expected " << int(e[ch]);
            }
        }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(EngineAtlasTest, SyntheticAtlasLoadsWithTheSameFramesAndPixels) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("atlas-roundtrip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A trimmed frame (its name needs escaping), and a bar and a post of
    // which one must turn to fit the 24-pixel limit.
    const std::vector<atlaspack::SourceFrame> frames = {
        {"trimmed & <odd> \"name\".png", patterned(10, 8, {1, 1, 4, 3})},
        {"bar.png", patterned(22, 4, {0, 0, 22, 4})},
        {"post.png", patterned(4, 22, {0, 0, 4, 22})},
    };
    // Both rounds write the same file names into the same directory, so the second replaces the
    // first round's files.
    for (PvrFormat format : {PvrFormat::RGBA8888, PvrFormat::RGBA4444}) {
        atlaspack::PackOptions options;
        options.maxSide = 24;
        options.format = format;
        atlaspack::Atlas atlas;
        std::string error;
        ASSERT_TRUE(atlaspack::buildAtlas("Synthetic", frames, options, atlas, error)) << error;
        ASSERT_TRUE(atlaspack::saveAtlas(atlas, dir.string(), error)) << error;
        // Needed between the rounds: Synthetic.plist is already loaded in the other format, and
        // its cached texture would hide the new one.
        forget();
        useRoot(dir.string());
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Synthetic.plist"));

        bool sawRotated = false;
        // Relies on atlas.frames keeping the order of the input, since frames[i] is compared with
        // the picture of atlas.frames[i].
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const atlaspack::AtlasFrame& packed = atlas.frames[i];
            SCOPED_TRACE(packed.name + " " + engine::pvrFormatName(format));
            const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(packed.name);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->isRotated(), packed.rotated);
            sawRotated = sawRotated || frame->isRotated();
            // getRect carries the upright size even for a turned frame, unlike the stored rect
            // that pictureOf cuts out.
            EXPECT_EQ(frame->getRect(), engine::Rect(float(packed.frame.x), float(packed.frame.y),
                                                     float(packed.frame.w), float(packed.frame.h)));
            EXPECT_EQ(frame->getOffset(), engine::Vec2(float(packed.offset.x), float(packed.offset.y)));
            EXPECT_EQ(frame->getOriginalSize(), engine::Size(float(packed.sourceWidth), float(packed.sourceHeight)));
            // Four bits give 16 levels, so neighbouring levels lie 255 / 15 = 17 apart; eight bits
            // lose nothing and must match exactly.
            const int tolerance = format == PvrFormat::RGBA8888 ? 0 : 17;
            EXPECT_TRUE(samePicture(frames[i].picture, pictureOf(*frame), tolerance));
        }
        // Guards the test itself: if nothing were turned, the rotation path of the loader would go
        // untested.
        EXPECT_TRUE(sawRotated);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(EngineAtlasTest, EveryGameAtlasLoadsAndGivesBackTheRenderedFrames) {
    useRoot(PLOVARIN_RESOURCES_DIR);
    for (const char* name : GAME_ATLASES) {
        SCOPED_TRACE(name);
        const std::string plist = std::string(name) + ".plist";
        atlaspack::Atlas packed;
        std::string error;
        // The packer's own reader supplies the frame names and the format, which the engine's
        // results are then checked against.
        ASSERT_TRUE(atlaspack::loadAtlas(std::string(PLOVARIN_RESOURCES_DIR) + "/" + plist, packed, error)) << error;
        EXPECT_LE(packed.texture.width, 4096);
        EXPECT_LE(packed.texture.height, 4096);
        // Nothing is dropped between atlases, so each one loads beside those before it.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist));
        for (const atlaspack::AtlasFrame& f : packed.frames) {
            SCOPED_TRACE(f.name);
            const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(f.name);
            ASSERT_NE(frame, nullptr);
            // The frame as rendered from its SVG, before packing.
            Image rendered;
            // The source picture is a file named exactly like the frame.
            ASSERT_TRUE(atlaspack::loadPicture(std::string(PLOVARIN_FRAMES_DIR) + "/" + f.name, rendered, error))
                << error;
            // The format comes from each atlas, so the tolerance can differ from one to the next.
            const int tolerance = packed.format == PvrFormat::RGBA8888 ? 0 : 17;
            EXPECT_TRUE(samePicture(rendered, pictureOf(*frame), tolerance));
        }
    }
}
