// Atlas descriptions and the pictures they cut from their texture, checked
// where it matters: the pixels of a frame drawn by the software renderer.
#include "MediaTestSupport.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"
#include "engine/formats/PvrCcz.h"
#include "engine/resources/SpriteFrameCache.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace media_test;

namespace {

// BLACK is also the colour drawFrame() clears to, so a BLACK reading in these tests means that
// nothing was drawn at that point.
const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), YELLOW(255, 255, 0, 255),
    BLACK(0, 0, 0, 255), WHITE(255, 255, 255, 255);

// The atlas of these tests, 32x16:
//   "red.png"  8x4 at (0,0), untrimmed.
//   "trim.png" a 4x4 green square cut from a 16x16 picture whose centre
//              lies (4, -2) from the picture's centre; stored at (10,0).
//   "rot.png"  an 8x4 picture, left half blue, right half yellow, stored
//              turned clockwise at (20,0) as 4 wide, 8 high (blue on top).
Image atlasPicture() {
    // The rest of the atlas is fully transparent, so a frame cut too wide would show the
    // background there and not a neighbour's colour.
    Image atlas = solidImage(32, 16, Color4B(0, 0, 0, 0));
    fillImage(atlas, 0, 0, 8, 4, RED);
    fillImage(atlas, 10, 0, 4, 4, GREEN);
    fillImage(atlas, 20, 0, 4, 4, BLUE);
    // Picture rows count downwards, so y 4 lies below the blue square. A clockwise turn takes the
    // left half of the upright picture to the top, which is why blue comes first.
    fillImage(atlas, 20, 4, 4, 4, YELLOW);
    return atlas;
}

// A rotated frame gives its size as it is upright: "rot.png" says 8x4 though it fills 4x8 texels.
// "outside.png" is wrong on purpose: 30 + 8 = 38 passes the width of 32 and 10 + 8 = 18 passes the
// height of 16.
const char* ATLAS_FORMAT2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>red.png</key><dict><key>frame</key><string>{{0,0},{8,4}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{8,4}</string></dict>
  <key>trim.png</key><dict><key>frame</key><string>{{10,0},{4,4}}</string><key>offset</key><string>{4,-2}</string>
   <key>rotated</key><false/><key>sourceColorRect</key><string>{{10,4},{4,4}}</string><key>sourceSize</key><string>{16,16}</string></dict>
  <key>rot.png</key><dict><key>frame</key><string>{{20,0},{8,4}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><true/><key>sourceSize</key><string>{8,4}</string></dict>
  <key>outside.png</key><dict><key>frame</key><string>{{30,10},{8,8}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>atlas.pvr.ccz</string><key>size</key><string>{32,16}</string></dict>
</dict></plist>)";

// The same texels as "rot.png" and "trim.png" under the key names of format 3, so both formats can
// be held to the same expected pixels. The alias is a second name for the frame that lists it.
const char* ATLAS_FORMAT3 = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>rot3.png</key><dict><key>textureRect</key><string>{{20,0},{8,4}}</string><key>spriteOffset</key><string>{0,0}</string>
   <key>textureRotated</key><true/><key>spriteSourceSize</key><string>{8,4}</string><key>spriteSize</key><string>{8,4}</string>
   <key>aliases</key><array><string>rot3alias.png</string></array></dict>
  <key>trim3.png</key><dict><key>textureRect</key><string>{{10,0},{4,4}}</string><key>spriteOffset</key><string>{4,-2}</string>
   <key>textureRotated</key><false/><key>spriteSourceSize</key><string>{16,16}</string></dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>3</integer>
  <key>textureFileName</key><string>atlas.pvr.ccz</string></dict>
</dict></plist>)";

// Gives each test its own folder with both atlases, a 64x48 renderer and an empty scene. The frame
// cache is shared by the whole process, so it is emptied before and after each test.
class AtlasTest : public ::testing::Test {
protected:
    // Frames left in the cache by an earlier test could answer for names this test expects to be
    // absent, so they go first. Both descriptions name the one texture, which has to lie beside
    // them.
    void SetUp() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        dir.write("atlas.pvr.ccz", encodePvrCcz(atlasPicture()));
        dir.write("atlas.plist", std::string(ATLAS_FORMAT2));
        dir.write("atlas3.plist", std::string(ATLAS_FORMAT3));
        renderer = SoftwareRenderer::createOffscreen(64, 48);
        ASSERT_TRUE(renderer);
        scene = Scene::create();
        // The fixture keeps a plain pointer, so it takes a reference of its own; TearDown() gives
        // it back.
        scene->retain();
    }
    void TearDown() override {
        scene->release();
        // The scene's reference is given back first, then the pool lets go of what the test
        // created, and the frame cache is emptied last.
        AutoreleasePool::instance().drain();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    // Draws the scene 1:1 (design unit = pixel, y up) and reads the frame back.
    Image drawFrame() {
        // Window y is 48 - y: a design point at y 20 falls on the edge between rows 27 and 28, so
        // a unit square standing on it fills row 27. This is why at() reads row 47 - y.
        AffineTransform designToWindow{1, 0, 0, -1, 0, 48};
        renderer->beginFrame(BLACK);
        // The last argument is the opacity the scene's nodes start from; 255 leaves their own
        // opacity as the sole factor.
        scene->visit(*renderer, designToWindow, 255);
        renderer->endFrame();
        Image frame;
        EXPECT_TRUE(renderer->readPixels(frame));
        return frame;
    }
    // The pixel under a design point (x, y up) of a 48-high frame.
    static Color4B at(const Image& frame, float x, float y) { return pixel(frame, int(x), 47 - int(y)); }

    // Puts a frame's lower left corner at (x, y), so expected pixels can be worked out by adding
    // the size. ASSERT cannot be used in a function that returns a value, hence the EXPECT
    // followed by an early return of null, which the caller has to check before using the sprite.
    Sprite* place(const std::string& frameName, float x, float y) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(frameName);
        EXPECT_NE(sprite, nullptr) << frameName;
        if (!sprite) return nullptr;
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(x, y);
        scene->addChild(sprite);
        return sprite;
    }

    TempDir dir;
    std::unique_ptr<SoftwareRenderer> renderer;
    Scene* scene = nullptr;
};

} // namespace

// The log is watched from before the load, because the refusal of "outside.png" is said while the
// description is read.
TEST_F(AtlasTest, Format2FramesKeepTheirGeometry) {
    LogWatch log;
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("atlas.plist")));
    SpriteFrame* trim = SpriteFrameCache::getInstance()->getSpriteFrameByName("trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getOriginalSize(), Size(16, 16));
    EXPECT_EQ(trim->getOffset(), Vec2(4, -2));
    SpriteFrame* rot = SpriteFrameCache::getInstance()->getSpriteFrameByName("rot.png");
    ASSERT_NE(rot, nullptr);
    EXPECT_TRUE(rot->isRotated());
    // The stored rectangle has width and height swapped against the 8x4 of the description, since
    // the picture lies on its side in the texture.
    EXPECT_EQ(rot->getStoredRect(), Rect(20, 0, 4, 8));
    // The frame that runs past the texture is refused alone, with its name.
    EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("outside.png"), nullptr);
    // Exactly one line names the frame: looking it up with findSpriteFrame() just before adds no
    // line of its own.
    EXPECT_EQ(log.count("outside.png"), 1);
    EXPECT_EQ(log.count("lies outside its 32x16 texture"), 1);
}

TEST_F(AtlasTest, TrimmedFrameLandsWhereItWasCut) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("atlas.plist")));
    // The original's centre is at (0 + 8, 20 + 8) = (8, 28). The offset (4, -2) moves it to (12,
    // 26), and a 4x4 square around that point spans x 10..14 and y 24..28.
    Sprite* sprite = place("trim.png", 0, 20);
    ASSERT_NE(sprite, nullptr);
    // The size is that of the untrimmed picture, not the 4x4 that is stored, so trimming a picture
    // does not change how it is laid out.
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    Image frame = drawFrame();
    // Trimmed square at x 10..14, y 24..28 inside the 16x16 original at (0, 20).
    EXPECT_TRUE(near(at(frame, 11, 25), GREEN)) << describe(at(frame, 11, 25));
    // at() cuts fractions off: 13.5 reads column 13, the last one inside, and 14.5 below reads
    // column 14, the first one outside. The four BLACK checks probe one pixel beyond each edge in
    // this way.
    EXPECT_TRUE(near(at(frame, 13.5f, 27.5f), GREEN));
    EXPECT_TRUE(near(at(frame, 9.5f, 25), BLACK));
    EXPECT_TRUE(near(at(frame, 14.5f, 25), BLACK));
    EXPECT_TRUE(near(at(frame, 11, 28.5f), BLACK));
    EXPECT_TRUE(near(at(frame, 11, 23.5f), BLACK));
    // Mirrored, the square sits mirrored inside the original: x 2..6.
    sprite->setFlippedX(true);
    // Flipping has to mirror the offset as well as the texels: the centre goes from 8 + 4 to 8 - 4
    // = 4, which gives x 2..6. Mirroring the texels alone would leave the square at x 10..14.
    frame = drawFrame();
    EXPECT_TRUE(near(at(frame, 3, 25), GREEN)) << describe(at(frame, 3, 25));
    EXPECT_TRUE(near(at(frame, 11, 25), BLACK));
}

// The two colours show the direction of the turn. A frame drawn as stored would have blue above
// yellow, and one turned back the wrong way would have yellow on the left.
TEST_F(AtlasTest, RotatedFrameIsShownUpright) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("atlas.plist")));
    Sprite* sprite = place("rot.png", 30, 30);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    Image frame = drawFrame();
    // 8 wide, 4 high at (30, 30): blue on the left half, yellow on the right.
    EXPECT_TRUE(near(at(frame, 31, 31), BLUE)) << describe(at(frame, 31, 31));
    EXPECT_TRUE(near(at(frame, 33, 33), BLUE));
    EXPECT_TRUE(near(at(frame, 35, 31), YELLOW)) << describe(at(frame, 35, 31));
    EXPECT_TRUE(near(at(frame, 37, 33), YELLOW));
    // Row 34 is the first above the sprite and column 38 the first to its right. A sprite drawn
    // with the stored 4x8 shape would reach up to y 38 and fail here.
    EXPECT_TRUE(near(at(frame, 31, 34.5f), BLACK));
    EXPECT_TRUE(near(at(frame, 38.5f, 31), BLACK));
    sprite->setFlippedX(true);
    // The flip applies to the upright picture. Mirroring the stored texels along their own x would
    // swap top and bottom on the screen and leave blue on the left.
    frame = drawFrame();
    EXPECT_TRUE(near(at(frame, 31, 31), YELLOW)) << describe(at(frame, 31, 31));
    EXPECT_TRUE(near(at(frame, 37, 33), BLUE)) << describe(at(frame, 37, 33));
}

TEST_F(AtlasTest, Format3ReadsTheSameGeometryAndAliases) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("atlas3.plist")));
    // The alias is looked up without being drawn; the pixels below are checked through the frame's
    // main name.
    ASSERT_NE(SpriteFrameCache::getInstance()->findSpriteFrame("rot3alias.png"), nullptr);
    place("rot3.png", 30, 30);
    place("trim3.png", 0, 20);
    Image frame = drawFrame();
    // Positions and sample points are those of the two format 2 tests, so the same colours are
    // due.
    EXPECT_TRUE(near(at(frame, 31, 31), BLUE));
    EXPECT_TRUE(near(at(frame, 37, 33), YELLOW));
    EXPECT_TRUE(near(at(frame, 11, 25), GREEN));
}

TEST_F(AtlasTest, SeveralAtlasesLoadTogether) {
    std::vector<std::string> files{dir.file("atlas.plist"), dir.file("atlas3.plist"), dir.file("missing.plist")};
    LogWatch log;
    // The result counts the descriptions that loaded: two of three. The missing one costs neither
    // of the others its frames.
    EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(files), 2);
    EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame("red.png"), nullptr);
    EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame("trim3.png"), nullptr);
    EXPECT_EQ(log.count("missing.plist"), 1);
}

TEST_F(AtlasTest, MissingFrameIsLoggedOnceAndGivesNull) {
    LogWatch log;
    // No atlas is loaded at this point, so the name is unknown. Creating a sprite and asking the
    // cache both look for it, yet the two failures together leave a single line in the log.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("nothing.png"), nullptr);
    EXPECT_EQ(log.count("'nothing.png' not found"), 1);
    // Changing an existing sprite to a missing frame keeps its picture.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("atlas.plist")));
    Sprite* sprite = place("red.png", 0, 0);
    // The failed change must leave the old frame in place, and with it the name the sprite
    // reports.
    sprite->setSpriteFrame("nothing.png");
    EXPECT_EQ(sprite->getSpriteFrameName(), "red.png");
}

TEST_F(AtlasTest, BrokenDescriptionsAreRefusedWithTheFileNamed) {
    // Each case is a whole description and a piece of the reason that must be logged for it. The
    // last three have a valid "frames" dictionary, so they get as far as the metadata.
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"malformed.plist", "<plist><dict><key>frames</key><dict></plist>", "malformed XML"},
        {"noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>", "no 'frames' dictionary"},
        {"format9.plist",
         "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key><integer>9</integer>"
         "<key>textureFileName</key><string>atlas.pvr.ccz</string></dict></dict></plist>",
         "format 9 is not supported"},
        {"escape.plist",
         "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>textureFileName</key>"
         "<string>../../etc/passwd</string></dict></dict></plist>",
         "leaves the resource folder"},
        {"notexture.plist",
         "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>textureFileName</key>"
         "<string>absent.pvr.ccz</string></dict></dict></plist>",
         "absent.pvr.ccz"},
    };
    for (const Case& c : cases) {
        dir.write(c.name, c.text);
        // Made anew for each case, so that lines from the case before are not counted.
        LogWatch log;
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file(c.name))) << c.name;
        // The name may turn up in more than one line, for it names the file and may also be part
        // of a path; the reason below must be said exactly once.
        EXPECT_GE(log.count(c.name), 1) << c.name;
        EXPECT_EQ(log.count(c.expected), 1) << c.name;
    }
}

TEST_F(AtlasTest, OpacityCascadesToChildren) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("atlas.plist")));
    Node* parent = Node::create();
    scene->addChild(parent);
    parent->setOpacity(128);
    Sprite* child = Sprite::createWithSpriteFrameName("red.png");
    child->setAnchorPoint(Vec2::ZERO);
    child->setPosition(2, 2);
    // Parent and child are both at about half, so that a missing factor shows: with just one of
    // them applied, red would be 128 instead of 64. The tolerance of 3 leaves room for rounding.
    child->setOpacity(128);
    parent->addChild(child);
    Image frame = drawFrame();
    // 255 * 128/255 * 128/255 = 64 of red over black.
    EXPECT_TRUE(near(at(frame, 4, 3), Color4B(64, 0, 0, 255), 3)) << describe(at(frame, 4, 3));
}

TEST_F(AtlasTest, ZOrderThenOrderOfAddingDecidesWhatIsOnTop) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("atlas.plist")));
    // Red added first but higher z: on top of the later blue square.
    Sprite* red = place("red.png", 0, 0);
    // The order is changed after the sprite was added, so the scene has to heed the new value and
    // not just the one given to addChild().
    red->setLocalZOrder(1);
    Sprite* blue = Sprite::createWithSpriteFrameName("rot.png");
    blue->setAnchorPoint(Vec2::ZERO);
    scene->addChild(blue, 0);
    // Among equals the later one draws on top: red2 (z 0) over blue (z 0).
    Sprite* red2 = Sprite::createWithSpriteFrameName("red.png");
    red2->setAnchorPoint(Vec2::ZERO);
    red2->setPosition(0, 20);
    scene->addChild(red2, 0);
    Sprite* blue2 = Sprite::createWithSpriteFrameName("rot.png");
    blue2->setAnchorPoint(Vec2::ZERO);
    blue2->setPosition(0, 20);
    // Added after red2 with the same z, so blue2 must cover it. Both stand at (0, 20), and the
    // point (1, 21) read below lies in the two of them.
    scene->addChild(blue2, 0);
    Image frame = drawFrame();
    EXPECT_TRUE(near(at(frame, 1, 1), RED)) << describe(at(frame, 1, 1));
    EXPECT_TRUE(near(at(frame, 1, 21), BLUE)) << describe(at(frame, 1, 21));
}

TEST_F(AtlasTest, DesignUnitsMapToPixelsByThePolicy) {
    // A 10x10 white square at design (80, 0) on a 200x100 window, design 100x100.
    auto renderer2 = SoftwareRenderer::createOffscreen(200, 100);
    Sprite* square = Sprite::createWithTexture(Texture::createWithImage(solidImage(10, 10, WHITE)));
    square->setAnchorPoint(Vec2::ZERO);
    square->setPosition(80, 0);
    scene->addChild(square);
    View* view = View::createWithRect("test", Rect(0, 0, 200, 100));
    // Asks the view for its transform at every call, so a policy set between two draws takes
    // effect in the second.
    auto draw = [&] {
        renderer2->beginFrame(BLACK);
        scene->visit(*renderer2, view->getDesignToWindowTransform(), 255);
        renderer2->endFrame();
        Image frame;
        renderer2->readPixels(frame);
        return frame;
    };
    // Exact fit: x stretched twice, y once: pixels x 160..180, y 90..100.
    view->setDesignResolutionSize(100, 100, ResolutionPolicy::EXACT_FIT);
    Image frame = draw();
    EXPECT_TRUE(near(pixel(frame, 161, 95), WHITE));
    EXPECT_TRUE(near(pixel(frame, 178, 99), WHITE));
    // Column 158 lies just left of the square, and row 88 in the next check just above it.
    EXPECT_TRUE(near(pixel(frame, 158, 95), BLACK));
    EXPECT_TRUE(near(pixel(frame, 170, 88), BLACK));
    // Fixed height: one unit per pixel, the design space widens to 200.
    view->setDesignResolutionSize(100, 100, ResolutionPolicy::FIXED_HEIGHT);
    // The height fixes the scale at 100 / 100 = 1, and a window 200 wide then shows 200 / 1 = 200
    // units.
    EXPECT_EQ(view->getWinSize(), Size(200, 100));
    frame = draw();
    EXPECT_TRUE(near(pixel(frame, 81, 95), WHITE));
    EXPECT_TRUE(near(pixel(frame, 89, 91), WHITE));
    EXPECT_TRUE(near(pixel(frame, 91, 95), BLACK));
    // This pixel was white under the exact fit. With a scale of 1 the square covers columns
    // 80..90, so it must be black now.
    EXPECT_TRUE(near(pixel(frame, 161, 95), BLACK));
}
