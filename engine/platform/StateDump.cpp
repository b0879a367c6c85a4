/*
 * Builds the program's state as one JSON text and writes it to a file. The scene tree is walked
 * recursively, each node handing its accumulated window transform to its children. Other modules
 * add their part by registering a named function, kept in a process-wide list and called in list
 * order during the build. The log comes after them, so it can include what they logged on the way.
 */
#include "engine/platform/StateDump.h"

#include "engine/storage/AtomicFile.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/host/HostBridge.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SettingsStore.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Created on first use, so other files may register from their static initialisers in whatever
// order those run, and never freed, so it can still be used during exit.
std::vector<std::pair<std::string, StateDump::Section>>& sections() {
    static auto* list = new std::vector<std::pair<std::string, StateDump::Section>>();
    return *list;
}

// Taking the parent's transform as an argument saves each node from walking back up to the root.
void writeNodeWith(JsonWriter& json, const Node& node, const AffineTransform& parentToWindow) {
    const AffineTransform toWindow = parentToWindow.concat(node.getNodeToParentTransform());
    const Size size = node.getContentSize();
    // Covers the node's own content size only; children that reach beyond it do not widen the box.
    const Rect screen = toWindow.applyToRect(Rect(0, 0, size.width, size.height));
    json.beginObject();
    json.field("class", node.getClassName());
    json.field("tag", node.getTag());
    json.field("name", node.getName());
    json.field("visible", node.isVisible());
    json.field("z", node.getLocalZOrder());
    json.key("position").beginArray().value(node.getPositionX()).value(node.getPositionY()).endArray();
    json.field("opacity", static_cast<int>(node.getOpacity()));
    json.field("paused", node.isPaused());
    json.key("screen")
        .beginArray()
        .value(screen.origin.x)
        .value(screen.origin.y)
        .value(screen.size.width)
        .value(screen.size.height)
        .endArray();
    // Called while the node's object is open, so a node adds its own fields beside the common ones
    // and must leave the object open.
    node.dumpProperties(json);
    json.key("children").beginArray();
    if (const auto* transition = dynamic_cast<const TransitionScene*>(&node)) {
        // What a transition shows: the scene leaving and the one coming.
        const AffineTransform designToWindow = Director::getInstance()->getDesignToWindowTransform();
        // The two scenes start again from the design-to-window transform, so the transition's own
        // position or scale does not enter their boxes. They are listed ahead of the ordinary
        // children, and a null one is left out.
        if (transition->getOutScene()) writeNodeWith(json, *transition->getOutScene(), designToWindow);
        if (transition->getInScene()) writeNodeWith(json, *transition->getInScene(), designToWindow);
    }
    for (const Node* child : node.getChildren()) writeNodeWith(json, *child, toWindow);
    json.endArray();
    json.endObject();
}

bool writeAtomically(const std::string& path, const std::string& text) {
    std::string error;
    if (writeFileAtomically(path, text, error)) return true;
    Log::print("dump: cannot write %s: %s", path.c_str(), error.c_str());
    return false;
}

} // namespace

void StateDump::registerSection(const std::string& name, Section section) {
    for (auto& entry : sections()) {
        if (entry.first == name) {
            // Replacing in place keeps the section's position, so the order of the dump does not
            // change.
            entry.second = std::move(section);
            return;
        }
    }
    sections().emplace_back(name, std::move(section));
}

void StateDump::unregisterSection(const std::string& name) {
    auto& list = sections();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == name) {
            // Erasing invalidates the iterator, so the search must end here. Names are unique in
            // the list, so nothing is missed; an unknown name changes nothing.
            list.erase(it);
            return;
        }
    }
}

void StateDump::writeNode(JsonWriter& json, const Node& node) {
    const Node* parent = node.getParent();
    // The parent's world transform brings in its ancestors, so a dump that starts in the middle of
    // the tree gives the same boxes as one from the root. A node without a parent starts from the
    // identity.
    const AffineTransform parentToWindow = Director::getInstance()->getDesignToWindowTransform().concat(
        parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY);
    writeNodeWith(json, node, parentToWindow);
}

// Calls that write a key must be followed by exactly one value, which is why a missing scene is
// written as null and not left out.
std::string StateDump::build(bool pretty) {
    Director* director = Director::getInstance();
    JsonWriter json(pretty);
    json.beginObject();
    json.field("time", director->getTotalTime());
    json.field("frame", static_cast<long long>(director->getTotalFrames()));
    json.key("scene");
    if (Scene* scene = director->getRunningScene()) writeNode(json, *scene);
    else json.valueNull();
    json.key("settings").beginObject();
    for (const auto& entry : SettingsStore::getInstance()->entries()) {
        json.key(entry.key);
        if (entry.type == SettingsStore::Type::INTEGER) json.value(entry.intValue);
        else json.value(entry.text);
    }
    json.endObject();
    json.key("host").beginArray();
    for (const auto& call : HostBridge::journal()) {
        json.beginObject();
        json.field("time", call.time);
        json.field("class", call.className);
        json.field("method", call.method);
        json.field("signature", call.signature);
        json.key("args").beginArray();
        for (int a : call.args) json.value(a);
        json.endArray();
        json.field("handled", call.handled);
        json.endObject();
    }
    json.endArray();
    // A copy: a section may register others.
    const auto registered = sections();
    for (const auto& [name, section] : registered) {
        json.key(name);
        // Measured after the key is written, so an unchanged length means that no value followed
        // it. Null then fills the gap, for an empty function too; a key without a value would make
        // the whole text invalid JSON.
        const std::size_t before = json.str().size();
        if (section) section(json);
        if (json.str().size() == before) json.valueNull(); // a section that wrote nothing
    }
    json.key("log").beginArray();
    for (const auto& line : Log::lines()) json.value(line);
    json.endArray();
    json.endObject();
    return json.take();
}

bool StateDump::write(const std::string& path) {
    // The text is complete before the file is touched, so no section runs while the file is being
    // written.
    return writeAtomically(path, build(true) + "\n");
}

} // namespace engine
