#pragma once
// Small picture files for the particle tests, written through the PNG codec.
#include <cstdint>
#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "render/pictures/Picture.h"

// A width x height PNG filled with one RGBA colour (red first), written to
// the OS path; false when the codec could not write it.
inline bool WriteSolidPng(const std::string& osPath, int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b,
                          uint8_t a) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    TPictureIO picture;
    picture.SetPixels(pixels.data(), width, height, 1, true, false);
    picture.SetAlpha(true);
    std::wstring path(osPath.begin(), osPath.end());
    const bool ok = picture.Save(path, false);
    picture.pixels = nullptr;
    return ok;
}
