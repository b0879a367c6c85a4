#pragma once
// Engine-internal reactions to the application's lifecycle: parts of the
// engine (audio output, the settings store) register here so that going to
// the background, coming back and exiting reach them without the game's help.
#include <functional>

namespace engine {

enum class LifecycleEvent { BACKGROUND = 0, FOREGROUND = 1, EXIT = 2 };

class Lifecycle {
public:
    using Listener = std::function<void(LifecycleEvent)>;
    // Returns an id for removeListener. Listeners run in the order added.
    static int addListener(Listener listener);
    static void notify(LifecycleEvent event);
};

} // namespace engine
