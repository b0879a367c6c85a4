#include "BulletsManager.h"

BulletsManager* BulletsManager::getInstane() {
    // Never destroyed: the icons it holds may outlive the last level's scene
    // only until the next level replaces them.
    static BulletsManager* instance = new BulletsManager();
    return instance;
}

void BulletsManager::setVectorBullets(const engine::RefVector<Bullet>& list) { bullets = list; }

void BulletsManager::setNumOfBullets(int n) {
    numOfBullets = n;
    showBullets();
}

void BulletsManager::showBullets() {
    // A row short of icons (a missing shell picture) shows what it has.
    for (int i = 0; i < numOfBullets && i < static_cast<int>(bullets.size()); ++i)
        bullets.at(static_cast<std::size_t>(i))->setVisible(true);
}

void BulletsManager::playDeadth() {
    // A shot is refused with an empty gun, so the index is always a slot;
    // still, an out-of-range request is ignored rather than crashing.
    if (numOfBullets < 0 || numOfBullets >= static_cast<int>(bullets.size())) return;
    bullets.at(static_cast<std::size_t>(numOfBullets))->playDeathAnimate();
}
