#pragma once
// Screenshots of an X screen (Xvfb) as binary PPM (P6) images, and the colour
// tolerance the window tests compare with.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

struct Screenshot {
    int width = 0, height = 0;
    std::string pixels;

    bool Read(const std::string& bytes) {
        int maxValue = 0, consumed = 0;
        if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3 || maxValue != 255)
            return false;
        pixels = bytes.substr(size_t(consumed) + 1);
        return pixels.size() >= size_t(width) * size_t(height) * 3;
    }
    // Red, green and blue at (x, y) from the top-left, as one number.
    uint32_t At(int x, int y) const {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels.data()) + (size_t(y) * width + x) * 3;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// Each channel of the colour within 12 of the expected one.
inline bool Near(uint32_t seen, uint32_t expected) {
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((seen >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 12) return false;
    return true;
}
