#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Geometry.h"

class TQuillmoran;
class TQuillmoranObject;
class TProjectFileWriter;

// A version range [from, to): -1 as from admits every version, -1 as to
// leaves the range open.
inline bool VersionInRange(int32_t version, int32_t from, int32_t to) {
    return (from == -1 || version >= from) && (to == -1 || version < to);
}

// Save kinds of tables and fields.
enum : int32_t { kSaveProject = 0, kSaveSavegame = 1, kSaveBoth = 2 };

// One field description of a table. The offset is the field's place in the
// object's inline or dynamic block as the format reports it: the running
// sum of the value sizes in the order the fields were added. The slot offset
// is where the value really lies: the same order with each value placed at
// the alignment its type needs.
class TDataField {
public:
    TDataField() = default;

    void Init(int32_t fieldId, int32_t type, int32_t from, int32_t to);
    void InitLink(int32_t fieldId, int32_t type, int32_t linkTable, int32_t from, int32_t to);
    void InitVersioned(int32_t fieldId, int32_t type, int32_t saveKind, int32_t projectFrom, int32_t projectTo,
                       int32_t savegameFrom, int32_t savegameTo, int32_t linkTable);

    bool IsSavedIn(bool savegame) const;

    int32_t GetId() const { return fId; }
    int32_t GetLinkTable() const { return fLinkTable; }
    int32_t GetType() const { return fType; }
    int32_t GetFromVersion() const { return fProjectFrom; }
    int32_t GetToVersion() const { return fProjectTo; }
    int32_t GetFromVersion2() const { return fSavegameFrom; }
    int32_t GetToVersion2() const { return fSavegameTo; }
    int32_t GetMode() const { return fSaveKind; }
    int32_t GetOffset() const { return fOffset; }
    int32_t GetSlotOffset() const { return fSlotOffset; }
    bool IsDynamic() const { return fDynamic; }
    bool IsActive() const { return fActive; }

    bool operator==(const TDataField& other) const { return fId == other.fId && fType == other.fType; }

    // The description that lookups of a missing field answer.
    static const TDataField& Placeholder();

private:
    friend class TTypeGroup;

    int32_t fId = -1;
    int32_t fLinkTable = -2;
    int32_t fType = -1;
    int32_t fProjectFrom = 0;
    int32_t fProjectTo = 0;
    int32_t fSavegameFrom = -1;
    int32_t fSavegameTo = -1;
    int32_t fSaveKind = kSaveProject;
    int32_t fOffset = -1;
    int32_t fSlotOffset = -1;
    bool fDynamic = false;
    bool fActive = false;
};

// A field of a writing pass as the writers need it, packed so that a pass
// over many objects reads a few cache lines rather than the descriptions:
// the value's type, its name id and its slot ([slot, end) of the dynamic or
// the inline block; slot -1 when the field has none).
struct TWriteStep {
    int32_t type;
    int32_t nameId;
    int32_t slot;
    int32_t end;
    bool dynamic;
};

// An entry of the data set's field index: which table's field list holds a
// field id, and where.
struct TFieldIndexEntry {
    int32_t tableId = 0;
    int32_t position = 0;
    bool present = false;
};

// Where one field's value lies, as objects construct and destroy their
// values: the slot's offset and end in its block and the type code, in the
// order of the field list.
struct TSlotStep {
    int32_t offset = 0;
    int32_t end = 0;
    int32_t type = -1;
    bool dynamic = false;
};

// One word that an object that goes looks at first (GetValueProbe), of the
// step'th owning slot of a block: the slot needs a closer look only when the
// word differs from `empty` (word -1: always).
struct TReleaseProbe {
    int32_t word = -1;
    int32_t step = 0;
    uint64_t empty = 0;
};

// A play-state value a table's second hook gives every object it runs on,
// stored as SetBool, SetInt, SetFloat or SetPoint with their default mode
// store it: marks, data set modified flag and change notification alike.
struct TFieldDefault {
    union TValue {
        constexpr TValue() : point() {}
        constexpr TValue(bool v) : flag(v) {}
        constexpr TValue(int32_t v) : integer(v) {}
        constexpr TValue(float v) : real(v) {}
        constexpr TValue(TPoint v) : point(v) {}
        bool flag;
        int32_t integer;
        float real;
        TPoint point;
    };

    static TFieldDefault Bool(int32_t fieldId, bool value);
    static TFieldDefault Int(int32_t fieldId, int32_t value);
    static TFieldDefault Float(int32_t fieldId, float value);
    static TFieldDefault Point(int32_t fieldId, TPoint value);
    // The value as the setters take it.
    const void* Value() const { return &value; }

    int32_t fieldId = -1;
    int32_t type = -1;
    TValue value;
};

// The description of one table: its fields as laid out for a pair of
// versions (the version of the data being read and the data set's own),
// where it is saved, and its per-object hooks.
class TTypeGroup {
public:
    using TObjectHook = std::function<void(TQuillmoranObject*)>;
    using TNameHook = std::function<std::wstring(TQuillmoranObject*)>;

    TTypeGroup() = default;
    TTypeGroup(const TTypeGroup&) = delete;
    TTypeGroup& operator=(const TTypeGroup&) = delete;
    ~TTypeGroup() { Destroy(); }

    void Init(TQuillmoran* dataSet, int32_t nameId, int32_t tableId, int32_t saveKind, int32_t projectFrom,
              int32_t projectTo, int32_t savegameFrom, int32_t savegameTo);
    void InitSimple(TQuillmoran* dataSet, int32_t nameId, int32_t tableId, int32_t from, int32_t to);
    void Reset(int32_t loadVersion, int32_t currentVersion);
    // Adds a copy when the field exists in the load or the current version:
    // inline (active only when it exists in the load version) when it still
    // exists in the current version, else in the dynamic block.
    void AddField(const TDataField& field);

    // A missing field logs a warning and answers the shared placeholder.
    const TDataField& GetField(int32_t fieldId) const;
    // Null for a field id this group does not hold (no warning).
    const TDataField* FindField(int32_t fieldId) const;
    int32_t GetFieldType(int32_t fieldId, bool warn) const;
    int32_t GetLinkTargetTable(int32_t fieldId) const;

    bool IsSavedIn(bool savegame) const;
    bool ShouldWrite(const TProjectFileWriter* writer) const;
    void CollectWriteFields(bool savegame, bool linksOnly, bool withoutDynamic);

    bool GetDisplayName(TQuillmoranObject* object, std::wstring& out) const;
    void SetCreateCallback(TObjectHook hook) { fCreateHook = std::move(hook); }
    void SetSecondCallback(TObjectHook hook);
    // The values the second hook gives each object, before the callback set
    // above runs. Each is found in the layout once, here and whenever the
    // layout changes, and stored into its slot without a lookup per object.
    void SetSecondDefaults(std::vector<TFieldDefault> defaults);
    const std::vector<TFieldDefault>& GetSecondDefaults() const { return fSecondDefaults; }
    // On: every default is looked up by its field id on every object, as
    // SetValue does it (what the slots must match; kept across layouts).
    void SetDefaultsByLookup(bool on);
    // A field found once for many objects of this group: a copy of the field
    // when it is there with the type asked for and holds a plain value
    // (bool, int, float or point) that mirrors no other, else the
    // placeholder. Read or stored through
    // TQuillmoranObject::GetResolvedSlot; good until the layout changes.
    TDataField ResolveSlotField(int32_t fieldId, int32_t type) const;
    void SetNameCallback(TNameHook hook) { fNameHook = std::move(hook); }
    void CallCreateCallback(TQuillmoranObject* object) const;
    void CallSecondCallback(TQuillmoranObject* object) const;
    // What CallSecondCallback does to an object no one can see yet, when
    // that is only to store the second defaults (no second callback, no
    // change handler): true when they are stored, and the call then has
    // nothing left to do but mark the data set modified. False (the object
    // as it was): the call does it all. Touches the object alone, so that a
    // loader on another thread may call it for the objects it makes.
    bool StoreSecondDefaultsApart(TQuillmoranObject* object) const {
        return fHasSecondHooks && !fSecondHook && StoreQuietDefaults(object);
    }

    const std::vector<TDataField>& GetFieldList() const { return fFields; }
    const std::vector<const TDataField*>& GetWriteList() const { return fWriteList; }
    // The same fields in their order, those written as attributes (simple
    // values) first, then those written as child elements from
    // GetWriteElementsFrom on: each writing pass goes over its own.
    const std::vector<TWriteStep>& GetWriteListByPass() const { return fWriteByPass; }
    size_t GetWriteElementsFrom() const { return fWriteElementsFrom; }
    // The words to look at, of the same slots, in the same order.
    const std::vector<TReleaseProbe>& GetReleaseProbes(bool dynamic) const {
        return dynamic ? fDynamicProbes : fInlineProbes;
    }
    // A new object's inline and dynamic blocks as they start: every slot
    // holds its field's default value (GetInlineStorageSize and
    // GetDynamicStorageSize bytes). An object is made by copying them rather
    // than by constructing its values one by one: no default value owns
    // memory, so a copy of its bytes is that value (null when the block has
    // no bytes).
    const uint8_t* GetInlineImage() const { return fInlineImage.empty() ? nullptr : fInlineImage.data(); }
    const uint8_t* GetDynamicImage() const { return fDynamicImage.empty() ? nullptr : fDynamicImage.data(); }
    // The slots of the inline or the dynamic block whose values may own
    // memory or back-links, in field order (the rest need nothing when an
    // object goes).
    const std::vector<TSlotStep>& GetOwningSlotSteps(bool dynamic) const {
        return dynamic ? fOwningDynamicSteps : fOwningInlineSteps;
    }
    // Reported sizes: the running sums of the value sizes.
    int32_t GetInlineSize() const { return fInlineSize; }
    int32_t GetDynamicSize() const { return fDynamicSize; }
    // Bytes the aligned slots really take.
    int32_t GetInlineStorageSize() const { return fInlineStorage; }
    int32_t GetDynamicStorageSize() const { return fDynamicStorage; }
    int32_t GetNameId() const { return fNameId; }
    int32_t GetSaveKind() const { return fSaveKind; }
    int32_t GetTableId() const { return fTableId; }
    int32_t GetLoadVersion() const { return fLoadVersion; }
    int32_t GetCurrentVersion() const { return fCurrentVersion; }
    TQuillmoran* GetDataSet() const { return fDataSet; }
    void Destroy();

private:
    void ResolveDefaults(int32_t fieldId);
    void CallSecondHooks(TQuillmoranObject* object) const;
    // The defaults into the slots they found, when the object has the blocks
    // and no change handler: the object marked modified when one changed.
    bool StoreQuietDefaults(TQuillmoranObject* object) const;

    std::vector<TDataField> fFields;
    std::vector<const TDataField*> fWriteList;
    std::vector<TWriteStep> fWriteByPass;
    size_t fWriteElementsFrom = 0;
    std::vector<TSlotStep> fOwningInlineSteps;
    std::vector<TSlotStep> fOwningDynamicSteps;
    std::vector<TReleaseProbe> fInlineProbes;
    std::vector<TReleaseProbe> fDynamicProbes;
    // Grown with the layout by AddField, each field's default constructed at
    // its slot once; the bytes between slots are zero.
    std::vector<uint8_t> fInlineImage;
    std::vector<uint8_t> fDynamicImage;
    int32_t fInlineSize = 0;
    int32_t fDynamicSize = 0;
    int32_t fInlineStorage = 0;
    int32_t fDynamicStorage = 0;
    int32_t fLoadVersion = -1;
    int32_t fCurrentVersion = -1;
    int32_t fTableId = -1;
    int32_t fSaveKind = kSaveProject;
    int32_t fNameId = -1;
    int32_t fProjectFrom = -1;
    int32_t fProjectTo = -1;
    int32_t fSavegameFrom = -1;
    int32_t fSavegameTo = -1;
    TObjectHook fCreateHook;
    TObjectHook fSecondHook;
    TNameHook fNameHook;
    std::vector<TFieldDefault> fSecondDefaults;
    // Per default, a copy of the field it resolved to (placeholder: stored
    // through SetValue by id, which also finds and logs what is wrong):
    // copies, not pointers, as the field list moves when it grows.
    std::vector<TDataField> fDefaultFields;
    // Where every default found its field: per default its slot in the
    // inline or the dynamic block and its value, and how far into each block
    // they reach. An object laid out by this group whose blocks reach that
    // far and that has no change handler to tell takes them all without a
    // look at any field (most objects a load makes). The bools first, then
    // the ints, the floats and the points (as many as the counts say), each
    // kind in the order declared and stored in a loop of its own; empty when
    // a default has no slot.
    struct TDefaultSlot {
        int32_t offset;
        bool dynamic;
        TFieldDefault::TValue value;
    };
    std::vector<TDefaultSlot> fDefaultSlots;
    size_t fDefaultBools = 0;
    size_t fDefaultInts = 0;
    size_t fDefaultFloats = 0;
    int32_t fDefaultsInlineEnd = 0;
    int32_t fDefaultsDynamicEnd = 0;
    bool fDefaultsByLookup = false;
    // Defaults or a second callback are set.
    bool fHasSecondHooks = false;
    TQuillmoran* fDataSet = nullptr;
    // The data set's field index (a member of the data set, so its address
    // holds while the data set lives); null without a data set.
    const std::vector<TFieldIndexEntry>* fFieldIndex = nullptr;
};

// Called at the end of every object a load reads, most of them of tables
// without a second hook: inline.
inline void TTypeGroup::CallSecondCallback(TQuillmoranObject* object) const {
    if (fHasSecondHooks) CallSecondHooks(object);
}

// Called per attribute and per value of every load: inline.
inline const TDataField* TTypeGroup::FindField(int32_t fieldId) const {
    if (!fFieldIndex || static_cast<uint32_t>(fieldId) >= fFieldIndex->size()) return nullptr;
    const TFieldIndexEntry& entry = (*fFieldIndex)[static_cast<size_t>(fieldId)];
    if (!entry.present || entry.tableId != fTableId) return nullptr;
    if (static_cast<uint32_t>(entry.position) >= fFields.size()) return nullptr;
    const TDataField& f = fFields[static_cast<size_t>(entry.position)];
    // The index is shared by every table of the data set; an entry left over
    // from another layout must not hand out a different field.
    if (f.fId != fieldId) return nullptr;
    return &f;
}
