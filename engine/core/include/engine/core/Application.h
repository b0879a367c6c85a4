#pragma once
// The application base. The game derives from it; the runner (desktop,
// headless, Android) creates the drawing view, then calls
// applicationDidFinishLaunching, then runs frames, and reports the
// operating system's background / foreground changes.
#include <functional>
#include <string>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    // The one application object (the last one constructed), or null.
    static Application* getInstance();

    // Runs once when the engine is ready to show the first scene.
    virtual bool applicationDidFinishLaunching() { return true; }
    // The operating system hid the application.
    virtual void applicationDidEnterBackground() {}
    // The application becomes visible again.
    virtual void applicationWillEnterForeground() {}
    // The game is being closed (the window, a signal, a page hidden for good):
    // the last moment to keep what leaving its screen would have kept. It runs
    // before the settings store's last write, so what it stores is written.
    // A page may come back from the browser's cache, so it can run again.
    virtual void applicationWillTerminate() {}

    // Opens a URL through the platform's handler. False when there is none or it failed.
    virtual bool openURL(const std::string& url);
    using OpenURLHandler = std::function<bool(const std::string& url)>;
    // The desktop sets one (xdg-open); by default a URL is only logged.
    static void setOpenURLHandler(OpenURLHandler handler);

    // --- engine side: the runners call these --------------------------------
    // Background: touches in progress are cancelled, the application's handler
    // runs, then the engine's own lifecycle listeners (audio pause, settings flush).
    static void dispatchDidEnterBackground();
    // Foreground: the engine's listeners first (audio resumes), then the handler.
    static void dispatchWillEnterForeground();
    // The process is about to end (or the page is gone): the application's
    // handler, then the engine's exit listeners (settings flush).
    static void dispatchWillExit();
};

} // namespace engine
