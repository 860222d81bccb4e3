#pragma once
#include <cstdint>

// Names an object within a data set. {-1, -1} names none; the game object
// has table id -1.
struct TLinkKey {
    int32_t id = -1;
    int32_t tableId = -1;

    TLinkKey() = default;
    TLinkKey(int32_t objectId, int32_t table) : id(objectId), tableId(table) {}

    void Set(int32_t objectId, int32_t table) {
        id = objectId;
        tableId = table;
    }
    bool Equals(const TLinkKey& other) const { return id == other.id && tableId == other.tableId; }
    bool Differs(const TLinkKey& other) const { return !Equals(other); }
    bool IsNone() const { return id == -1 && tableId == -1; }
    bool operator==(const TLinkKey& other) const { return Equals(other); }
    bool operator!=(const TLinkKey& other) const { return !Equals(other); }

    static const TLinkKey& None() {
        static const TLinkKey none;
        return none;
    }
};
