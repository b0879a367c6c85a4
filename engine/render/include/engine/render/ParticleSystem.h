#pragma once
// A particle emitter made from a description file (gravity mode). The pool
// of particles is allocated once; running it allocates nothing per frame.
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/resources/ParticleDescription.h"
#include <string>
#include <vector>

namespace engine {

class Texture;

class ParticleSystem : public Node {
public:
    enum class PositionType {
        FREE,     // emitted particles stay where they are in the world
        RELATIVE, // emitted particles stay put in the emitter's parent
        GROUPED,  // emitted particles move with the emitter
    };
    static constexpr float DURATION_INFINITY = -1.0f;

    // Null (and one log line naming the file) when the description is broken.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithDescription(const ParticleDescription& description);
    bool initWithFile(const std::string& plistFile);
    bool initWithDescription(const ParticleDescription& description);

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    int getTotalParticles() const { return int(particles_.size()); }
    int getParticleCount() const { return count_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void stopSystem();
    Texture* getTexture() const { return texture_.get(); }
    void setTexture(Texture* texture);

    // Advances the emitter (called every frame while running).
    void update(float dt) override;

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) override;

protected:
    ParticleSystem();
    ~ParticleSystem() override;

private:
    struct Particle {
        Vec2 position; // FREE: world space; RELATIVE: parent space; GROUPED: own space
        Vec2 velocity;
        float radialAccel, tangentialAccel;
        ParticleColor color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };
    void emitOne();
    Vec2 emitterOrigin() const;

    ParticleDescription description_;
    std::vector<Particle> particles_;
    int count_ = 0;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    float duration_ = DURATION_INFINITY;
    bool active_ = true;
    PositionType positionType_ = PositionType::FREE;
    RefPtr<Texture> texture_;
};

// The usual name for the quad-drawing emitter; the same class here.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& plistFile);

protected:
    ParticleSystemQuad() = default;
};

} // namespace engine
