#pragma once
// The registry of the live targets of the running level. Five lists by kind
// and layer give the tap test its front-to-back order and let the pause panel
// freeze every target; the counters tell the level report what was shot.
#include "Chicken.h"
#include "engine/base/RefVector.h"
#include <cstdint>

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
    // landscape, far. The list holds its own references.
    engine::RefVector<Chicken> getVectorChicken() const;

    // Read directly by the level report.
    std::int32_t countStand = 0;
    std::int32_t countNear = 0;
    std::int32_t countMiddle = 0;
    std::int32_t countFar = 0;
    std::int32_t countChicken = 0; // flying and standing chickens registered this level

private:
    ChickenManager() = default;
    // The list a target of this type and layer lives in, or null for none.
    engine::RefVector<Chicken>* listFor(const Chicken* chicken);
    // The hit counter of the target's kind and layer, and its hit sound.
    void countHit(const Chicken* chicken);

    engine::RefVector<Chicken> vectorOther;  // landscape targets, oldest first
    engine::RefVector<Chicken> vectorFar;    // newest first
    engine::RefVector<Chicken> vectorMiddle; // newest first
    engine::RefVector<Chicken> vectorNear;   // newest first
    engine::RefVector<Chicken> vectorStand;  // newest first
};
