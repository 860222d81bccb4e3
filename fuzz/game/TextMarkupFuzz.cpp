// Fuzz target for the markup of game texts: value tags and markup tags of
// any text must come apart into plain text, line starts inside it and tag
// objects whose parameters parse.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Utf8.h"
#include "game/texts/TextMarkup.h"
#include "render/fonts/TextTags.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    std::wstring text = UTF8ToWide(std::string(reinterpret_cast<const char*>(data), size).c_str());
    std::wstring values = text;
    SubstituteValueTags(values, nullptr);

    std::vector<FXTag*> tags;
    std::vector<int32_t> lineStarts;
    std::vector<std::wstring> lines;
    ParseMarkup(tags, lineStarts, text, lines, -1, nullptr);
    const int32_t length = int32_t(text.size());
    if (lineStarts.empty() || lineStarts[0] != 0) __builtin_trap();
    for (int32_t start : lineStarts)
        if (start < 0 || start > length) __builtin_trap();
    for (FXTag* tag : tags) {
        TTagRange range;
        tag->ApplyState(range);
        tag->Advance(0.25f);
    }
    DeleteTags(tags);
    return 0;
}
