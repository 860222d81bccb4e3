#pragma once
// Piecewise-linear curves of float keys: the value curves that drive
// particles over their life (also the sound graph's automation), colour
// curves and range curves (a min and a max curve read at a random point
// between them). Keys ascend; before the first key the first segment is
// extended, after the last key the last value holds.
#include <cstdint>
#include <string>
#include <vector>

class ParticleCurve {
public:
    std::vector<float> keys;
    std::vector<float> values;
    // Colour curves only: red in the lowest byte, then green, then blue.
    std::vector<uint32_t> colours;

    float Evaluate(float x) const;
    uint32_t EvaluateColor(float x) const;
    bool IsEmpty() const { return keys.empty(); }

    // key, value, key, value, ...; an odd last element is dropped.
    void SetPoints(const std::vector<float>& list);
    // key, colour, key, colour, ...: colours are cut to integers.
    void SetColorPoints(const std::vector<float>& list);
    void Free();
};

// The marker between the two halves of a range list in the text form.
constexpr float kParticleRangeMarker = -10000.0f;

struct ParticleRangeCurve {
    ParticleCurve min;
    ParticleCurve max;

    // r in [0, 1): how far between min and max.
    float EvaluateRange(float x, float r) const { return max.Evaluate(x) * r + (1.0f - r) * min.Evaluate(x); }
    // An odd count splits at the first marker (everything to min without
    // one); an even count splits into halves.
    void SetRangePoints(const std::vector<float>& list);
    void Free() {
        min.Free();
        max.Free();
    }
};

// The text form of each curve kind, appended to text.
void WriteParticleCurve(std::string& text, const ParticleCurve& curve);
void WriteParticleRangeCurve(std::string& text, const ParticleRangeCurve& curve);
void WriteParticleColorCurve(std::string& text, const ParticleCurve& curve);
