#include "ChickenManager.h"

#include "ChickenEch.h"
#include "ChickenFly.h"
#include "ChickenKhoBau.h"
#include "ChickenStand.h"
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
    constexpr std::size_t kRoom = 64;
    for (List* list : {&vectorOther, &vectorFar, &vectorMiddle, &vectorNear, &vectorStand}) list->reserve(kRoom);
    vectorAll.reserve(5 * kRoom);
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
        case Chicken::FAR:
            return &vectorFar;
        case Chicken::MIDDLE:
            return &vectorMiddle;
        case Chicken::NEAR:
            return &vectorNear;
        default:
            return nullptr;
        }
    case Chicken::STAND:
        return &vectorStand;
    case Chicken::ECH:
    case Chicken::KHO_BAU:
    case Chicken::BU_NHIN:
    case Chicken::THUYEN:
        return &vectorOther;
    default:
        return nullptr;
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
    default:
        break;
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

Chicken* ChickenManager::takeSpare(Chicken::ChickenType type) {
    for (std::size_t i = 0; i < spares.size(); ++i) {
        Spare& spare = spares[i];
        if (spare.type != type || spare.target->getReferenceCount() != 1) continue;
        Chicken* target = spare.target.get();
        if (!target->startAfresh()) {
            // Its pictures are gone (a reloaded atlas without them): make no more of it.
            spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(i));
            return nullptr;
        }
        target->retain();
        target->autorelease();
        return target;
    }
    return nullptr;
}

void ChickenManager::keepSpare(Chicken* target, Chicken::ChickenType type) {
    if (target) spares.push_back(Spare{type, engine::RefPtr<Chicken>(target)});
}

void ChickenManager::prepareSpares() {
    // A level sends one about every 0.9 s for 90 s and the seconds its big
    // chickens add, and a far chicken takes longer than that to cross: a
    // first level where nothing is hit has 74 targets alive at its end.
    constexpr int kFlying = 128;
    constexpr int kStanding = 8;
    auto made = [this](Chicken::ChickenType type) {
        return std::count_if(spares.begin(), spares.end(), [type](const Spare& s) { return s.type == type; });
    };
    spares.reserve(kFlying + kStanding + 4);
    // Made and let go at once: each stays with the spares, free. A new one
    // already runs its idle frames or timers, which would hold on to it, and
    // a bonus target has put itself in the registry.
    auto make = [this](Chicken* target, Chicken::ChickenType type) {
        if (!target) return false;
        target->stopAllActions();
        removeChicken(target, ESCAPED);
        keepSpare(target, type);
        return true;
    };
    for (auto have = made(Chicken::FLY); have < kFlying; ++have)
        if (!make(ChickenFly::create(), Chicken::FLY)) break;
    for (auto have = made(Chicken::STAND); have < kStanding; ++have)
        if (!make(ChickenStand::create(), Chicken::STAND)) break;
    if (made(Chicken::ECH) == 0) make(ChickenEch::create(), Chicken::ECH);
    if (made(Chicken::KHO_BAU) == 0) make(ChickenKhoBau::create(), Chicken::KHO_BAU);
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
        default:
            break;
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
