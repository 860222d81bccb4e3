#pragma once
#include <cstdint>

// A signed 24-bit number kept in three bytes, low byte first: the width of
// an object's change stamp and of a table's id counter. Storing keeps the
// low 24 bits; loading sign-extends them.
inline void StoreInt24(uint8_t (&bytes)[3], int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    bytes[0] = static_cast<uint8_t>(v);
    bytes[1] = static_cast<uint8_t>(v >> 8);
    bytes[2] = static_cast<uint8_t>(v >> 16);
}

inline int32_t LoadInt24(const uint8_t (&bytes)[3]) {
    uint32_t v = bytes[0] | (static_cast<uint32_t>(bytes[1]) << 8) | (static_cast<uint32_t>(bytes[2]) << 16);
    if (v & 0x800000u) v |= 0xFF000000u;
    return static_cast<int32_t>(v);
}
