#include "ChickenManager.h"

#include "SoundManager.h"

ChickenManager* ChickenManager::getInstance() {
    // Lives for the whole process: targets of a level may still be released
    // while the process exits, so the registry is never destroyed.
    static ChickenManager* instance = new ChickenManager();
    return instance;
}

void ChickenManager::clearChicken() {
    vectorOther.clear();
    vectorFar.clear();
    vectorMiddle.clear();
    vectorNear.clear();
    vectorStand.clear();
    countStand = 0;
    countNear = 0;
    countMiddle = 0;
    countFar = 0;
    countChicken = 0;
}

engine::RefVector<Chicken>* ChickenManager::listFor(const Chicken* chicken) {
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

void ChickenManager::addChicken(Chicken* chicken) {
    if (!chicken) return;
    engine::RefVector<Chicken>* list = listFor(chicken);
    switch (chicken->getType()) {
    case Chicken::FLY:
        // Counted even on a layer that lists it nowhere.
        ++countChicken;
        if (list) list->insert(0, chicken);
        break;
    case Chicken::STAND:
        list->insert(0, chicken);
        ++countChicken;
        break;
    case Chicken::ECH:
    case Chicken::KHO_BAU:
    case Chicken::BU_NHIN:
    case Chicken::THUYEN:
        list->pushBack(chicken);
        break;
    default:
        break;
    }
}

void ChickenManager::removeChicken(Chicken* chicken, DeathType type) {
    if (!chicken || (type != ESCAPED && type != SHOT)) return;
    if (type == SHOT) countHit(chicken);
    // Last: the list may hold the only reference to the target.
    if (engine::RefVector<Chicken>* list = listFor(chicken)) list->eraseObject(chicken);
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

engine::RefVector<Chicken> ChickenManager::getVectorChicken() const {
    engine::RefVector<Chicken> all;
    all.reserve(vectorStand.size() + vectorNear.size() + vectorMiddle.size() + vectorOther.size() +
                vectorFar.size());
    all.pushBack(vectorStand);
    all.pushBack(vectorNear);
    all.pushBack(vectorMiddle);
    all.pushBack(vectorOther);
    all.pushBack(vectorFar);
    return all;
}
