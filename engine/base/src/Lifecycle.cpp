/*
 * Keeps two process-wide listener lists, one called with the frame's seconds at the end of a frame
 * and one called with lifecycle events, both in the order of adding.
 */
#include "engine/base/Lifecycle.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

std::vector<Lifecycle::Listener>& listeners() {
    // Allocated on first use and never deleted, so the list stays valid even during static
    // destruction.
    static auto* list = new std::vector<Lifecycle::Listener>();
    return *list;
}

std::vector<Lifecycle::FrameListener>& frameListeners() {
    static auto* list = new std::vector<Lifecycle::FrameListener>();
    return *list;
}

} // namespace

void Lifecycle::addEndOfFrameListener(FrameListener listener) { frameListeners().push_back(std::move(listener)); }

void Lifecycle::endOfFrame(double frameSeconds) {
    for (const FrameListener& listener : frameListeners()) listener(frameSeconds);
}

void Lifecycle::addListener(Listener listener) { listeners().push_back(std::move(listener)); }

void Lifecycle::notify(LifecycleEvent event) {
    // A copy: a listener may add listeners.
    const std::vector<Listener> snapshot = listeners();
    for (const Listener& listener : snapshot) listener(event);
}

} // namespace engine
