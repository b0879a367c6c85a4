#pragma once
// The keeper of the shell row on screen. The level layer owns the count of
// shells; this only shows it: the shells below the count are visible, and the
// one just fired runs its spent-shell animation.
#include "Bullet.h"
#include "engine/base/RefVector.h"

class BulletsManager {
public:
    // Spelt so on purpose: every caller in the game uses this name.
    static BulletsManager* getInstane();

    void setVectorBullets(const engine::RefVector<Bullet>& list);
    const engine::RefVector<Bullet>& getVectorBullets() const { return bullets; }
    void setNumOfBullets(int n);
    int getNumOfBullets() const { return numOfBullets; }
    // Shows the shells below the count; never hides one.
    void showBullets();
    // Animates the shell just spent, the one at index numOfBullets.
    void playDeadth();

private:
    BulletsManager() = default;

    engine::RefVector<Bullet> bullets;
    int numOfBullets = 0;
};
