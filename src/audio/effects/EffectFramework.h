#pragma once
// Effects of the audio output: parameter objects (ALeffect family) that the
// interface's effect ids name, processing states (ALeffectState family) that
// effect slots run over their mono wet signal, and the factories that make
// them. The output runs at 48000 Hz and every state is computed for it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

struct EffectSlot;

namespace soundengine {

constexpr int32_t AL_EFFECT_NULL = 0x0000;
constexpr int32_t AL_EFFECT_REVERB = 0x0001;
constexpr int32_t AL_EFFECT_CHORUS = 0x0002;
constexpr int32_t AL_EFFECT_DISTORTION = 0x0003;
constexpr int32_t AL_EFFECT_ECHO = 0x0004;
constexpr int32_t AL_EFFECT_FLANGER = 0x0005;
constexpr int32_t AL_EFFECT_RING_MODULATOR = 0x0009;
constexpr int32_t AL_EFFECT_AUTOWAH = 0x000A;
constexpr int32_t AL_EFFECT_COMPRESSOR = 0x000B;
constexpr int32_t AL_EFFECT_EQUALIZER = 0x000C;
constexpr int32_t AL_EFFECT_EAXREVERB = 0x8000;

constexpr int kEffectParamWords = 27;
// Gains at or below this magnitude produce nothing.
constexpr float kSilenceThreshold = 1e-5f;

// Parameter object of one effect. The class follows the type code; changing
// the type replaces the object under the same id (InitEffectParams).
class ALeffect {
public:
    virtual ~ALeffect() = default;
    virtual void setParami(int32_t code, int32_t value) = 0;
    virtual void setParamiv(int32_t code, const int32_t* values) = 0;
    virtual void setParamf(int32_t code, float value) = 0;
    virtual void setParamfv(int32_t code, const float* values) = 0;
    virtual void getParami(int32_t code, int32_t* value) = 0;
    virtual void getParamiv(int32_t code, int32_t* values) = 0;
    virtual void getParamf(int32_t code, float* value) = 0;
    virtual void getParamfv(int32_t code, float* values) = 0;

    int32_t type = 0;
    // The type's parameter record, zero after its end; copied byte for byte
    // into a slot, whose copy the states read.
    uint32_t params[kEffectParamWords] = {};
};

// Typed views of one word of a parameter block (the effect's or a slot's).
inline float ParamFloat(const uint32_t* params, int index) {
    float value;
    std::memcpy(&value, &params[index], sizeof(value));
    return value;
}
inline void SetParamFloat(uint32_t* params, int index, float value) {
    std::memcpy(&params[index], &value, sizeof(value));
}
// The shared rule of the float setters: stored only when low <= value <=
// high (a NaN never is); answers whether it was stored.
inline bool StoreFloatParam(uint32_t* params, int index, float value, float low, float high) {
    if (!(value >= low && value <= high)) return false;
    SetParamFloat(params, index, value);
    return true;
}
inline int32_t ParamInt(const uint32_t* params, int index) { return static_cast<int32_t>(params[index]); }
inline void SetParamInt(uint32_t* params, int index, int32_t value) { params[index] = static_cast<uint32_t>(value); }

// The null effect: every parameter operation does nothing.
class ALnull : public ALeffect {
public:
    void setParami(int32_t, int32_t) override {}
    void setParamiv(int32_t, const int32_t*) override {}
    void setParamf(int32_t, float) override {}
    void setParamfv(int32_t, const float*) override {}
    void getParami(int32_t, int32_t*) override {}
    void getParamiv(int32_t, int32_t*) override {}
    void getParamf(int32_t, float*) override {}
    void getParamfv(int32_t, float*) override {}
};

// Processing state of one slot. update and process never overlap: the mixer
// calls both under the interface's lock.
class ALeffectState {
public:
    virtual ~ALeffectState() = default;
    // Sizes and clears the delay memory for 48000 Hz; false (old memory
    // kept) when it cannot be had.
    virtual bool deviceUpdate() = 0;
    // Derives coefficients and gains from the slot's type, parameters and
    // gain; leaves delay lines and filter histories alone.
    virtual void update(const EffectSlot& slot) = 0;
    // Adds the effect of count mono input samples into the interleaved
    // output (channels floats a frame); never overwrites it.
    virtual void process(uint32_t count, const float* input, float* output, uint32_t channels) = 0;
};

class ALnullState : public ALeffectState {
public:
    bool deviceUpdate() override { return true; }
    void update(const EffectSlot&) override {}
    void process(uint32_t, const float*, float*, uint32_t) override {}
};

class AlEffectFactory {
public:
    virtual ~AlEffectFactory() = default;
    // A new state, or null when memory is short.
    virtual ALeffectState* create() = 0;
};

class ALnullStateFactory : public AlEffectFactory {
public:
    ALeffectState* create() override;
};

// One effect type: how its parameter object is made (with the type's
// defaults written) and which factory makes its states.
struct EffectTypeEntry {
    int32_t type;
    std::unique_ptr<ALeffect> (*createParams)();
    AlEffectFactory* factory;
};

// The factory of an effect whose states are made by their default constructor.
template <class State> class TDefaultStateFactory : public AlEffectFactory {
public:
    ALeffectState* create() override { return new (std::nothrow) State(); }
};

// Effect processors register their type once at start-up; a type without an
// entry (and every code outside the effect table) behaves as the null
// effect. Registering a type again replaces its entry.
void RegisterEffectType(const EffectTypeEntry& entry);

// Registers a type whose parameters are a Params and whose states a State.
template <class Params, class State> void RegisterEffect(int32_t type) {
    static TDefaultStateFactory<State> factory;
    RegisterEffectType({type, [] { return std::unique_ptr<ALeffect>(new Params()); }, &factory});
}

// The factory of a type code (the null factory for unknown types).
AlEffectFactory* GetEffectFactory(int32_t type);
// A new state for a type code; null when the factory has no memory.
ALeffectState* CreateEffectState(int32_t type);
// Replaces effect by an object of the type's class holding its defaults, and
// stores the code (also for codes outside the table, which behave as null).
void InitEffectParams(std::unique_ptr<ALeffect>& effect, int32_t type);

// Stereo gains of the first-order decode.
struct StereoGains {
    float left;
    float right;
};
StereoGains ComputeAmbientGains(float gain);
StereoGains ComputeAngleGains(float azimuth, float elevation, float gain);
StereoGains ComputeDirectionalGains(float x, float y, float z, float gain);

// Adds gain × samples into one channel of the interleaved output, skipping
// the channel entirely when the gain is within the silence threshold.
void MixIntoChannel(float gain, const float* samples, uint32_t count, float* output, uint32_t channels,
                    uint32_t channel);

// Shelf slope to reciprocal Q, and bandwidth in octaves at a frequency
// fraction to reciprocal Q.
float CalcRcpQFromSlope(float gain, float slope);
float CalcRcpQFromBandwidth(float frequency, float bandwidth);

// Smallest power of two greater than round(seconds × 48000) + extra (ties to
// even), the size of a delay line.
uint32_t DelayLineSize(float seconds, uint32_t extra = 0);

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace soundengine
