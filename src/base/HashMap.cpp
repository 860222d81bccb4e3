/*
 * Hashes string keys and wraps the map's Find and Get as lookup and assignment.
 */
#include "base/HashMap.h"

uint64_t StringHashMapHash(const std::string& key) {
    uint64_t h = 0;
    for (char c : key) {
        // Keys differing only after a NUL share a bucket yet stay distinct entries.
        if (c == '\0') break;
        h += static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
        h *= 1025;
        h ^= h >> 6;
    }
    h *= 9;
    h ^= h >> 11;
    h *= 32769;
    return h;
}

bool LookupXMLName(const TStringHashMap& map, const char* key, int32_t& value) {
    if (!key) return false;
    TStringHashMap::Iterator it = map.Find(std::string(key));
    if (it == map.end()) return false;
    value = it.GetValue();
    return true;
}

int32_t InsertXMLName(TStringHashMap& map, const std::string& key, int32_t value) {
    // Get first sets up 128 buckets if the map has none.
    map.Get(key) = value;
    return value;
}
