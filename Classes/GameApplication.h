#pragma once
// The game's application object: prepares the engine at launch and starts
// the splash; stops and restarts the frame loop when the game is hidden and
// shown again; keeps a running level's records when the game is closed.
#include "engine/core/Application.h"

class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;

    // Starts decoding the splash picture (and, unless they load behind the
    // splash, the atlases' textures) on threads of their own, so that a
    // window opens while they decode; the launch takes them as they come.
    // Needs the resource folder set.
    static void preloadPictures();

    // Whether the launch shows the splash before the atlases are in (a window,
    // a page) or loads them all first (a headless run, whose frames must not
    // depend on how fast they decode). Set by the platform before the launch.
    static bool loadsBehindSplash;

    // The image atlases, in the order they are loaded.
    static constexpr const char* ATLASES[] = {"Lua.plist", "Chicken.plist", "Sm1.plist", "sp_sm.plist", "sp.plist"};
};
