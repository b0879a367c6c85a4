// The sound switch and the effects, observed through the audio journal.
#include "GameTestSupport.h"
#include "SoundManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/resources/FileUtils.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>

namespace {

using Journal = std::vector<std::string>;

// SetUp creates each of these files: the music, the three ambient calls and the sixteen effects of
// the table in EveryEffectPlaysItsOwnFile. A sound added to the game's tests needs its name here.
const char* const ALL_FILES[] = {
    "background_huhn.mp3", "big_huhn_pops_up.mp3", "BirdSound.mp3", "ChickenSound.mp3", "Shoot0.mp3",
    "Shoot1.mp3",          "Shoot2.mp3",           "Shoot3.mp3",    "ShootEch.mp3",     "ShootKhoBau.mp3",
    "ShootBuNhin.mp3",     "ShootThuyen.mp3",      "ShootMiss.mp3", "ShootEmpty.mp3",   "ReloadSound.mp3",
    "ClickSound.mp3",      "time_running_out.mp3", "Complete.mp3",  "GameOver.mp3",     "aRain.mp3",
};

// A short mono WAV of a quiet tone: enough for the mixer to decode and play.
void writeTone(const std::filesystem::path& path) {
    std::vector<std::int16_t> tone(22050 / 2);
    // A square wave with a period of 50 samples, 25 up and 25 down, at a small part of the 16-bit
    // range.
    for (std::size_t i = 0; i < tone.size(); i++) tone[i] = (i % 50) < 25 ? 800 : -800;
    const std::vector<std::uint8_t> bytes = testsupport::monoWav(tone);
    // Building the string from iterators keeps the zero bytes, which a C string would end at.
    testsupport::writeText(path, std::string(bytes.begin(), bytes.end()));
}

// Plays sounds through the real AudioEngine on a dummy output and judges them by the requests in
// its journal. The engine, the settings store and SoundManager's cached switches are all shared by
// the process, so SetUp and TearDown both clear them. SoundManager stays silent until getIsSound
// has read the switch from the store, so a test stores a value first, reads the switch next and
// only then asks for sounds.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(resources.path() / "Sound");
        // The files hold WAV data in spite of their .mp3 names; the music file is replaced right
        // after the loop, which is why that copy must be allowed to overwrite.
        for (const char* file : ALL_FILES) writeTone(resources.path() / "Sound" / file);
        // Music goes through the MP3 decoder, so it gets a real (tiny) MP3.
        std::filesystem::copy_file(std::string(PLOVARIN_GAME_FIXTURES) + "/Sound/background_huhn.mp3",
                                   resources.path() / "Sound" / "background_huhn.mp3",
                                   std::filesystem::copy_options::overwrite_existing);
        engine::FileUtils::getInstance()->setResourceRoot(resources.str());
        // With this search path a sound is found by its bare file name, which is also how the
        // journal shows it.
        engine::FileUtils::getInstance()->setSearchPaths({"Sound"});
        audio().configure(engine::AudioEngine::Output::DUMMY, true);
        gametest::openStore(data.str());
        // The switches are cached outside the store, so without this a test would see the value
        // read by the one before it.
        SoundManager::forgetCachedSwitches();
        audio().stopBackgroundMusic();
        // Cleared last, because stopping the music can itself add a journal entry.
        audio().clearJournal();
    }
    void TearDown() override {
        audio().stopBackgroundMusic();
        audio().stopAllEffects();
        audio().clearJournal();
        SoundManager::forgetCachedSwitches();
        engine::SettingsStore::getInstance()->reset();
    }

    static engine::AudioEngine& audio() { return *engine::AudioEngine::getInstance(); }

    // The journal since the last look, as "kind file" texts.
    Journal heard() {
        // Looking empties the journal, so each call returns only what was requested since the call
        // before. A request without a file, such as stopMusic, appears as its kind alone.
        Journal entries;
        for (const auto& request : audio().getJournal())
            entries.push_back(request.kind + (request.file.empty() ? "" : " " + request.file));
        audio().clearJournal();
        return entries;
    }

    // The main menu's sound button, in its fixed order of calls.
    static void pressSoundButton() {
        // The click comes before the switch changes, so it follows the old setting: it is
        // requested when sound was on and stays silent when it was off.
        SoundManager::playClickButton();
        // Only exactly 1 counts as on; 0, 2 or another number leads to 1 being stored.
        if (SoundManager::getIsSound() == 1) SoundManager::setIsSound(0);
        else
            SoundManager::setIsSound(1);
    }

    // The fallback -99 is not a value these tests store, so a missing entry cannot pass for a real
    // setting.
    static int storedSwitch() { return engine::SettingsStore::getInstance()->getIntegerForKey("isSound", -99); }

    // The main menu's first build: read the switch, then ask for music.
    static void buildMenu() {
        // The result is dropped on purpose; the call is needed because it loads the switch, and
        // without it the music request below would be ignored.
        SoundManager::getIsSound();
        SoundManager::playBackgroundMusic();
    }

    gametest::TempDir resources;
    gametest::TempDir data;
};

TEST_F(SoundManagerTest, FirstLaunchWithAnEmptyStoreHasMusicAndEffects) {
    buildMenu();
    // No switch is stored, so this 1 is the default, which the last check shows is not written
    // back.
    EXPECT_EQ(SoundManager::getIsSound(), 1);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    SoundManager::playChickenMiss();
    EXPECT_EQ(heard(), (Journal{"music background_huhn.mp3", "effect ShootMiss.mp3"}));
    EXPECT_FALSE(engine::SettingsStore::getInstance()->hasKey("isSound")) << "reading stores nothing";
}

TEST_F(SoundManagerTest, PressingWithSoundOnStopsTheClickTheMusicAndEverythingElse) {
    buildMenu();
    SoundManager::playRain();
    // Drops the entries for the menu music and the rain, so that the next look holds the button
    // press alone.
    heard();
    pressSoundButton();
    // The order matters: the click is requested while sound is still on, and switching off then
    // stops the music and all effects, the click included.
    EXPECT_EQ(heard(), (Journal{"effect ClickSound.mp3", "stopMusic", "stopEffects"}));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(storedSwitch(), 0);
    EXPECT_EQ(SoundManager::getIsSound(), 0);
}

TEST_F(SoundManagerTest, PressingWithSoundOffGivesNoClickAndStartsTheMusic) {
    // Stored before buildMenu, as the first read puts the value in the cache.
    engine::SettingsStore::getInstance()->setIntegerForKey("isSound", 0);
    buildMenu();
    EXPECT_EQ(heard(), Journal{});
    pressSoundButton();
    // Storing 1 starts the music by itself; the button does not call playBackgroundMusic.
    EXPECT_EQ(heard(), (Journal{"music background_huhn.mp3"}));
    EXPECT_EQ(storedSwitch(), 1);
}

TEST_F(SoundManagerTest, AStoredSwitchOfTwoIsSilenceAndOnePressTurnsEverythingOn) {
    engine::SettingsStore::getInstance()->setIntegerForKey("isSound", 2);
    buildMenu();
    // The stored 2 is returned as it is, not turned into 0 or 1, yet the effects and the music
    // below treat it as off.
    EXPECT_EQ(SoundManager::getIsSound(), 2);
    SoundManager::playChickenShoot0();
    SoundManager::playChickenEffect();
    SoundManager::playTimer();
    EXPECT_EQ(heard(), Journal{});
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    pressSoundButton();
    EXPECT_EQ(storedSwitch(), 1);
    EXPECT_EQ(heard(), (Journal{"music background_huhn.mp3"}));
    SoundManager::playChickenShoot0();
    EXPECT_EQ(heard(), (Journal{"effect Shoot0.mp3"}));
}

TEST_F(SoundManagerTest, BeforeTheSwitchIsReadEveryRequestIsSilent) {
    // SetUp has just dropped the cached switches and nothing here calls getIsSound, so even the
    // default of 1 is not in force yet.
    SoundManager::playBackgroundMusic();
    SoundManager::playClickButton();
    SoundManager::playChickenEffect();
    EXPECT_EQ(heard(), Journal{});
}

TEST_F(SoundManagerTest, StoppingMusicThatIsNotPlayingDoesNothing) {
    SoundManager::getIsSound();
    SoundManager::stopBackgroundMusic();
    // Not even a stopMusic entry is expected, as the request is dropped when no music plays.
    EXPECT_EQ(heard(), Journal{});
}

TEST_F(SoundManagerTest, TheMusicSwitchIsStoredButChangesNothingHeard) {
    buildMenu();
    heard();
    EXPECT_EQ(SoundManager::getIsMusic(), 1);
    // The switch goes under its own key, isMusic, and neither the running music nor a later effect
    // depends on it.
    SoundManager::setIsMusic(0);
    EXPECT_EQ(engine::SettingsStore::getInstance()->getIntegerForKey("isMusic", -1), 0);
    EXPECT_EQ(SoundManager::getIsMusic(), 0);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    SoundManager::playReload();
    EXPECT_EQ(heard(), (Journal{"effect ReloadSound.mp3"}));
}

TEST_F(SoundManagerTest, EveryEffectPlaysItsOwnFile) {
    const struct {
        // Plain function pointers suffice because the play functions are static and take no
        // arguments.
        void (*play)();
        const char* file;
    } table[] = {
        {SoundManager::playChickenShoot0, "Shoot0.mp3"},      {SoundManager::playChickenShoot1, "Shoot1.mp3"},
        {SoundManager::playChickenShoot2, "Shoot2.mp3"},      {SoundManager::playChickenShoot3, "Shoot3.mp3"},
        {SoundManager::playChickenShootEch, "ShootEch.mp3"},  {SoundManager::playChickenKhobau, "ShootKhoBau.mp3"},
        {SoundManager::playChickenBuNhin, "ShootBuNhin.mp3"}, {SoundManager::playShootThuyen, "ShootThuyen.mp3"},
        {SoundManager::playChickenMiss, "ShootMiss.mp3"},     {SoundManager::playShootEmpty, "ShootEmpty.mp3"},
        {SoundManager::playReload, "ReloadSound.mp3"},        {SoundManager::playClickButton, "ClickSound.mp3"},
        {SoundManager::playTimer, "time_running_out.mp3"},    {SoundManager::playGameWin, "Complete.mp3"},
        {SoundManager::playGameOver, "GameOver.mp3"},         {SoundManager::playRain, "aRain.mp3"},
    };
    // Without this first read the calls in the loop would all be silent.
    SoundManager::getIsSound();
    for (const auto& row : table) {
        row.play();
        // The whole journal is compared, so an effect that also requested a second file would
        // fail.
        EXPECT_EQ(heard(), (Journal{std::string("effect ") + row.file}));
    }
}

TEST_F(SoundManagerTest, AmbientCallsAreTheThreeFilesWithEqualChance) {
    engine::Random::seed(5);
    SoundManager::getIsSound();
    std::map<std::string, int> counts;
    const int calls = 3000;
    for (int i = 0; i < calls; i++) {
        SoundManager::playChickenEffect();
        Journal one = heard();
        // Each call must request exactly one file; this also keeps one[0] within bounds.
        ASSERT_EQ(one.size(), 1u);
        counts[one[0]]++;
    }
    // Checked before the loop below, since counts[file] would add a missing name with a count of
    // 0.
    ASSERT_EQ(counts.size(), 3u);
    for (const char* file : {"effect big_huhn_pops_up.mp3", "effect BirdSound.mp3", "effect ChickenSound.mp3"}) {
        // The expected share is 3000 / 3 = 1000, and counts from 851 to 1149 pass. With equal
        // chances the standard deviation is about 26, so this margin of nearly six deviations
        // leaves room for chance but not for a clear bias.
        EXPECT_GT(counts[file], calls / 3 - 150) << file;
        EXPECT_LT(counts[file], calls / 3 + 150) << file;
    }
}

} // namespace
