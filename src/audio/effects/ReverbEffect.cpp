// Reverb and extended reverb: a feedback delay network. A pre-delay line
// feeds four early-reflection lines joined by a scattering junction and, via
// a decorrelator, four damped, diffused late lines mixed by a rotation
// matrix. The extended reverb adds an input modulator, a low shelf and an
// echo line.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "audio/effects/BiquadFilter.h"
#include "audio/effects/EffectParams.h"
#include "audio/output/AudioOutput.h"

namespace soundengine {

namespace {

// Record words.
enum ReverbWord : int {
    // Both reverb types and the state share this layout; only the parameter codes differ between
    // the types.
    kDensity = 0,
    kDiffusion,
    kGain,
    kGainHF,
    kDecayTime,
    kDecayHFRatio,
    kReflectionsGain,
    kReflectionsDelay,
    kLateGain,
    kLateDelay,
    kAirAbsorptionHF,
    kRoomRolloff,
    kDecayHFLimit,
    kGainLF,
    kDecayLFRatio,
    kReflectionsPan,  // three words
    // Each pan vector fills three consecutive words: reflections 15 to 17, late 18 to 20, so the
    // echo time lands on word 21.
    kLatePan = kReflectionsPan + 3,
    kEchoTime = kLatePan + 3,
    kEchoDepth,
    kModulationTime,
    kModulationDepth,
    kHFReference,
    kLFReference,
};

constexpr FloatParamRange kReverbParams[] = {
    {0x0001, kDensity, 0.0f, 1.0f, 1.0f},
    {0x0002, kDiffusion, 0.0f, 1.0f, 1.0f},
    {0x0003, kGain, 0.0f, 1.0f, 0.32f},
    {0x0004, kGainHF, 0.0f, 1.0f, 0.89f},
    {0x0005, kDecayTime, 0.1f, 20.0f, 1.49f},
    {0x0006, kDecayHFRatio, 0.1f, 2.0f, 0.83f},
    {0x0007, kReflectionsGain, 0.0f, 3.16f, 0.05f},
    {0x0008, kReflectionsDelay, 0.0f, 0.3f, 0.007f},
    {0x0009, kLateGain, 0.0f, 10.0f, 1.26f},
    {0x000A, kLateDelay, 0.0f, 0.1f, 0.011f},
    {0x000B, kAirAbsorptionHF, 0.892f, 1.0f, 0.994f},
    {0x000C, kRoomRolloff, 0.0f, 10.0f, 0.0f},
};

// The same words as in the table above under other codes: decay time is 0x0005 there and 0x0006
// here. This table also covers the words that only the extended type can set.
constexpr FloatParamRange kEaxReverbParams[] = {
    {0x0001, kDensity, 0.0f, 1.0f, 1.0f},
    {0x0002, kDiffusion, 0.0f, 1.0f, 1.0f},
    {0x0003, kGain, 0.0f, 1.0f, 0.32f},
    {0x0004, kGainHF, 0.0f, 1.0f, 0.89f},
    {0x0006, kDecayTime, 0.1f, 20.0f, 1.49f},
    {0x0007, kDecayHFRatio, 0.1f, 2.0f, 0.83f},
    {0x0009, kReflectionsGain, 0.0f, 3.16f, 0.05f},
    {0x000A, kReflectionsDelay, 0.0f, 0.3f, 0.007f},
    {0x000C, kLateGain, 0.0f, 10.0f, 1.26f},
    {0x000D, kLateDelay, 0.0f, 0.1f, 0.011f},
    {0x0013, kAirAbsorptionHF, 0.892f, 1.0f, 0.994f},
    {0x0016, kRoomRolloff, 0.0f, 10.0f, 0.0f},
    {0x0005, kGainLF, 0.0f, 1.0f, 1.0f},
    {0x0008, kDecayLFRatio, 0.1f, 2.0f, 1.0f},
    {0x000F, kEchoTime, 0.075f, 0.25f, 0.25f},
    {0x0010, kEchoDepth, 0.0f, 1.0f, 0.0f},
    {0x0011, kModulationTime, 0.04f, 4.0f, 0.25f},
    {0x0012, kModulationDepth, 0.0f, 1.0f, 0.0f},
    {0x0014, kHFReference, 1000.0f, 20000.0f, 5000.0f},
    {0x0015, kLFReference, 20.0f, 1000.0f, 250.0f},
};

// The pan vectors are not in the table, so Find doesn't know these codes and the scalar operations
// ignore them.
constexpr int32_t kReflectionsPanCode = 0x000B;
constexpr int32_t kLatePanCode = 0x000E;

// Both types hold every field's default, also those the reverb's codes
// cannot reach (the state reads them all).
void WriteReverbDefaults(uint32_t* params) {
    for (const FloatParamRange& range : kEaxReverbParams) SetParamFloat(params, range.index, range.defaultValue);
    SetParamInt(params, kDecayHFLimit, 1);
    // The six words cover both pan vectors, which works because they are adjacent in the layout.
    for (int i = 0; i < 6; ++i) SetParamFloat(params, kReflectionsPan + i, 0.0f);
}

// Line lengths are in seconds. Samples turns the four early ones into 72, 216, 648 and 1944
// samples.
constexpr float kEarlyLengths[4] = {0.0015f, 0.0045f, 0.0135f, 0.0405f};
constexpr float kAllpassLengths[4] = {0.0151f, 0.0167f, 0.0183f, 0.0200f};
constexpr float kLateLengths[4] = {0.0211f, 0.0311f, 0.0461f, 0.0680f};
constexpr float kEchoAllpassLength = 0.0133f;
constexpr float kDecorrelatorFraction = 0.15f;
constexpr float kDecorrelatorMultiplier = 2.0f;
constexpr float kDecayReference = 0.001f;
constexpr float kSpeedOfSound = 343.3f;
constexpr float kPi = 3.14159265f;
constexpr uint32_t kBlock = 256;

inline uint32_t Samples(float seconds) { return static_cast<uint32_t>(std::nearbyint(seconds * 48000.0f)); }

// A ring inside the sample block.
struct Line {
    // data points into the state's block and is not owned. The mask is the length minus one, which
    // needs a power-of-two length. Offsets may then wrap below zero: with 256 floats, at(10 - 20)
    // reads element 246.
    float* data = nullptr;
    uint32_t mask = 0;
    float& at(uint32_t offset) const { return data[offset & mask]; }
};

// Finds the one-pole coefficient that makes high frequencies decay in hfRatio times the decay
// time. decayCoeff is the loop gain already applied, so g holds only the extra loss, squared. With
// the default parameters the first late line (0.1055 s) has g of about 0.818 and a coefficient of
// about 0.28.
float CalcDampingCoeff(float hfRatio, float length, float decayTime, float decayCoeff, float cw) {
    if (hfRatio >= 1.0f) return 0.0f;
    float g = std::pow(kDecayReference, length / (decayTime * hfRatio)) / decayCoeff;
    g *= g;
    // Near 1 the divisor 1 - g vanishes, and there is hardly any damping to add.
    if (g >= 0.9999f) return 0.0f;
    g = std::max(g, 0.001f);
    const float c = (1.0f - g * cw - std::sqrt(2.0f * g * (1.0f - cw) - g * g * (1.0f - cw * cw))) / (1.0f - g);
    return std::min(c, 0.98f);
}

// floor rounds down, so negative input also lands in 0 to 1: -0.25 gives 0.75.
float Frac(float v) { return v - std::floor(v); }

}  // namespace

// The parameter operations both types share; only the codes differ, and the
// decay HF limit is the one integer.
class ALreverbParams : public ALfloatParamEffect {
public:
    ALreverbParams(std::span<const FloatParamRange> ranges, int32_t limitCode)
        : ALfloatParamEffect(ranges),
          fLimitCode(limitCode) {
        // The base constructor has filled only the words in its own table. This also sets the
        // limit, the pans and, for the plain reverb, the echo, modulation and reference words.
        WriteReverbDefaults(params);
    }
    void setParami(int32_t code, int32_t value) override {
        // Another code, or a value other than 0 and 1, changes nothing.
        if (code == fLimitCode && (value == 0 || value == 1)) SetParamInt(params, kDecayHFLimit, value);
    }
    void setParamiv(int32_t code, const int32_t* values) override {
        if (values) setParami(code, values[0]);
    }
    void getParami(int32_t code, int32_t* value) override {
        if (code == fLimitCode && value) *value = ParamInt(params, kDecayHFLimit) & 0xFF;
    }
    void getParamiv(int32_t code, int32_t* values) override { getParami(code, values); }

private:
    int32_t fLimitCode;
};

class ALreverb : public ALreverbParams {
public:
    ALreverb() : ALreverbParams(kReverbParams, 0x000D) {}
};

class ALeaxreverb : public ALreverbParams {
public:
    ALeaxreverb() : ALreverbParams(kEaxReverbParams, 0x0017) {}
    // The pan codes are caught before the table lookup and need three readable floats; other codes
    // use only the first element.
    void setParamfv(int32_t code, const float* values) override {
        if (!values) return;
        if (code == kReflectionsPanCode || code == kLatePanCode) {
            // A vector with an infinity or a NaN is refused whole.
            if (!std::isfinite(values[0]) || !std::isfinite(values[1]) || !std::isfinite(values[2])) return;
            const int base = code == kReflectionsPanCode ? kReflectionsPan : kLatePan;
            // Components are stored without a range check; PanLines later limits the effect of the
            // vector's length.
            for (int i = 0; i < 3; ++i) SetParamFloat(params, base + i, values[i]);
            return;
        }
        setParamf(code, values[0]);
    }
    void getParamfv(int32_t code, float* values) override {
        if (!values) return;
        if (code == kReflectionsPanCode || code == kLatePanCode) {
            const int base = code == kReflectionsPanCode ? kReflectionsPan : kLatePan;
            for (int i = 0; i < 3; ++i) values[i] = ParamFloat(params, base + i);
            return;
        }
        getParamf(code, values);
    }
};

class ALreverbState : public ALeffectState {
public:
    // Lays all delay lines out in one block. The sizes must be listed in the same order as the
    // take calls below, since each call consumes the next size.
    bool deviceUpdate() override {
        const uint32_t modulatorSize = DelayLineSize(0.2f, 1);
        // 0.4 s is the largest reflections delay plus the largest late delay (0.3 + 0.1). The
        // extra 256 covers a whole block, which is written before it is read back.
        const uint32_t predelaySize = DelayLineSize(0.4f, 256);
        // The longest tap is four times the first (two doublings), at the fivefold length that
        // density 1 gives.
        const uint32_t decorrelatorSize = DelayLineSize(
            kDecorrelatorFraction * kDecorrelatorMultiplier * kDecorrelatorMultiplier * kLateLengths[0] * 5.0f, 256);
        uint32_t sizes[17];
        int n = 0;
        sizes[n++] = modulatorSize;
        sizes[n++] = predelaySize;
        for (float length : kEarlyLengths) sizes[n++] = DelayLineSize(length);
        sizes[n++] = decorrelatorSize;
        for (float length : kAllpassLengths) sizes[n++] = DelayLineSize(length);
        // Density stretches the late lines up to five times, so they are sized for that and a
        // density change needs no new memory.
        for (float length : kLateLengths) sizes[n++] = DelayLineSize(length * 5.0f);
        sizes[n++] = DelayLineSize(kEchoAllpassLength);
        sizes[n++] = DelayLineSize(0.25f);
        uint32_t total = 0;
        for (uint32_t size : sizes) total += size;
        // A new block is made only when the total changes. If allocation fails, the old block, its
        // size and the lines pointing into it stay valid. In either successful case the block is
        // cleared below.
        if (total != fTotal) {
            std::unique_ptr<float[]> block(new (std::nothrow) float[total]);
            if (!block) return false;
            fBlock = std::move(block);
            fTotal = total;
        }
        std::fill_n(fBlock.get(), fTotal, 0.0f);
        float* p = fBlock.get();
        n = 0;
        auto take = [&](Line& line) {
            line.data = p;
            line.mask = sizes[n] - 1;
            p += sizes[n++];
        };
        take(fModulator);
        take(fPredelay);
        for (Line& line : fEarlyLines) take(line);
        take(fDecorrelator);
        for (Line& line : fAllpassLines) take(line);
        for (Line& line : fLateLines) take(line);
        take(fEchoAllpass);
        take(fEchoLine);

        // Smoothing factor per sample, about 0.0018, so a new modulation depth is approached over
        // some 560 samples instead of jumping.
        fModulatorCoeff = std::pow(0.048f, 100000.0f / 48000.0f);
        for (int k = 0; k < 4; ++k) {
            fEarlyOffsets[k] = Samples(kEarlyLengths[k]);
            fAllpassOffsets[k] = Samples(kAllpassLengths[k]);
        }
        fEchoAllpassOffset = Samples(kEchoAllpassLength);
        return true;
    }

    uint32_t BlockSizeForTest() const { return fTotal; }

    void update(const EffectSlot& slot) override {
        const uint32_t* p = slot.params;
        auto f = [p](int word) { return ParamFloat(p, word); };
        // Both effect types share this state class, so the slot's type selects the pass. Any other
        // type keeps the previous choice.
        if (slot.effectType == AL_EFFECT_EAXREVERB) fExtended = true;
        if (slot.effectType == AL_EFFECT_REVERB) fExtended = false;

        float g = std::max(f(kGainHF), 0.0001f);
        SetupBiquad(&fHFFilter, kBiquadHighShelf, g, f(kHFReference) / 48000.0f, CalcRcpQFromSlope(g, 0.75f));
        g = std::max(f(kGainLF), 0.0001f);
        SetupBiquad(&fLFFilter, kBiquadLowShelf, g, f(kLFReference) / 48000.0f, CalcRcpQFromSlope(g, 0.75f));

        const float modulationTime = f(kModulationTime);
        const uint32_t range = std::max(Samples(modulationTime), 1u);
        // Keeps the modulator at the same point of its cycle when the period changes: 3000 of
        // 12000 becomes 6000 of 24000. The product needs 64 bits, as both factors can approach
        // 192000. It must run before fModRange is overwritten.
        fModIndex = static_cast<uint32_t>(static_cast<uint64_t>(fModIndex) * range / fModRange);
        fModRange = range;
        // Depth in samples: 300 at depth 1 and a time of 0.25 s. The wave in Modulate swings from
        // 0 to 2, so the delay then varies by up to 600 samples.
        fModDepth = f(kModulationDepth) * 0.1f * modulationTime / 2.0f / 2.0f * 48000.0f;

        fEarlyTap = Samples(f(kReflectionsDelay));
        fLateTap = Samples(f(kReflectionsDelay) + f(kLateDelay));

        const float decayTime = f(kDecayTime);
        fEarlyGain = 0.5f * f(kGain) * f(kReflectionsGain);
        // A late delay of 0 makes the quotient infinite and the power 0, so the early lines stop
        // recirculating. With the default 0.011 s the first coefficient is about 0.39.
        for (int k = 0; k < 4; ++k) fEarlyCoeffs[k] = std::pow(kDecayReference, kEarlyLengths[k] / f(kLateDelay));

        const float density = f(kDensity);
        const float lengthScale = 1.0f + 4.0f * density;
        // The taps double each time; at density 1 they are 760, 1519 and 3038 samples.
        for (int i = 0; i < 3; ++i)
            fDecorrelatorTaps[i] = Samples(kDecorrelatorFraction * std::ldexp(1.0f, i) * kLateLengths[0] * lengthScale);

        const float diffusion = f(kDiffusion);
        // Diffusion sets the angle of the mixing rotation, from 0 to 60 degrees. cx² + 3·cy² is 1,
        // so mixing preserves energy. At diffusion 0 the lines stay separate (cx 1, cy 0); at 1
        // both are 0.5 and fMixCoeff is 1. LateReverb uses the matrix divided by cx, so cx is
        // multiplied into fLateGain and fLineCoeffs instead.
        const float angle = diffusion * std::atan(std::sqrt(3.0f));
        const float cx = std::cos(angle);
        const float cy = std::sin(angle) / std::sqrt(3.0f);
        fMixCoeff = cy / cx;

        float hfRatio = f(kDecayHFRatio);
        const float air = f(kAirAbsorptionHF);
        // The air test also keeps log10(air) from being 0 in the divisor below.
        if ((ParamInt(p, kDecayHFLimit) & 0xFF) != 0 && air < 1.0f) {
            // Air absorption caps the high-frequency decay. At air 0.892 and a decay of 1.49 s the
            // limit is about 0.118 and replaces a ratio of 0.83; at the default 0.994 it is about
            // 2.24 and has no effect.
            const float limit = 1.0f / (std::log10(air) * decayTime / std::log10(kDecayReference) * kSpeedOfSound);
            hfRatio = std::min(std::max(limit, 0.1f), hfRatio);
        }
        const float cw = std::cos(2.0f * kPi * f(kHFReference) / 48000.0f);

        const float echoDepth = f(kEchoDepth);
        fLateGain = f(kGain) * f(kLateGain) * cx * (1.0f - echoDepth * 0.5f * (1.0f - diffusion));
        // 0.041575 is the mean of the four kLateLengths, so it has to change with them.
        float c = std::pow(kDecayReference, 0.041575f * lengthScale / decayTime);
        // Offsets the energy that builds up in the feedback: the closer the loop gain c is to 1,
        // the less input is let in.
        fDensityGain = std::sqrt(1.0f - c * c);
        fAllpassFeed = 0.5f * diffusion * diffusion;
        for (int k = 0; k < 4; ++k) {
            fAllpassCoeffs[k] = std::pow(kDecayReference, kAllpassLengths[k] / decayTime);
            const float length = kLateLengths[k] * lengthScale;
            fLateOffsets[k] = Samples(length);
            c = std::pow(kDecayReference, length / decayTime);
            fDampingCoeffs[k] = CalcDampingCoeff(hfRatio, length, decayTime, c, cw);
            fLineCoeffs[k] = c * cx;
        }

        const float echoTime = f(kEchoTime);
        fEchoOffset = Samples(echoTime);
        c = std::pow(kDecayReference, echoTime / decayTime);
        fEchoCoeff = c;
        fEchoDensityGain = std::sqrt(1.0f - c * c);
        fEchoAllpassFeed = 0.5f * diffusion * diffusion;
        fEchoAllpassCoeff = std::pow(kDecayReference, kEchoAllpassLength / decayTime);
        fEchoDampingCoeff = CalcDampingCoeff(hfRatio, echoTime, decayTime, c, cw);
        fEchoMix = f(kGain) * f(kLateGain) * echoDepth;

        UpdatePanning(p + kReflectionsPan, p + kLatePan, slot.gain);
    }

    // Without a block nothing is added to the output. The chunk size must not exceed kBlock,
    // because it bounds the scratch arrays and matches the 256 extra samples of the lines that are
    // written a block ahead.
    void process(uint32_t count, const float* input, float* output, uint32_t channels) override {
        if (!fBlock) return;
        for (uint32_t start = 0; start < count; start += kBlock) {
            const uint32_t n = std::min(kBlock, count - start);
            float* out = output + static_cast<size_t>(start) * channels;
            if (fExtended)
                ExtendedPass(n, input + start, out, channels);
            else
                StandardPass(n, input + start, out, channels);
        }
    }

private:
    // Turns each line's resting azimuth toward the pan vector. A vector of length 1 or more moves
    // all four onto its direction, a shorter one moves them part of the way.
    static void PanLines(const uint32_t* vector, const float* azimuths, float gain, StereoGains* gains) {
        const float x = ParamFloat(vector, 0), y = ParamFloat(vector, 1), z = ParamFloat(vector, 2);
        const float length = std::sqrt(x * x + y * y + z * z);
        // Written as a negation so that a NaN length also falls back to the resting azimuths.
        if (!(length > 1.1920929e-7f)) {
            for (int i = 0; i < 4; ++i) gains[i] = ComputeAngleGains(azimuths[i], 0.0f, gain);
            return;
        }
        const float elevation = std::asin(std::clamp(y / length, -1.0f, 1.0f));
        const float azimuth = std::atan2(x, z);
        const float m = std::min(length, 1.0f);
        for (int i = 0; i < 4; ++i) {
            // Wraps the turn to within half a circle: a line at pi with a full-length target of
            // -pi/2 differs by -3pi/2, which becomes +pi/2.
            const float az =
                azimuths[i] + (Frac((azimuth - azimuths[i]) * m / (2.0f * kPi) + 1.5f) - 0.5f) * 2.0f * kPi;
            const float el = (Frac(elevation * m / (2.0f * kPi) + 1.5f) - 0.5f) * 2.0f * kPi;
            gains[i] = ComputeAngleGains(az, el, gain);
        }
    }

    void UpdatePanning(const uint32_t* early, const uint32_t* late, float gain) {
        static constexpr float kEarlyAzimuths[4] = {0.0f, -kPi / 2, kPi / 2, kPi};
        static constexpr float kLateAzimuths[4] = {kPi / 4, -kPi / 4, 3 * kPi / 4, -3 * kPi / 4};
        PanLines(early, kEarlyAzimuths, gain, fEarlyPan);
        PanLines(late, kLateAzimuths, gain, fLatePan);
    }

    float Modulate(float s, uint32_t o) {
        const float sinus = 1.0f - std::cos(2.0f * kPi * static_cast<float>(fModIndex) / static_cast<float>(fModRange));
        fModIndex = (fModIndex + 1) % fModRange;
        fModSmoothedDepth = Lerp(fModSmoothedDepth, fModDepth, fModulatorCoeff);
        // The delay is at least one sample, even at depth 0, so both reads below hit samples
        // stored before s is written at o.
        const float v = fModSmoothedDepth * sinus + 1.0f;
        const uint32_t whole = static_cast<uint32_t>(v);
        const float fraction = v - static_cast<float>(whole);
        const float a = fModulator.at(o - whole);
        const float b = fModulator.at(o - whole - 1);
        fModulator.at(o) = s;
        return Lerp(a, b, fraction);
    }

    // The four lines meet in a lossless junction: each gets half the sum of all minus its own
    // value. An input of 1, 0, 0, 0 leaves as -0.5, 0.5, 0.5, 0.5, with the same energy. It
    // assigns to out, so it must run before anything that adds to the same array.
    void EarlyReflections(uint32_t count, float (*out)[4]) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t o = fOffset + i;
            float e[4];
            for (int k = 0; k < 4; ++k) e[k] = fEarlyLines[k].at(o - fEarlyOffsets[k]) * fEarlyCoeffs[k];
            const float v = (e[0] + e[1] + e[2] + e[3]) * 0.5f + fPredelay.at(o - fEarlyTap);
            for (int k = 0; k < 4; ++k) {
                const float j = v - e[k];
                fEarlyLines[k].at(o) = j;
                out[i][k] = j * fEarlyGain;
            }
        }
    }

    // Must fill the whole block before LateReverb, which reads its undelayed tap at the current
    // offset.
    void FeedDecorrelator(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t o = fOffset + i;
            fDecorrelator.at(o) = fPredelay.at(o - fLateTap) * fDensityGain;
        }
    }

    // One-pole low-pass with memory per line. A coefficient of 0 passes the value through
    // unchanged.
    float Damp(int k, float v) {
        fDampingMemory[k] = Lerp(v, fDampingMemory[k], fDampingCoeffs[k]);
        return fDampingMemory[k];
    }

    void LateReverb(uint32_t count, float (*out)[4]) {
        const float p = fAllpassFeed;
        const float mc = fMixCoeff;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t o = fOffset + i;
            float s[4] = {fDecorrelator.at(o), fDecorrelator.at(o - fDecorrelatorTaps[0]),
                          fDecorrelator.at(o - fDecorrelatorTaps[1]), fDecorrelator.at(o - fDecorrelatorTaps[2])};
            // The feedback gain holds both the line's decay and the cx factor left out of the mix
            // below.
            for (int k = 0; k < 4; ++k) s[k] += fLateLines[k].at(o - fLateOffsets[k]) * fLineCoeffs[k];
            // The lines are permuted so that each continues into a different all-pass, while k
            // still selects the damping state of the source line.
            float r[4] = {Damp(2, s[2]), Damp(0, s[0]), Damp(3, s[3]), Damp(1, s[1])};
            for (int k = 0; k < 4; ++k) {
                const float delayed = fAllpassLines[k].at(o - fAllpassOffsets[k]);
                // The stored value needs the original r[k], so this has to come before the next
                // line overwrites it. At diffusion 0 the feed p is 0 and the all-pass is a plain
                // delay.
                fAllpassLines[k].at(o) = p * (delayed - p * r[k]) + r[k];
                r[k] = fAllpassCoeffs[k] * delayed - p * r[k];
            }
            // The signs are skew-symmetric, which makes this a rotation once scaled by cx. Results
            // go to s so that each row still sees the unmodified r.
            s[0] = r[0] + mc * (r[1] - r[2] + r[3]);
            s[1] = r[1] + mc * (-r[0] + r[2] + r[3]);
            s[2] = r[2] + mc * (r[0] - r[1] + r[3]);
            s[3] = r[3] + mc * (-r[0] - r[1] - r[2]);
            for (int k = 0; k < 4; ++k) {
                // Adds to out, so the caller must have filled or cleared it. The line stores s
                // without fLateGain, which would otherwise build up in the loop.
                out[i][k] += fLateGain * s[k];
                fLateLines[k].at(o) = s[k];
            }
        }
    }

    // A single damped, diffused feedback loop beside the late lines, fed from the same pre-delay
    // tap. Its echo goes equally into all four output lines.
    void EchoStep(uint32_t count, float (*out)[4]) {
        const float p = fEchoAllpassFeed;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t o = fOffset + i;
            const float e = fEchoLine.at(o - fEchoOffset) * fEchoCoeff;
            for (int k = 0; k < 4; ++k) out[i][k] += e * fEchoMix;
            float v = e + fPredelay.at(o - fLateTap) * fEchoDensityGain;
            fEchoDampingMemory = Lerp(v, fEchoDampingMemory, fEchoDampingCoeff);
            v = fEchoDampingMemory;
            const float delayed = fEchoAllpass.at(o - fEchoAllpassOffset);
            fEchoAllpass.at(o) = p * (delayed - p * v) + v;
            v = fEchoAllpassCoeff * delayed - p * v;
            fEchoLine.at(o) = v;
        }
    }

    // Gathers one line's column into contiguous samples, as MixStereo expects; count may be at
    // most kBlock.
    void MixLines(uint32_t count, float (*lines)[4], const StereoGains* pan, float* output, uint32_t channels, int k) {
        float column[kBlock];
        for (uint32_t i = 0; i < count; ++i) column[i] = lines[i][k];
        MixStereo(pan[k], column, count, output, channels);
    }

    // Early and late sound share fEarlyOut, so both are panned with the late gains. fOffset
    // advances only after every stage has used the same base.
    void StandardPass(uint32_t count, const float* input, float* output, uint32_t channels) {
        for (uint32_t i = 0; i < count; ++i) fPredelay.at(fOffset + i) = BiquadStep(fHFFilter, input[i]);
        EarlyReflections(count, fEarlyOut);
        FeedDecorrelator(count);
        LateReverb(count, fEarlyOut);
        fOffset += count;
        for (int k = 0; k < 4; ++k) MixLines(count, fEarlyOut, fLatePan, output, channels, k);
    }

    void ExtendedPass(uint32_t count, const float* input, float* output, uint32_t channels) {
        for (uint32_t i = 0; i < count; ++i) {
            const float s = BiquadStep(fLFFilter, BiquadStep(fHFFilter, input[i]));
            // The modulator sits before the pre-delay, so both the early and the late sound carry
            // its pitch change.
            fPredelay.at(fOffset + i) = Modulate(s, fOffset + i);
        }
        EarlyReflections(count, fEarlyOut);
        FeedDecorrelator(count);
        // LateReverb and EchoStep both add, so the array must be cleared or the previous block
        // would sound again.
        for (uint32_t i = 0; i < count; ++i) std::fill_n(fLateOut[i], 4, 0.0f);
        LateReverb(count, fLateOut);
        EchoStep(count, fLateOut);
        fOffset += count;
        for (int k = 0; k < 4; ++k) {
            MixLines(count, fEarlyOut, fEarlyPan, output, channels, k);
            MixLines(count, fLateOut, fLatePan, output, channels, k);
        }
    }

    bool fExtended = false;
    // Runs freely and wraps at 2^32; the power-of-two masks make that wrap seamless.
    uint32_t fOffset = 0;
    // Owns the memory that all the Line members point into; fTotal is its length in floats.
    std::unique_ptr<float[]> fBlock;
    uint32_t fTotal = 0;
    BiquadFilter fHFFilter{}, fLFFilter{};

    Line fModulator;
    uint32_t fModIndex = 0;
    // Starts at 1 because the first update divides by it.
    uint32_t fModRange = 1;
    float fModDepth = 0.0f;
    float fModulatorCoeff = 0.0f;
    float fModSmoothedDepth = 0.0f;

    Line fPredelay;
    uint32_t fEarlyTap = 0, fLateTap = 0;

    float fEarlyGain = 0.0f;
    float fEarlyCoeffs[4] = {};
    Line fEarlyLines[4];
    uint32_t fEarlyOffsets[4] = {};
    StereoGains fEarlyPan[4] = {};

    Line fDecorrelator;
    uint32_t fDecorrelatorTaps[3] = {};

    float fLateGain = 0.0f;
    float fDensityGain = 0.0f;
    float fAllpassFeed = 0.0f;
    float fMixCoeff = 0.0f;
    float fAllpassCoeffs[4] = {};
    Line fAllpassLines[4];
    uint32_t fAllpassOffsets[4] = {};
    float fLineCoeffs[4] = {};
    Line fLateLines[4];
    uint32_t fLateOffsets[4] = {};
    float fDampingCoeffs[4] = {};
    float fDampingMemory[4] = {};
    StereoGains fLatePan[4] = {};

    float fEchoDensityGain = 0.0f;
    Line fEchoLine;
    Line fEchoAllpass;
    float fEchoCoeff = 0.0f;
    float fEchoAllpassFeed = 0.0f;
    float fEchoAllpassCoeff = 0.0f;
    uint32_t fEchoOffset = 0;
    uint32_t fEchoAllpassOffset = 0;
    float fEchoDampingCoeff = 0.0f;
    float fEchoDampingMemory = 0.0f;
    float fEchoMix = 0.0f;

    float fEarlyOut[kBlock][4] = {};
    float fLateOut[kBlock][4] = {};
};

// A null pointer or a state of another class fails the cast and gives 0.
uint32_t ReverbBlockSizeForTest(ALeffectState* state) {
    auto* reverb = dynamic_cast<ALreverbState*>(state);
    return reverb ? reverb->BlockSizeForTest() : 0;
}

// Both types create the same state class; update tells them apart by the slot's effect type.
void RegisterReverbEffects() {
    RegisterEffect<ALreverb, ALreverbState>(AL_EFFECT_REVERB);
    RegisterEffect<ALeaxreverb, ALreverbState>(AL_EFFECT_EAXREVERB);
}

}  // namespace soundengine
