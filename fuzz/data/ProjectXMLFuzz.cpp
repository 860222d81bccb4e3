// Fuzz target for the XML project reader: any text must be refused with a
// logged error or read; what is read must write and read back unchanged.

#include <cstdint>
#include <cstdlib>

#include "base/Log.h"
#include "ProjectFuzzSupport.h"

using namespace projtest;

namespace {

bool Read(TProjectTestSet& ds, const std::string& text, bool savegame) {
    TProjectReader reader(&ds);
    int32_t version = -1;
    bool ok =
        ReadProjectText(reader, text.data(), text.size(), savegame ? kNameSaveGame : kNameRoot, kLoadAll, version);
    if (ok) projfuzz::Finish(ds);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refusals log; formatting them for nobody only slows the fuzzer down.
    SetLogLevel(-1);
    RegisterRootName();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (bool savegame : {false, true}) {
        TProjectTestSet first;
        projfuzz::Prepare(first, savegame);
        if (!Read(first, input, savegame)) continue;
        const std::string written = projfuzz::XMLOf(first, savegame);
        TProjectTestSet second;
        projfuzz::Prepare(second, savegame);
        if (!Read(second, written, savegame)) __builtin_trap();
        if (projfuzz::XMLOf(second, savegame) != written) __builtin_trap();
    }
    return 0;
}
