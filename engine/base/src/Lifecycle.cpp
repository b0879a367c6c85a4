#include "engine/base/Lifecycle.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

struct Entry {
    int id;
    Lifecycle::Listener listener;
};

std::vector<Entry>& listeners() {
    static auto* list = new std::vector<Entry>();
    return *list;
}

std::vector<Lifecycle::FrameListener>& frameListeners() {
    static auto* list = new std::vector<Lifecycle::FrameListener>();
    return *list;
}

} // namespace

void Lifecycle::addEndOfFrameListener(FrameListener listener) {
    frameListeners().push_back(std::move(listener));
}

void Lifecycle::endOfFrame(double frameSeconds) {
    for (const FrameListener& listener : frameListeners()) listener(frameSeconds);
}

int Lifecycle::addListener(Listener listener) {
    static int nextId = 1;
    listeners().push_back({nextId, std::move(listener)});
    return nextId++;
}

void Lifecycle::notify(LifecycleEvent event) {
    // A copy: a listener may add or remove listeners.
    const std::vector<Entry> snapshot = listeners();
    for (const Entry& entry : snapshot) entry.listener(event);
}

} // namespace engine
