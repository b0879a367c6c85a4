// Particle descriptions and the emitter they make.
#include "MediaTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/resources/Texture.h"
#include "engine/resources/ParticleDescription.h"
#include "engine/formats/Plist.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

using namespace engine;
using namespace media_test;

namespace {

// Checks the path from a plist text to a parsed particle description to a running emitter, and the
// reasons given when the text is refused. The helpers build the input: description() writes a
// complete plist with room for extra keys, while gzip() and base64() pack bytes the way embedded
// image data is stored. parse() turns the text into the description that createWithDescription
// takes. Time passes only through update() calls, so the tests choose the steps and can work out
// how many particles must be alive.
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes fill 24 bits, read out as four 6-bit symbols. Missing bytes stay zero and
        // their symbols become padding: the single byte 77 gives TQ==.
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= std::uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

std::vector<std::uint8_t> gzip(const std::vector<std::uint8_t>& in) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case, so that the single deflate call with Z_FINISH can complete without
    // being given more room.
    std::vector<std::uint8_t> out(deflateBound(&stream, uLong(in.size())) + 32);
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = uInt(in.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string description(const std::string& extra, int maxParticles = 10, float lifespan = 1.0f) {
    // The extra text goes last inside the dictionary, so a test can add keys without repeating the
    // rest. The key somethingNew is there on purpose: unknown keys must not make parsing fail.
    return "<plist><dict><key>maxParticles</key><integer>" + std::to_string(maxParticles) +
           "</integer><key>particleLifespan</key><real>" + std::to_string(lifespan) +
           "</real><key>duration</key><real>-1</real><key>angle</key><real>270</real>"
           "<key>speed</key><real>100</real><key>gravityx</key><real>0</real><key>gravityy</key><real>-50</real>"
           "<key>startParticleSize</key><real>4</real><key>finishParticleSize</key><real>4</real>"
           "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>"
           "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>"
           "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>"
           "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
           "<key>somethingNew</key><string>ignored</string>" +
           extra + "</dict></plist>";
}

ParticleDescription parse(const std::string& text) {
    ParticleDescription d;
    std::string error;
    // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(parseParticleDescription(text.data(), text.size(), d, error)) << error;
    return d;
}

} // namespace

TEST(Particles, EmissionRateIsMaxParticlesOverLifespan) {
    // 30 particles over 1.5 seconds is 20 a second.
    ParticleDescription d = parse(description("", 30, 1.5f));
    EXPECT_FLOAT_EQ(d.emissionRate(), 20.0f);
    ParticleSystem* system = ParticleSystem::createWithDescription(d);
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 20.0f);
    EXPECT_EQ(system->getTotalParticles(), 30);
    for (int i = 0; i < 30; ++i) system->update(1.0f / 60.0f); // half a second
    // Half a second at 20 a second is 10; one either way allows for rounding in the summed steps.
    EXPECT_NEAR(system->getParticleCount(), 10, 1);
    // Ten more seconds, several lifespans, bring births and deaths into balance near the maximum
    // of 30. The lower bound shows that the emitter is still running.
    for (int i = 0; i < 600; ++i) system->update(1.0f / 60.0f);
    EXPECT_LE(system->getParticleCount(), 30);
    EXPECT_GE(system->getParticleCount(), 28);
    AutoreleasePool::instance().drain();
}

TEST(Particles, ImageDataInTheDescriptionBecomesTheTexture) {
    TempDir dir;
    ASSERT_TRUE(saveImagePng(solidImage(4, 4, Color4B(255, 0, 0, 255)), dir.file("dot.png")));
    std::ifstream in(dir.file("dot.png"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Image data may be a gzipped picture or the bare PNG bytes; both must decode to the same
    // 4-pixel width.
    for (bool compressed : {true, false}) {
        std::string data = base64(compressed ? gzip(png) : png);
        ParticleDescription d = parse(description("<key>textureImageData</key><string>" + data + "</string>"));
        EXPECT_EQ(d.textureImage.width, 4) << compressed;
        ParticleSystem* system = ParticleSystem::createWithDescription(d);
        ASSERT_NE(system->getTexture(), nullptr);
    }
    AutoreleasePool::instance().drain();
}

TEST(Particles, GroupedParticlesMoveWithTheEmitterFreeOnesDoNot) {
    auto renderer = SoftwareRenderer::createOffscreen(200, 200);
    // One particle with a life of ten seconds: it outlasts the test, and no second one can confuse
    // the picture.
    ParticleDescription d = parse(description("", 1, 10.0f));
    // With no speed or gravity, the particle can shift only because the emitter does.
    d.speed = 0;
    d.gravity = Vec2::ZERO;
    for (auto type : {ParticleSystem::PositionType::GROUPED, ParticleSystem::PositionType::FREE}) {
        Scene* scene = Scene::create();
        scene->retain();
        ParticleSystem* system = ParticleSystem::createWithDescription(d);
        system->setTexture(Texture::createWithImage(solidImage(4, 4, Color4B::WHITE)));
        system->setPositionType(type);
        system->setPosition(50, 100);
        // The description's own rate, 1 / 10 a second, would emit nothing in five steps. At 100 a
        // second about eight fall due, and the maximum of 1 holds the count to one.
        system->setEmissionRate(100);
        scene->addChild(system);
        for (int i = 0; i < 5; ++i) system->update(1.0f / 60.0f);
        ASSERT_EQ(system->getParticleCount(), 1);
        system->setPosition(150, 100); // the emitter moves after emitting
        renderer->beginFrame(Color4B::BLACK);
        // No update comes between the move and this visit, so the frame shows how the position
        // type alone places the particle.
        scene->visit(*renderer, AffineTransform{1, 0, 0, -1, 0, 200}, 255);
        renderer->endFrame();
        Image frame;
        renderer->readPixels(frame);
        bool grouped = type == ParticleSystem::PositionType::GROUPED;
        // The grouped particle must be at the new x of 150 and gone from 50; the free one the
        // other way round. Testing both places also catches a particle drawn twice or not at all.
        EXPECT_EQ(pixel(frame, 150, 100).r > 200, grouped);
        EXPECT_EQ(pixel(frame, 50, 100).r > 200, !grouped);
        scene->release();
    }
    AutoreleasePool::instance().drain();
}

TEST(Particles, BrokenDescriptionsAreRefusedWithTheReason) {
    // The expected text is only a fragment of the error, so the wording around it may change. The
    // last two cases part two failures: five bytes that unpack properly but are no picture, and a
    // gzip header that stops after six bytes.
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"not xml", "maxParticles=3", "malformed XML"},
        {"array at the top", "<plist><array/></plist>", "top level is not a dictionary"},
        {"no maxParticles", "<plist><dict><key>particleLifespan</key><real>1</real></dict></plist>", "no maxParticles"},
        {"too many", description("", 5000000), "maxParticles 5000000 is out of range"},
        {"negative lifespan", description("", 10, -2.0f), "particleLifespan is negative"},
        {"bad number", "<plist><dict><key>maxParticles</key><integer>ten</integer></dict></plist>", "not a number"},
        {"bad image data", description("<key>textureImageData</key><string>!!!</string>"), "not base64"},
        {"image data not a picture",
         description("<key>textureImageData</key><string>" + base64(gzip({1, 2, 3, 4, 5})) + "</string>"),
         "textureImageData"},
        {"gzip cut short",
         description("<key>textureImageData</key><string>" + base64({0x1f, 0x8b, 8, 0, 0, 0}) + "</string>"),
         "not valid gzip"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an earlier error cannot satisfy a later one.
        ParticleDescription d;
        std::string error;
        EXPECT_FALSE(parseParticleDescription(c.text.data(), c.text.size(), d, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": got \"" << error << "\"";
    }
}

TEST(Particles, MissingFileGivesOneLineAndNull) {
    LogWatch log;
    // Unlike a label with a missing font, which is still created, a particle system without its
    // file is null.
    EXPECT_EQ(ParticleSystem::create("/nonexistent/rain.plist"), nullptr);
    EXPECT_EQ(log.count("rain.plist"), 1);
}
