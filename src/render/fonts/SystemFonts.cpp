#include "render/fonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>

// Fontconfig stands in for the machine's font list: the face name is matched
// with the system's own substitution rules, so a name such as "Arial" finds
// its metric-compatible replacement when the font itself is not installed.
std::string FindSystemFontFile(const std::string& faceName, uint32_t mustCover) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::string();
    std::string result;
    FcPattern* pattern = FcPatternCreate();
    if (!faceName.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName.c_str()));
    FcCharSet* charset = nullptr;
    if (mustCover) {
        charset = FcCharSetCreate();
        FcCharSetAddChar(charset, mustCover);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    }
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &res);
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* covered = nullptr;
        bool covers = true;
        if (mustCover && FcPatternGetCharSet(match, FC_CHARSET, 0, &covered) == FcResultMatch)
            covers = FcCharSetHasChar(covered, mustCover);
        if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            result = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    if (charset) FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return result;
}
