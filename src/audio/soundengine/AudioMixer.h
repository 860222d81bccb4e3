#pragma once
// What a bus reads of the mixer it plays through: the mixer's effective
// filter amounts, pitch and equaliser, computed along the mixer tree.
#include <cstdint>

namespace soundengine {

// The ten equaliser values of a bus or mixer: mid 1 gain, centre, width;
// mid 2 gain, centre, width; low gain, cutoff; high gain, cutoff.
struct EqBlock {
    float values[10] = {1.0f, 500.0f, 200.0f, 1.0f, 3000.0f, 200.0f, 1.0f, 200.0f, 1.0f, 6000.0f};
};

class AudioMixer {
public:
    float effectiveLpf = 0.0f;
    float effectiveHpf = 0.0f;
    float effectivePitch = 0.0f;
    // The linear gain and pan the bus players apply.
    float effectiveGain = 1.0f;
    float pan = 0.0f;
    EqBlock eq;
};

}  // namespace soundengine
