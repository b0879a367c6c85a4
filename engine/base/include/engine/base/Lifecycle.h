#pragma once
// Engine-internal reactions to the application's lifecycle: parts of the
// engine (audio output, the settings store) register here so that going to
// the background, coming back and exiting reach them without the game's help,
// and so does the end of every update (the settings store writes what
// changed in it): the director announces it without knowing who listens.
#include <functional>

namespace engine {

enum class LifecycleEvent { BACKGROUND = 0, FOREGROUND = 1, EXIT = 2 };

class Lifecycle {
public:
    using Listener = std::function<void(LifecycleEvent)>;
    // Listeners run in the order added, and stay for the process's life.
    static void addListener(Listener listener);
    static void notify(LifecycleEvent event);

    // Work at the end of every update, after the autorelease pool drain,
    // in the order added; frameSeconds is the update's game time.
    using FrameListener = std::function<void(double frameSeconds)>;
    static void addEndOfFrameListener(FrameListener listener);
    static void endOfFrame(double frameSeconds);
};

} // namespace engine
