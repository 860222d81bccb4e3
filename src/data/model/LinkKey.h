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

// A back-link record: the object `from` links to the object `to` through
// its field `fieldId`.
struct TBackLink {
    TLinkKey from;
    TLinkKey to;
    int32_t fieldId = -1;
};

// A parent link read by a loader, resolved by SetupParents.
struct TPendingParent {
    TLinkKey parent;
    TLinkKey child;
    int32_t fieldId = -1;
};

// The field of a loader's record of an ownership link that no object
// stores (only the check of the input needs it): no field has this id,
// a stored link keeps its field's id in 16 bits.
constexpr int32_t kNoParentField = INT32_MIN;
