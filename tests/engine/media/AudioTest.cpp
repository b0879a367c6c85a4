// The audio engine on SDL's dummy driver: requests are journalled, files
// really decoded, faults reported once, output paused in the background.
#include "MediaTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Lifecycle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace media_test;

namespace {

// A short 16-bit mono WAV tone.
std::vector<std::uint8_t> wavTone(int samples) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + std::size_t(samples) * 2);
    // Shifting by 0, 8, 16 and 24 writes the lowest byte first, as RIFF requires, whatever the
    // byte order of the host: 16 comes out as 10 00 00 00 in hex.
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i))); };
    auto put16 = [&](std::uint16_t v) { out.push_back(std::uint8_t(v)); out.push_back(std::uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own 8 leading bytes: the other 36 of the 44 header bytes plus
    // two per sample, so 4000 samples give 8036 in a file of 8044 bytes.
    put32(36 + std::uint32_t(samples) * 2);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    // Bytes per second must agree with the fields around it: 22050 samples of one channel at 2
    // bytes each.
    put32(44100);
    put16(2);
    put16(16);
    tag("data");
    put32(std::uint32_t(samples) * 2);
    // The peak of 8000 stays well inside 16 bits, and going through the signed type first keeps
    // the bit pattern of negative samples.
    for (int i = 0; i < samples; ++i) put16(std::uint16_t(std::int16_t(8000 * std::sin(i * 0.1))));
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = AudioEngine::getInstance();
        // The engine is one shared instance, so whatever an earlier test left running is shut down
        // before the dummy output is configured.
        audio->shutdown();
        audio->configure(AudioEngine::Output::DUMMY, false);
        audio->clearJournal();
        time = 0;
        // The clock reads this fixture's field, so a test sets the journal's time by assigning to
        // it. TearDown has to take the clock away again, because the engine outlives the fixture.
        audio->setClock([this] { return time; });
        tone = dir.write("tone.wav", wavTone(4000));
        broken = dir.write("broken.mp3", std::string("this is not a sound at all, just some text"));
    }
    void TearDown() override {
        audio->shutdown();
        audio->setClock(nullptr);
        audio->clearJournal();
    }

    TempDir dir;
    AudioEngine* audio = nullptr;
    double time = 0;
    std::string tone, broken;
};

} // namespace

TEST_F(AudioTest, EveryRequestIsJournalled) {
    time = 1.5;
    EXPECT_NE(audio->playEffect(tone, false, 1.2f, -0.5f, 0.7f), 0u);
    time = 2.0;
    audio->playBackgroundMusic(tone, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->stopAllEffects();
    const auto& journal = audio->getJournal();
    // Two starts and two stops make four entries; the isBackgroundMusicPlaying queries in between
    // add none.
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0].kind, "effect");
    EXPECT_EQ(journal[0].file, tone);
    EXPECT_DOUBLE_EQ(journal[0].time, 1.5);
    EXPECT_EQ(journal[1].kind, "music");
    EXPECT_DOUBLE_EQ(journal[1].time, 2.0);
    EXPECT_EQ(journal[2].kind, "stopMusic");
    EXPECT_EQ(journal[3].kind, "stopEffects");
}

TEST_F(AudioTest, StoppedMusicStartsAgainFromItsKeptData) {
    audio->playBackgroundMusic(tone, true);
    audio->stopBackgroundMusic(false);
    audio->playBackgroundMusic(tone, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, MissingAndBrokenFilesAreReportedOnceAndSkipped) {
    LogWatch log;
    // Three rounds of three requests each: every file fails three times but may be logged only
    // once, while the journal still grows to nine entries.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio->playEffect("NoSuchSound.mp3"), 0u);
        EXPECT_EQ(audio->playEffect(broken), 0u);
        audio->playBackgroundMusic("NoSuchMusic.mp3");
    }
    EXPECT_EQ(log.count("NoSuchSound.mp3"), 1);
    EXPECT_EQ(log.count("broken.mp3"), 1);
    EXPECT_EQ(log.count("NoSuchMusic.mp3"), 1);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Still journalled: the game asked for them.
    EXPECT_EQ(audio->getJournal().size(), 9u);
}

TEST_F(AudioTest, BackgroundPausesOutputAndForegroundResumesIt) {
    audio->playBackgroundMusic(tone, true);
    // Nothing here tells the audio engine directly; it has to react to the lifecycle event by
    // itself.
    Lifecycle::notify(LifecycleEvent::BACKGROUND);
    EXPECT_TRUE(audio->isOutputPaused());
    // Requests while hidden are still taken (and journalled).
    audio->playEffect(tone);
    Lifecycle::notify(LifecycleEvent::FOREGROUND);
    EXPECT_FALSE(audio->isOutputPaused());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}
