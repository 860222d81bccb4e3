#pragma once
// Colour words of the GUI: red in bits 0-7, green 8-15, blue 16-23, alpha
// 24-31. Hue, saturation and value are on scales of 0 to 255.
#include <cstdint>

// Per-channel linear blend of all four channels; t = 1 gives b.
uint32_t LerpColor(uint32_t a, uint32_t b, float t);
// over drawn on under with over's alpha, all four channels.
uint32_t BlendColor(uint32_t under, uint32_t over);
// Each channel halved, the halves added.
uint32_t AverageColor(uint32_t a, uint32_t b);
// The alpha byte as 0 to 1.
float ColorAlpha(uint32_t colour);
void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value);
void HsvToRgb(float& red, float& green, float& blue, float hue, float saturation, float value);
