/*
 * Sends a flying target along a random path over the landscape and ends it as either escaped or
 * shot. The base class reaches fly() and playDeathAnimation() here by type. Before fly() runs, the
 * chicken needs its level, its speed and its parent, because the height band, the travel times and
 * the screen's place in the landscape come from them. A path ends by leaving the registry and the
 * scene; a hit cancels the path and puts a fall in its place.
 */
#include "ChickenFly.h"

#include "BackgroundManager.h"
#include "ChickenManager.h"
#include "SharedAnimation.h"
#include "engine/actions/Actions.h"
#include "engine/render/Animation.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

int randomInt(int low, int high) { return engine::Random::intInRange(low, high); }

// Built on the first call and then shared: 13 frames of 0.1 s, so one wing cycle takes 1.3 s.
SharedAnimation& flapAnimation() {
    static SharedAnimation* flap = [] {
        std::vector<std::string> names;
        for (int i = 1; i <= 13; ++i) names.push_back("SpriteChicken" + std::to_string(i) + ".png");
        return new SharedAnimation(std::move(names), 0.1f, 1);
    }();
    return *flap;
}

SharedAnimation& hangingAnimation() {
    static SharedAnimation* frames =
        new SharedAnimation({"chickenDie1.png", "chickenDie2.png", "chickenDie3.png", "chickenDie4.png"}, 0.1f, 1);
    return *frames;
}

SharedAnimation& flutteringAnimation() {
    static SharedAnimation* frames = new SharedAnimation({"chickenDie5.png", "chickenDie6.png"}, 0.1f, 1);
    return *frames;
}

} // namespace

ChickenFly* ChickenFly::create() { return createKind<ChickenFly>(); }

bool ChickenFly::init() {
    static const std::string firstFrame = "SpriteChicken1.png";
    if (!initWithSpriteFrameName(firstFrame)) return false;
    setType(FLY);
    // Every chicken flaps through the same frames.
    runAction(engine::RepeatForever::create(engine::Animate::create(flapAnimation().get())));
    // The fall's frames are put together with the chicken, so a missing one
    // is named in the log when chickens first fly, not at a first hit.
    hangingAnimation().get();
    flutteringAnimation().get();
    return true;
}

// The lowest flying height, which keeps each layer above its part of the scenery. Only the two
// farther layers depend on the season, so the landscape must be set up before chickens fly; a near
// chicken uses 200 in every season.
int ChickenFly::minPosY() const {
    int season = BackgroundManager::getInstance()->getBgType();
    switch (getLevel()) {
    case FAR:
        switch (season) {
        case BackgroundManager::SPRING: return 340;
        case BackgroundManager::SUMMER: return 430;
        case BackgroundManager::AUTUMN: return 390;
        default: return 0;
        }
    case MIDDLE:
        switch (season) {
        case BackgroundManager::SPRING: return 230;
        case BackgroundManager::SUMMER: return 290;
        case BackgroundManager::AUTUMN: return 280;
        default: return 0;
        }
    case NEAR: return 200;
    default: return 0;
    }
}

// The room between the band's bottom and the highest centre that keeps the picture under the
// landscape's top. A far chicken in spring with a frame 100 high gets 640 - 50 - 340 = 250, so its
// centre lies between 340 and 590. The frame height is taken unscaled, which leaves a shrunken
// chicken some extra clearance.
int ChickenFly::offsetY() const { return int(LANDSCAPE_HEIGHT - getContentSize().height / 2.0f - float(minPosY())); }

int ChickenFly::bandHeight() const {
    int offset = offsetY();
    // No room above the band bottom: fly along the bottom rather than draw
    // from an empty range.
    if (offset < 0) return minPosY();
    return minPosY() + randomInt(0, offset);
}

// Draws one of twelve entries, sets the start point and only then picks the move, because the
// moves measure from the current position. Nothing here stops an earlier path, so a second call
// would run two at once.
void ChickenFly::fly() {
    engine::Node* parent = getParent();
    const float W = engine::Director::getInstance()->getVisibleSize().width;
    // The parent moves left as the level scrolls, so its negated x is the landscape x at the
    // screen's left edge. Without a parent the view counts as unscrolled.
    const float S = parent ? -parent->getPositionX() : 0.0f;
    const float w = getContentSize().width;
    const int k = randomInt(0, 11);

    switch (k) {
    case 0: {
        float x = LANDSCAPE_WIDTH + w / 2;
        setPosition(x, float(bandHeight()));
        moveToLeft();
        break;
    }
    case 1: {
        float x = -w / 2;
        setPosition(x, float(bandHeight()));
        moveToRight();
        break;
    }
    case 2: {
        // Right at the screen's right edge; near the landscape's right end it
        // can only head left.
        float x = S + W + w / 2;
        setPosition(x, float(bandHeight()));
        // With a screen 960 wide the limit is 2880 - 640 = 2240, so once the view has scrolled
        // past 1280 the chicken always heads left.
        if (S + W > LANDSCAPE_WIDTH - 2 * W / 3) {
            moveToLeft();
        } else if (randomInt(0, 1) == 0) {
            moveToLeft();
        } else {
            moveToRight();
        }
        break;
    }
    case 3: {
        float x = S - w / 2;
        setPosition(x, float(bandHeight()));
        // The mirror case: with the same screen, a view scrolled less than 640 forces a flight to
        // the right, since the way to the left end would be short.
        if (2 * W / 3 > S) {
            moveToRight();
        } else if (randomInt(0, 1) == 0) {
            moveToRight();
        } else {
            moveToLeft();
        }
        break;
    }
    // Cases 4 to 7 start 150 under the band, for a near chicken at y 50, and climb. Those starting
    // in the left part fly right and the others left, so each has a long way to cross.
    case 4:
        setPosition(float(randomInt(0, 1500)), float(minPosY() - 150));
        moveUpRight();
        break;
    case 5:
        setPosition(float(1500 + randomInt(0, 1500)), float(minPosY() - 150));
        moveUpLeft();
        break;
    case 6:
        setPosition(float(1500 + randomInt(0, 1500)), float(minPosY() - 150));
        moveUpAndLeft();
        break;
    case 7:
        setPosition(float(randomInt(0, 1500)), float(minPosY() - 150));
        moveUpAndRight();
        break;
    // Above the landscape; measured with the width, as the frames are drawn.
    case 8:
        setPosition(float(1500 + randomInt(0, 1500)), LANDSCAPE_HEIGHT + w / 2);
        moveDownLeft();
        break;
    case 9:
        setPosition(float(randomInt(0, 1500)), LANDSCAPE_HEIGHT + w / 2);
        moveDownRight();
        break;
    case 10:
        setPosition(float(1500 + randomInt(0, 1500)), LANDSCAPE_HEIGHT + w / 2);
        moveDownAndLeft();
        break;
    default:
        setPosition(float(randomInt(0, 1500)), LANDSCAPE_HEIGHT + w / 2);
        moveDownAndRight();
        break;
    }
}

// Speed is in landscape units per second: a target 300 across and 400 up is 500 away, which takes
// 10 s at speed 50.
float ChickenFly::secondsTo(float x, float y) const {
    const engine::Vec2& from = getPosition();
    double dx = double(x) - double(from.x);
    double dy = double(y) - double(from.y);
    float distance = float(std::sqrt(dx * dx + dy * dy));
    int speed = getSpeedChicken();
    // A chicken without speed (a picture) would never arrive; it gets there at once.
    return speed > 0 ? distance / float(speed) : 0.0f;
}

engine::FiniteTimeAction* ChickenFly::actionMoveTo(float x, float y) {
    return engine::MoveTo::create(secondsTo(x, y), engine::Vec2(x, y));
}

// A point one full frame width past the left end. The difference of two draws shifts the height by
// -200 to 200, with small shifts the likeliest.
engine::Vec2 ChickenFly::exitLeft() {
    int a = randomInt(0, 200);
    int b = randomInt(0, 200);
    return engine::Vec2(-getContentSize().width, getPositionY() + float(a - b));
}

engine::Vec2 ChickenFly::exitRight() {
    int a = randomInt(0, 200);
    int b = randomInt(0, 200);
    return engine::Vec2(LANDSCAPE_WIDTH + getContentSize().width, getPositionY() + float(a - b));
}

engine::FiniteTimeAction* ChickenFly::actionMoveToLeft() {
    const engine::Vec2 end = exitLeft();
    return actionMoveTo(end.x, end.y);
}

engine::FiniteTimeAction* ChickenFly::actionMoveToRight() {
    const engine::Vec2 end = exitRight();
    return actionMoveTo(end.x, end.y);
}

// The last step of every path and of the fall. Leaving the parent comes second because it may
// release the chicken, so nothing may use it afterwards.
engine::FiniteTimeAction* ChickenFly::actionRemoveChicken() {
    return engine::CallFunc::create([this] {
        ChickenManager::getInstance()->removeChicken(this, ChickenManager::ESCAPED);
        removeFromParent();
    });
}

void ChickenFly::runPath(const engine::Vec2& end) {
    runAction(engine::Sequence::create({actionMoveTo(end.x, end.y), actionRemoveChicken()}));
}

// For example, from x 2000 to 1300 and on to -100 at one height and speed 50, the legs take 14 s
// and 42 s, so the second is flown more slowly than the first.
void ChickenFly::runPath(const engine::Vec2& first, const engine::Vec2& second) {
    // Both legs are timed now, from the start point: the second leg's time is
    // its distance from here, not from the end of the first.
    runAction(engine::Sequence::create(
        {actionMoveTo(first.x, first.y), actionMoveTo(second.x, second.y), actionRemoveChicken()}));
}

void ChickenFly::moveToLeft() { runPath(exitLeft()); }

void ChickenFly::moveToRight() {
    // The frames face left, so every path to the right mirrors the sprite.
    setFlippedX(true);
    runPath(exitRight());
}

void ChickenFly::moveUpLeft() {
    int d = 1000 + randomInt(0, 1500);
    runPath(engine::Vec2(getPositionX() - float(d), LANDSCAPE_HEIGHT + getContentSize().height / 2));
}

void ChickenFly::moveUpRight() {
    int d = 1000 + randomInt(0, 1500);
    setFlippedX(true);
    runPath(engine::Vec2(getPositionX() + float(d), LANDSCAPE_HEIGHT + getContentSize().height / 2));
}

void ChickenFly::moveDownLeft() {
    int d = 1000 + randomInt(0, 1500);
    runPath(engine::Vec2(getPositionX() - float(d), -getContentSize().height / 2));
}

void ChickenFly::moveDownRight() {
    int d = 1000 + randomInt(0, 1500);
    setFlippedX(true);
    runPath(engine::Vec2(getPositionX() + float(d), -getContentSize().height / 2));
}

// Flies 500 to 1000 sideways to a height inside the band, then leaves past the landscape's end up
// to 100 higher. The cap matters for high bands: a far chicken in summer could draw 430 + 250 =
// 680 and is held to 600.
void ChickenFly::moveTwoLegs(bool toRight) {
    const float x = getPositionX();
    int p = randomInt(0, 500);
    int x1 = toRight ? int(x + 500 + float(p)) : int(x - 500 - float(p));
    int q = randomInt(0, 250);
    int y1 = std::min(minPosY() + q, 600);
    int s = randomInt(0, 100);
    float endX = toRight ? LANDSCAPE_WIDTH + getContentSize().width : -getContentSize().width;
    if (toRight) setFlippedX(true);
    runPath(engine::Vec2(float(x1), float(y1)), engine::Vec2(endX, float(y1 + s)));
}

// Up and down share one path; only the start point chosen in fly() makes the first leg climb or
// sink.
void ChickenFly::moveUpAndLeft() { moveTwoLegs(false); }
void ChickenFly::moveUpAndRight() { moveTwoLegs(true); }
void ChickenFly::moveDownAndLeft() { moveTwoLegs(false); }
void ChickenFly::moveDownAndRight() { moveTwoLegs(true); }

void ChickenFly::playDeathAnimation() {
    // Must come before the new actions, which it would otherwise cancel too; it also drops the old
    // path, so the chicken does not fly on while falling.
    stopAllActions();

    const float x = getPositionX();
    const float y = getPositionY();
    // Hit below the bottom edge: nothing left to fall, so it ends at once.
    const float fallSeconds = std::max(0.0f, y / 200.0f);
    const float fadeSeconds = std::max(0.0f, y / 150.0f);
    // The bounding box includes the scale, so the fall ends just as the drawn picture is wholly
    // below the landscape.
    const engine::Vec2 ground(x, -getBoundingBox().size.height / 2);

    // The hanging frames are started last so that on a shared beat they win.
    runAction(engine::RepeatForever::create(engine::Animate::create(flutteringAnimation().get())));
    // From y 400 the fade takes about 2.7 s, but 0.4 s of hanging and 2 s of falling remove the
    // chicken after 2.4 s, before the fade is done.
    runAction(engine::FadeTo::create(fadeSeconds, 100));
    runAction(engine::Sequence::create({engine::Animate::create(hangingAnimation().get()),
                                        engine::MoveTo::create(fallSeconds, ground), actionRemoveChicken()}));

    // Reported at once rather than after the fall, so the registry drops the chicken while its
    // sprite is still coming down.
    ChickenManager::getInstance()->removeChicken(this, ChickenManager::SHOT);
}
