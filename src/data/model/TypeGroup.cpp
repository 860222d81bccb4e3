/*
 * Lays out the fields of one table for a pair of versions and prepares the per-object work that
 * depends on that layout. Init sets the table's identity and save ranges, Reset empties the layout
 * and sets both versions, and AddField then appends fields one at a time, judging them by those
 * versions. Adding a field keeps the default image, the release probes, the data set's field index
 * and the resolved second defaults in step with the list. CollectWriteFields points into the
 * finished list, so it runs after the last AddField. CallSecondHooks stores defaults through slots
 * found beforehand, or one by one where that fails.
 */
#include "data/model/TypeGroup.h"

#include <algorithm>

#include "data/model/DataLog.h"
#include "data/model/FieldValues.h"
#include "data/files/ProjectFileWriter.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/files/XMLNames.h"

namespace {

// A kind outside the three constants matches nothing, so a table or field carrying it is saved in
// neither a project nor a savegame.
bool SavedIn(int32_t saveKind, bool savegame) {
    return saveKind == kSaveBoth || (saveKind == kSaveSavegame && savegame) || (saveKind == kSaveProject && !savegame);
}

// Rounds up by integer division, so the alignment need not be a power of two but must be above
// zero: 5 at alignment 4 gives 8 / 4 * 4 = 8, and 8 gives 11 / 4 * 4 = 8 again.
int32_t AlignUp(int32_t value, int32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Stores the value when it differs from the slot's, compared as SetValue
// compares plain values (a NaN differs from everything, -0 equals 0).
template <typename T> bool StoreIfDiffers(T& slot, const T& value) {
    if (!(slot != value)) return false;
    slot = value;
    return true;
}

// The type code says which union member is live, so the slot must hold a value of that same type.
// An unknown type stores nothing and counts as unchanged.
bool StoreDefault(const TFieldDefault& d, void* slot) {
    switch (d.type) {
    case kFieldBool: return StoreIfDiffers(GetBoolValue(slot), d.value.flag);
    case kFieldInt: return StoreIfDiffers(GetIntValue(slot), d.value.integer);
    case kFieldFloat: return StoreIfDiffers(GetFloatValue(slot), d.value.real);
    case kFieldPoint: return StoreIfDiffers(GetPointValue(slot), d.value.point);
    default: return false;
    }
}

// StoreDefault for the defaults [at, end) of one kind, found in the blocks
// once (TTypeGroup::fDefaultSlots); whether any value changed.
template <typename TSlot, typename T>
bool StoreEach(const TSlot*& at, const TSlot* end, uint8_t* const* blocks, T TFieldDefault::TValue::*member) {
    // The cursor is taken by reference and left at the end of its run, where the next kind's run
    // begins. The |= evaluates its right side even when changed is already true, so one change
    // does not stop the later stores.
    bool changed = false;
    for (; at != end; ++at)
        changed |= StoreIfDiffers(*reinterpret_cast<T*>(blocks[at->dynamic] + at->offset), at->value.*member);
    return changed;
}

}  // namespace

// ---------------------------------------------------------------- TDataField

void TDataField::Init(int32_t fieldId, int32_t type, int32_t from, int32_t to) {
    InitVersioned(fieldId, type, kSaveProject, from, to, -1, -1, -2);
}

void TDataField::InitLink(int32_t fieldId, int32_t type, int32_t linkTable, int32_t from, int32_t to) {
    InitVersioned(fieldId, type, kSaveProject, from, to, -1, -1, linkTable);
}

void TDataField::InitVersioned(int32_t fieldId, int32_t type, int32_t saveKind, int32_t projectFrom, int32_t projectTo,
                               int32_t savegameFrom, int32_t savegameTo, int32_t linkTable) {
    *this = TDataField();
    // The whole description was just put back to its defaults, so a reused object loses its old
    // offsets and its dynamic and active flags; AddField sets those on its own copy.
    fId = fieldId;
    fType = type;
    fSaveKind = saveKind;
    fProjectFrom = projectFrom;
    fProjectTo = projectTo;
    fSavegameFrom = savegameFrom;
    fSavegameTo = savegameTo;
    fLinkTable = linkTable;
}

bool TDataField::IsSavedIn(bool savegame) const { return SavedIn(fSaveKind, savegame); }

const TDataField& TDataField::Placeholder() {
    static const TDataField placeholder;  // id -1, type -1, range (0, 0)
    return placeholder;
}

// ---------------------------------------------------------------- TFieldDefault

TFieldDefault TFieldDefault::Bool(int32_t fieldId, bool value) { return {fieldId, kFieldBool, value}; }
TFieldDefault TFieldDefault::Int(int32_t fieldId, int32_t value) { return {fieldId, kFieldInt, value}; }
TFieldDefault TFieldDefault::Float(int32_t fieldId, float value) { return {fieldId, kFieldFloat, value}; }
TFieldDefault TFieldDefault::Point(int32_t fieldId, TPoint value) { return {fieldId, kFieldPoint, value}; }

// ---------------------------------------------------------------- TTypeGroup

void TTypeGroup::Init(TQuillmoran* dataSet, int32_t nameId, int32_t tableId, int32_t saveKind, int32_t projectFrom,
                      int32_t projectTo, int32_t savegameFrom, int32_t savegameTo) {
    // The old layout goes first, while the old field index is still in place, because Destroy
    // resolves the defaults again through it. The load and current versions are left as they were
    // until Reset.
    Destroy();
    fDataSet = dataSet;
    fFieldIndex = dataSet ? &dataSet->GetFieldIndex() : nullptr;
    fNameId = nameId;
    fTableId = tableId;
    fSaveKind = saveKind;
    fProjectFrom = projectFrom;
    fProjectTo = projectTo;
    fSavegameFrom = savegameFrom;
    fSavegameTo = savegameTo;
    fCreateHook = nullptr;
    fSecondHook = nullptr;
    fNameHook = nullptr;
    fSecondDefaults.clear();
    fDefaultFields.clear();
    fDefaultSlots.clear();
    fDefaultsByLookup = false;
    fHasSecondHooks = false;
}

void TTypeGroup::InitSimple(TQuillmoran* dataSet, int32_t nameId, int32_t tableId, int32_t from, int32_t to) {
    // The savegame range is open at both ends, so the versions given here limit the project range
    // alone.
    Init(dataSet, nameId, tableId, kSaveBoth, from, to, -1, -1);
}

// Hooks, second defaults and the table's identity survive, so a table can be laid out again for
// other versions without being described anew. The vectors are cleared but not shrunk, which lets
// the next layout reuse their memory.
void TTypeGroup::Reset(int32_t loadVersion, int32_t currentVersion) {
    fFields.clear();
    fWriteList.clear();
    fWriteByPass.clear();
    fWriteElementsFrom = 0;
    fOwningInlineSteps.clear();
    fOwningDynamicSteps.clear();
    fInlineProbes.clear();
    fDynamicProbes.clear();
    fInlineImage.clear();
    fDynamicImage.clear();
    fInlineSize = fDynamicSize = 0;
    fInlineStorage = fDynamicStorage = 0;
    fLoadVersion = loadVersion;
    fCurrentVersion = currentVersion;
    // Like the default image, the defaults' slots follow the layout as it is
    // laid out again: none until their fields are added.
    ResolveDefaults(-1);
}

void TTypeGroup::Destroy() {
    fFields.clear();
    fFields.shrink_to_fit();
    fWriteList.clear();
    fWriteList.shrink_to_fit();
    fWriteByPass.clear();
    fWriteByPass.shrink_to_fit();
    fWriteElementsFrom = 0;
    fOwningInlineSteps.clear();
    fOwningInlineSteps.shrink_to_fit();
    fOwningDynamicSteps.clear();
    fOwningDynamicSteps.shrink_to_fit();
    fInlineProbes.clear();
    fInlineProbes.shrink_to_fit();
    fDynamicProbes.clear();
    fDynamicProbes.shrink_to_fit();
    fInlineImage.clear();
    fInlineImage.shrink_to_fit();
    fDynamicImage.clear();
    fDynamicImage.shrink_to_fit();
    fInlineSize = fDynamicSize = 0;
    fInlineStorage = fDynamicStorage = 0;
    // With the field list empty, each default falls back to the placeholder. Unless defaults go by
    // lookup, this still reads the data set's field index when defaults are set, so the data set
    // has to outlive the group's destruction.
    ResolveDefaults(-1);
}

void TTypeGroup::AddField(const TDataField& field) {
    int32_t from = field.fProjectFrom;
    int32_t to = field.fProjectTo;
    if (field.fSaveKind == kSaveSavegame) {
        from = field.fSavegameFrom;
        to = field.fSavegameTo;
    } else if (field.fSaveKind == kSaveBoth) {
        // An open bound is tested first because std::max would lose it: max(-1, 5) is 5. With
        // project [3, 10) and savegame [5, 8) the field gets [5, 10).
        from = (field.fProjectFrom == -1 || field.fSavegameFrom == -1)
                   ? -1
                   : std::max(field.fProjectFrom, field.fSavegameFrom);
        to = (field.fProjectTo == -1 || field.fSavegameTo == -1) ? -1 : std::max(field.fProjectTo, field.fSavegameTo);
    }
    // With load version 5 and current version 9, a field [0, 7) is in the load only and goes to
    // the dynamic block, [8, -1) is in the current only and becomes inline but inactive, and [6,
    // 8) is in neither and is dropped.
    bool inLoad = VersionInRange(fLoadVersion, from, to);
    bool inCurrent = VersionInRange(fCurrentVersion, from, to);
    if (!inLoad && !inCurrent) return;

    // The write list points into the field list: a later collection
    // rebuilds it, and adding invalidates it.
    fWriteList.clear();
    fWriteByPass.clear();
    fWriteElementsFrom = 0;

    // The position is the list's size before the push below, which is the index the copy will get.
    // FindField checks the table, the position and the id against it.
    if (fDataSet) fDataSet->SetFieldIndexEntry(field.fId, fTableId, static_cast<int32_t>(fFields.size()));

    TDataField copy = field;
    int32_t size = GetValueSize(field.fType);
    const bool dynamic = to != -1 && fCurrentVersion >= to;
    int32_t& reported = dynamic ? fDynamicSize : fInlineSize;
    int32_t& storage = dynamic ? fDynamicStorage : fInlineStorage;
    // A value of size 1 followed by one of size 4 aligned to 4 gets reported offsets 0 and 1 but
    // slots 0 and 4; the reported size is then 5 and the storage 8.
    copy.fOffset = reported;
    copy.fSlotOffset = AlignUp(storage, GetValueAlignment(field.fType));
    reported += size;
    storage = copy.fSlotOffset + size;
    copy.fDynamic = dynamic;
    // A dynamic field has ended by the current version, so it got past the test above by being in
    // the load version; an inline one may be in the current version alone.
    copy.fActive = dynamic || inLoad;
    fFields.push_back(copy);
    // The image's bytes are moved as bytes when it grows: that is sound for
    // defaults that own nothing and point nowhere into themselves.
    std::vector<uint8_t>& image = dynamic ? fDynamicImage : fInlineImage;
    image.resize(static_cast<size_t>(storage), 0);
    // The image's address is taken after the resize, which may have moved the bytes.
    if (size > 0) ConstructValue(copy.fType, image.data() + copy.fSlotOffset);
    TSlotStep step{copy.fSlotOffset, copy.fSlotOffset + size, copy.fType, dynamic};
    if (ValueOwnsResources(copy.fType)) {
        std::vector<TSlotStep>& owning = dynamic ? fOwningDynamicSteps : fOwningInlineSteps;
        std::vector<TReleaseProbe>& probes = dynamic ? fDynamicProbes : fInlineProbes;
        const TValueProbe& look = GetValueProbe(copy.fType);
        // Read before the step is pushed, so that the probes carry the index this step will have.
        // Probe words are relative to the block, not to the slot: word 8 of a value at slot 16
        // becomes 24.
        const int32_t index = static_cast<int32_t>(owning.size());
        if (look.words[0] < 0) probes.push_back({-1, index, 0});
        for (int32_t word : look.words)
            if (word >= 0) probes.push_back({copy.fSlotOffset + word, index, look.empty});
        owning.push_back(step);
    }
    // Has to follow both the index entry and the push, since FindField needs the two of them to
    // find the new field.
    ResolveDefaults(copy.fId);
}

// The reference points into the field list, so it is good until the next AddField, Reset or
// Destroy.
const TDataField& TTypeGroup::GetField(int32_t fieldId) const {
    if (const TDataField* f = FindField(fieldId)) return *f;
    // Asked before the names are looked up, so that a message the log would not take costs no
    // string building.
    if (LogAdmits(1)) {
        std::wstring fieldName = GetXMLNameWide(fieldId);
        std::wstring tableName = GetXMLNameWide(fNameId);
        LogMessage(1, L"Tried to access invalid field. Field %s (id: %d) does not exist in table %s (id: %d).",
                   fieldName.c_str(), fieldId, tableName.c_str(), fNameId);
    }
    return TDataField::Placeholder();
}

// Both ways answer -1 for a missing field, as the placeholder's type is -1 too; warn decides just
// whether the miss is logged.
int32_t TTypeGroup::GetFieldType(int32_t fieldId, bool warn) const {
    if (warn) return GetField(fieldId).fType;
    const TDataField* f = FindField(fieldId);
    return f ? f->fType : -1;
}

// Scans the list rather than the field index, so it also works without a data set. The answer -2
// means no such field, or a field set up without a link table.
int32_t TTypeGroup::GetLinkTargetTable(int32_t fieldId) const {
    for (const TDataField& f : fFields)
        if (f.fId == fieldId) return f.fLinkTable;
    return -2;
}

bool TTypeGroup::IsSavedIn(bool savegame) const { return SavedIn(fSaveKind, savegame); }

bool TTypeGroup::ShouldWrite(const TProjectFileWriter* writer) const {
    if (!writer) return false;
    bool savegame = writer->IsSavegame();
    if (!IsSavedIn(savegame)) return false;
    // Each kind of file is checked against its own range, so a table saved in both can be written
    // to a project and left out of a savegame.
    if (savegame) return writer->IsVersionInRange(fSavegameFrom, fSavegameTo);
    return writer->IsVersionInRange(fProjectFrom, fProjectTo);
}

// Both lists stay empty when the table is not saved in this kind of file. Inactive fields, which
// the load version lacks, are left out.
void TTypeGroup::CollectWriteFields(bool savegame, bool linksOnly, bool withoutDynamic) {
    fWriteList.clear();
    fWriteByPass.clear();
    fWriteElementsFrom = 0;
    if (!IsSavedIn(savegame)) return;
    for (const TDataField& f : fFields) {
        if (linksOnly && f.fType != kFieldLink && f.fType != kFieldLinkList) continue;
        if (!f.IsSavedIn(savegame) || !f.fActive) continue;
        if (withoutDynamic && f.fDynamic) continue;
        fWriteList.push_back(&f);
    }
    auto step = [](const TDataField& f) {
        const bool placed = f.fSlotOffset >= 0 && f.fOffset >= 0;
        return TWriteStep{f.fType, f.fId, placed ? f.fSlotOffset : -1,
                          placed ? f.fSlotOffset + GetValueSize(f.fType) : 0, f.fDynamic};
    };
    // Two passes keep the field order within each group: attribute A, element B, attribute C come
    // out as A, C, B, with the elements starting at 2.
    for (const TDataField* f : fWriteList)
        if (IsAttributeValueType(f->fType)) fWriteByPass.push_back(step(*f));
    fWriteElementsFrom = fWriteByPass.size();
    for (const TDataField* f : fWriteList)
        if (!IsAttributeValueType(f->fType)) fWriteByPass.push_back(step(*f));
}

// Without a name hook the answer is false and out keeps what it held.
bool TTypeGroup::GetDisplayName(TQuillmoranObject* object, std::wstring& out) const {
    if (!fNameHook) return false;
    out = fNameHook(object);
    return true;
}

void TTypeGroup::CallCreateCallback(TQuillmoranObject* object) const {
    if (fCreateHook) fCreateHook(object);
}

void TTypeGroup::SetSecondCallback(TObjectHook hook) {
    fSecondHook = std::move(hook);
    // Kept up to date by both setters, because CallSecondCallback tests this flag alone before it
    // does any work.
    fHasSecondHooks = fSecondHook || !fSecondDefaults.empty();
}

void TTypeGroup::SetSecondDefaults(std::vector<TFieldDefault> defaults) {
    fSecondDefaults = std::move(defaults);
    fHasSecondHooks = fSecondHook || !fSecondDefaults.empty();
    ResolveDefaults(-1);
}

void TTypeGroup::SetDefaultsByLookup(bool on) {
    fDefaultsByLookup = on;
    ResolveDefaults(-1);
}

// The defaults of the field (-1: all) found again in the layout. A default
// keeps the placeholder, and goes through SetValue, where the layout has no
// such field or one of another kind, for a kind other than the plain ones
// and for the two value fields that mirror each other.
TDataField TTypeGroup::ResolveSlotField(int32_t fieldId, int32_t type) const {
    const TDataField* field = FindField(fieldId);
    const bool plain = type == kFieldBool || type == kFieldInt || type == kFieldFloat || type == kFieldPoint;
    // A store into one of these must also store the other (SetValue).
    const bool mirrored = fieldId == kFieldIdValueInt || fieldId == kFieldIdValueFloat;
    return field && field->fType == type && plain && !mirrored ? *field : TDataField::Placeholder();
}

// An id refreshes just the defaults for that field and keeps what the others resolved to, while -1
// refreshes them all. The packed slots are rebuilt from scratch either way.
void TTypeGroup::ResolveDefaults(int32_t fieldId) {
    fDefaultFields.resize(fSecondDefaults.size());
    for (size_t i = 0; i < fSecondDefaults.size(); ++i) {
        const TFieldDefault& d = fSecondDefaults[i];
        if (fieldId >= 0 && d.fieldId != fieldId) continue;
        fDefaultFields[i] = fDefaultsByLookup ? TDataField::Placeholder() : ResolveSlotField(d.fieldId, d.type);
    }
    fDefaultSlots.clear();
    fDefaultBools = fDefaultInts = fDefaultFloats = 0;
    fDefaultsInlineEnd = fDefaultsDynamicEnd = 0;
    // As GetFieldData finds the slots; a field resolves only with its
    // default's kind.
    for (const TDataField& field : fDefaultFields)
        if (field.GetType() < 0 || field.GetSlotOffset() < 0 || field.GetOffset() < 0) return;
    // This order is the one in which StoreQuietDefaults walks the list; changing it here alone
    // would read values through the wrong union member.
    for (const int32_t kind : {kFieldBool, kFieldInt, kFieldFloat, kFieldPoint}) {
        for (size_t i = 0; i < fDefaultFields.size(); ++i) {
            const TDataField& field = fDefaultFields[i];
            if (field.GetType() != kind) continue;
            const int32_t end = field.GetSlotOffset() + GetValueSize(kind);
            int32_t& reach = field.IsDynamic() ? fDefaultsDynamicEnd : fDefaultsInlineEnd;
            // The end of the furthest slot in that block: an int of 4 bytes at slot 8 needs the
            // block to reach 12.
            reach = std::max(reach, end);
            fDefaultSlots.push_back(TDefaultSlot{field.GetSlotOffset(), field.IsDynamic(), fSecondDefaults[i].value});
        }
        // The total less the kinds already counted: with 2 bools, 3 ints and 1 float the list
        // grows to 2, 5 and 6, which gives 2, 5 - 2 = 3 and 6 - 5 = 1. Points need no count, as
        // they run to the end.
        const size_t count = fDefaultSlots.size() - fDefaultBools - fDefaultInts - fDefaultFloats;
        if (kind == kFieldBool) fDefaultBools = count;
        if (kind == kFieldInt) fDefaultInts = count;
        if (kind == kFieldFloat) fDefaultFloats = count;
    }
    if (fDefaultSlots.size() != fDefaultFields.size()) fDefaultSlots.clear();
}

bool TTypeGroup::StoreQuietDefaults(TQuillmoranObject* object) const {
    // Indexed by a slot's dynamic flag: 0 is the inline block, 1 the dynamic one.
    uint8_t* blocks[2];
    if (fDefaultSlots.empty() ||
        !object->GetQuietBlocks(this, fDefaultsInlineEnd, fDefaultsDynamicEnd, blocks[0], blocks[1]))
        return false;
    // No one to tell of a change: the marks once for all the defaults.
    const TDefaultSlot* at = fDefaultSlots.data();
    const TDefaultSlot* const end = at + fDefaultSlots.size();
    // Each run's end is worked out from the cursor before StoreEach moves it, so these calls must
    // stay in this order.
    bool changed = StoreEach(at, at + fDefaultBools, blocks, &TFieldDefault::TValue::flag);
    changed |= StoreEach(at, at + fDefaultInts, blocks, &TFieldDefault::TValue::integer);
    changed |= StoreEach(at, at + fDefaultFloats, blocks, &TFieldDefault::TValue::real);
    changed |= StoreEach(at, end, blocks, &TFieldDefault::TValue::point);
    if (changed) object->MarkModified();
    return true;
}

void TTypeGroup::CallSecondHooks(TQuillmoranObject* object) const {
    if (StoreQuietDefaults(object)) {
        // The data set is marked even when no value changed, just as the loop below marks it
        // before comparing; the object is marked for a real change only.
        if (TQuillmoran* dataSet = object->GetDataSet()) dataSet->SetModified(true);
        if (fSecondHook) fSecondHook(object);
        return;
    }
    for (size_t i = 0; i < fSecondDefaults.size(); ++i) {
        const TFieldDefault& d = fSecondDefaults[i];
        // No slot means that the default goes through SetValue by its id.
        void* slot = object->GetResolvedSlot(this, fDefaultFields[i]);
        if (!slot) {
            object->SetValue(d.fieldId, d.Value(), d.type, kSetNotifyIfChanged);
            continue;
        }
        if (TQuillmoran* dataSet = object->GetDataSet()) dataSet->SetModified(true);
        // An equal value ends here, without a mark on the object or a notification.
        if (!StoreDefault(d, slot)) continue;
        object->MarkModified();
        // Sent after the store and the mark, so a handler that reads the field finds the new
        // value.
        object->NotifyChange(d.fieldId);
    }
    // Runs after all the defaults, so the callback sees them and may overwrite them. With no
    // defaults set, the loop does nothing and this is the only step.
    if (fSecondHook) fSecondHook(object);
}
