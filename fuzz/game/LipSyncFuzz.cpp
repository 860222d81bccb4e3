// Fuzz target for lip-sync files: a speech file with lip-sync text appended
// (as containers keep it) and a lip-sync text on its own must give entries
// without reading outside the bytes, one at most per line.

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "game/texts/Text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string appended;
    TLipSyncList entries;
    if (ExtractAppendedLipSync(bytes, appended)) {
        if (appended.size() + 2 > bytes.size()) __builtin_trap();
        ParseLipSync(appended, entries);
    }
    entries.clear();
    ParseLipSync(bytes, entries);
    // A line gives one entry at most; the text's lines end at '\n'.
    if (entries.size() > size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1) __builtin_trap();
    return 0;
}
