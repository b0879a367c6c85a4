#pragma once
// The one place where the game touches the audio engine: the stored sound
// switch, the background music and one operation per effect.
class SoundManager {
public:
    static int getIsSound();
    static void setIsSound(int value);
    static int getIsMusic();
    static void setIsMusic(int value);
    static void playSound(int value);

    static void playBackgroundMusic();
    static void stopBackgroundMusic();

    static void playChickenEffect();
    static void playChickenShoot0();
    static void playChickenShoot1();
    static void playChickenShoot2();
    static void playChickenShoot3();
    static void playChickenShootEch();
    static void playChickenKhobau();
    static void playChickenBuNhin();
    static void playShootThuyen();
    static void playChickenMiss();
    static void playShootEmpty();
    static void playReload();
    static void playClickButton();
    static void playTimer();
    static void playGameWin();
    static void playGameOver();
    static void playRain();

    // Loads the sounds a level of the season plays, so that its first shot,
    // hit or call does not decode a file in the middle of play.
    static void preloadLevelEffects(int season);

    // Forgets both cached switches, as at process start (tests run many
    // "launches" in one process).
    static void forgetCachedSwitches();

    SoundManager() = delete;

private:
    static void playEffect(const char* file);

    static int isMusic;
    static int isSound;
};
