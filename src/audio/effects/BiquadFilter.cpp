/*
 * Designs second-order filters and runs them singly or as a chained pair. SetupBiquad writes
 * normalized coefficients and leaves the history alone, so a filter can be retuned between blocks
 * while its sound continues. RunBiquad then picks by mode which of two filters process the block
 * and primes the history of one that is skipped. RunPassShelves joins these steps: it turns two
 * amounts into shelf gains, sets up both filters, clears runaway output history and runs the pair.
 */
#include "audio/effects/BiquadFilter.h"

#include <algorithm>
#include <cmath>

namespace soundengine {

void BiquadProcess(BiquadFilter* filter, float* output, const float* input, int count) {
    BiquadFilter& f = *filter;
    for (int i = 0; i < count; ++i) output[i] = BiquadStep(f, input[i]);
}

void SetupBiquad(BiquadFilter* filter, int32_t kind, float gain, float frequency, float rcpQ) {
    // The lower bound keeps the peaking case from dividing by a zero A.
    float g = std::max(gain, 0.00001f);
    float w0 = 6.2831855f * frequency;
    float c = std::cos(w0);
    float alpha = std::sin(w0) * 0.5f * rcpQ;
    float b0, b1, b2, a0, a1, a2;
    switch (kind) {
    case kBiquadHighShelf: {
        // Both shelves take g itself as A, which gives gain g at the given frequency and g squared
        // at the far end: 0.5 yields 0.5 there and 0.25 at the top.
        float A = g;
        float s = 2.0f * std::sqrt(A) * alpha;
        b0 = A * ((A + 1) + (A - 1) * c + s);
        b1 = -2 * A * ((A - 1) + (A + 1) * c);
        b2 = A * ((A + 1) + (A - 1) * c - s);
        a0 = (A + 1) - (A - 1) * c + s;
        a1 = 2 * ((A - 1) - (A + 1) * c);
        a2 = (A + 1) - (A - 1) * c - s;
        break;
    }
    case kBiquadLowShelf: {
        float A = g;
        float s = 2.0f * std::sqrt(A) * alpha;
        b0 = A * ((A + 1) - (A - 1) * c + s);
        b1 = 2 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - s);
        a0 = (A + 1) + (A - 1) * c + s;
        a1 = -2 * ((A - 1) + (A + 1) * c);
        a2 = (A + 1) + (A - 1) * c - s;
        break;
    }
    case kBiquadPeaking: {
        // With the square root here, the gain at the center is A / (1 / A), which is g itself.
        float A = std::sqrt(g);
        b0 = 1 + alpha * A;
        b1 = -2 * c;
        b2 = 1 - alpha * A;
        a0 = 1 + alpha / A;
        a1 = -2 * c;
        a2 = 1 - alpha / A;
        break;
    }
    case kBiquadLowPass:
        b0 = b2 = (1 - c) / 2;
        b1 = 1 - c;
        a0 = 1 + alpha;
        a1 = -2 * c;
        a2 = 1 - alpha;
        break;
    case kBiquadHighPass:
        b0 = b2 = (1 + c) / 2;
        b1 = -(1 + c);
        a0 = 1 + alpha;
        a1 = -2 * c;
        a2 = 1 - alpha;
        break;
    case kBiquadBandPass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        a0 = 1 + alpha;
        a1 = -2 * c;
        a2 = 1 - alpha;
        break;
    default:
        // An unknown kind becomes a pass-through, y = x.
        b0 = 1;
        b1 = b2 = a1 = a2 = 0;
        a0 = 1;
        break;
    }
    // BiquadStep has no a0 term, so the division by a0 has to happen here.
    filter->a1 = a1 / a0;
    filter->a2 = a2 / a0;
    filter->b1 = b1 / a0;
    filter->b2 = b2 / a0;
    filter->b0 = b0 / a0;
    filter->process = &BiquadProcess;
}

namespace {

// History of a filter that passed samples through unchanged.
void PrimeHistory(BiquadFilter* f, const float* samples, int count) {
    // Two or more samples replace the whole history; a single one must shift the older values back
    // instead, and an empty block changes nothing.
    if (count >= 2) {
        f->x1 = f->y1 = samples[count - 1];
        f->x2 = f->y2 = samples[count - 2];
    } else if (count == 1) {
        f->x2 = f->x1;
        f->x1 = samples[0];
        f->y2 = f->y1;
        f->y1 = samples[0];
    }
}

// A filter that SetupBiquad has not touched has no process pointer and falls back to
// BiquadProcess.
void Run(BiquadFilter* f, float* output, const float* input, int count) {
    (f->process ? f->process : &BiquadProcess)(f, output, input, count);
}

}  // namespace

const float* RunBiquad(BiquadFilter* a, BiquadFilter* b, float* output, const float* input, int count, int mode) {
    switch (mode) {
    case 0:
        PrimeHistory(a, input, count);
        PrimeHistory(b, input, count);
        return input;
    case 1:
        Run(a, output, input, count);
        // The second filter would have received the first one's result, so it is primed from
        // output, not input.
        PrimeHistory(b, output, count);
        return output;
    case 2:
        // Priming comes before the run because output may be the same buffer as input, which the
        // run overwrites.
        PrimeHistory(a, input, count);
        Run(b, output, input, count);
        return output;
    case 3: {
        // The pair works through a stack buffer in pieces of up to 256 samples; both histories
        // carry over, so the piece borders do not show in the result.
        float temp[256];
        for (int done = 0; done < count;) {
            int n = std::min(256, count - done);
            Run(a, temp, input + done, n);
            Run(b, output + done, temp, n);
            done += n;
        }
        return output;
    }
    default: return input;
    }
}

namespace {

// Reciprocal Q for slope 0.75, where 1 / 0.75 - 1 is a third; g = 1 gives about 1.633. g must not
// be 0.
float SlopeTerm(float g) { return std::sqrt((1.0f / g + g) * 0.33333337f + 2.0f); }

void ResetRunaway(BiquadFilter& filter) {
    // The negated test also catches NaN, for which both comparisons are false.
    if (!(filter.y1 >= -1.0f && filter.y1 <= 1.0f)) filter.y1 = 0.0f;
    if (!(filter.y2 >= -1.0f && filter.y2 <= 1.0f)) filter.y2 = 0.0f;
}

}  // namespace

const float* RunPassShelves(BiquadFilter* highShelf, BiquadFilter* lowShelf, float lowPass, float highPass,
                            float frequency, float* output, const float* input, int count, int32_t* mask) {
    // Dividing by 101 keeps the gain above 0 at the top amount: 100 gives about 0.005, and 25.25
    // gives 0.5.
    const float g1 = 1.0f - std::sqrt(lowPass / 101.0f);
    const float g2 = 1.0f - std::sqrt(highPass / 101.0f);
    SetupBiquad(highShelf, kBiquadHighShelf, g1, frequency, SlopeTerm(g1));
    SetupBiquad(lowShelf, kBiquadLowShelf, g2, frequency, SlopeTerm(g2));
    // An amount of 0 gives a gain of exactly 1, so the exact comparison is enough to leave that
    // shelf out.
    const int32_t mode = (g1 != 1.0f ? 1 : 0) | (g2 != 1.0f ? 2 : 0);
    if (mask) *mask = mode;
    ResetRunaway(*highShelf);
    ResetRunaway(*lowShelf);
    return RunBiquad(highShelf, lowShelf, output, input, count, mode);
}

}  // namespace soundengine
