#pragma once
// Builds container files byte by byte, independently of the builder under
// test, so that tests can hand the reader headers and chunks that the builder
// would never write.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/MemoryBuffer.h"

namespace forge {

inline void PutU32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

inline std::string Deflate(const std::string& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    out.resize(size);
    return out;
}

inline std::string Scrambled(const std::string& bytes, const std::wstring& password) {
    TMemoryBuffer b;
    b.Append(bytes.data(), bytes.size());
    b.Scramble(password, nullptr);
    return std::string(reinterpret_cast<const char*>(b.GetData()), b.GetLength());
}

inline uint32_t Crc(const std::string& bytes) {
    return crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
}

// One chunk: frame (raw size, stored size, CRC) and the deflated bytes. The
// declared raw size can be given to make a lying chunk.
inline std::string Chunk(const std::string& raw, const std::wstring& password = L"", int64_t declaredRaw = -1) {
    std::string packed = Scrambled(Deflate(raw), password);
    std::string out;
    PutU32(out, declaredRaw >= 0 ? uint32_t(declaredRaw) : uint32_t(raw.size()));
    PutU32(out, uint32_t(packed.size()));
    PutU32(out, Crc(raw));
    return out + packed;
}

struct Entry {
    std::string name;  // UTF-8
    uint32_t flags = 0;
    uint32_t offset = 0;
    uint32_t stored = 0;
    uint32_t raw = 0;
    uint32_t crc = 0;
};

// The raw header block: kind letter, number, count, entries.
inline std::string Header(char letter, int32_t number, const std::vector<Entry>& entries, int64_t declaredCount = -1) {
    std::string h;
    h += letter;
    PutU32(h, uint32_t(number));
    PutU32(h, declaredCount >= 0 ? uint32_t(declaredCount) : uint32_t(entries.size()));
    for (const Entry& e : entries) {
        h += char(e.name.size() >> 8);
        h += char(e.name.size());
        h += e.name;
        PutU32(h, e.flags);
        PutU32(h, e.offset);
        PutU32(h, e.stored);
        PutU32(h, e.raw);
        PutU32(h, e.crc);
    }
    return h;
}

// A whole file: fixed header, data (which starts at offset 20) and the packed
// header block at the end.
inline std::string File(const std::string& rawHeader, const std::string& data, const std::wstring& password = L"",
                        const char* magic = "QUL5") {
    std::string block = Scrambled(Deflate(rawHeader), password);
    std::string out(magic, 4);
    PutU32(out, 1);
    PutU32(out, uint32_t(block.size()));
    PutU32(out, uint32_t(rawHeader.size()));
    PutU32(out, Crc(rawHeader));
    return out + data + block;
}

// A raw entry record for bytes placed at data offset dataOffset.
inline Entry RawEntry(const std::string& name, const std::string& bytes, uint32_t dataOffset) {
    return Entry{name, 0, 20 + dataOffset, uint32_t(bytes.size()), uint32_t(bytes.size()), Crc(bytes)};
}

}  // namespace forge
