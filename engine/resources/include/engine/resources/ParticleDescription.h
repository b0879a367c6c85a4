#pragma once
// The particle emitter description (the common property-list format).
// Gravity mode is supported; radius mode is read but drawn as gravity mode
// with no gravity. Unknown keys are ignored.
#include "engine/base/Types.h"
#include "engine/formats/Image.h"
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1; // 0..1
};

struct ParticleDescription {
    int maxParticles = 0;
    float duration = -1.0f;             // seconds; -1 emits forever
    int emitterType = 0;                // 0 gravity, 1 radius
    float angle = 0, angleVariance = 0; // degrees, counter-clockwise from +x
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    Vec2 sourcePosition; // emitter origin (design units)
    Vec2 sourcePositionVariance;
    float particleLifespan = 0, particleLifespanVariance = 0;
    float startParticleSize = 0, startParticleSizeVariance = 0;
    float finishParticleSize = -1, finishParticleSizeVariance = 0; // -1: keep the start size
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    ParticleColor startColor, startColorVariance, finishColor, finishColorVariance;
    int blendFuncSource = 770;      // GL_SRC_ALPHA
    int blendFuncDestination = 771; // GL_ONE_MINUS_SRC_ALPHA
    std::string textureFileName;
    // Decoded textureImageData, when the description carries its picture.
    Image textureImage;

    // Particles per second: maxParticles / particleLifespan (0 when the
    // lifespan is not positive).
    float emissionRate() const;
    bool isAdditive() const { return blendFuncDestination == 1; }
};

// Parses a description. textureImageData (base64 of a gzip-compressed or a
// raw PNG) is decoded into textureImage. False with error set when the file
// is not a property list, lacks maxParticles/particleLifespan, has absurd
// values, or carries undecodable image data.
bool parseParticleDescription(const char* data, std::size_t size, ParticleDescription& out, std::string& error);

// Reads a file through FileUtils; logs one line naming the file on failure.
bool loadParticleDescription(const std::string& filename, ParticleDescription& out);

} // namespace engine
