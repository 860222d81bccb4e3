#pragma once
// Second-order IIR filter (direct form I) used by the buses, the movie audio
// and the effect processors.
#include <cstdint>

namespace soundengine {

enum BiquadKind : int32_t {
    kBiquadHighShelf = 0,
    kBiquadLowShelf = 1,
    kBiquadPeaking = 2,
    kBiquadLowPass = 3,
    kBiquadHighPass = 4,
    kBiquadBandPass = 5,
};

struct BiquadFilter;
using BiquadProcessFn = void (*)(BiquadFilter* filter, float* output, const float* input, int count);

struct BiquadFilter {
    float x1 = 0, x2 = 0;
    float y1 = 0, y2 = 0;
    float a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    float b0 = 1;
    BiquadProcessFn process = nullptr;
};

// The per-sample routine: y = b0·x + b1·x1 + b2·x2 − a1·y1 − a2·y2, then the
// histories shift. output may equal input.
void BiquadProcess(BiquadFilter* filter, float* output, const float* input, int count);
// One sample through the filter.
inline float BiquadStep(BiquadFilter& f, float x) {
    float y = f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
    f.x2 = f.x1;
    f.x1 = x;
    f.y2 = f.y1;
    f.y1 = y;
    return y;
}

// Coefficients of one filter from a kind, a linear gain, a frequency as a
// fraction of the sample rate and a reciprocal Q. The history is kept.
void SetupBiquad(BiquadFilter* filter, int32_t kind, float gain, float frequency, float rcpQ);

// Runs a chain of two filters by mode (0 none, 1 A only, 2 B only, 3 A then
// B); a filter that does not run gets its history primed as if it had passed
// its input through, so it can be switched in without a step. Answers the
// filtered samples: output, or input when nothing ran.
const float* RunBiquad(BiquadFilter* a, BiquadFilter* b, float* output, const float* input, int count, int mode);

// The shelf pair that a low-pass and a high-pass amount (0 to 100) make of
// the sound: a high shelf with the gain 1 - sqrt(lowPass / 101) and a low
// shelf with the gain 1 - sqrt(highPass / 101), both at the frequency (a
// fraction of the sample rate) with the slope 0.75. A shelf at gain 1 does
// not run; a history that ran away (outside -1..1, or NaN) restarts at 0.
// Answers the samples as RunBiquad does; mask (when given) gets the mode
// that ran.
const float* RunPassShelves(BiquadFilter* highShelf, BiquadFilter* lowShelf, float lowPass, float highPass,
                            float frequency, float* output, const float* input, int count, int32_t* mask = nullptr);

}  // namespace soundengine
