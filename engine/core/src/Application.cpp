/*
 * Relays background, foreground and exit events to the current Application object and to
 * Lifecycle, and hands URLs to an installed handler. The instance pointer and the background flag
 * are file-wide, so the dispatch functions also work while no Application exists.
 */
#include "engine/core/Application.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace engine {
namespace {

Application* currentApplication = nullptr;
bool inBackground = false;

Application::OpenURLHandler& urlHandler() {
    // Allocated once and not freed, so the handler stays usable during static destruction.
    static auto* handler = new Application::OpenURLHandler();
    return *handler;
}

} // namespace

Application::Application() { currentApplication = this; }

Application::~Application() {
    // A newer instance may have taken over the pointer; in that case it stays.
    if (currentApplication == this) currentApplication = nullptr;
}

Application* Application::getInstance() { return currentApplication; }

bool Application::openURL(const std::string& url) {
    if (urlHandler()) return urlHandler()(url);
    Log::print("openURL: no handler on this platform; %s not opened", url.c_str());
    return false;
}

void Application::setOpenURLHandler(OpenURLHandler handler) { urlHandler() = std::move(handler); }

void Application::dispatchDidEnterBackground() {
    // Repeated notices are dropped: two in a row reach the application once.
    if (inBackground) return;
    inBackground = true;
    Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    if (currentApplication) currentApplication->applicationDidEnterBackground();
    Lifecycle::notify(LifecycleEvent::BACKGROUND);
}

void Application::dispatchWillEnterForeground() {
    if (!inBackground) return;
    inBackground = false;
    // The reverse of going to background: there the application hears before Lifecycle, here after
    // it.
    Lifecycle::notify(LifecycleEvent::FOREGROUND);
    if (currentApplication) currentApplication->applicationWillEnterForeground();
}

void Application::dispatchWillExit() {
    if (currentApplication) currentApplication->applicationWillTerminate();
    Lifecycle::notify(LifecycleEvent::EXIT);
}

} // namespace engine
