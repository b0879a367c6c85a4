#include "ChickenManager.h"

#include "SoundManager.h"

#include <algorithm>
#include <vector>

ChickenManager* ChickenManager::getInstance() {
    // Lives for the whole process: targets of a level may still be released
    // while the process exits, so the registry is never destroyed.
    static ChickenManager* instance = [] {
        auto* registry = new ChickenManager();
        registry->reserveLists();
        return registry;
    }();
    return instance;
}

// A busy level has a few dozen targets alive at once: room for them up front,
// so that spawning in play does not grow the lists.
void ChickenManager::reserveLists() {
    constexpr std::size_t ROOM = 64;
    for (List* list : {&vectorOther, &vectorFar, &vectorMiddle, &vectorNear, &vectorStand}) list->reserve(ROOM);
    vectorAll.reserve(5 * ROOM);
}

void ChickenManager::clearChicken() {
    // Let the targets go list by list, landscape ones first, as they always have.
    engine::RefVector<Chicken> leaving;
    leaving.reserve(vectorAll.size());
    for (const List* list : {&vectorOther, &vectorFar, &vectorMiddle, &vectorNear, &vectorStand})
        for (Chicken* chicken : *list) leaving.pushBack(chicken);
    for (List* list : {&vectorOther, &vectorFar, &vectorMiddle, &vectorNear, &vectorStand}) list->clear();
    vectorAll.clear();
    reserveLists();
    countStand = 0;
    countNear = 0;
    countMiddle = 0;
    countFar = 0;
    countChicken = 0;
    leaving.clear();
}

ChickenManager::List* ChickenManager::listFor(const Chicken* chicken) {
    switch (chicken->getType()) {
    case Chicken::FLY:
        switch (chicken->getLevel()) {
        case Chicken::FAR: return &vectorFar;
        case Chicken::MIDDLE: return &vectorMiddle;
        case Chicken::NEAR: return &vectorNear;
        default: return nullptr;
        }
    case Chicken::STAND: return &vectorStand;
    case Chicken::ECH:
    case Chicken::KHO_BAU:
    case Chicken::BU_NHIN:
    case Chicken::THUYEN: return &vectorOther;
    default: return nullptr;
    }
}

std::size_t ChickenManager::offsetOf(const List* list) const {
    std::size_t offset = 0;
    for (const List* before : {&vectorStand, &vectorNear, &vectorMiddle, &vectorOther}) {
        if (before == list) return offset;
        offset += before->size();
    }
    return offset; // the far list, last
}

void ChickenManager::addChicken(Chicken* chicken) {
    if (!chicken) return;
    List* list = listFor(chicken);
    switch (chicken->getType()) {
    case Chicken::FLY:
        // Counted even on a layer that lists it nowhere.
        ++countChicken;
        if (list) {
            vectorAll.insert(offsetOf(list), chicken);
            list->insert(list->begin(), chicken);
        }
        break;
    case Chicken::STAND:
        vectorAll.insert(offsetOf(list), chicken);
        list->insert(list->begin(), chicken);
        ++countChicken;
        break;
    case Chicken::ECH:
    case Chicken::KHO_BAU:
    case Chicken::BU_NHIN:
    case Chicken::THUYEN:
        vectorAll.insert(offsetOf(list) + list->size(), chicken);
        list->push_back(chicken);
        break;
    default: break;
    }
}

void ChickenManager::removeChicken(Chicken* chicken, DeathType type) {
    if (!chicken || (type != ESCAPED && type != SHOT)) return;
    if (type == SHOT) countHit(chicken);
    List* list = listFor(chicken);
    if (!list) return;
    const auto at = std::find(list->begin(), list->end(), chicken);
    if (at == list->end()) return;
    const std::size_t index = offsetOf(list) + static_cast<std::size_t>(at - list->begin());
    list->erase(at);
    // Last: the registry may hold the only reference to the target.
    vectorAll.erase(index);
}

// A target already taken out still counts and sounds: the counter follows
// the hit, not the list.
void ChickenManager::countHit(const Chicken* chicken) {
    switch (chicken->getType()) {
    case Chicken::FLY:
        switch (chicken->getLevel()) {
        case Chicken::FAR:
            ++countFar;
            SoundManager::playChickenShoot3();
            break;
        case Chicken::MIDDLE:
            ++countMiddle;
            SoundManager::playChickenShoot2();
            break;
        case Chicken::NEAR:
            ++countNear;
            SoundManager::playChickenShoot1();
            break;
        default: break;
        }
        break;
    case Chicken::STAND:
        ++countStand;
        SoundManager::playChickenShoot0();
        break;
    case Chicken::ECH: SoundManager::playChickenShootEch(); break;
    case Chicken::KHO_BAU: SoundManager::playChickenKhobau(); break;
    case Chicken::BU_NHIN: SoundManager::playChickenBuNhin(); break;
    case Chicken::THUYEN: SoundManager::playShootThuyen(); break;
    default: break;
    }
}
