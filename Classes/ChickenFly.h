#pragma once
// The common target: a flapping chicken that crosses the landscape on one of
// twelve launch patterns and drops out of the sky when it is hit. Positions
// are in the landscape container (2880 x 640, origin bottom left); the frames
// face left, so a chicken heading right is mirrored.
#include "BackgroundManager.h"
#include "Chicken.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"
#include "engine/base/Types.h"

class ChickenFly : public Chicken {
public:
    static ChickenFly* create();
    bool init() override;

    // Picks a start point and a path and starts moving; the chicken must
    // already be in the landscape container.
    void fly();
    void playDeathAnimation();

    // Bottom of the flying band for the layer and the current season.
    int minPosY() const;
    // Height of the band: the centre stays at or below 640 - h/2.
    int offsetY() const;

    // A move-to at the chicken's own speed, timed from where it is now.
    engine::FiniteTimeAction* actionMoveTo(float x, float y);
    engine::FiniteTimeAction* actionMoveToLeft();
    engine::FiniteTimeAction* actionMoveToRight();
    // Unregisters the chicken as ESCAPED and takes it out of the scene.
    engine::FiniteTimeAction* actionRemoveChicken();

    // The ten flight paths; each measures from the current position.
    void moveToLeft();
    void moveToRight();
    void moveUpLeft();
    void moveUpRight();
    void moveDownLeft();
    void moveDownRight();
    void moveUpAndLeft();
    void moveUpAndRight();
    void moveDownAndLeft();
    void moveDownAndRight();

    // A random height inside the band. When the band is empty (a sprite
    // taller than twice the room above the band bottom) it is the band bottom.
    int bandHeight() const;

    static constexpr float LANDSCAPE_WIDTH = BackgroundManager::LANDSCAPE_WIDTH;
    static constexpr float LANDSCAPE_HEIGHT = BackgroundManager::LANDSCAPE_HEIGHT;

private:
    // Flight time at the chicken's own speed from where it is now.
    float secondsTo(float x, float y) const;
    // Where the off-screen exits at each end lie: a random drift in height.
    engine::Vec2 exitLeft();
    engine::Vec2 exitRight();
    // The two-leg paths: into the band, then off one end.
    void moveTwoLegs(bool toRight);
    // Flies the chicken to one point or through two, timed from here, and
    // lets it go at the end.
    void runPath(const engine::Vec2& end);
    void runPath(const engine::Vec2& first, const engine::Vec2& second);
};
