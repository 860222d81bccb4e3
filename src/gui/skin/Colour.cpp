#include "gui/skin/Colour.h"

#include <algorithm>
#include <cmath>

namespace {
uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }
}  // namespace

uint32_t LerpColor(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float from = float(Channel(a, shift)), to = float(Channel(b, shift));
        const float v = std::clamp(from + (to - from) * t, 0.0f, 255.0f);
        out |= uint32_t(v) << shift;
    }
    return out;
}

uint32_t BlendColor(uint32_t under, uint32_t over) {
    const float a = float(Channel(over, 24)) / 255.0f;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float v = float(Channel(under, shift)) * (1 - a) + float(Channel(over, shift)) * a;
        out |= (uint32_t(int32_t(v)) & 0xFF) << shift;
    }
    return out;
}

uint32_t AverageColor(uint32_t a, uint32_t b) { return ((a >> 1) & 0x7F7F7F7F) + ((b >> 1) & 0x7F7F7F7F); }

float ColorAlpha(uint32_t colour) { return float(Channel(colour, 24)) / 255.0f; }

void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value) {
    const float r = red / 255.0f, g = green / 255.0f, b = blue / 255.0f;
    const float high = std::max({r, g, b}), low = std::min({r, g, b});
    const float v = high;
    const float s = high == 0 ? 0.0f : (high - low) / high;
    float h = -1;
    if (s != 0) {
        const float delta = high - low;
        if (r == high)
            h = (g - b) / delta;
        else if (g == high)
            h = (b - r) / delta + 2;
        else
            h = (r - g) / delta + 4;
        h *= 60;
        if (h < 0) h += 360;
    }
    hue = h * 0.7083333f;
    saturation = s * 255.0f;
    value = v * 255.0f;
}

void HsvToRgb(float& red, float& green, float& blue, float hue, float saturation, float value) {
    float degrees = saturation != 0 ? hue * 1.4117647f : -1.0f;
    const float s = saturation / 255.0f, v = value / 255.0f;
    float r = v, g = v, b = v;
    if (s != 0) {
        if (degrees >= 360) degrees = 0;
        const float f = degrees / 60;
        const float i = std::floor(f);
        const float fraction = f - i;
        const float p = (1 - s) * v;
        const float q = (1 - fraction * s) * v;
        const float t = (1 - (1 - fraction) * s) * v;
        switch (int(i)) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
        }
    }
    red = r * 255.0f;
    green = g * 255.0f;
    blue = b * 255.0f;
}
