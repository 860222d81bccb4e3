#pragma once
// The pieces of the game upgrade (GameUpgrade.h) shared by its two source
// files: the version steps up to 114 live in GameUpgrade.cpp, the later steps,
// the fixes of every load and the volume buses in GameUpgradeLater.cpp.
#include <cstdint>
#include <type_traits>

#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"

namespace upgrade {

// Writes of the steps are silent unless the step asks for its change to be
// heard: then change handlers run.
inline constexpr int32_t kSilent = kSetSilentIfChanged;
inline constexpr int32_t kHeard = kSetNotifyIfChanged;

// Every object of a table in storage order.
TObjectList All(TQuillmoran& dataSet, int32_t tableId);
// The targets of a link list, sorted by order or in stored sequence.
TObjectList ByOrder(const TQulObjRef& owner, int32_t fieldId);
TObjectList Stored(const TQulObjRef& owner, int32_t fieldId);
// True when the link field holds a key (or the wildcard), found or not.
bool LinkIsSet(const TQulObjRef& owner, int32_t fieldId);
bool IsInTable(const TQulObjRef& object, int32_t tableId);
// True when the object's layout has the field: settings of a few versions
// only are looked at where the loaded version has them, without a warning
// for every older game.
bool HasField(const TQulObjRef& object, int32_t fieldId);
// A new object under the parent, entered into its field (create hooks run).
TQulObjRef Create(TQuillmoran& dataSet, int32_t tableId, const TQulObjRef& parent, int32_t fieldId);

// Link moves between two link fields of one object. An owned child (a parent
// link) moves with its ownership and is never deleted on the way.
void MoveLink(const TQulObjRef& owner, int32_t fromField, int32_t toField);
void SwapLinks(const TQulObjRef& owner, int32_t first, int32_t second);

// One field of a table found in its layout once, for a loop that reads it
// from each of the table's objects (by slot, as the second defaults are
// stored); an object that does not fit the layout found (see
// TQuillmoranObject::GetResolvedSlot) is asked by id, warnings and all. Made
// per loop: a layout that changes meanwhile would leave it behind.
template <typename T> class TTableField {
public:
    TTableField(TQuillmoran& dataSet, int32_t tableId, int32_t fieldId) : fFieldId(fieldId) {
        TTable* table = nullptr;
        if (dataSet.GetTableByIndex(tableId, table) && table) fGroup = table->GetTypeGroup();
        if (fGroup) fField = fGroup->ResolveSlotField(fieldId, Type());
    }
    T operator()(const TQulObjRef& object) const {
        const TQuillmoranObject* o = object.Get();
        if (void* slot = o ? o->GetResolvedSlot(fGroup, fField) : nullptr) return *static_cast<const T*>(slot);
        if constexpr (std::is_same_v<T, bool>)
            return object.GetBool(fFieldId);
        else if constexpr (std::is_same_v<T, int32_t>)
            return object.GetInt(fFieldId);
        else
            return object.GetPoint(fFieldId);
    }

private:
    static constexpr int32_t Type() {
        static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, TPoint>);
        if constexpr (std::is_same_v<T, bool>)
            return kFieldBool;
        else if constexpr (std::is_same_v<T, int32_t>)
            return kFieldInt;
        else
            return kFieldPoint;
    }

    const TTypeGroup* fGroup = nullptr;
    TDataField fField = TDataField::Placeholder();
    int32_t fFieldId;
};

// An action part's command and numbers.
struct TPartValues {
    int32_t c, i, a, a2;
};
// Read from each part of a loop, the fields found once.
class TPartReader {
public:
    explicit TPartReader(TQuillmoran& dataSet);
    TPartValues operator()(const TQulObjRef& part) const;

private:
    TTableField<int32_t> fCommand, fInt, fAltInt, fAltInt2;
};

void RunStepsBelow115(TQuillmoran& dataSet, int32_t version);
void RunStepsBelow174(TQuillmoran& dataSet, int32_t version);
// False when the game has scenes but no first character.
bool RunEveryLoadFixes(TQuillmoran& dataSet, bool skipChecks);
void RunStepsFrom180(TQuillmoran& dataSet, int32_t version);
void EnsureVolumeBuses(TQuillmoran& dataSet);

}  // namespace upgrade
