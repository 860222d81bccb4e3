#pragma once
// The conversion of an old project's audio buses into sound-graph settings,
// registered with the project upgrade at start-up.

namespace soundengine {

// Registers the conversion (idempotent).
void InstallSoundGraphUpgrade();

}  // namespace soundengine
