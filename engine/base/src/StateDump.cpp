/*
 * Collects the state of the program into one JSON object: a key for each registered section, then
 * the log. Sections register a callback that writes its value into the shared JsonWriter, and
 * write puts the finished text on disk through an atomic file replacement.
 */
#include "engine/base/StateDump.h"

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include <algorithm>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct RegisteredSection {
    std::string name;
    StateDump::Section write;
    int order = StateDump::DEFAULT_ORDER;
};

// Kept sorted by order; registration order within an order.
std::vector<RegisteredSection>& sections() {
    static auto* list = new std::vector<RegisteredSection>();
    return *list;
}

} // namespace

void StateDump::registerSection(const std::string& name, Section section, int order) {
    auto& list = sections();
    for (auto& entry : list) {
        // A known name gets the new callback but keeps its place and its first order.
        if (entry.name == name) {
            entry.write = std::move(section);
            return;
        }
    }
    // upper_bound lands after equal orders: adding 10 to 0, 10, 20 inserts just before the 20.
    const auto after = std::upper_bound(list.begin(), list.end(), order,
                                        [](int o, const RegisteredSection& entry) { return o < entry.order; });
    list.insert(after, RegisteredSection{name, std::move(section), order});
}

void StateDump::unregisterSection(const std::string& name) {
    auto& list = sections();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const RegisteredSection& s) { return s.name == name; }),
               list.end());
}

std::string StateDump::build(bool pretty) {
    JsonWriter json(pretty);
    json.beginObject();
    // A copy: a section may register others.
    const auto registered = sections();
    for (const auto& section : registered) {
        json.key(section.name);
        const std::size_t before = json.str().size();
        if (section.write) section.write(json);
        // A key with no value would break the JSON, so a section that wrote nothing becomes null.
        if (json.str().size() == before) json.valueNull();
    }
    json.key("log").beginArray();
    // The log comes after the sections, so lines they logged while writing are included.
    for (const auto& line : Log::lines()) json.value(line);
    json.endArray();
    json.endObject();
    return json.take();
}

bool StateDump::write(const std::string& path) {
    std::string error;
    if (writeFileAtomically(path, build(true) + "\n", error)) return true;
    Log::print("dump: cannot write %s: %s", path.c_str(), error.c_str());
    return false;
}

} // namespace engine
