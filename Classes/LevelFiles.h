#pragma once
// The game's pictures and sounds in two steps. The splash needs its picture
// alone and the menu one atlas ("sp_sm"); the season atlases, the creatures,
// the music and the level's sounds are needed from the first level on.
//
// A headless run loads every atlas before its first scene, as it always did,
// so scripted runs and replayed records stay the same frame for frame. A
// window shows the splash as soon as its picture is decoded and takes the
// atlases from their decoding threads behind it. The web page fetches the
// level's files after the first frame: until they are in, Play waits
// (LevelWait) and the menu's music waits for its file.
//
// Once everything is in, the five atlases are in the sprite-frame cache in
// the launch's order (of two frames with one name the later atlas's counts,
// as when they all go in at once), and they stay for the whole run. A broken
// atlas is named in the log where it is loaded; the game goes on without its
// frames, as with any missing frame. Main thread only.
#include <functional>
#include <string>

class LevelFiles {
public:
    // The menu's atlas: the menu, the help screen and the panels' pictures.
    static constexpr const char* MENU_ATLAS = "sp_sm.plist";

    // For the platform, before the launch: the level's files come later (the
    // web page fetches them) ...
    static void expectLater();
    // ... this much of them has come, in bytes (for the waiting bar) ...
    static void setProgress(double done, double total);
    // ... and now every one of them is in the file system.
    static void arrived();

    // The launch: every atlas now, in order (false when one is broken) ...
    static bool loadAll();
    // ... or only what the first frame needs, the rest taken a frame at a
    // time behind it (a window, the web).
    static void loadBehind();

    // The menu's atlas is in the cache, now (decoded here when it is not
    // yet): the menu is about to be built.
    static void needMenu();
    // Every atlas whose files are here goes in now, decoding waited for: a
    // level is about to be built where no frame can wait.
    static void loadWhatIsHere();
    // Everything a level needs is on disk and in the cache.
    static bool ready();
    // How much of the level's files is in, 0 to 1 (1 when ready).
    static float progress();
    // Runs then once everything is in: now when it is already.
    static void whenReady(std::function<void()> then);

    // The texture beside an atlas's description, under the same name.
    static std::string textureOf(const std::string& plist);

private:
    static bool step();
};
