#pragma once
// What every runner shares: turning window input into engine events and
// stepping frames. Window pixels (origin top left) become design units through
// the director's view; keys go to the key listeners (Back is 6, Backspace 7).
#include "engine/core/EventDispatcher.h"
#include "engine/base/Types.h"
#include <cstdint>
#include <string>

namespace engine {

// The exit status of a run whose application could not launch (a missing
// atlas, say): the same as for bad arguments, since nothing was played.
inline constexpr int LAUNCH_FAILED_STATUS = 2;

class Application;
struct RunOptions;

class FrameLoop {
public:
    // Seeds the engine's random source and the C library's lrand48 family.
    static void applySeed(std::uint64_t seed);
    // Engine key code for a name: back, backspace, enter, space, f11. NONE when unknown.
    static KeyCode keyCodeForName(const std::string& name);

    // Prepares the engine for a run: view of the options' size, seed, data
    // directory of the settings store. Nothing is written to disk here.
    static void prepare(const RunOptions& options);
    // Launches the application.
    static bool launch(Application& app);

    // Input, in window pixels with the origin at the top left.
    void touchDown(int id, const Vec2& windowPixel);
    void touchMove(int id, const Vec2& windowPixel);
    void touchUp(int id, const Vec2& windowPixel);
    void touchCancel(int id, const Vec2& windowPixel);
    void keyPress(KeyCode code);
    void keyRelease(KeyCode code);
    void enterBackground();
    void enterForeground();

    // One update (Director::mainLoopStep); drawing is the runner's call.
    void step();
    double time() const;
    std::uint64_t frame() const;
};

} // namespace engine
