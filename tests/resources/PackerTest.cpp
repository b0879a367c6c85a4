// The atlas packer on tiny synthetic frames: trimming, rotation, extrusion,
// the files it writes and how they read back.
#include "AtlasBuilder.h"
#include "AtlasFiles.h"
#include "AtlasPlist.h"
#include "MaxRectsPacker.h"
#include "TestPictures.h"

#include "engine/base/AtomicFile.h"
#include "engine/formats/PvrCcz.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

using namespace atlaspack;
using atlaspack_test::patterned;
using engine::Image;
using engine::PvrFormat;

namespace {

// Alpha everywhere, colour where visible (transparent pixels get their
// colour bled in from their neighbours, which is fine).
void expectSamePicture(const Image& expected, const Image& actual, const std::string& name) {
    // The loops use the expected size for both pictures, so unequal sizes must stop here. A failed
    // ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(expected.width, actual.width) << name;
    ASSERT_EQ(expected.height, actual.height) << name;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* e = expected.pixelAt(x, y);
            const std::uint8_t* a = actual.pixelAt(x, y);
            // There is no tolerance, so the pictures must not have been through a reduction to
            // fewer bits.
            ASSERT_EQ(e[3], a[3]) << name << " alpha at " << x << "," << y;
            if (e[3] != 0) {
                ASSERT_TRUE(e[0] == a[0] && e[1] == a[1] && e[2] == a[2]) << name << " colour at " << x << "," << y;
            }
        }
}

// Lookup by name frees the callers from the order in which the atlas keeps its frames.
const AtlasFrame& frameNamed(const Atlas& atlas, const std::string& name) {
    for (const AtlasFrame& f : atlas.frames)
        if (f.name == name) return f;
    ADD_FAILURE() << "no frame " << name;
    // Something has to be returned by reference after the failure is recorded, and a static
    // outlives the call. The caller then goes on with a default frame, so further failures may
    // follow the first.
    static AtlasFrame none;
    return none;
}

// A directory owned by one test: emptied and created on construction, deleted on destruction.
class ScratchDir {
public:
    ScratchDir() {
        // The process id keeps parallel runs apart and the test name keeps tests of one run apart.
        // current_test_info() is null outside a running test, so build this only inside one, and
        // only once per test: a second object would get the same path and empty it.
        path_ =
            std::filesystem::temp_directory_path() / ("packer-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that was cut short may have left files under this
        // very name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // Runs as well when a failed ASSERT returns from the test early.
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Two frames that only fit a 24x24 atlas when one of them is turned: a
// 22x4 bar and a 4x22 post (2 pixels of padding each).
std::vector<SourceFrame> barAndPost() {
    // With padding they take 24x6 and 6x24. Upright, the bar needs the full width and the post the
    // full height, so they would cross; with either one turned, they lie side by side in 24x12.
    return {{"bar.png", patterned(22, 4, {0, 0, 22, 4})}, {"post.png", patterned(4, 22, {0, 0, 4, 22})}};
}

} // namespace

TEST(PackerTrim, TrimmedFrameKeepsItsPlaceInTheUntrimmedPicture) {
    // name, source size, visible rect, offset expected (y up)
    struct Case {
        const char* name;
        int w, h;
        IntRect visible;
        // Measured from the centre of the source picture to the centre of the visible part, with y
        // pointing up.
        double offsetX, offsetY;
    };
    // For bottomRight.png the visible centre is (7.5, 6) and the picture's centre (4.5, 3.5), so x
    // is 3 and y, flipped to point up, is -2.5. The odd sizes are there to give half-pixel
    // offsets.
    const Case cases[] = {
        {"centred.png", 10, 8, {3, 2, 4, 4}, 0, 0},
        {"topLeft.png", 10, 8, {1, 1, 4, 3}, -2, 1.5},
        {"bottomRight.png", 9, 7, {6, 5, 3, 2}, 3, -2.5},
        {"untrimmed.png", 5, 5, {0, 0, 5, 5}, 0, 0},
    };
    std::vector<SourceFrame> frames;
    for (const Case& c : cases) frames.push_back({c.name, patterned(c.w, c.h, c.visible)});
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas("Trim", frames, {}, atlas, error)) << error;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const AtlasFrame& f = frameNamed(atlas, c.name);
        EXPECT_EQ(f.sourceColorRect, c.visible) << c.name;
        // The frame size stays upright even if the packer turns the frame, so this holds without
        // looking at f.rotated.
        EXPECT_EQ(f.frame.w, c.visible.w) << c.name;
        EXPECT_EQ(f.frame.h, c.visible.h) << c.name;
        EXPECT_EQ(f.sourceWidth, c.w) << c.name;
        EXPECT_EQ(f.sourceHeight, c.h) << c.name;
        EXPECT_DOUBLE_EQ(f.offset.x, c.offsetX) << c.name;
        EXPECT_DOUBLE_EQ(f.offset.y, c.offsetY) << c.name;
        // extractFrame has to undo both the trimming and any rotation, so the result is compared
        // with the full picture that went in.
        expectSamePicture(frames[i].picture, extractFrame(atlas.texture, f), c.name);
    }
}

// No visible pixel means no visible rect to trim to. One pixel is kept so the frame still has an
// area, while the source size stays 6x4.
TEST(PackerTrim, WhollyTransparentFrameKeepsOnePixel) {
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas("Empty", {{"nothing.png", engine::blankImage(6, 4)}}, {}, atlas, error)) << error;
    const AtlasFrame& f = atlas.frames.at(0);
    EXPECT_EQ(f.frame.w, 1);
    EXPECT_EQ(f.frame.h, 1);
    EXPECT_EQ(f.sourceWidth, 6);
    EXPECT_EQ(f.sourceHeight, 4);
}

TEST(PackerRotation, FrameStoredTurnedClockwiseComesBackUpright) {
    PackOptions options;
    options.maxSide = 24;
    Atlas atlas;
    std::string error;
    const std::vector<SourceFrame> frames = barAndPost();
    ASSERT_TRUE(buildAtlas("Turned", frames, options, atlas, error)) << error;
    const AtlasFrame& bar = frameNamed(atlas, "bar.png");
    const AtlasFrame& post = frameNamed(atlas, "post.png");
    // Comparing the two flags is an exclusive or: both turned fails as much as neither. Which of
    // them turns is left to the packer.
    ASSERT_NE(bar.rotated, post.rotated) << "exactly one of them has to turn to fit";
    const AtlasFrame& turned = bar.rotated ? bar : post;
    const Image& upright = bar.rotated ? frames[0].picture : frames[1].picture;

    // The frame keeps its upright size; in the texture it takes h x w, and
    // its upright top-left pixel sits at the top right of that region.
    EXPECT_EQ(turned.frame.w, upright.width);
    EXPECT_EQ(turned.frame.h, upright.height);
    const std::uint8_t* topLeft = upright.pixelAt(0, 0);
    // Turning clockwise sends upright (x, y) to (h - 1 - y, x). For the 22x4 bar, the pixel at (0,
    // 0) lands at column 3 of a region 4 wide and 22 high.
    const std::uint8_t* stored = atlas.texture.pixelAt(turned.frame.x + turned.frame.h - 1, turned.frame.y);
    EXPECT_TRUE(std::equal(topLeft, topLeft + 4, stored));
    const std::uint8_t* bottomLeft = upright.pixelAt(0, upright.height - 1);
    // By the same rule (0, h - 1) goes to (0, 0), the region's top left. Together the two corners
    // tell a clockwise turn from a counterclockwise one or a mirror image.
    EXPECT_TRUE(std::equal(bottomLeft, bottomLeft + 4, atlas.texture.pixelAt(turned.frame.x, turned.frame.y)));

    // One frame is upright and the other turned, so extractFrame is tried on both paths.
    expectSamePicture(frames[0].picture, extractFrame(atlas.texture, bar), "bar");
    expectSamePicture(frames[1].picture, extractFrame(atlas.texture, post), "post");
}

// The same input and limit succeed in the test above, so switching rotation off is the only reason
// to refuse. The message has to name the atlas.
TEST(PackerRotation, NoRotateOptionRefusesWhatOnlyFitsTurned) {
    PackOptions options;
    options.maxSide = 24;
    options.allowRotation = false;
    Atlas atlas;
    std::string error;
    EXPECT_FALSE(buildAtlas("Upright", barAndPost(), options, atlas, error));
    EXPECT_NE(error.find("Upright"), std::string::npos) << error;
}

TEST(PackerPadding, EdgePixelsAreRepeatedIntoThePadding) {
    Atlas atlas;
    std::string error;
    const Image picture = patterned(5, 3, {0, 0, 5, 3});
    // Rotation is off because the checks below address the texture in upright coordinates.
    PackOptions upright;
    upright.allowRotation = false;
    ASSERT_TRUE(buildAtlas("Edges", {{"block.png", picture}}, upright, atlas, error)) << error;
    const AtlasFrame& f = atlas.frames.at(0);
    ASSERT_FALSE(f.rotated);
    // The checks read one pixel left of and above the frame, which would fall outside the texture
    // at position 0; hence ASSERT and not EXPECT.
    ASSERT_GE(f.frame.x, 1);
    ASSERT_GE(f.frame.y, 1);
    for (int y = 0; y < 3; ++y) {
        // Column 0 is repeated at x - 1, and column 4, the last of five, at x + 5.
        EXPECT_TRUE(std::equal(picture.pixelAt(0, y), picture.pixelAt(0, y) + 4,
                               atlas.texture.pixelAt(f.frame.x - 1, f.frame.y + y)));
        EXPECT_TRUE(std::equal(picture.pixelAt(4, y), picture.pixelAt(4, y) + 4,
                               atlas.texture.pixelAt(f.frame.x + 5, f.frame.y + y)));
    }
    for (int x = 0; x < 5; ++x) {
        // Row 0 is repeated at y - 1, and row 2, the last of three, at y + 3.
        EXPECT_TRUE(std::equal(picture.pixelAt(x, 0), picture.pixelAt(x, 0) + 4,
                               atlas.texture.pixelAt(f.frame.x + x, f.frame.y - 1)));
        EXPECT_TRUE(std::equal(picture.pixelAt(x, 2), picture.pixelAt(x, 2) + 4,
                               atlas.texture.pixelAt(f.frame.x + x, f.frame.y + 3)));
    }
    // The diagonal neighbour is reached by neither loop: the corner pixel has to be repeated there
    // too.
    EXPECT_TRUE(std::equal(picture.pixelAt(0, 0), picture.pixelAt(0, 0) + 4,
                           atlas.texture.pixelAt(f.frame.x - 1, f.frame.y - 1)));
}

TEST(PackerLayout, ManyFramesNeverOverlapAndKeepTheirPadding) {
    // A fixed seed gives the same sizes on every run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(1, 90);
    std::vector<SourceFrame> frames;
    for (int i = 0; i < 60; ++i) {
        const int w = side(random), h = side(random);
        // The visible rect covers the whole picture, so nothing is trimmed and each frame keeps
        // its random size.
        frames.push_back({"f" + std::to_string(i) + ".png", patterned(w, h, {0, 0, w, h})});
    }
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas("Many", frames, {}, atlas, error)) << error;
    std::vector<IntRect> padded;
    for (const AtlasFrame& f : atlas.frames) {
        // A turned frame takes h x w in the texture, while frame.w and frame.h stay upright.
        const int w = f.rotated ? f.frame.h : f.frame.w, h = f.rotated ? f.frame.w : f.frame.h;
        // The frame with its one-pixel border: 10x5 at (1,1) becomes 12x7 at (0,0).
        padded.push_back({f.frame.x - 1, f.frame.y - 1, w + 2, h + 2});
        EXPECT_GE(f.frame.x, 1);
        EXPECT_GE(f.frame.y, 1);
        // The extra 1 leaves room for the border on the far side: a frame at x = 1 with w = 10
        // needs a texture at least 12 wide.
        EXPECT_LE(f.frame.x + w + 1, atlas.texture.width);
        EXPECT_LE(f.frame.y + h + 1, atlas.texture.height);
    }
    for (std::size_t i = 0; i < padded.size(); ++i)
        for (std::size_t j = i + 1; j < padded.size(); ++j) {
            const IntRect &a = padded[i], &b = padded[j];
            // Two boxes are apart if one ends where the other begins, or earlier, on at least one
            // axis. Touching is allowed, so a box over columns 0 to 11 and one starting at 12
            // pass, but borders may not be shared.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << atlas.frames[i].name << " and " << atlas.frames[j].name << " overlap";
        }
    // Depends on atlas.frames keeping the input order. The pixels also show whether a later frame
    // was drawn over an earlier one, which the rects alone would not.
    for (std::size_t i = 0; i < frames.size(); ++i)
        expectSamePicture(frames[i].picture, extractFrame(atlas.texture, atlas.frames[i]), frames[i].name);
}

TEST(PackerLimits, RefusesWhatCannotBePackedNamingTheCulprit) {
    struct Case {
        const char* what;
        std::vector<SourceFrame> frames;
        int maxSide;
        // Part of the message that must appear, so the wording around it is free to change.
        const char* mentioned;
    };
    // Each case breaks one rule only. The 70 pixel side exceeds 64 whichever way it is turned; a
    // 40x40 frame takes 42 with padding and fits alone, but two need 84 along one axis; the twins
    // would fit easily, so only their name is at fault.
    const Case cases[] = {
        {"frame over the limit", {{"huge.png", patterned(70, 10, {0, 0, 70, 10})}}, 64, "huge.png"},
        {"too many frames",
         {{"a.png", patterned(40, 40, {0, 0, 40, 40})}, {"b.png", patterned(40, 40, {0, 0, 40, 40})}},
         64,
         "do not fit in 64x64"},
        {"same name twice",
         {{"twin.png", engine::blankImage(2, 2)}, {"twin.png", engine::blankImage(2, 2)}},
         64,
         "twin.png"},
        {"empty picture", {{"blank.png", Image()}}, 64, "blank.png is an empty picture"},
    };
    for (const Case& c : cases) {
        PackOptions options;
        options.maxSide = c.maxSide;
        Atlas atlas;
        std::string error;
        EXPECT_FALSE(buildAtlas("Limits", c.frames, options, atlas, error)) << c.what;
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("Limits"), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PackerFiles, PlistAndTextureReadBackAsWritten) {
    ScratchDir dir;
    for (PvrFormat format : {PvrFormat::RGBA8888, PvrFormat::RGBA4444}) {
        PackOptions options;
        options.format = format;
        // The tight limit forces one frame to turn, so rotated is read back once as true and once
        // as false.
        options.maxSide = 24;
        Atlas atlas;
        std::string error;
        ASSERT_TRUE(buildAtlas("Files", barAndPost(), options, atlas, error)) << error;
        ASSERT_TRUE(saveAtlas(atlas, dir.str(), error)) << error;

        Atlas back;
        ASSERT_TRUE(loadAtlas(dir.str() + "/Files.plist", back, error)) << error;
        EXPECT_EQ(back.format, format);
        // The loop indexes both lists by i, so their sizes must agree first. It also expects the
        // frames to come back in the order they were written.
        ASSERT_EQ(back.frames.size(), atlas.frames.size());
        for (std::size_t i = 0; i < atlas.frames.size(); ++i) {
            const AtlasFrame &a = atlas.frames[i], &b = back.frames[i];
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.frame, b.frame);
            EXPECT_EQ(a.rotated, b.rotated);
            EXPECT_EQ(a.sourceColorRect, b.sourceColorRect);
            EXPECT_EQ(a.sourceWidth, b.sourceWidth);
            EXPECT_EQ(a.sourceHeight, b.sourceHeight);
            EXPECT_DOUBLE_EQ(a.offset.x, b.offset.x);
            EXPECT_DOUBLE_EQ(a.offset.y, b.offset.y);
        }
        // The file holds the texture reduced to its format, so the pixels read back are compared
        // with a quantized copy and not with atlas.texture itself.
        EXPECT_EQ(back.texture.pixels, engine::quantizeForPvr(atlas.texture, format).pixels)
            << engine::pvrFormatName(format);
    }
}

TEST(PackerFiles, PlistHasTheFormatTwoLayout) {
    Atlas atlas;
    std::string error;
    // The 2x2 visible part with a one-pixel border fills a 4x4 texture and sits at (1,1), both
    // there and in its source. That is why frame and sourceColorRect read alike, as do sourceSize
    // and size, and why the centred part has offset {0,0}.
    ASSERT_TRUE(buildAtlas("Layout", {{"dot.png", patterned(4, 4, {1, 1, 2, 2})}}, {}, atlas, error)) << error;
    const std::string text = writeAtlasPlist(atlas);
    // Each fragment is searched for on its own, so the order of the keys is free, but a key and
    // its value must follow each other without white space.
    for (const char* expected :
         {"<key>dot.png</key>", "<key>frame</key><string>{{1,1},{2,2}}</string>",
          "<key>offset</key><string>{0,0}</string>", "<key>rotated</key><false/>",
          "<key>sourceColorRect</key><string>{{1,1},{2,2}}</string>", "<key>sourceSize</key><string>{4,4}</string>",
          "<key>format</key><integer>2</integer>", "<key>textureFileName</key><string>Layout.pvr.ccz</string>",
          "<key>size</key><string>{4,4}</string>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST(PackerFiles, SavingAnUnchangedAtlasLeavesItsFilesAlone) {
    // A write replaces the file by renaming a new one over it, so a file
    // left alone keeps its inode.
    auto inodeOf = [](const std::string& path) {
        // A failed stat gives 0, which stands for "no such file" in the comparisons below.
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    ScratchDir dir;
    PackOptions options;
    options.maxSide = 24;
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas("Same", barAndPost(), options, atlas, error)) << error;
    ASSERT_TRUE(saveAtlas(atlas, dir.str(), error)) << error;
    const std::string texture = dir.str() + "/Same.pvr.ccz", plist = dir.str() + "/Same.plist";
    const ino_t textureBefore = inodeOf(texture), plistBefore = inodeOf(plist);
    // Without this a texture that was never written would pass as unchanged, 0 being equal to 0.
    ASSERT_NE(textureBefore, ino_t(0));

    ASSERT_TRUE(saveAtlas(atlas, dir.str(), error)) << error;
    EXPECT_EQ(inodeOf(texture), textureBefore);
    EXPECT_EQ(inodeOf(plist), plistBefore);

    // Flipping all eight bits changes the byte whatever it held, so the texture is sure to differ
    // while the frame list stays the same.
    atlas.texture.pixelAt(0, 0)[0] ^= 0xFF;
    ASSERT_TRUE(saveAtlas(atlas, dir.str(), error)) << error;
    EXPECT_NE(inodeOf(texture), textureBefore) << "a changed texture is written";
    EXPECT_EQ(inodeOf(plist), plistBefore) << "the description did not change";
    Atlas back;
    ASSERT_TRUE(loadAtlas(plist, back, error)) << error;
    EXPECT_EQ(back.texture.pixels, atlas.texture.pixels);
}

TEST(PackerFiles, MalformedDescriptionsAreRefusedWithTheReason) {
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas("Bad", {{"dot.png", patterned(4, 4, {1, 1, 2, 2})}}, {}, atlas, error)) << error;
    const std::string good = writeAtlasPlist(atlas);
    // Edits a copy of the good text at the first match only. A missing match is a failure of its
    // own, so a change in the writer's layout cannot quietly turn a case into a test of unedited
    // text.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Cuts out the complete dot.png entry, from its key to just before the end of the frames
    // dictionary. The search strings include the writer's indentation, so they have to follow any
    // change to it.
    const std::string frameEntry = good.substr(good.find("    <key>dot.png</key>"),
                                               good.find("  </dict>\n  <key>metadata") - good.find("    <key>dot.png"));
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The frame cases rely on the frame rect coming before sourceColorRect, which has the same
    // text. The size cases include the next key in the match, because sourceSize also reads {4,4}.
    // With a 2x2 texture the frame lies outside, as it reaches 1 + 2 = 3.
    const Case cases[] = {
        {"not XML", good.substr(0, good.size() / 2), "malformed XML"},
        {"no metadata", with("<key>metadata</key>", "<key>other</key>"), "no frames or metadata"},
        {"no texture name", with("<string>Bad.pvr.ccz</string>", "<string></string>"), "textureFileName"},
        {"half-pixel frame", with("<string>{{1,1},{2,2}}</string>", "<string>{{1.5,1},{2,2}}</string>"),
         "frame \"dot.png\" has no frame"},
        {"coordinate past a float", with("<string>{{1,1},{2,2}}</string>", "<string>{{1,1},{1e30,2}}</string>"),
         "has no frame"},
        {"size as a number",
         with("<string>{4,4}</string>\n    <key>textureFileName", "<integer>4</integer>\n    <key>textureFileName"),
         "metadata size"},
        {"rotated as text", with("<false/>", "<string>no</string>"), "rotated"},
        {"offset missing", with("<key>offset</key>", "<key>offside</key>"), "has no offset"},
        {"frame given twice", with(frameEntry, frameEntry + frameEntry), "is given twice"},
        {"frame outside the texture",
         with("<string>{4,4}</string>\n    <key>textureFileName", "<string>{2,2}</string>\n    <key>textureFileName"),
         "lies outside its texture"},
    };
    AtlasDescription description;
    // The unedited text must be accepted first; only then can the refusals below be put down to
    // the edits.
    ASSERT_TRUE(readAtlasPlist(good, description, error)) << error;
    for (const Case& c : cases) {
        EXPECT_FALSE(readAtlasPlist(c.text, description, error)) << c.what;
        // Checking the reason keeps a case from passing because the text was refused for something
        // else.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PackerFiles, BrokenDescriptionIsReportedByFile) {
    ScratchDir dir;
    const std::string path = dir.str() + "/Broken.plist";
    std::string error;
    // Well-formed XML with frames but no metadata, so it is the content that gets refused and not
    // the syntax.
    const std::string text =
        "<plist><dict><key>frames</key><dict><key>x.png</key><dict>"
        "<key>frame</key><string>{{0,0},{9,9}}</string></dict></dict></dict></plist>";
    ASSERT_TRUE(engine::writeFileAtomically(path, text, error)) << error;
    Atlas atlas;
    EXPECT_FALSE(loadAtlas(path, atlas, error));
    // The text itself never mentions the file, so loadAtlas has to add the name to the reason it
    // reports.
    EXPECT_NE(error.find("Broken.plist"), std::string::npos) << error;
}

TEST(PackerSearch, SmallestPackingCoversTheBoxesTightly) {
    // Sixteen 30x30 boxes pack into 120x120 exactly.
    const std::vector<BoxSize> boxes(16, BoxSize{30, 30});
    const std::optional<PackResult> r = packSmallest(boxes, 4096, true);
    ASSERT_TRUE(r.has_value());
    // Only the area is compared, so another gapless shape such as 240x60 passes too.
    EXPECT_EQ(static_cast<long long>(r->width) * r->height, 120 * 120);
}
