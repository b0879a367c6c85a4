#pragma once
// The game's sections of the state dump: "game" (the running level and its
// live targets) and "records" (the stored records as the game reads them,
// and the running score).
namespace engine {
class JsonWriter;
}

class GameStateDump {
public:
    // Adds both sections to the engine's state dump.
    static void registerSections();

    static void writeGame(engine::JsonWriter& json);
    static void writeRecords(engine::JsonWriter& json);
    // What this process did, apart from what is stored: the hits it moved
    // into the stored total (two copies on one data folder are checked by it).
    static void writeSession(engine::JsonWriter& json);

    GameStateDump() = delete;
};
