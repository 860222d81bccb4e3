/*
 * Registers the standard effect types in one batch; call_once makes repeated or concurrent calls
 * harmless, as the registrations run a single time per process.
 */
#include <mutex>

#include "audio/effects/EffectParams.h"

namespace soundengine {

void RegisterStandardEffects() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterEchoEffect();
        RegisterChorusEffects();
        RegisterDistortionEffect();
        RegisterEqualizerEffect();
        RegisterModulatorEffect();
        RegisterAutowahEffect();
        RegisterCompressorEffect();
        RegisterReverbEffects();
    });
}

}  // namespace soundengine
