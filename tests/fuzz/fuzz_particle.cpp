// The particle description reader on arbitrary bytes, then a few steps of
// the emitter it describes.
#include "engine/base/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/ParticleDescription.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Parses the bytes as a particle description and, if that succeeds, builds an emitter from it and
// steps it ten frames of 1/60 s. The pool is drained and the log cleared before returning, so
// neither grows from input to input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (engine::Log::setEcho(false), true);
    (void)quiet;
    engine::ParticleDescription description;
    std::string error;
    if (engine::parseParticleDescription(reinterpret_cast<const char*>(data), size, description, error)) {
        engine::ParticleSystem* system = engine::ParticleSystem::createWithDescription(description);
        if (system) {
            // Holds the emitter through the updates, until the matching release.
            system->retain();
            for (int i = 0; i < 10; ++i) system->update(1.0f / 60.0f);
            system->release();
        }
    }
    engine::AutoreleasePool::instance().drain();
    engine::Log::clear();
    return 0;
}
