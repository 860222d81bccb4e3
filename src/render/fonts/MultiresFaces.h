#pragma once
// Faces opened at the window's pixel scale for text drawn after the game's
// picture is scaled to the window; kept across frames and dropped after 500
// frames without use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "render/fonts/FreetypeFont.h"

struct TFaceSettings {
    std::wstring path;
    float size = 0;
    uint32_t colour = 0;
    bool border = false;
    float borderSize = 0;
    uint32_t borderColour = 0;
    bool shadow = false;
    TPoint shadowOffset{0, 0};
    uint32_t shadowColour = 0;
    int32_t letterSpacing = 0;
    // The faces of the font's sub-fonts (their own sizes, scaled alike).
    std::vector<TFaceSettings> subFonts;
};

class TMultiresFaceCache {
public:
    // The face for these settings at window scale s (size and border size
    // multiplied by s); null when it does not open (nothing is cached then).
    TFreetypeFont* Acquire(const TFaceSettings& settings, float scale);
    // Once per frame, after the queued texts are drawn.
    void Age();
    size_t Size() const { return fEntries.size(); }
    // Drops every face (before the device that holds their pages goes).
    void Clear() { fEntries.clear(); }

    static std::string KeyOf(const TFaceSettings& settings, float scale);

private:
    struct Entry {
        std::unique_ptr<TFreetypeFont> face;
        std::string key;
        int32_t age = 0;
    };
    std::vector<Entry> fEntries;
};
