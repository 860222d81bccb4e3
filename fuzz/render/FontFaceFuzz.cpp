// Fuzz target for font files through the engine's face loading: any file a
// game names as its font must open or be refused, and an opened face must
// measure, shape and place text of several scripts without reading outside
// the file. The first byte picks the pixel size and the outline border.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "base/Utf8.h"
#include "render/fonts/FreetypeFont.h"

namespace {

std::string gFolder;
int gCount = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    // The fallback to system fonts would measure with those instead.
    TFreetypeFont::SetSystemFallback(false);
    char folder[] = "/tmp/qm_font_fuzz_XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    gFolder = folder;
    std::atexit([] { rmdir(gFolder.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (4 << 20)) return 0;
    // Faces are cached by path: every input gets a path of its own.
    const std::string path = gFolder + "/face" + std::to_string(++gCount) + ".ttf";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);
    {
        TFreetypeFont font;
        font.atlas.keepPixels = true;
        const float pixels = float(4 + data[0] % 60);
        const bool border = (data[0] & 0x80) != 0;
        if (font.Open(UTF8ToWide(path.c_str()), pixels, 0xFFFFFF, border, border ? 2.0f : 0.0f, 0, false, TPoint{0, 0},
                      0)) {
            static const char* const kTexts[] = {
                "AVWaygQ%&j fi ffl",
                "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
                "\xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80 e\xcc\x81",
            };
            for (const char* text : kTexts) {
                font.GetTextWidth(text);
                const int32_t length = int32_t(std::string(text).size());
                font.MeasureShaped(text, text + length);
                font.MeasureSubstring(text, 1, 3, 40);
            }
            for (uint32_t code : {0u, 32u, 65u, 0x627u, 0x4F60u, 0x1F600u, 0x10FFFFu}) font.GetGlyph(code);
        }
    }
    unlink(path.c_str());
    return 0;
}
