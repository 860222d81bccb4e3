/*
 * Keeps the table that maps an effect type code to its parameter maker and state factory, and
 * supplies the gain, mixing and filter helpers the effects share. Registration fills the table;
 * creating parameters or a state looks a type up through FindEntry, which answers with the null
 * effect when there is no entry. The table is reached only under its mutex. The helpers hold no
 * state of their own.
 */
#include "audio/effects/EffectFramework.h"

#include <cmath>
#include <map>
#include <mutex>
#include <new>

namespace soundengine {

namespace {

ALnullStateFactory gNullFactory;

std::unique_ptr<ALeffect> CreateNullParams() { return std::make_unique<ALnull>(); }

// Written at start-up by the effect processors, read by the interface under
// its lock; the registry's own mutex keeps late registrations safe as well.
std::mutex& RegistryMutex() {
    // Built on first use, so registration does not depend on the order in which globals are
    // constructed.
    static std::mutex m;
    return m;
}

std::map<int32_t, EffectTypeEntry>& Registry() {
    static std::map<int32_t, EffectTypeEntry> entries;
    return entries;
}

// Returns a copy, so the caller works without the lock and a later replacement of the entry does
// not alter what it holds. The mutex is not recursive: do not call this while holding it.
EffectTypeEntry FindEntry(int32_t type) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = Registry().find(type);
    if (it == Registry().end()) return {type, &CreateNullParams, &gNullFactory};
    return it->second;
}

}  // namespace

ALeffectState* ALnullStateFactory::create() { return new (std::nothrow) ALnullState(); }

void RegisterEffectType(const EffectTypeEntry& entry) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry()[entry.type] = entry;
}

AlEffectFactory* GetEffectFactory(int32_t type) {
    AlEffectFactory* factory = FindEntry(type).factory;
    // An entry may be registered without a factory; it then makes null states.
    return factory ? factory : &gNullFactory;
}

ALeffectState* CreateEffectState(int32_t type) { return GetEffectFactory(type)->create(); }

void InitEffectParams(std::unique_ptr<ALeffect>& effect, int32_t type) {
    EffectTypeEntry entry = FindEntry(type);
    // The new object is complete, type included, before it replaces the old one, which is
    // destroyed at the final move; pointers to the old object end there.
    std::unique_ptr<ALeffect> made = entry.createParams ? entry.createParams() : CreateNullParams();
    if (!made) made = CreateNullParams();
    made->type = type;
    effect = std::move(made);
}

StereoGains ComputeAmbientGains(float gain) {
    // Each side gets gain / sqrt(2), so the two powers add up to gain squared.
    float g = gain * 0.70710677f;
    return {g, g};
}

StereoGains ComputeAngleGains(float azimuth, float elevation, float gain) {
    // Only the sideways part of the direction matters: an azimuth of pi / 2 at elevation 0 goes
    // fully right, while straight up is centered.
    float s = std::sin(azimuth) * std::cos(elevation);
    return {gain * (0.5f - 1.7320508f * 0.28867513f * s), gain * (0.5f + 1.7320508f * 0.28867513f * s)};
}

StereoGains ComputeDirectionalGains(float x, float, float, float gain) {
    // The two constants multiply to 0.5, so x = -1 gives left the full gain and right 0, and x = 0
    // gives each half.
    return {gain * (0.5f - 1.7320508f * 0.28867513f * x), gain * (0.5f + 1.7320508f * 0.28867513f * x)};
}

void MixIntoChannel(float gain, const float* samples, uint32_t count, float* output, uint32_t channels,
                    uint32_t channel) {
    // The negated test also skips a NaN gain, and the channel check keeps a write from landing in
    // the next frame.
    if (!(std::fabs(gain) > kSilenceThreshold) || channel >= channels) return;
    for (uint32_t i = 0; i < count; ++i) output[i * channels + channel] += gain * samples[i];
}

float CalcRcpQFromSlope(float gain, float slope) {
    // A slope of 1 gives sqrt(2) at any gain. Gain and slope must both be above 0.
    return std::sqrt((gain + 1.0f / gain) * (1.0f / slope - 1.0f) + 2.0f);
}

float CalcRcpQFromBandwidth(float frequency, float bandwidth) {
    float w0 = 6.2831855f * frequency;
    // The frequency must lie strictly between 0 and 0.5, where the sine is above 0. Far below the
    // sample rate w0 / sin(w0) is close to 1, and one octave gives about 0.707.
    return 2.0f * std::sinh(std::log(2.0f) / 2.0f * bandwidth * w0 / std::sin(w0));
}

uint32_t DelayLineSize(float seconds, uint32_t extra) {
    // nearbyint rounds ties to even under the default rounding mode.
    uint32_t n = static_cast<uint32_t>(std::nearbyint(seconds * 48000.0f)) + extra;
    // The loop runs on while size equals n, so a delay of n samples still has a slot apart from
    // the one being written: 4096 yields 8192. Callers mask with size - 1 and need the power of
    // two.
    uint32_t size = 1;
    while (size <= n) size <<= 1;
    return size;
}

}  // namespace soundengine
