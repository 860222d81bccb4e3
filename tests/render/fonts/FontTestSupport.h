#pragma once
// Fonts of Debian's font packages and HarfBuzz's own shaping tool, run at
// test time to give the reference numbers.
#include <cstdint>
#include <string>
#include <vector>

namespace fonttest {

inline const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* kArabic = "/usr/share/fonts/truetype/kacst/KacstBook.ttf";
inline const char* kHebrew = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";
inline const char* kDevanagari = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
inline const char* kThai = "/usr/share/fonts/truetype/tlwg/Garuda.ttf";
inline const char* kCJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct HbGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;
    int32_t xAdvance = 0, xOffset = 0;
};
// hb-shape's glyphs (display order) for UTF-8 text at a pixel size, in 26.6
// units; features as hb-shape takes them ("" for the defaults).
std::vector<HbGlyph> HbShape(const std::string& font, int size, const std::string& text,
                             const std::string& features = "", const std::string& direction = "");

}  // namespace fonttest
