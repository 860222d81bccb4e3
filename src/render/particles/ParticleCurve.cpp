#include "render/particles/ParticleCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/FastMath.h"

namespace {

// The index of the first key at or above x (size when x lies above all).
size_t FindSegment(const std::vector<float>& keys, float x) {
    size_t i = 0;
    while (i < keys.size() && !(x <= keys[i])) ++i;
    return i;
}

// The fraction of x along the segment that ends at key i (i > 0), or along
// the first segment for i = 0; a zero-length segment counts as 1 long.
float SegmentFraction(const std::vector<float>& keys, size_t i, float x) {
    const size_t a = i > 0 ? i - 1 : 0;
    float span = keys[a + 1] - keys[a];
    if (span == 0.0f) span = 1.0f;
    return (x - keys[a]) / span;
}

// One number in a printf format; Lua has no literal for infinities and
// NaN, so those are written as expressions that read back as themselves.
void AppendF(std::string& text, const char* format, double value) {
    if (!std::isfinite(value)) {
        text += std::isnan(value) ? "(0/0)" : (value > 0 ? "(1/0)" : "(-1/0)");
        return;
    }
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), format, value);
    text += buffer;
}

float PairValue(const ParticleCurve& curve, size_t i) { return i < curve.values.size() ? curve.values[i] : 0.0f; }

void AppendPair(std::string& text, float key, float value) {
    AppendF(text, "%f", key);
    text += ',';
    AppendF(text, "%f", value);
    text += ',';
}

void WritePairs(std::string& text, const ParticleCurve& curve) {
    for (size_t i = 0; i < curve.keys.size(); ++i) AppendPair(text, curve.keys[i], PairValue(curve, i));
}

// Whether a written number of the curve reads back as the range marker.
bool WritesMarker(const ParticleCurve& curve) {
    for (size_t i = 0; i < curve.keys.size(); ++i)
        if (curve.keys[i] == kParticleRangeMarker || PairValue(curve, i) == kParticleRangeMarker) return true;
    return false;
}

// The curve's pairs, then copies of its last point up to count pairs. A
// repeated last point changes no value the curve gives, and a single point
// gives its value everywhere, so (0, 0) stands for a curve with none. (A
// lone point with an infinite value is the one exception: doubled, it gives
// NaN before its key, as inf - inf enters the interpolation.)
void WritePaddedPairs(std::string& text, const ParticleCurve& curve, size_t count) {
    WritePairs(text, curve);
    const size_t n = curve.keys.size();
    const float key = n > 0 ? curve.keys[n - 1] : 0.0f;
    const float value = n > 0 ? PairValue(curve, n - 1) : 0.0f;
    for (size_t i = n; i < count; ++i) AppendPair(text, key, value);
}

void DropComma(std::string& text) {
    if (!text.empty() && text.back() == ',') text.pop_back();
}

}  // namespace

float ParticleCurve::Evaluate(float x) const {
    const size_t n = values.size() < keys.size() ? values.size() : keys.size();
    if (n == 0) return 0.0f;
    if (n == 1) return values[0];
    const size_t i = FindSegment(keys, x);
    if (i >= n) return values[n - 1];
    const size_t a = i > 0 ? i - 1 : 0;
    return values[a] + SegmentFraction(keys, i, x) * (values[a + 1] - values[a]);
}

uint32_t ParticleCurve::EvaluateColor(float x) const {
    const size_t n = colours.size() < keys.size() ? colours.size() : keys.size();
    if (n == 0) return 0;
    if (n == 1) return colours[0];
    const size_t i = FindSegment(keys, x);
    if (i >= n) return colours[n - 1];
    const size_t a = i > 0 ? i - 1 : 0;
    const float f = SegmentFraction(keys, i, x);
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float from = float((colours[a] >> shift) & 0xFF), to = float((colours[a + 1] >> shift) & 0xFF);
        result |= (uint32_t(SaturateToInt32(double((to - from) * f + from))) & 0xFF) << shift;
    }
    return result;
}

void ParticleCurve::SetPoints(const std::vector<float>& list) {
    Free();
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
        keys.push_back(list[i]);
        values.push_back(list[i + 1]);
    }
}

void ParticleCurve::SetColorPoints(const std::vector<float>& list) {
    Free();
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
        keys.push_back(list[i]);
        // Colour numbers beyond a colour word are not colours; keep the
        // conversion defined for them.
        const float c = list[i + 1];
        colours.push_back(c >= 0.0f && c < 4294967296.0f ? uint32_t(double(c)) : 0u);
    }
}

void ParticleCurve::Free() {
    keys.clear();
    values.clear();
    colours.clear();
}

void ParticleRangeCurve::SetRangePoints(const std::vector<float>& list) {
    Free();
    if (list.size() % 2 == 1) {
        size_t marker = 0;
        while (marker < list.size() && list[marker] != kParticleRangeMarker) ++marker;
        min.SetPoints(std::vector<float>(list.begin(), list.begin() + std::ptrdiff_t(marker)));
        if (marker < list.size())
            max.SetPoints(std::vector<float>(list.begin() + std::ptrdiff_t(marker) + 1, list.end()));
        return;
    }
    const auto half = std::ptrdiff_t(list.size() / 2);
    min.SetPoints(std::vector<float>(list.begin(), list.begin() + half));
    max.SetPoints(std::vector<float>(list.begin() + half, list.end()));
}

void WriteParticleCurve(std::string& text, const ParticleCurve& curve) {
    text += '{';
    WritePairs(text, curve);
    DropComma(text);
    text += '}';
}

void WriteParticleRangeCurve(std::string& text, const ParticleRangeCurve& curve) {
    text += '{';
    if (WritesMarker(curve.min)) {
        // An odd list is split at its first marker, which would fall inside
        // min; an even list is split into halves whatever it holds, so both
        // halves go out at one length and no marker is written.
        const size_t count = std::max(curve.min.keys.size(), curve.max.keys.size());
        WritePaddedPairs(text, curve.min, count);
        WritePaddedPairs(text, curve.max, count);
        DropComma(text);
        text += '}';
        return;
    }
    WritePairs(text, curve.min);
    text += "-10000,";
    WritePairs(text, curve.max);
    if (!curve.max.keys.empty()) DropComma(text);
    text += '}';
}

void WriteParticleColorCurve(std::string& text, const ParticleCurve& curve) {
    text += '{';
    for (size_t i = 0; i < curve.keys.size(); ++i) {
        AppendF(text, "%f", curve.keys[i]);
        text += ',';
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "0x%x,", i < curve.colours.size() ? curve.colours[i] : 0u);
        text += buffer;
    }
    DropComma(text);
    text += '}';
}
