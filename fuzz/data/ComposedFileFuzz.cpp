// Fuzz target for the container reader: any file must be refused with a
// logged error or read within the sizes its header declares.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/File.h"
#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "data/files/ComposedFile.h"

namespace {

std::string gFolder;
std::string gPath;  // the input as a file, in a folder of our own
std::wstring gEnginePath;

void RemoveInput() {
    unlink(gPath.c_str());
    rmdir(gFolder.c_str());
}

void ReadEveryEntry(const TComposedFile& container) {
    const int count = std::min(container.GetEntryCount(), 64);
    for (int i = 0; i < count; ++i) {
        const TComposedEntry& entry = container.GetEntry(i);
        TMemoryBuffer content;
        if (container.ReadEntry(i, content) && content.GetLength() != entry.rawSize) __builtin_trap();
        TFile file;
        if (!container.OpenEntry(i, file)) continue;
        if (file.GetLength() != int64_t(entry.storedSize)) __builtin_trap();
        uint8_t head[32];
        if (file.Read(head, sizeof head) > entry.storedSize) __builtin_trap();
        TMemoryBuffer decoded;
        if (ReadFileContent(file, decoded) && decoded.GetLength() != entry.rawSize) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refusals log; formatting them for nobody only slows the fuzzer down.
    SetLogLevel(-1);
    char folder[] = "/tmp/qmfuzz-container.XXXXXX";
    if (!mkdtemp(folder)) abort();
    gFolder = folder;
    gPath = gFolder + "/input.qul";
    atexit(RemoveInput);
    gEnginePath.assign(gPath.begin(), gPath.end());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* out = std::fopen(gPath.c_str(), "wb");
    if (!out) abort();
    if (size > 0 && std::fwrite(data, 1, size, out) != size) abort();
    std::fclose(out);
    // The seeds use no password and "fuzz".
    for (const wchar_t* password : {L"", L"fuzz"}) {
        TComposedFile container;
        if (container.Open(gEnginePath, password)) ReadEveryEntry(container);
    }
    return 0;
}
