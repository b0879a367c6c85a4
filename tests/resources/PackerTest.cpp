// The atlas packer on tiny synthetic frames: trimming, rotation, extrusion,
// the files it writes and how they read back.
#include "AtlasBuilder.h"
#include "AtlasFiles.h"
#include "AtlasPlist.h"
#include "FileIo.h"
#include "MaxRectsPacker.h"
#include "PvrCczFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>

using namespace atlaspack;

namespace {

// A picture whose every visible pixel has its own colour, inside a
// transparent border, so any misplaced or turned pixel shows.
Bitmap patterned(int width, int height, const IntRect& visible) {
    Bitmap b(width, height);
    for (int y = visible.y; y < visible.y + visible.h; ++y)
        for (int x = visible.x; x < visible.x + visible.w; ++x) {
            std::uint8_t* p = b.at(x, y);
            p[0] = std::uint8_t(16 * x + 1);
            p[1] = std::uint8_t(16 * y + 2);
            p[2] = std::uint8_t(x * y + 3);
            p[3] = std::uint8_t(255 - x - y);
        }
    return b;
}

// Alpha everywhere, colour where visible (transparent pixels get their
// colour bled in from their neighbours, which is fine).
void expectSamePicture(const Bitmap& expected, const Bitmap& actual, const std::string& name) {
    ASSERT_EQ(expected.width, actual.width) << name;
    ASSERT_EQ(expected.height, actual.height) << name;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* e = expected.at(x, y);
            const std::uint8_t* a = actual.at(x, y);
            ASSERT_EQ(e[3], a[3]) << name << " alpha at " << x << "," << y;
            if (e[3] != 0) {
                ASSERT_TRUE(e[0] == a[0] && e[1] == a[1] && e[2] == a[2]) << name << " colour at " << x << "," << y;
            }
        }
}

const AtlasFrame& frameNamed(const Atlas& atlas, const std::string& name) {
    for (const AtlasFrame& f : atlas.frames)
        if (f.name == name) return f;
    ADD_FAILURE() << "no frame " << name;
    static AtlasFrame none;
    return none;
}

class ScratchDir {
public:
    ScratchDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("packer-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Two frames that only fit a 24x24 atlas when one of them is turned: a
// 22x4 bar and a 4x22 post (2 pixels of padding each).
std::vector<SourceFrame> barAndPost() {
    return {{"bar.png", patterned(22, 4, {0, 0, 22, 4})}, {"post.png", patterned(4, 22, {0, 0, 4, 22})}};
}

} // namespace

TEST(PackerTrim, TrimmedFrameKeepsItsPlaceInTheUntrimmedPicture) {
    // name, source size, visible rect, offset expected (y up)
    struct Case {
        const char* name;
        int w, h;
        IntRect visible;
        double offsetX, offsetY;
    };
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
        EXPECT_EQ(f.frame.w, c.visible.w) << c.name;
        EXPECT_EQ(f.frame.h, c.visible.h) << c.name;
        EXPECT_EQ(f.sourceWidth, c.w) << c.name;
        EXPECT_EQ(f.sourceHeight, c.h) << c.name;
        EXPECT_DOUBLE_EQ(f.offset.x, c.offsetX) << c.name;
        EXPECT_DOUBLE_EQ(f.offset.y, c.offsetY) << c.name;
        expectSamePicture(frames[i].picture, extractFrame(atlas.texture, f), c.name);
    }
}

TEST(PackerTrim, WhollyTransparentFrameKeepsOnePixel) {
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas("Empty", {{"nothing.png", Bitmap(6, 4)}}, {}, atlas, error)) << error;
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
    ASSERT_NE(bar.rotated, post.rotated) << "exactly one of them has to turn to fit";
    const AtlasFrame& turned = bar.rotated ? bar : post;
    const Bitmap& upright = bar.rotated ? frames[0].picture : frames[1].picture;

    // The frame keeps its upright size; in the texture it takes h x w, and
    // its upright top-left pixel sits at the top right of that region.
    EXPECT_EQ(turned.frame.w, upright.width);
    EXPECT_EQ(turned.frame.h, upright.height);
    const std::uint8_t* topLeft = upright.at(0, 0);
    const std::uint8_t* stored = atlas.texture.at(turned.frame.x + turned.frame.h - 1, turned.frame.y);
    EXPECT_TRUE(std::equal(topLeft, topLeft + 4, stored));
    const std::uint8_t* bottomLeft = upright.at(0, upright.height - 1);
    EXPECT_TRUE(std::equal(bottomLeft, bottomLeft + 4, atlas.texture.at(turned.frame.x, turned.frame.y)));

    expectSamePicture(frames[0].picture, extractFrame(atlas.texture, bar), "bar");
    expectSamePicture(frames[1].picture, extractFrame(atlas.texture, post), "post");
}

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
    const Bitmap picture = patterned(5, 3, {0, 0, 5, 3});
    PackOptions upright;
    upright.allowRotation = false;
    ASSERT_TRUE(buildAtlas("Edges", {{"block.png", picture}}, upright, atlas, error)) << error;
    const AtlasFrame& f = atlas.frames.at(0);
    ASSERT_FALSE(f.rotated);
    ASSERT_GE(f.frame.x, 1);
    ASSERT_GE(f.frame.y, 1);
    for (int y = 0; y < 3; ++y) {
        EXPECT_TRUE(std::equal(picture.at(0, y), picture.at(0, y) + 4, atlas.texture.at(f.frame.x - 1, f.frame.y + y)));
        EXPECT_TRUE(std::equal(picture.at(4, y), picture.at(4, y) + 4, atlas.texture.at(f.frame.x + 5, f.frame.y + y)));
    }
    for (int x = 0; x < 5; ++x) {
        EXPECT_TRUE(std::equal(picture.at(x, 0), picture.at(x, 0) + 4, atlas.texture.at(f.frame.x + x, f.frame.y - 1)));
        EXPECT_TRUE(std::equal(picture.at(x, 2), picture.at(x, 2) + 4, atlas.texture.at(f.frame.x + x, f.frame.y + 3)));
    }
    EXPECT_TRUE(std::equal(picture.at(0, 0), picture.at(0, 0) + 4, atlas.texture.at(f.frame.x - 1, f.frame.y - 1)));
}

TEST(PackerLayout, ManyFramesNeverOverlapAndKeepTheirPadding) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(1, 90);
    std::vector<SourceFrame> frames;
    for (int i = 0; i < 60; ++i) {
        const int w = side(random), h = side(random);
        frames.push_back({"f" + std::to_string(i) + ".png", patterned(w, h, {0, 0, w, h})});
    }
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas("Many", frames, {}, atlas, error)) << error;
    std::vector<IntRect> padded;
    for (const AtlasFrame& f : atlas.frames) {
        const int w = f.rotated ? f.frame.h : f.frame.w, h = f.rotated ? f.frame.w : f.frame.h;
        padded.push_back({f.frame.x - 1, f.frame.y - 1, w + 2, h + 2});
        EXPECT_GE(f.frame.x, 1);
        EXPECT_GE(f.frame.y, 1);
        EXPECT_LE(f.frame.x + w + 1, atlas.texture.width);
        EXPECT_LE(f.frame.y + h + 1, atlas.texture.height);
    }
    for (std::size_t i = 0; i < padded.size(); ++i)
        for (std::size_t j = i + 1; j < padded.size(); ++j) {
            const IntRect &a = padded[i], &b = padded[j];
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << atlas.frames[i].name << " and " << atlas.frames[j].name << " overlap";
        }
    for (std::size_t i = 0; i < frames.size(); ++i)
        expectSamePicture(frames[i].picture, extractFrame(atlas.texture, atlas.frames[i]), frames[i].name);
}

TEST(PackerLimits, RefusesWhatCannotBePackedNamingTheCulprit) {
    struct Case {
        const char* what;
        std::vector<SourceFrame> frames;
        int maxSide;
        const char* mentioned;
    };
    const Case cases[] = {
        {"frame over the limit", {{"huge.png", patterned(70, 10, {0, 0, 70, 10})}}, 64, "huge.png"},
        {"too many frames", {{"a.png", patterned(40, 40, {0, 0, 40, 40})}, {"b.png", patterned(40, 40, {0, 0, 40, 40})}},
         64, "do not fit in 64x64"},
        {"same name twice", {{"twin.png", Bitmap(2, 2)}, {"twin.png", Bitmap(2, 2)}}, 64, "twin.png"},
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
    for (PixelFormat format : {PixelFormat::RGBA8888, PixelFormat::RGBA4444}) {
        PackOptions options;
        options.format = format;
        options.maxSide = 24;
        Atlas atlas;
        std::string error;
        ASSERT_TRUE(buildAtlas("Files", barAndPost(), options, atlas, error)) << error;
        ASSERT_TRUE(saveAtlas(atlas, dir.str(), error)) << error;

        Atlas back;
        ASSERT_TRUE(loadAtlas(dir.str() + "/Files.plist", back, error)) << error;
        EXPECT_EQ(back.format, format);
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
        EXPECT_EQ(back.texture.rgba, quantize(atlas.texture, format).rgba) << formatName(format);
    }
}

TEST(PackerFiles, PlistHasTheFormatTwoLayout) {
    Atlas atlas;
    std::string error;
    ASSERT_TRUE(buildAtlas("Layout", {{"dot.png", patterned(4, 4, {1, 1, 2, 2})}}, {}, atlas, error)) << error;
    const std::string text = writeAtlasPlist(atlas);
    for (const char* expected : {"<key>dot.png</key>", "<key>frame</key><string>{{1,1},{2,2}}</string>",
                                 "<key>offset</key><string>{0,0}</string>", "<key>rotated</key><false/>",
                                 "<key>sourceColorRect</key><string>{{1,1},{2,2}}</string>",
                                 "<key>sourceSize</key><string>{4,4}</string>", "<key>format</key><integer>2</integer>",
                                 "<key>textureFileName</key><string>Layout.pvr.ccz</string>",
                                 "<key>size</key><string>{4,4}</string>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST(PackerFiles, TextureHeadersAreAsSpecified) {
    Bitmap picture(3, 2);
    picture.at(2, 1)[3] = 255;
    const std::vector<std::uint8_t> file = encodePvrCcz(picture, PixelFormat::RGBA8888);
    ASSERT_GE(file.size(), 16u);
    const std::uint8_t ccz[] = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 52 + 3 * 2 * 4};
    EXPECT_TRUE(std::equal(std::begin(ccz), std::end(ccz), file.begin()));
}

TEST(PackerFiles, DamagedTexturesAreRefusedWithAReason) {
    Bitmap picture(4, 4);
    const std::vector<std::uint8_t> good = encodePvrCcz(picture, PixelFormat::RGBA8888);
    auto with = [&](auto change) {
        std::vector<std::uint8_t> bad = good;
        change(bad);
        return bad;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "CCZ"},
        {"wrong magic", with([](auto& d) { d[0] = 'X'; }), "CCZ"},
        {"not zlib", with([](auto& d) { d[5] = 1; }), "zlib"},
        {"truncated stream", with([](auto& d) { d.resize(d.size() - 5); }), "damaged"},
        {"length too large", with([](auto& d) { d[14] = 0x10; }), "damaged"},
        {"absurd length", with([](auto& d) { d[12] = 0xff; }), "impossible"},
    };
    for (const Case& c : cases) {
        Bitmap out;
        PixelFormat format;
        std::string error;
        EXPECT_FALSE(decodePvrCcz(c.data, out, format, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PackerFiles, BrokenDescriptionIsReportedByFile) {
    ScratchDir dir;
    const std::string path = dir.str() + "/Broken.plist";
    std::string error;
    const std::string text = "<plist><dict><key>frames</key><dict><key>x.png</key><dict>"
                             "<key>frame</key><string>{{0,0},{9,9}}</string></dict></dict></dict></plist>";
    ASSERT_TRUE(writeFileAtomically(path, text.data(), text.size(), error)) << error;
    Atlas atlas;
    EXPECT_FALSE(loadAtlas(path, atlas, error));
    EXPECT_NE(error.find("Broken.plist"), std::string::npos) << error;
}

TEST(PackerSearch, SmallestPackingCoversTheBoxesTightly) {
    // Sixteen 30x30 boxes pack into 120x120 exactly.
    const std::vector<BoxSize> boxes(16, BoxSize{30, 30});
    const std::optional<PackResult> r = packSmallest(boxes, 4096, true);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(static_cast<long long>(r->width) * r->height, 120 * 120);
}
