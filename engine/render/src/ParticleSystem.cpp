/*
 * Simulates a fixed pool of particles and draws each as a textured quad. The living ones fill the
 * first count_ slots of particles_: emitOne adds one at the end, and update fills the gap of a
 * dead one with the last. While the node is entered, a scheduled update emits new particles, then
 * ages and moves them all. Positions are kept in the space that positionType_ selects;
 * emitterOrigin gives the emitter's place in that same space, and draw cancels the node's
 * transform where it must not apply.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Renderer.h"
#include "engine/resources/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292519943295f;
// onExit must use the same key as onEnter, or the update would go on running.
constexpr const char* UPDATE_KEY = "ParticleSystem.update";

// A variance is thus the reach to either side: 10 with a variance of 3 gives 7 to 13.
float spread() { return Random::floatInRange(-1.0f, 1.0f); }
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

} // namespace

ParticleSystem::ParticleSystem() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }
ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return keepCreated(new (std::nothrow) ParticleSystem(),
                       [&](ParticleSystem& system) { return system.initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithDescription(const ParticleDescription& description) {
    return keepCreated(new (std::nothrow) ParticleSystem(),
                       [&](ParticleSystem& system) { return system.initWithDescription(description); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return keepCreated(new (std::nothrow) ParticleSystemQuad(),
                       [&](ParticleSystemQuad& system) { return system.initWithFile(plistFile); });
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    ParticleDescription description;
    if (!loadParticleDescription(plistFile, description)) return false;
    if (!initWithDescription(description)) return false;
    // A picture held in the description itself has been set by now and wins over the file name.
    if (!texture_ && !description_.textureFileName.empty()) {
        // The picture is named relative to the description.
        std::string name = description_.textureFileName;
        if (isUnsafeRelativeName(name)) {
            Log::print("%s: texture name '%s' leaves the resource folder", plistFile.c_str(), name.c_str());
        } else {
            Texture* texture = TextureCache::getInstance()->addImage(directoryOf(plistFile) + name);
            // The second try drops the folder. Without a folder it would only repeat the first
            // path.
            if (!texture && !directoryOf(plistFile).empty()) texture = TextureCache::getInstance()->addImage(name);
            setTexture(texture);
        }
    }
    if (!texture_) Log::print("%s: no particle picture; particles are not drawn", plistFile.c_str());
    return true;
}

bool ParticleSystem::initWithDescription(const ParticleDescription& description) {
    if (!Node::init()) return false;
    description_ = description;
    // The pool gets its full size here and emitOne never grows it. A negative maximum gives an
    // empty pool, which emits nothing.
    particles_.assign(std::size_t(std::max(0, description.maxParticles)), Particle{});
    count_ = 0;
    emissionRate_ = description.emissionRate();
    duration_ = description.duration;
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
    // The description's source position is where the emitter starts.
    setPosition(description.sourcePosition);
    if (!description_.textureImage.empty()) {
        setTexture(Texture::createWithImage(description_.textureImage));
        description_.textureImage = Image(); // the texture holds the pixels now
    }
    return true;
}

void ParticleSystem::setTexture(Texture* texture) { texture_ = texture; }

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { update(dt); }, 0.0f, UPDATE_KEY);
}

void ParticleSystem::onExit() {
    unschedule(UPDATE_KEY);
    Node::onExit();
}

// Ends emission only: particles already alive go on moving in update until their time runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// FREE particles stay where they are in the world when the node moves, RELATIVE ones follow only
// the parent, and GROUPED ones move with the node, whose own origin is zero.
Vec2 ParticleSystem::emitterOrigin() const {
    switch (positionType_) {
    case PositionType::FREE: return convertToWorldSpace(Vec2::ZERO);
    case PositionType::RELATIVE: return getPosition();
    case PositionType::GROUPED: break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::emitOne() {
    if (count_ >= int(particles_.size())) return;
    // The slot may still hold a dead particle's values, so every field has to be set below,
    // including any added to Particle later.
    Particle& p = particles_[std::size_t(count_++)];
    const ParticleDescription& d = description_;
    p.timeToLive = std::max(0.0f, d.particleLifespan + d.particleLifespanVariance * spread());
    // The source position itself is left out, because initWithDescription made it the node's
    // position.
    Vec2 offset(d.sourcePositionVariance.x * spread(), d.sourcePositionVariance.y * spread());
    p.position = emitterOrigin() + offset;

    auto colour = [](const ParticleColor& base, const ParticleColor& variance) {
        return ParticleColor{clamp01(base.r + variance.r * spread()), clamp01(base.g + variance.g * spread()),
                             clamp01(base.b + variance.b * spread()), clamp01(base.a + variance.a * spread())};
    };
    ParticleColor start = colour(d.startColor, d.startColorVariance);
    ParticleColor end = colour(d.finishColor, d.finishColorVariance);
    p.color = start;
    // Keeps the divisions below from dividing by zero. A particle with no lifetime is removed by
    // the next pass of update anyway.
    float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    // Rates are per second: alpha going from 1 to 0 over 2 seconds changes by -0.5.
    p.deltaColor = ParticleColor{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                                 (end.a - start.a) / life};

    float startSize = std::max(0.0f, d.startParticleSize + d.startParticleSizeVariance * spread());
    p.size = startSize;
    // A negative finish size means that the particle keeps its start size.
    if (d.finishParticleSize < 0) p.deltaSize = 0;
    else
        p.deltaSize =
            (std::max(0.0f, d.finishParticleSize + d.finishParticleSizeVariance * spread()) - startSize) / life;

    float startRotation = d.rotationStart + d.rotationStartVariance * spread();
    float endRotation = d.rotationEnd + d.rotationEndVariance * spread();
    p.rotation = startRotation;
    p.deltaRotation = (endRotation - startRotation) / life;

    // An angle of 0 heads along x and 90 along y.
    float angle = (d.angle + d.angleVariance * spread()) * DEGREES_TO_RADIANS;
    float speed = d.speed + d.speedVariance * spread();
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    p.radialAccel = d.radialAcceleration + d.radialAccelVariance * spread();
    p.tangentialAccel = d.tangentialAcceleration + d.tangentialAccelVariance * spread();
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    if (active_ && emissionRate_ > 0) {
        float interval = 1.0f / emissionRate_;
        // Time is not saved up while the pool is full; otherwise a burst would follow as soon as
        // slots came free.
        if (count_ < int(particles_.size())) emitCounter_ += dt;
        // At 50 particles a second the interval is 0.02, so a step of 0.05 emits two and leaves
        // about 0.01 for the next update.
        while (count_ < int(particles_.size()) && emitCounter_ > 0 && emitCounter_ >= interval) {
            emitOne();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        // A negative duration emits without end, and a duration of 0 stops after the first update
        // that emits.
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    }
    // Taken once for the whole pass, so particles are drawn to or pushed from where the emitter is
    // now, not from where they were born.
    Vec2 origin = emitterOrigin();
    const Vec2 gravity = description_.gravity;
    for (int i = 0; i < count_;) {
        Particle& p = particles_[std::size_t(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Swap the last one in: order among particles does not matter.
            p = particles_[std::size_t(--count_)];
            // i stays as it is, so the particle just moved into this slot is aged in the same
            // pass.
            continue;
        }
        Vec2 radial = p.position - origin;
        float length = radial.length();
        // A particle exactly on the emitter has no direction, and zero avoids a division by zero.
        radial = length > 0 ? radial / length : Vec2::ZERO;
        // The radial direction turned by a quarter: (1, 0) becomes (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 acceleration = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
        // Velocity changes first and the position uses the new value; swapping the two would alter
        // the paths.
        p.velocity += acceleration * dt;
        p.position += p.velocity * dt;
        // Rounding or a long last step can carry a colour a little out of 0 to 1, so draw clamps
        // it.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity) {
    if (!texture_ || count_ == 0 || opacity == 0) return;
    // Particles live in world, parent or own space; bring that space to the window.
    AffineTransform base = transform;
    // transform already contains the node's own placing, which these positions do not need. The
    // inverse is applied to a point first and cancels that part.
    if (positionType_ == PositionType::FREE) base = transform.concat(getNodeToWorldTransform().inverse());
    else if (positionType_ == PositionType::RELATIVE)
        base = transform.concat(getNodeToParentTransform().inverse());

    Quad quad;
    quad.texture = texture_.get();
    float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    quad.source = Rect(0, 0, tw, th);
    quad.blend = description_.isAdditive() ? BlendMode::ADDITIVE : BlendMode::ALPHA;
    const Color3B& tint = getColor();
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[std::size_t(i)];
        if (p.size <= 0) continue;
        float alpha = clamp01(p.color.a) * float(opacity);
        // So faint an alpha would be cut to 0 in the byte below, so the quad is spared.
        if (alpha < 0.5f) continue;
        // Place the particle: translate to it, turn it (clockwise), size it.
        float radians = -p.rotation * DEGREES_TO_RADIANS;
        float c = std::cos(radians), s = std::sin(radians);
        // The picture's longer side becomes the particle's size: 64 by 32 at size 16 gives a scale
        // of 0.25 and is drawn 16 by 8.
        float scale = p.size / std::max(tw, th);
        AffineTransform local{c * scale, s * scale, -s * scale, c * scale, p.position.x, p.position.y};
        // Centred on zero, so that the particle turns about its middle and its position marks its
        // centre.
        quad.destination = Rect(-tw * 0.5f, -th * 0.5f, tw, th);
        quad.color = Color4B(std::uint8_t(clamp01(p.color.r) * tint.r), std::uint8_t(clamp01(p.color.g) * tint.g),
                             std::uint8_t(clamp01(p.color.b) * tint.b), std::uint8_t(alpha));
        renderer.drawQuad(quad, base.concat(local));
    }
}

} // namespace engine
