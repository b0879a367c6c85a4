#pragma once
// Builds the season's landscape into a level's scroll view: picture layers,
// the season's fixed target, clouds and rain, and later the bonus target. It
// remembers the season, which the chickens' height bands depend on.
#include "engine/base/Types.h"
#include <cstdint>
#include <string>

namespace engine {
class FiniteTimeAction;
class ScrollView;
class Sprite;
} // namespace engine

class BackgroundManager {
public:
    enum BackgroundType : std::int32_t {
        SPRING = 0,
        SUMMER = 1,
        AUTUMN = 2, // the rice-field landscape
    };

    // The landscape a level scrolls over (its origin bottom left): two halves
    // that meet at x 1440.
    static constexpr float LANDSCAPE_WIDTH = 2880.0f;
    static constexpr float LANDSCAPE_HEIGHT = 640.0f;

    static BackgroundManager* getInstance();
    virtual ~BackgroundManager() = default;

    virtual BackgroundType getBgType() const { return bgType; }
    virtual void setBgType(BackgroundType type) { bgType = type; }

    // The whole landscape of a level, a random season, then maybe rain.
    void setupBackground(engine::ScrollView* scrollView);
    void createBackgroundSpring(engine::ScrollView* scrollView);
    void createBackgroundSummer(engine::ScrollView* scrollView);
    void createBackgroundAutumn(engine::ScrollView* scrollView);

    void createClouds(engine::ScrollView* scrollView);
    void createCloud(engine::ScrollView* scrollView, const std::string& frameName, const engine::Vec2& position);
    void cloudMove(engine::Sprite* cloud);
    // A move-to lasting distance / s whole seconds, s drawn from 6 to 8.
    engine::FiniteTimeAction* actionMove(const engine::Vec2& end, int distance);

    // One level in three rains (particles over the level layer at z 21).
    void createRain(engine::ScrollView* scrollView);
    void playRainSound(engine::ScrollView* scrollView);
    // The season's bonus target; a new one on every call.
    void createBonous(engine::ScrollView* scrollView);

    static constexpr int RAIN_Z_ORDER = 21;

private:
    BackgroundManager() = default;

    engine::Vec2 centerPos;
    BackgroundType bgType = SPRING;
};
