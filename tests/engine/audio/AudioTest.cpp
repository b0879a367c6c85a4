// The audio engine on SDL's dummy driver: requests are journalled, files
// really decoded, faults reported once, output paused in the background.
#include "MediaTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/GameClock.h"
#include "engine/base/JsonWriter.h"
#include "engine/base/Lifecycle.h"
#include "engine/base/StateDump.h"
#include "engine/resources/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>

using namespace engine;
using namespace media_test;

namespace {

// A short 16-bit mono WAV tone.
std::vector<std::uint8_t> wavTone(int samples) {
    // Samples swing between about -8000 and 8000, well inside the 16-bit range, and one wave takes
    // roughly 63 samples.
    std::vector<std::int16_t> tone(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) tone[std::size_t(i)] = std::int16_t(8000 * std::sin(i * 0.1));
    return testsupport::monoWav(tone);
}

// Journal entries are stamped with the game's clock, which the director moves.
void setGameTime(double seconds) { GameClock::advance(seconds - GameClock::seconds()); }

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = AudioEngine::getInstance();
        // The engine is a single shared instance, so it is shut down before being configured, and
        // the journal and clock are cleared too. Otherwise a test could see an earlier test's
        // requests or time stamps.
        audio->shutdown();
        audio->configure(AudioEngine::Output::DUMMY, false);
        audio->clearJournal();
        GameClock::reset();
        tone = dir.write("tone.wav", wavTone(4000));
        // The name promises a sound but the content is text, so the file is found and the failure
        // comes only when it is decoded.
        broken = dir.write("broken.mp3", std::string("this is not a sound at all, just some text"));
    }
    void TearDown() override {
        // This runs before the fixture's members are destroyed, so the engine is shut down while
        // the temporary folder object still exists.
        audio->shutdown();
        audio->clearJournal();
        GameClock::reset();
    }

    TempDir dir;
    AudioEngine* audio = nullptr;
    std::string tone, broken;
};

} // namespace

TEST_F(AudioTest, EveryRequestIsJournalled) {
    setGameTime(1.5);
    EXPECT_NE(audio->playEffect(tone, false, 1.2f, -0.5f, 0.7f), 0u);
    setGameTime(2.0);
    audio->playBackgroundMusic(tone, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->stopAllEffects();
    const auto& journal = audio->getJournal();
    // Four requests make four entries; asking whether music is playing adds none.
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
    // The watch has to start before the first request, since each fault is logged only that once.
    LogWatch log;
    // Three rounds of three requests: nine journal entries, but a single log line for each file.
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
    // The event goes through Lifecycle rather than to the engine directly, so this also checks
    // that the engine listens for it.
    Lifecycle::notify(LifecycleEvent::BACKGROUND);
    EXPECT_TRUE(audio->isOutputPaused());
    // Requests while hidden are still taken (and journalled).
    audio->playEffect(tone);
    Lifecycle::notify(LifecycleEvent::FOREGROUND);
    EXPECT_FALSE(audio->isOutputPaused());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, TheJournalKeepsTheMostRecentRequestsInOrder) {
    // Past its capacity the oldest go first; effects and stops alternate so
    // each entry says which request it was.
    const std::size_t capacity = AudioEngine::JOURNAL_CAPACITY, extra = 25;
    // The first 25 requests are pushed out, so entry 0 must be request 25, an odd number and
    // therefore a stop. The clock is set to the request's number, which lets the time alone
    // identify each entry.
    for (std::size_t i = 0; i < capacity + extra; ++i) {
        setGameTime(double(i));
        if (i % 2 == 0) audio->playEffect(tone);
        else
            audio->stopAllEffects();
    }
    const std::vector<SoundRequest> journal = audio->getJournal();
    ASSERT_EQ(journal.size(), capacity);
    for (std::size_t k = 0; k < capacity; ++k) {
        const std::size_t i = k + extra;
        ASSERT_DOUBLE_EQ(journal[k].time, double(i)) << k;
        ASSERT_EQ(journal[k].kind, i % 2 == 0 ? "effect" : "stopEffects") << k;
        ASSERT_EQ(journal[k].file, i % 2 == 0 ? tone : "") << k;
    }

    // The dump shows the same entries, oldest first.
    auto entryText = [&](std::size_t i) {
        // Built with JsonWriter and in the dump's field order, so numbers and escaped paths can be
        // compared as plain text.
        JsonWriter json;
        json.beginObject().field("time", double(i));
        json.field("file", i % 2 == 0 ? tone : "").field("kind", i % 2 == 0 ? "effect" : "stopEffects").endObject();
        return json.str();
    };
    const std::string dump = StateDump::build(false);
    const std::string first = "\"sounds\":[" + entryText(extra) + ",";
    const std::string last = "," + entryText(capacity + extra - 1) + "]";
    const std::size_t at = dump.find(first);
    ASSERT_NE(at, std::string::npos);
    // The right side is where the last entry's text must begin if it ends exactly at the first
    // closing bracket after the list opens. A match proves that nothing follows the newest entry.
    // It relies on no bracket appearing inside an entry, file paths included.
    EXPECT_EQ(dump.find(last, at), dump.find(']', at) + 1 - last.size());
}

TEST_F(AudioTest, AKeptLookupIsDroppedWhenWhereFilesAreFoundChanges) {
    // A missing file is remembered as missing (and reported once) until the
    // places searched change or the lookups are purged.
    FileUtils* files = FileUtils::getInstance();
    const std::string oldRoot = files->getResourceRoot();
    TempDir elsewhere;
    const struct {
        const char* change;
        // A reference, since the row must write into the very folder that its change makes
        // searchable. In the purge row that folder is searched from the start, so only the
        // forgotten lookup can make the difference.
        const TempDir& fileAppearsIn;
        std::function<void()> apply;
    } table[] = {
        {"search paths", elsewhere, [&] { files->setSearchPaths({elsewhere.path().string()}); }},
        {"resource root", elsewhere, [&] { files->setResourceRoot(elsewhere.path().string()); }},
        {"purged lookups", dir, [&] { files->purgeCachedEntries(); }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.change);
        audio->shutdown();
        // Every row starts with only the first folder searched, which undoes the change the
        // previous row applied.
        files->setResourceRoot(dir.path().string());
        files->setSearchPaths({});
        LogWatch log;
        EXPECT_EQ(audio->playEffect("late.wav"), 0u);
        row.fileAppearsIn.write("late.wav", wavTone(400));
        // The file exists by now, but the remembered miss still answers, and without a second log
        // line.
        EXPECT_EQ(audio->playEffect("late.wav"), 0u);
        row.apply();
        EXPECT_NE(audio->playEffect("late.wav"), 0u);
        EXPECT_NE(audio->playEffect("late.wav"), 0u);
        EXPECT_EQ(log.count("late.wav"), 1);
        // The rows share one file name, so it is removed to let the next row begin with the file
        // missing.
        std::filesystem::remove(row.fileAppearsIn.file("late.wav"));
    }
    // FileUtils is shared too, so the root found at the start is put back for the tests that
    // follow.
    files->setResourceRoot(oldRoot);
    files->setSearchPaths({});
}

namespace {

// What the mixer sends out, summed per side.
std::atomic<long long> heardLeft{0}, heardRight{0};
// SDL_mixer calls this from its audio thread, which is why the totals are atomic. The length is in
// bytes: halved, it counts 16-bit samples, taken in left and right pairs, and the loop bound stops
// before an incomplete pair.
void listen(void*, Uint8* stream, int length) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    for (int i = 0; i + 1 < length / 2; i += 2) {
        heardLeft += std::abs(int(samples[i]));
        heardRight += std::abs(int(samples[i + 1]));
    }
}

} // namespace

TEST_F(AudioTest, AnEffectFromTheCentreIsHeardOnBothSidesAfterPannedOnes) {
    // Every channel first plays panned hard left, then from the centre.
    audio->getBackend();
    Mix_SetPostMix(listen, nullptr);
    // The order matters: the left pass comes first so that any panning left behind on a channel
    // would make the two sides differ in the centre pass.
    for (float pan : {-1.0f, 0.0f}) {
        SCOPED_TRACE(pan);
        audio->stopAllEffects();
        SDL_Delay(50); // a mix of the silence, so what follows is heard alone
        heardLeft = heardRight = 0;
        for (int i = 0; i < 32; ++i) audio->playEffect(tone, true, 1.0f, pan, 1.0f);
        // Mixing happens on its own schedule, so this polls every 10 ms for up to 3 s. The left
        // side serves as the signal because both passes are heard there.
        for (int waited = 0; heardLeft == 0 && waited < 3000; waited += 10) SDL_Delay(10);
        ASSERT_GT(heardLeft, 0);
        if (pan < 0) EXPECT_EQ(heardRight, 0);
        else
            EXPECT_EQ(heardRight, heardLeft);
    }
    // Unhooked so that mixes made after this test no longer reach the counters.
    Mix_SetPostMix(nullptr, nullptr);
}
