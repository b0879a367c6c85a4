/*
 * Reads a particle emitter from a property list into a ParticleDescription, including a picture
 * embedded in it. Parsing resets the output, requires two keys, reads the numbers with a default
 * for each absent key, checks ranges, and decodes the picture last. Bad numbers are noted along
 * the way and reported together after the reading, so the output may be partly filled when parsing
 * fails and should be used only on success.
 */
#include "engine/resources/ParticleDescription.h"

#include "engine/resources/ResourceFiles.h"
#include "engine/formats/Plist.h"

#include <zlib.h>

#include <cmath>

namespace engine {

namespace {

// More than any effect needs; keeps a hostile file from asking for gigabytes.
constexpr int MAX_PARTICLES = 20000;
// The limit applies to the unpacked picture bytes, 16 MiB, since a small compressed input can
// expand enormously.
constexpr std::size_t MAX_IMAGE_DATA = 16u << 20;

// Unpacks in 16 KiB pieces and succeeds only if the stream reaches its proper end. Input that is
// cut short leaves the loop with another status and returns false, though out may already hold
// some bytes.
bool gunzip(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false; // gzip or zlib header
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = uInt(in.size());
    out.clear();
    std::uint8_t buffer[16384];
    int status;
    do {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        // Checked after each piece, so out passes the limit by at most one buffer. Replacing the
        // status makes the function return false even if the stream had just ended.
        if (out.size() > MAX_IMAGE_DATA) {
            status = Z_MEM_ERROR;
            break;
        }
    } while (status != Z_STREAM_END && (stream.avail_in > 0 || stream.avail_out == 0));
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

} // namespace

float ParticleDescription::emissionRate() const {
    return particleLifespan > 0 ? float(maxParticles) / particleLifespan : 0.0f;
}

bool parseParticleDescription(const char* data, std::size_t size, ParticleDescription& out, std::string& error) {
    // A description that is used again must not keep values from an earlier parse.
    out = ParticleDescription();
    PlistValue root;
    if (!parsePlist(data, size, root, error)) return false;
    if (!root.isDict()) {
        error = "not a particle description (the top level is not a dictionary)";
        return false;
    }
    bool bad = false;
    std::string badKey;
    // An absent key gives the fallback, but a key that is present and unusable marks the whole
    // description bad. Only the first such key is kept for the message.
    auto number = [&](const char* key, float fallback) {
        const PlistValue* value = root.find(key);
        if (!value) return fallback;
        double v = value->numberOr(NAN);
        // NAN stands for a value that is not a number, so it fails the same test as infinities.
        // The bound of 1e7 also keeps the later conversions to int within range.
        if (!std::isfinite(v) || std::fabs(v) > 1e7) {
            if (!bad) badKey = key;
            bad = true;
            return fallback;
        }
        return float(v);
    };
    if (!root.find("maxParticles")) {
        error = "no maxParticles";
        return false;
    }
    if (!root.find("particleLifespan")) {
        error = "no particleLifespan";
        return false;
    }
    // Kept as a float until its range has been checked; out.maxParticles stays 0 if it is refused.
    float maxParticles = number("maxParticles", 0);
    out.duration = number("duration", -1);
    out.emitterType = int(number("emitterType", 0));
    out.angle = number("angle", 0);
    out.angleVariance = number("angleVariance", 0);
    out.speed = number("speed", 0);
    out.speedVariance = number("speedVariance", 0);
    out.gravity = Vec2(number("gravityx", 0), number("gravityy", 0));
    out.radialAcceleration = number("radialAcceleration", 0);
    out.radialAccelVariance = number("radialAccelVariance", 0);
    out.tangentialAcceleration = number("tangentialAcceleration", 0);
    out.tangentialAccelVariance = number("tangentialAccelVariance", 0);
    out.sourcePosition = Vec2(number("sourcePositionx", 0), number("sourcePositiony", 0));
    out.sourcePositionVariance = Vec2(number("sourcePositionVariancex", 0), number("sourcePositionVariancey", 0));
    out.particleLifespan = number("particleLifespan", 0);
    out.particleLifespanVariance = number("particleLifespanVariance", 0);
    out.startParticleSize = number("startParticleSize", 0);
    out.startParticleSizeVariance = number("startParticleSizeVariance", 0);
    out.finishParticleSize = number("finishParticleSize", -1);
    out.finishParticleSizeVariance = number("finishParticleSizeVariance", 0);
    out.rotationStart = number("rotationStart", 0);
    out.rotationStartVariance = number("rotationStartVariance", 0);
    out.rotationEnd = number("rotationEnd", 0);
    out.rotationEndVariance = number("rotationEndVariance", 0);
    // Reads four keys per colour, such as startColorRed to startColorAlpha. Colours fall back to 1
    // (opaque white) and variances to 0.
    auto color = [&](const char* prefix, float fallback) {
        std::string p(prefix);
        return ParticleColor{number((p + "Red").c_str(), fallback), number((p + "Green").c_str(), fallback),
                             number((p + "Blue").c_str(), fallback), number((p + "Alpha").c_str(), fallback)};
    };
    out.startColor = color("startColor", 1);
    out.startColorVariance = color("startColorVariance", 0);
    out.finishColor = color("finishColor", 1);
    out.finishColorVariance = color("finishColorVariance", 0);
    out.blendFuncSource = int(number("blendFuncSource", 770));
    out.blendFuncDestination = int(number("blendFuncDestination", 771));
    // Must come before the range checks, since a bad value was replaced by its fallback and could
    // pass them.
    if (bad) {
        error = "'" + badKey + "' is not a usable number";
        return false;
    }
    if (!(maxParticles >= 0 && maxParticles <= MAX_PARTICLES)) {
        error = "maxParticles " + std::to_string(int(maxParticles)) + " is out of range (0 to " +
                std::to_string(MAX_PARTICLES) + ")";
        return false;
    }
    // A fraction is cut off: 50.9 gives 50 particles.
    out.maxParticles = int(maxParticles);
    if (out.particleLifespan < 0) {
        error = "particleLifespan is negative";
        return false;
    }
    if (const PlistValue* name = root.find("textureFileName")) out.textureFileName = name->stringOr("");
    if (const PlistValue* imageData = root.find("textureImageData")) {
        std::vector<std::uint8_t> bytes;
        // A data element is copied as finished bytes, while a string still has to be decoded from
        // base64.
        if (imageData->type == PlistValue::Type::DATA) bytes.assign(imageData->text.begin(), imageData->text.end());
        else if (!imageData->isString() || !decodeBase64(imageData->text, bytes)) {
            error = "textureImageData is not base64";
            return false;
        }
        // Empty image data is no error; textureImage simply stays empty.
        if (!bytes.empty()) {
            std::vector<std::uint8_t> png;
            // Either the two gzip magic bytes, or a zlib header, whose low four bits are 8 for
            // deflate: 0x78 & 0x0f is 8. Data matching neither goes to decodeImage as it is.
            bool compressed = bytes.size() >= 2 && ((bytes[0] == 0x1f && bytes[1] == 0x8b) || (bytes[0] & 0x0f) == 8);
            bool isPng = bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
            if (!isPng && compressed) {
                if (!gunzip(bytes, png)) {
                    error = "textureImageData is not valid gzip data";
                    return false;
                }
            } else {
                png = std::move(bytes);
            }
            if (!decodeImage(png.data(), png.size(), out.textureImage, error)) {
                // The prefix tells a fault in the embedded picture from a fault in the property
                // list around it.
                error = "textureImageData: " + error;
                return false;
            }
        }
    }
    return true;
}

bool loadParticleDescription(const std::string& filename, ParticleDescription& out) {
    return loadResourceFile(filename, [&](const std::vector<std::uint8_t>& bytes, std::string& error) {
        // The parser's error text goes back to loadResourceFile, which logs it with the file name.
        return parseParticleDescription(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out, error);
    });
}

} // namespace engine
