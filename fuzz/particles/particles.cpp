// Particle definitions: the property list read, then the emitter run and drawn for a while, since
// the numbers of a damaged file only show their harm once particles move.
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "eng/NullRenderer.h"
#include "eng/ParticleSystem.h"
#include "eng/Plist.h"
#include "eng/Ref.h"

namespace {
constexpr int kFrames = 90;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesBetweenDraws = 10;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<eng::ValueMap> definition = eng::plist::parseDictionary(fuzz::asText(data, size));
    if (!definition) return 0;
    {
        eng::RefPtr<eng::ParticleSystem> system(eng::ParticleSystem::createWithDictionary(*definition, ""));
        if (system) {
            eng::NullRenderer renderer;
            for (int frame = 1; frame <= kFrames; ++frame) {
                system->update(kFrame);
                if (system->getParticleCount() > static_cast<std::size_t>(eng::ParticleSystem::kMaxParticlesLimit))
                    fuzz::fail();
                if (frame % kFramesBetweenDraws == 0) system->draw(renderer, eng::AffineTransform::IDENTITY);
            }
        }
    }
    eng::AutoreleasePool::getInstance().drain();
    return 0;
}
