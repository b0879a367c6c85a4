// The built sounds and particle effects, checked the way the game will use them:
// each MP3 decoded through SDL_mixer (dummy audio driver, no sound card needed) and
// each particle description read as the property list it is.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/base/RegularFile.h"
#include "engine/formats/Image.h"
#include "engine/formats/Plist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Measures finished resource files and holds the results to limits on length, loudness, loop joins
// and particle motion. Paths start at resourcesDir(). For sounds, decode() turns a file into mono
// samples, which peak(), loudestWindowDb() and meanDb() reduce to single numbers for the tests to
// compare. That route needs the mixer opened by the global Audio environment, whose output format
// also fixes the rate and sample type decode() sees. Particle files go through readParticlePlist()
// and number() instead and need no audio device.
fs::path resourcesDir() {
    // The environment variable wins over the compiled-in path, so one test binary can be pointed
    // at another resource directory.
    if (const char* env = std::getenv("PLOVARIN_RESOURCES")) return env;
#ifdef PLOVARIN_RESOURCES_DIR
    return PLOVARIN_RESOURCES_DIR;
#else
    return "Resources"; // ctest runs in the build directory
#endif
}

// The kind selects the length limits in EverySound and decides which sounds enter the loudness
// comparison: Effect and Tick do, Weather and Music do not.
enum class Kind { Effect, Tick, Weather, Music };

struct SoundCase {
    const char* name;
    Kind kind;
};

// All twenty files the game asks for by name.
const SoundCase SOUNDS[] = {
    {"background_huhn", Kind::Music}, {"big_huhn_pops_up", Kind::Effect}, {"BirdSound", Kind::Effect},
    {"ChickenSound", Kind::Effect},   {"Shoot0", Kind::Effect},           {"Shoot1", Kind::Effect},
    {"Shoot2", Kind::Effect},         {"Shoot3", Kind::Effect},           {"ShootEch", Kind::Effect},
    {"ShootKhoBau", Kind::Effect},    {"ShootBuNhin", Kind::Effect},      {"ShootThuyen", Kind::Effect},
    {"ShootMiss", Kind::Effect},      {"ShootEmpty", Kind::Effect},       {"ReloadSound", Kind::Effect},
    {"ClickSound", Kind::Effect},     {"time_running_out", Kind::Tick},   {"Complete", Kind::Effect},
    {"GameOver", Kind::Effect},       {"aRain", Kind::Weather},
};

// Decoded PCM of one file, mixed down to mono floats in -1..1.
struct Decoded {
    std::vector<float> mono;
    // Stays 0 when decoding failed; seconds() then gives 0 instead of dividing by zero.
    int rate = 0;
    double seconds() const { return rate ? double(mono.size()) / rate : 0.0; }
};

// GoogleTest runs SetUp() before the first test and TearDown() after the last, so the tests share
// one open mixer.
class Audio : public ::testing::Environment {
public:
    void SetUp() override {
        // Must come before SDL_Init, which picks the audio driver; the final 1 overrides a value
        // already set in the environment.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        // Mix_LoadWAV converts to the format opened here, so decode() relies on the 16-bit
        // native-endian samples asked for.
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    // Undoes SetUp() in reverse order: the mixer sits on SDL's audio and has to close first.
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};
// The initialiser registers the environment before main() runs, as it must be known before the
// tests start. GoogleTest owns the object and deletes it, so nothing here may.
const auto* const AUDIO = ::testing::AddGlobalTestEnvironment(new Audio);

fs::path soundPath(const std::string& name) { return resourcesDir() / "Sound" / (name + ".mp3"); }

// A file that does not load records a failure but does not stop the test: the caller gets no
// samples and rate 0, which the measuring functions below turn into silence.
Decoded decode(const std::string& name) {
    Decoded d;
    Mix_Chunk* chunk = Mix_LoadWAV(soundPath(name).c_str());
    if (!chunk) {
        ADD_FAILURE() << soundPath(name) << ": " << Mix_GetError();
        return d;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    EXPECT_EQ(format, AUDIO_S16SYS);
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    // alen counts bytes, and a frame holds one sample per channel. In 16-bit stereo a frame is 4
    // bytes, so 176400 bytes are 44100 frames.
    const size_t frames = chunk->alen / (sizeof(int16_t) * channels);
    d.rate = freq;
    d.mono.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += pcm[i * channels + c];
        // Averages the channels, then scales by the 16-bit range: 16384 on the left and 0 on the
        // right give 0.25.
        d.mono[i] = sum / channels / 32768.0f;
    }
    Mix_FreeChunk(chunk);
    return d;
}

// dBFS of the loudest 300 ms: how loud a sound seems when it plays, whatever its tail.
// A gentle low cut first: rumble a phone speaker cannot play should not count.
double loudestWindowDb(const Decoded& d) {
    // The window is 13230 samples at 44100 Hz; a shorter sound is measured over its whole length.
    const size_t w = std::min(d.mono.size(), size_t(0.3 * d.rate));
    // Avoids dividing by an empty window below; -200 is also what the 1e-20 floor gives for pure
    // silence.
    if (w == 0) return -200.0;
    // Coefficient of a one-pole low-pass at 80 Hz, about 0.989 at 44100 Hz. The loop follows the
    // low part with it and subtracts that from the signal, leaving what lies above.
    const double p = std::exp(-2.0 * std::numbers::pi * 80.0 / d.rate);
    double low = 0;
    // Running sum of squares: cum[i] covers the first i samples, hence the extra element. The
    // energy of a window is then one subtraction, however long the window is.
    std::vector<double> cum(d.mono.size() + 1, 0.0);
    for (size_t i = 0; i < d.mono.size(); ++i) {
        low = (1 - p) * d.mono[i] + p * low;
        const double hi = d.mono[i] - low;
        cum[i + 1] = cum[i] + hi * hi;
    }
    double best = 0;
    // Window starts are 10 ms apart, 441 samples at 44100 Hz. As w never exceeds the sample count,
    // the window at 0 is always measured.
    for (size_t s = 0; s + w <= d.mono.size(); s += d.rate / 100) best = std::max(best, cum[s + w] - cum[s]);
    // best / w is a mean square, so the factor is 10, not 20: a steady level of 0.1 gives 0.01 and
    // so -20 dB. The floor keeps log10 away from zero.
    return 10.0 * std::log10(std::max(best / w, 1e-20));
}

float peak(const Decoded& d) {
    float p = 0;
    for (float v : d.mono) p = std::max(p, std::fabs(v));
    return p;
}

class EverySound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(EverySound, DecodesToASensibleLength) {
    const SoundCase& s = GetParam();
    // Stops here so that a missing file is reported as not built rather than as a decoding error.
    ASSERT_TRUE(fs::exists(soundPath(s.name))) << soundPath(s.name) << " was not built";
    const Decoded d = decode(s.name);
    ASSERT_GT(d.rate, 0);
    const double len = d.seconds();
    switch (s.kind) {
    case Kind::Effect:
        EXPECT_GE(len, 0.05) << s.name;
        EXPECT_LE(len, 3.0) << s.name;
        break;
    case Kind::Tick: // played once a second: must be over before the next one
        EXPECT_GE(len, 0.1) << s.name;
        EXPECT_LE(len, 1.0) << s.name;
        break;
    case Kind::Weather: // started again every 15 to 20 s over itself: it lasts until the next one
        EXPECT_GE(len, 20.0) << s.name;
        EXPECT_LE(len, 30.0) << s.name;
        break;
    case Kind::Music:
        EXPECT_GE(len, 30.0) << s.name;
        EXPECT_LE(len, 180.0) << s.name;
        break;
    }
    // Audible, and not squashed against full scale.
    EXPECT_GT(peak(d), 0.1f) << s.name << " is (nearly) silent";
    // Full scale is 32767 / 32768, about 0.99997. The limit corresponds to a sample of about
    // 32735, measured on the mono mix.
    EXPECT_LT(peak(d), 0.999f) << s.name << " clips";
}

// The sound's name becomes part of the test's name, so entries in SOUNDS must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sound, EverySound, ::testing::ValuesIn(SOUNDS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundLevels, NoEffectIsMuchLouderThanTheRest) {
    std::map<std::string, double> loud;
    for (const SoundCase& s : SOUNDS)
        if (s.kind == Kind::Effect || s.kind == Kind::Tick) loud[s.name] = loudestWindowDb(decode(s.name));
    // The twenty sounds less the music and the rain. Adding or removing an Effect or Tick changes
    // this number; it also ensures the map is not empty when lo and hi are dereferenced.
    ASSERT_EQ(loud.size(), 18u);
    auto [lo, hi] =
        std::minmax_element(loud.begin(), loud.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Compares the extremes, which bounds every pair: -12 against -20 dBFS just passes. A sound
    // that failed to decode counts as -200 and fails here too.
    EXPECT_LE(hi->second - lo->second, 8.0)
        << hi->first << " at " << hi->second << " dBFS against " << lo->first << " at " << lo->second;
}

TEST(SoundLevels, BackgroundSitsUnderTheEffects) {
    // The miss shot stands for the effects, which the test above keeps within 8 dB of each other.
    // If it measures -14, music and rain must both stay below -16.
    const double shot = loudestWindowDb(decode("ShootMiss"));
    EXPECT_LT(loudestWindowDb(decode("background_huhn")), shot - 2.0);
    EXPECT_LT(loudestWindowDb(decode("aRain")), shot - 2.0);
}

// A looping sound whose last sample does not meet its first clicks at every repeat.
TEST(SoundLoops, EndsMeetTheirStarts) {
    for (const char* name : {"background_huhn"}) {
        const Decoded d = decode(name);
        // Also guards front(), back() and the division by size - 1 below.
        ASSERT_GT(d.mono.size(), 1000u) << name;
        double typical = 0;
        for (size_t i = 1; i < d.mono.size(); ++i) typical += std::fabs(d.mono[i] - d.mono[i - 1]);
        typical /= double(d.mono.size() - 1);
        const double seam = std::fabs(d.mono.front() - d.mono.back());
        // The seam may be six times the average step between neighbouring samples, but at least
        // 0.02 is allowed so quiet material is not held too tightly. An average step of 0.01
        // allows 0.06; one of 0.002 would allow 0.012, so 0.02 applies.
        EXPECT_LT(seam, std::max(0.02, 6.0 * typical)) << name << ": a jump of " << seam << " at the loop point";
    }
}

// Whole-file loudness (dBFS of the mean square) of samples [from, to) seconds.
double meanDb(const Decoded& d, double from, double to) {
    // The end is clamped to the sound's length. No low cut is applied here, so these figures
    // should not be compared with those of loudestWindowDb().
    const size_t a = size_t(from * d.rate), b = std::min(d.mono.size(), size_t(to * d.rate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(d.mono[i]) * d.mono[i];
    // An empty range divides by 1 and ends at the -200 dB floor.
    return 10.0 * std::log10(std::max(sum / double(std::max<size_t>(b - a, 1)), 1e-20));
}

// The rain is started again over itself: it swells in and dies away, so two
// copies cross instead of one cutting off; and it sits just under the music:
// heard plainly on a rainy level, never over the tune.
TEST(SoundLevels, RainSwellsInDiesAwayAndSitsUnderTheMusic) {
    const Decoded rain = decode("aRain");
    const double len = rain.seconds();
    // The windows below reach to 20.0 s and need samples there.
    ASSERT_GT(len, 20.0);
    // Taken well inside the sound, so neither the swell nor the dying away lowers the reference.
    const double middle = meanDb(rain, 5.0, 14.0);
    EXPECT_LT(meanDb(rain, 0.0, 0.3), middle - 12.0) << "starts at full loudness";
    EXPECT_LT(meanDb(rain, len - 0.3, len), middle - 12.0) << "ends at full loudness";
    // Replays come at most 20 s apart, so the last half second before that must still be within 8
    // dB of the middle.
    EXPECT_GT(meanDb(rain, 19.5, 20.0), middle - 8.0) << "gone before the latest replay";
    const Decoded music = decode("background_huhn");
    const double tune = meanDb(music, 0.0, music.seconds());
    // Together with the next check this leaves a band 1 to 6 dB under the music: for a tune at -18
    // dB, the rain must lie between -24 and -19.
    EXPECT_LT(middle, tune - 1.0) << "the rain is as loud as the music";
    EXPECT_GT(middle, tune - 6.0) << "the rain hides under the music";
}

// A loop with a hole in it sounds as if the game stalled: no half second of
// the tune falls far under the tune as a whole.
TEST(SoundLoops, TheMusicHasNoNearSilentStretch) {
    const Decoded music = decode("background_huhn");
    ASSERT_GT(music.seconds(), 30.0);
    const double tune = meanDb(music, 0.0, music.seconds());
    // Half-second windows overlap by half, so a hole of 0.75 s or more contains at least one whole
    // window wherever it starts.
    for (double from = 0.0; from + 0.5 <= music.seconds(); from += 0.25)
        EXPECT_GT(meanDb(music, from, from + 0.5), tune - 10.0) << "a near-silent stretch from " << from << " s";
}

TEST(SoundLoops, MusicStreamsAsMusic) {
    // Streamed music is loaded through a different mixer call than the chunks decode() uses, so it
    // is checked separately.
    Mix_Music* music = Mix_LoadMUS(soundPath("background_huhn").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_GE(Mix_MusicDuration(music), 30.0);
    Mix_FreeMusic(music);
}

// --- particle descriptions --------------------------------------------------

using Plist = engine::PlistValue;

// A particle description, read with the engine's own property list reader.
Plist readParticlePlist(const fs::path& path, std::string& error) {
    // Reading, parsing and the check for a dictionary run in turn; the first to fail fills error
    // with the path and reason. The value is returned either way, so callers test error before
    // using it.
    Plist out;
    std::string text;
    const engine::FileReadResult read = engine::readRegularFile(path.string(), 1u << 20, text);
    if (!read.ok()) {
        error = path.string() + ": " + read.reason;
    } else if (!engine::parsePlist(text.data(), text.size(), out, error)) {
        error = path.string() + ": " + error;
    } else if (!out.isDict()) {
        error = path.string() + ": no <plist><dict>";
    }
    return out;
}

double number(const Plist& p, const std::string& key) {
    const Plist* value = p.find(key);
    if (!value) {
        // Not fatal, so one run can list several missing keys; the 0 returned may then fail the
        // caller's own check as well.
        ADD_FAILURE() << "missing key " << key;
        return 0;
    }
    EXPECT_TRUE(value->isNumber()) << key << " = '" << value->text << "' is not a number";
    return value->numberOr(0);
}

// The size of a picture the game loads; {0, 0} when it does not load.
std::pair<int, int> pictureSize(const fs::path& path) {
    std::string bytes;
    engine::Image image;
    std::string error;
    // Decoding is tried only after a successful read; either failure gives the same {0, 0}.
    if (!engine::readRegularFile(path.string(), engine::MAX_RESOURCE_FILE_BYTES, bytes).ok() ||
        !engine::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error))
        return {0, 0};
    return {image.width, image.height};
}

// Keys that must be present and numeric. textureFileName is a string and is checked separately.
const char* const EMITTER_KEYS[] = {"maxParticles",
                                    "duration",
                                    "emitterType",
                                    "angle",
                                    "angleVariance",
                                    "speed",
                                    "speedVariance",
                                    "gravityx",
                                    "gravityy",
                                    "particleLifespan",
                                    "particleLifespanVariance",
                                    "sourcePositionVariancex",
                                    "sourcePositionVariancey",
                                    "startParticleSize",
                                    "finishParticleSize",
                                    "startColorRed",
                                    "startColorGreen",
                                    "startColorBlue",
                                    "startColorAlpha",
                                    "finishColorRed",
                                    "finishColorGreen",
                                    "finishColorBlue",
                                    "finishColorAlpha",
                                    "blendFuncSource",
                                    "blendFuncDestination"};

class EveryParticleFile : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryParticleFile, IsAGravityEmitterWithItsTexture) {
    std::string error;
    const Plist p = readParticlePlist(resourcesDir() / GetParam(), error);
    ASSERT_TRUE(error.empty()) << error;
    // The values are dropped: the call is made for the presence and type checks inside number().
    for (const char* key : EMITTER_KEYS) number(p, key);
    EXPECT_EQ(number(p, "emitterType"), 0) << "gravity mode";
    EXPECT_EQ(number(p, "duration"), -1) << "runs for ever";
    EXPECT_GT(number(p, "maxParticles"), 0);
    // Keeps even the shortest life above zero: 2 s with a variance of 0.5 still leaves 1.5.
    EXPECT_GT(number(p, "particleLifespan"), number(p, "particleLifespanVariance"));
    const Plist* texture = p.find("textureFileName");
    ASSERT_TRUE(texture && texture->isString());
    const auto [w, h] = pictureSize(resourcesDir() / texture->text);
    // Needed beside the square check, which a picture that failed to load would pass as 0 by 0.
    EXPECT_GT(w, 0) << texture->text << " is missing or not a picture the game reads";
    EXPECT_EQ(w, h) << "particles are square";
}

INSTANTIATE_TEST_SUITE_P(Particles, EveryParticleFile, ::testing::Values("particle_rain.plist", "FireBall_.plist"),
                         [](const auto& info) {
                             std::string n = info.param;
                             // Cuts the extension, since a dot is not allowed in a test name:
                             // "FireBall_.plist" becomes "FireBall_".
                             return n.substr(0, n.find('.'));
                         });

// The rain is placed at 0.63 of the window's width, 680 up, stretched 1.2 sideways.
TEST(RainParticles, CoverTheWholeScreenAndReachTheGround) {
    std::string error;
    const Plist p = readParticlePlist(resourcesDir() / "particle_rain.plist", error);
    ASSERT_TRUE(error.empty()) << error;
    // Drops start up to this far either side of the centre. With the centre at 0.63 the left edge
    // is the harder one: width 1422 puts it at 895.86, which needs a variance of at least 746.55.
    const double halfSpread = 1.2 * number(p, "sourcePositionVariancex");
    for (double width : {960.0, 1138.0, 1422.0}) { // 3:2, 16:9, 20:9 at 640 high
        EXPECT_LE(0.63 * width - halfSpread, 0.0) << "left edge dry at width " << width;
        EXPECT_GE(0.63 * width + halfSpread, width) << "right edge dry at width " << width;
    }
    // 270 degrees is straight down, so the rain may slant by less than 45 degrees either way.
    const double angle = number(p, "angle");
    EXPECT_GT(angle, 225.0);
    EXPECT_LT(angle, 315.0);
    // The slowest, shortest-lived drop still falls past the bottom edge.
    const double life = number(p, "particleLifespan") - number(p, "particleLifespanVariance");
    // The sine is negative for a downward angle; the minus sign makes v a positive falling speed,
    // and g below is turned the same way.
    const double v = (number(p, "speed") - number(p, "speedVariance")) * -std::sin(angle * std::numbers::pi / 180.0);
    const double g = -number(p, "gravityy");
    // Distance fallen under constant acceleration: v = 400, g = 560 and a life of 1 s give 400 +
    // 280 = 680, just enough.
    EXPECT_GE(v * life + 0.5 * g * life * life, 680.0);
}

TEST(FireBallParticles, RiseAndFadeOut) {
    std::string error;
    const Plist p = readParticlePlist(resourcesDir() / "FireBall_.plist", error);
    ASSERT_TRUE(error.empty()) << error;
    // A sine above 0.5 means an angle between 30 and 150 degrees.
    EXPECT_GT(std::sin(number(p, "angle") * std::numbers::pi / 180.0), 0.5) << "flames go up";
    // Zero alpha at the end of life lets a particle fade away instead of vanishing abruptly.
    EXPECT_EQ(number(p, "finishColorAlpha"), 0.0);
    EXPECT_LT(number(p, "finishParticleSize"), number(p, "startParticleSize"));
    EXPECT_EQ(number(p, "blendFuncDestination"), 1) << "additive glow";
}

TEST(Font, BrushScriptAndItsLicenceAreInPlace) {
    const fs::path font = resourcesDir() / "BrushScript.ttf";
    std::ifstream in(font, std::ios::binary);
    char tag[4] = {};
    ASSERT_TRUE(in.read(tag, 4)) << font;
    // The length is given because tag has no terminator and may hold zero bytes. The same goes for
    // the literal below, which would otherwise end at its first byte.
    const std::string t(tag, 4);
    EXPECT_TRUE(t == "OTTO" || t == std::string("\0\1\0\0", 4) || t == "true") << font << " is no font file";
    // file_size throws if the licence is missing, which GoogleTest reports as a failure; the size
    // check catches an empty or stub file.
    EXPECT_GT(fs::file_size(resourcesDir() / "BrushScript.LICENSE"), 100u);
}

} // namespace
