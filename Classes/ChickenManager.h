#pragma once
// The registry of the live targets of the running level. Five lists by kind
// and layer give the tap test its front-to-back order and let the pause panel
// freeze every target; the counters tell the level report what was shot.
#include "Chicken.h"
#include "engine/base/RefVector.h"
#include <cstddef>
#include <cstdint>
#include <vector>

class ChickenManager {
public:
    enum DeathType : std::int32_t {
        ESCAPED = 0, // left play unshot: list removal only
        SHOT = 1,    // hit: list removal, the kind's counter and its hit sound
    };

    static ChickenManager* getInstance();

    // Empties the five lists and zeroes the counters (a new level starts).
    void clearChicken();
    void addChicken(Chicken* chicken);
    void removeChicken(Chicken* chicken, DeathType type);
    // Every registered target in hit-test order: standing, near, middle,
    // landscape, far. Kept up to date by every add and removal, so the tap
    // test and the pause panel read it each frame without building a list;
    // a caller that adds or removes targets while walking it walks a copy.
    const engine::RefVector<Chicken>& getVectorChicken() const { return vectorAll; }

    // Read directly by the level report.
    std::int32_t countStand = 0;
    std::int32_t countNear = 0;
    std::int32_t countMiddle = 0;
    std::int32_t countFar = 0;
    std::int32_t countChicken = 0; // flying and standing chickens registered this level

private:
    using List = std::vector<Chicken*>;

    ChickenManager() = default;
    // The list a target of this type and layer lives in, or null for none.
    List* listFor(const Chicken* chicken);
    // The hit counter of the target's kind and layer, and its hit sound.
    void countHit(const Chicken* chicken);
    // Where a list's entries start in vectorAll.
    std::size_t offsetOf(const List* list) const;
    void reserveLists();

    // The five lists by kind and layer say where a target goes; vectorAll,
    // the five one after the other in hit-test order, holds the one
    // reference the registry keeps to each target.
    List vectorOther;  // landscape targets, oldest first
    List vectorFar;    // newest first
    List vectorMiddle; // newest first
    List vectorNear;   // newest first
    List vectorStand;  // newest first
    engine::RefVector<Chicken> vectorAll;
};
