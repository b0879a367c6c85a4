#pragma once
// Every shootable thing in a level is a Chicken: a sprite that knows its kind,
// its distance layer, how fast it flies, what a hit is worth and the short text
// that floats up when it is hit. The kinds only override init(); everything
// else is chosen here by switching on the type, so the play layer can drive any
// target without knowing its class.
#include "engine/render/Sprite.h"
#include "engine/base/Create.h"
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <utility>

class Chicken : public engine::Sprite {
public:
    enum ChickenType : std::int32_t {
        FLY = 0,
        STAND = 1,
        ECH = 2,
        KHO_BAU = 3,
        BU_NHIN = 4,
        ICE_BALL = 5,
        THUYEN = 6,
    };

    enum ChickenLevel : std::int32_t {
        FAR = 0,
        MIDDLE = 1,
        NEAR = 2,
        LANDSCAPE = 3, // placed by the landscape: the factory applies no layer values
    };

    // Builds a configured target of any kind; autoreleased, neither registered
    // nor added to the scene. Returns null when the kind cannot be made (its
    // init failed, e.g. a missing sprite frame) or the type is not one of the
    // seven kinds; every caller checks for null.
    static Chicken* createChicken(ChickenType type, ChickenLevel level);

    virtual ChickenType getType() const { return typeChicken; }
    virtual void setType(ChickenType type) { typeChicken = type; }
    virtual ChickenLevel getLevel() const { return levelChicken; }
    virtual void setLevel(ChickenLevel level) { levelChicken = level; }
    virtual int getSpeedChicken() const { return speedChicken; }
    virtual void setSpeedChicken(int speed) { speedChicken = speed; }
    virtual int getScoreChicken() const { return scoreChicken; }
    virtual void setScoreChicken(int score) { scoreChicken = score; }
    virtual std::string getTextChicken() const { return textChicken; }
    virtual void setTextChicken(std::string text) { textChicken = std::move(text); }

    // The hit reaction of the kind: always leaves the registry as SHOT.
    void playDeathAnimation();
    // Starts the kind's motion (flying and standing chickens only).
    void fly();

protected:
    Chicken() = default;

    // Calls `then` after `seconds`, on the target's own actions: it pauses
    // with the target, and stopAllActions cancels it.
    void callAfter(float seconds, std::function<void()> then);

    // The one creation pattern of every kind: allocate without throwing,
    // construct with every field zeroed, init(); autoreleased on success,
    // destroyed and null on failure.
    template <class Kind>
    static Kind* createKind() {
        return engine::keepCreated(new (std::nothrow) Kind());
    }

private:
    ChickenType typeChicken = FLY;
    ChickenLevel levelChicken = FAR;
    std::int32_t speedChicken = 0;
    std::int32_t scoreChicken = 0;
    std::string textChicken;
};
