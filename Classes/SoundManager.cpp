#include "SoundManager.h"

#include "BackgroundManager.h"
#include "LevelFiles.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/storage/SettingsStore.h"

int SoundManager::isMusic = -1;
int SoundManager::isSound = -1;

namespace {

constexpr const char* SOUND_KEY = "isSound";
constexpr const char* MUSIC_KEY = "isMusic";
constexpr const char* BACKGROUND_MUSIC = "background_huhn.mp3";

engine::AudioEngine& audio() { return *engine::AudioEngine::getInstance(); }
engine::SettingsStore& store() { return *engine::SettingsStore::getInstance(); }

} // namespace

int SoundManager::getIsSound() {
    if (isSound == -1) isSound = store().getIntegerForKey(SOUND_KEY, 1);
    return isSound;
}

void SoundManager::setIsSound(int value) {
    isSound = value;
    playSound(value);
    store().setIntegerForKey(SOUND_KEY, value);
}

int SoundManager::getIsMusic() {
    if (isMusic == -1) isMusic = store().getIntegerForKey(MUSIC_KEY, 1);
    return isMusic;
}

void SoundManager::setIsMusic(int value) {
    isMusic = value;
    store().setIntegerForKey(MUSIC_KEY, value);
}

void SoundManager::playSound(int value) {
    if (value == 0) {
        stopBackgroundMusic();
        audio().stopAllEffects();
    } else if (value == 1) {
        playBackgroundMusic();
    }
}

void SoundManager::playBackgroundMusic() {
    // The menu asks for the music each time it is built; coming back to it
    // from a level or a panel must not start the tune again from its first bar.
    if (isSound != 1 || audio().isBackgroundMusicPlaying()) return;
    // The web page may still be fetching the tune: it starts when it comes,
    // if sound is still on then.
    if (!LevelFiles::ready()) {
        static bool awaited = false;
        if (!awaited) {
            awaited = true;
            LevelFiles::whenReady([] {
                awaited = false;
                playBackgroundMusic();
            });
        }
        return;
    }
    audio().playBackgroundMusic(BACKGROUND_MUSIC, true);
}

void SoundManager::stopBackgroundMusic() {
    if (audio().isBackgroundMusicPlaying()) audio().stopBackgroundMusic(false);
}

void SoundManager::playEffect(const char* file) {
    // Only the cache is consulted: until the menu has read the switch, every request is silent.
    // The name goes as a view of the literal: shots and misses come many a second and must
    // not build a string each.
    if (isSound == 1) audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::playChickenEffect() {
    // Drawn whether or not it is heard: the sound switch must not change the play's draws.
    const int call = engine::Random::intInRange(0, 2);
    if (isSound != 1) return;
    switch (call) {
    case 0: playEffect("big_huhn_pops_up.mp3"); break;
    case 1: playEffect("BirdSound.mp3"); break;
    default: playEffect("ChickenSound.mp3"); break;
    }
}

void SoundManager::playChickenShoot0() { playEffect("Shoot0.mp3"); }
void SoundManager::playChickenShoot1() { playEffect("Shoot1.mp3"); }
void SoundManager::playChickenShoot2() { playEffect("Shoot2.mp3"); }
void SoundManager::playChickenShoot3() { playEffect("Shoot3.mp3"); }
void SoundManager::playChickenShootEch() { playEffect("ShootEch.mp3"); }
void SoundManager::playChickenKhobau() { playEffect("ShootKhoBau.mp3"); }
void SoundManager::playChickenBuNhin() { playEffect("ShootBuNhin.mp3"); }
void SoundManager::playShootThuyen() { playEffect("ShootThuyen.mp3"); }
void SoundManager::playChickenMiss() { playEffect("ShootMiss.mp3"); }
void SoundManager::playShootEmpty() { playEffect("ShootEmpty.mp3"); }
void SoundManager::playReload() { playEffect("ReloadSound.mp3"); }
void SoundManager::playClickButton() { playEffect("ClickSound.mp3"); }
void SoundManager::playTimer() { playEffect("time_running_out.mp3"); }
void SoundManager::playGameWin() { playEffect("Complete.mp3"); }
void SoundManager::playGameOver() { playEffect("GameOver.mp3"); }
void SoundManager::playRain() { playEffect("aRain.mp3"); }

void SoundManager::preloadLevelEffects(int season) {
    // What every level plays again and again; the end-of-level sounds come
    // after play, and the rain loads as it starts, with the level.
    static constexpr const char* PLAY_EFFECTS[] = {
        "big_huhn_pops_up.mp3", "BirdSound.mp3",   "ChickenSound.mp3", "Shoot0.mp3",
        "Shoot1.mp3",           "Shoot2.mp3",      "Shoot3.mp3",       "ShootMiss.mp3",
        "ShootEmpty.mp3",       "ReloadSound.mp3", "ClickSound.mp3",   "time_running_out.mp3",
    };
    for (const char* file : PLAY_EFFECTS) audio().preloadEffect(file);
    // Only the season's own targets: each decoded sound is memory held all game.
    switch (season) {
    case BackgroundManager::SPRING: audio().preloadEffect("ShootEch.mp3"); break;
    case BackgroundManager::SUMMER:
        audio().preloadEffect("ShootKhoBau.mp3");
        audio().preloadEffect("ShootThuyen.mp3");
        break;
    case BackgroundManager::AUTUMN: audio().preloadEffect("ShootBuNhin.mp3"); break;
    default: break;
    }
}

void SoundManager::forgetCachedSwitches() {
    isMusic = -1;
    isSound = -1;
}
