// Fuzz target for the binary project reader: any file must be refused with a
// logged error or read within what its header declares; what is read must
// write and read back unchanged.
//
// Each input is tried twice: as a file, and as a token stream that gets a
// correct header (so that mutations reach the token reader past the
// checksum). For the second, the input is: u32 table count (top bit: a
// savegame), u32 object count, then the tokens.
#include <zlib.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "ProjectFuzzSupport.h"

using namespace projtest;

namespace {

std::string gFolder;
std::string gPath;  // the input as a file, in a folder of our own
std::wstring gEnginePath;

void RemoveInput() {
    unlink(gPath.c_str());
    rmdir(gFolder.c_str());
}

bool Read(TProjectTestSet& ds, const std::string& bytes, bool savegame) {
    FILE* out = std::fopen(gPath.c_str(), "wb");
    if (!out) abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) abort();
    std::fclose(out);
    TQztFile file;
    if (!file.OpenRead(gEnginePath)) abort();
    file.SetSavegame(savegame);
    int32_t version = -1;
    bool ok = LoadBinaryProject(&ds, file, TLoadOptions{}, version);
    if (ok) projfuzz::Finish(ds);
    return ok;
}

void Run(const std::string& input, bool savegame) {
    TProjectTestSet first;
    projfuzz::Prepare(first, savegame);
    if (!Read(first, input, savegame)) return;
    const std::string written = projfuzz::QbinOf(first, savegame);
    TProjectTestSet second;
    projfuzz::Prepare(second, savegame);
    if (!Read(second, written, savegame)) __builtin_trap();
    if (projfuzz::QbinOf(second, savegame) != written) __builtin_trap();
}

uint32_t GetU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void PutU32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

// The tokens behind a header that matches them.
std::string WithHeader(const uint8_t* data, size_t size) {
    const uint32_t tables = GetU32(data);
    const uint32_t objects = GetU32(data + 4);
    const uint8_t* tokens = data + 8;
    const uLong length = uLong(size - 8);
    uLongf stored = compressBound(length);
    std::string packed(stored, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &stored, tokens, length, Z_BEST_SPEED) != Z_OK) abort();
    packed.resize(stored);
    std::string out = "QBIN";
    PutU32(out, 1);
    PutU32(out, tables >> 31);
    PutU32(out, 207);
    PutU32(out, tables & 0x7FFFFFFF);
    PutU32(out, objects);
    PutU32(out, uint32_t(length));
    PutU32(out, uint32_t(stored));
    PutU32(out, uint32_t(crc32(0, tokens, uInt(length))));
    return out + packed;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    RegisterRootName();
    char folder[] = "/tmp/qmfuzz-qbin.XXXXXX";
    if (!mkdtemp(folder)) abort();
    gFolder = folder;
    gPath = gFolder + "/input.qzb";
    atexit(RemoveInput);
    gEnginePath.assign(gPath.begin(), gPath.end());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The header's savegame bit says which kind the file claims to be.
    Run(std::string(reinterpret_cast<const char*>(data), size), size >= 12 && (data[11] & 1) != 0);
    if (size >= 8) Run(WithHeader(data, size), (data[0] & 0x80) != 0);
    return 0;
}
