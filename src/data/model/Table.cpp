/*
 * Keeps one table's objects in two parallel vectors, fObjects and fIds, both ascending by id, so
 * that an id is found by searching packed integers. Creation runs from an id through
 * TQuillmoranObject::CreateInline to Place, which inserts into both vectors at the same position;
 * RemoveObject, TakeBackAppended and Clear take objects out again. The name index is built at the
 * first lookup by name, and objects placed later wait in fPendingNames until MergePendingNames
 * sorts them in. StoreCount opens a window in which Place also records new objects, and
 * FinishNewObjects closes it and settles their parents and links. Sibling moves change order
 * values alone, never positions in the table.
 */
#include "data/model/Table.h"

#include "data/model/ScriptHooks.h"

#include <algorithm>
#include <unordered_set>

#include "data/model/DataLog.h"
#include "data/model/Int24.h"
#include "data/files/ProjectFileWriter.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/files/XMLNames.h"

namespace {

// The one order of the name index: sorting, merging and LowerBound must all go through Compare on
// the name field, or the binary searches miss names.
bool NameLess(const TQuillmoranObject* a, const TQuillmoranObject* b) {
    return a->GetNameField().Compare(b->GetNameField()) < 0;
}

// First position whose name is not less than the name.
size_t LowerBound(const std::vector<TQuillmoranObject*>& index, const TCountedString& name) {
    auto it =
        std::lower_bound(index.begin(), index.end(), name, [](const TQuillmoranObject* o, const TCountedString& n) {
            return o->GetNameField().Compare(n) < 0;
        });
    return static_cast<size_t>(it - index.begin());
}

// The upper limit 0x7FFFFF is the largest number a signed 24-bit value holds, which is how the id
// counter is stored.
bool IsValidId(int32_t id) { return id >= 0 && id <= TTable::kMaxObjectId; }

}  // namespace

// Takes ownership of the type group; the data set is kept as a plain pointer and must outlive the
// table.
TTable::TTable(TQuillmoran* dataSet, int32_t nameId, int32_t tableId, const std::wstring& name, int32_t dataSetSerial,
               TTypeGroup* typeGroup, int32_t activeObjectField, uint8_t registrationFlag)
    : fTableId(tableId),
      fNameId(nameId),
      fName(name),
      fTypeGroup(typeGroup),
      fActiveObjectField(activeObjectField),
      fRegistrationFlag(registrationFlag),
      fDataSetSerial(dataSetSerial),
      fDataSet(dataSet) {}

// The objects were created with a plain pointer to the type group, so they are deleted while it
// still exists.
TTable::~TTable() {
    Clear();
    fTypeGroup.reset();
}

std::wstring TTable::ElementName() const { return GetXMLNameWide(fNameId); }

// The position counts in id order, not by order value. Out is left as it was when the position is
// out of range.
bool TTable::GetObjectAt(TQuillmoranObject*& out, int32_t position) const {
    if (position < 0 || position >= GetObjectCount()) return false;
    out = fObjects[static_cast<size_t>(position)];
    return true;
}

bool TTable::GetTypeGroupAndNameId(int32_t& nameId, TTypeGroup*& typeGroup) const {
    nameId = fNameId;
    typeGroup = fTypeGroup.get();
    return true;
}

bool TTable::IsSavegameTable() const { return fTypeGroup && fTypeGroup->GetSaveKind() == kSaveSavegame; }

// ---------------------------------------------------------------- ids

bool TTable::TakeNextId(int32_t& id) {
    // Handing out the last id, 0x7FFFFF, stores 0x800000 in three bytes, which reads back as
    // -8388608. A negative counter therefore means that the ids have run out once.
    int32_t next = GetNextId();
    if (next < 0) {
        // The counter ran past the last id: start again from 0.
        if (LogAdmits(2)) LogMessage(2, L"table %d index resetted", fTableId);
        next = 0;
    }
    // Ids 0 to 0x7FFFFF make 8388608 values, so a table with that many objects has none left. The
    // test must come before the walk below, which would otherwise circle forever. The counter is
    // not changed on this path.
    if (fObjects.size() > static_cast<size_t>(kMaxObjectId)) {
        if (LogAdmits(0)) LogMessage(0, L"table %d is full: no free object id left", fTableId);
        return false;
    }
    // After a restart the counter walks through ids of live objects; those
    // are skipped, so that no two objects ever share an id. The table holds
    // fewer ids than there are, so the walk ends.
    while (FindObjectById(TLinkKey(next, fTableId))) next = next >= kMaxObjectId ? 0 : next + 1;
    id = next;
    SetNextId(next + 1);
    return true;
}

// ---------------------------------------------------------------- id index

void TTable::RebuildIdIndex() {
    // Copies the ids in the order the objects stand and does not sort, so fObjects must already
    // ascend by id.
    fIds.resize(fObjects.size());
    for (size_t i = 0; i < fObjects.size(); ++i) fIds[i] = fObjects[i]->GetObjectId();
}

// Position may be overwritten even when the answer is false, so callers use it only after true.
bool TTable::LocateId(int32_t id, size_t& position) const {
    // An object emptied while still listed answers no lookup.
    return PositionOfId(id, position) && fObjects[position]->GetObjectId() == id;
}

bool TTable::PositionOfId(int32_t id, size_t& position) const {
    size_t count = fIds.size();
    if (id < 0 || count == 0) return false;
    // The ids are distinct and ascending, so the position of an id lies
    // between id - (last id - (count - 1)) and id. When ids run from 0
    // without gaps that range is the single position id; each gap widens it
    // by one.
    int64_t last = fIds[count - 1];
    // With ids 0, 1, 3, 4 the last id is 4 and count - 1 is 3, so there is one gap. Id 3 then
    // gives low 2 and high 3, and the search looks at two entries and finds position 2.
    int64_t low = static_cast<int64_t>(id) - (last - static_cast<int64_t>(count - 1));
    int64_t high = std::min<int64_t>(static_cast<int64_t>(count) - 1, id);
    if (low < 0) low = 0;
    // This also settles ids above the last one without a search: id 9 in the same table gives low
    // 8 and high 3.
    if (low > high) return false;
    auto first = fIds.begin() + low;
    auto it = std::lower_bound(first, fIds.begin() + high + 1, id);
    if (it == fIds.begin() + high + 1 || *it != id) return false;
    position = static_cast<size_t>(it - fIds.begin());
    // Callers index fObjects with the answer, so a position past its end is refused should the id
    // index be the longer of the two.
    return position < fObjects.size();
}

// Demands strictly ascending ids, so a duplicate id fails the check as well as a wrong one. It
// reads every object and is far slower than the size comparison Place relies on.
bool TTable::IsIdIndexInSync() const {
    if (fIds.size() != fObjects.size()) return false;
    for (size_t i = 0; i < fObjects.size(); ++i) {
        if (fIds[i] != fObjects[i]->GetObjectId()) return false;
        if (i > 0 && fIds[i - 1] >= fIds[i]) return false;
    }
    return true;
}

void TTable::Place(TQuillmoranObject* object) { Place(object, object->GetObjectId()); }

void TTable::Place(TQuillmoranObject* object, int32_t id) {
    // Only differing lengths are noticed here. Rebuilding first matters because the insert
    // position is taken from fIds and applied to fObjects.
    if (fIds.size() != fObjects.size()) {
        if (LogAdmits(0)) LogMessage(0, L"table %d not in sync, recreating index", fTableId);
        RebuildIdIndex();
    }
    // An id equal to the last one is appended too; refusing duplicates is the caller's part, done
    // before the object is made.
    if (fIds.empty() || fIds.back() <= id) {
        // Loads place their objects in ascending id order, at the end.
        PlaceAtTheEnd(object, id);
    } else {
        // One position serves both inserts, which keeps fIds[i] the id of fObjects[i]. With ids 2,
        // 5, 9 a new id 7 goes to position 2 in both vectors.
        const auto position = std::lower_bound(fIds.begin(), fIds.end(), id) - fIds.begin();
        fObjects.insert(fObjects.begin() + position, object);
        fIds.insert(fIds.begin() + position, id);
    }
    // CreateInline is given no name, so a new object is only queued here and sorted in at the next
    // lookup by name, under the name it has by then.
    if (fNameIndexBuilt) fPendingNames.push_back(object);
    // A stored count of 0 or more marks the window as open; -1 marks it as closed.
    if (fStoredCount >= 0) fNewObjects.push_back(object);
}

// ---------------------------------------------------------------- creating

TQuillmoranObject* TTable::CreateObject(TQuillmoranObject* parent, int32_t parentField, bool runCallbacks,
                                        bool notify) {
    int32_t id = 0;
    if (!TakeNextId(id)) return nullptr;
    // Outside a link list the order value is simply the id. In a link list it becomes one past the
    // highest among the siblings, so the object sorts last: after a highest value of 7 it gets 8.
    int32_t order = id;
    if (parent && parent->GetTypeGroup() && parent->GetTypeGroup()->GetFieldType(parentField, false) == kFieldLinkList)
        order = parent->GetMaxLinkedOrder(parentField) + 1;
    TQuillmoranObject* object = TQuillmoranObject::CreateInline(id, order, fTableId, fDataSet, fTypeGroup.get());
    Place(object);
    // The hooks and the parent's handlers may drop references: hold the
    // object until it is complete.
    TQulObjRef keep(object);
    // The create hook may look at where the object is made (a new action
    // takes its name and kind from its parent): the parent key and field are
    // known before it runs; the parent's field takes the object afterwards.
    if (parent) object->SetParentLink(parent->GetObjectKey(), parentField);
    // The second callback depends on both flags: notify alone, with runCallbacks false, calls
    // neither of the two.
    if (runCallbacks && fTypeGroup) {
        fTypeGroup->CallCreateCallback(object);
        if (notify) fTypeGroup->CallSecondCallback(object);
    }
    object->SetParent(parent, parentField, notify);
    return object;
}

TQuillmoranObject* TTable::CreateActiveObject(const TLinkKey& key) {
    // The object is made without a parent, so the create callback runs before the active-object
    // link is set.
    TQuillmoranObject* object = CreateObject(nullptr, -1, true, false);
    if (!object) return nullptr;
    if (fActiveObjectField < 0) {
        if (LogAdmits(1)) {
            std::wstring name = ElementName();
            LogMessage(1, L"TTable::CreateActiveObject: table %s (id: %d) does not store active objects", name.c_str(),
                       fNameId);
        }
    } else if (!key.IsNone()) {
        object->SetLinkKey(fActiveObjectField, key, false);
    }
    return object;
}

TQuillmoranObject* TTable::GetActiveObject(const TLinkKey& key) const {
    if (fActiveObjectField < 0) {
        if (LogAdmits(1)) {
            std::wstring name = ElementName();
            LogMessage(1, L"TTable::GetActiveObject: table %s (id: %d) does not store active objects", name.c_str(),
                       fNameId);
        }
        return nullptr;
    }
    // A walk over the objects in id order; when several name the same key, the one with the lowest
    // id is answered.
    for (TQuillmoranObject* object : fObjects)
        if (object->GetLinkValueOf(fActiveObjectField).key.Equals(key)) return object;
    return nullptr;
}

TQuillmoranObject* TTable::AppendNewObjectCarefully(int32_t id, size_t textBytes, TObjectPool::TCache* blocks) {
    size_t existing = 0;
    // The loaders go in ascending id order: an id above the last one is new
    // and needs no search.
    bool appends = fIds.empty() || fIds.back() < id;
    // The range is tested first, and LocateId runs only for an id that does not lie above the last
    // one.
    if (!IsValidId(id) || (!appends && LocateId(id, existing))) {
        if (LogAdmits(0)) {
            std::wstring name = ElementName();
            LogMessage(0, L"TTable::AppendNewObject: object id %d refused in table %s (in use or out of range)", id,
                       name.c_str());
        }
        return nullptr;
    }
    // The count is read before the object is placed, so the first object gets order 0 and the
    // third gets order 2.
    TQuillmoranObject* object =
        TQuillmoranObject::CreateInline(id, GetObjectCount(), fTableId, fDataSet, fTypeGroup.get(), textBytes, blocks);
    Place(object);
    return object;
}

TQuillmoranObject* TTable::InsertObjectWithId(const TLinkKey& key, int32_t order) {
    size_t existing = 0;
    // The key's table id is not compared. Unlike AppendNewObjectCarefully, a refusal here is not
    // logged.
    if (!IsValidId(key.id) || LocateId(key.id, existing)) return nullptr;
    // Keeps the counter above ids given from outside: with the counter at 5, id 9 raises it to 10,
    // while id 3 leaves it alone.
    RaiseNextId(key.id);
    TQuillmoranObject* object = TQuillmoranObject::CreateInline(key.id, order, fTableId, fDataSet, fTypeGroup.get());
    Place(object);
    return object;
}

TQuillmoranObject* TTable::CloneObject(const TQuillmoranObject* source, const TLinkKey& parentKey,
                                       int32_t parentField) {
    if (!source || source->IsEmpty()) return nullptr;
    // The clone takes its id the way CreateObject does, so that a counter
    // that has run past the last id never hands out the id of a live object.
    int32_t id = 0;
    if (!TakeNextId(id)) return nullptr;
    TQuillmoranObject* object =
        TQuillmoranObject::CreateInline(id, source->GetOrder(), fTableId, fDataSet, fTypeGroup.get());
    // The values are copied before the object is placed, so a clone enters the table complete.
    object->CopyValues(source, true, nullptr);
    if (parentKey.IsNone()) {
        // The source's parent key is only recorded; the parent's own field does not learn of the
        // clone here. FinishNewObjects does that, or swaps the key for the copied parent's.
        object->SetParentLink(source->GetParentKey(), source->GetParentField());
    } else {
        object->SetParentLink(parentKey, parentField);
        // An order of -1 marks the clone as not yet ranked; FinishNewObjects replaces it when the
        // parent's field is a link list.
        object->SetOrder(-1);
    }
    Place(object);
    return object;
}

// ---------------------------------------------------------------- finding

TQuillmoranObject* TTable::FindObjectById(const TLinkKey& key) const {
    // Only the id part of the key is used, so the caller must already have chosen the right table.
    size_t position = 0;
    return LocateId(key.id, position) ? fObjects[position] : nullptr;
}

bool TTable::FindObjectRef(const TLinkKey& key, TQulObjRef& out, bool quiet) const {
    if (TQuillmoranObject* object = FindObjectById(key)) {
        out.AssignPointer(object);
        return true;
    }
    if (!quiet && LogAdmits(1)) {
        std::wstring name = ElementName();
        LogMessage(1, L"Can't find object %ld in table %s", key.id, name.c_str());
    }
    return false;
}

bool TTable::FindPosition(const TLinkKey& key, int32_t& position) const {
    size_t at = 0;
    if (!LocateId(key.id, at)) return false;
    // The position is the one GetObjectAt takes, and it holds only until the next insert or
    // removal.
    position = static_cast<int32_t>(at);
    return true;
}

void TTable::MergePendingNames() {
    if (!fNameIndexBuilt) {
        // The copy takes in every object of the table, those just placed included, so the pending
        // list is emptied or they would be entered twice.
        fNameIndex = fObjects;
        std::sort(fNameIndex.begin(), fNameIndex.end(), NameLess);
        fPendingNames.clear();
        fNameIndexBuilt = true;
        return;
    }
    if (fPendingNames.empty()) return;
    std::sort(fPendingNames.begin(), fPendingNames.end(), NameLess);
    if (fNameIndex.empty()) {
        fNameIndex.swap(fPendingNames);
    } else {
        // The pending names are sorted: each search starts at the previous
        // insertion point.
        size_t from = 0;
        // With B, D indexed and A, C pending, A goes to position 0 and the next search starts at
        // 1. C is then found to belong at position 2, giving A, B, C, D.
        for (TQuillmoranObject* object : fPendingNames) {
            auto first = fNameIndex.begin() + static_cast<std::ptrdiff_t>(from);
            auto it = std::lower_bound(first, fNameIndex.end(), object, NameLess);
            it = fNameIndex.insert(it, object);
            // One past the inserted object: the next pending name sorts at or after this one, so
            // nothing before it needs looking at.
            from = static_cast<size_t>(it - fNameIndex.begin()) + 1;
        }
    }
    fPendingNames.clear();
}

bool TTable::FindObjectByName(const std::wstring& name, TQulObjRef& out) {
    // Brings the index up to date first, which is why this lookup is not const. Names changed in
    // place are not noticed by it; they need UpdateNameIndex.
    MergePendingNames();
    TCountedString wanted = TCountedString::FromWide(name);
    size_t position = LowerBound(fNameIndex, wanted);
    // LowerBound answers the first name not less than the wanted one, which may be a different
    // name, so equality is tested as well. Among objects that share a name, the first in the index
    // is answered.
    if (position >= fNameIndex.size() || !fNameIndex[position]->GetNameField().Equals(wanted)) return false;
    out.AssignPointer(fNameIndex[position]);
    return true;
}

bool TTable::FindNameIndex(const std::wstring& name, int32_t objectId, int32_t& position) const {
    // Being const, this does not build the index or merge pending names: an object that has not
    // been sorted in yet is not found.
    if (fNameIndex.empty()) return false;
    TCountedString wanted = TCountedString::FromWide(name);
    // Equal names stand side by side in the index, so the walk covers just that run and picks the
    // object by its id.
    for (size_t i = LowerBound(fNameIndex, wanted); i < fNameIndex.size(); ++i) {
        if (!fNameIndex[i]->GetNameField().Equals(wanted)) break;
        if (fNameIndex[i]->GetObjectId() == objectId) {
            position = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

TQuillmoranObject* TTable::FindObjectByNameInList(const TObjectList& list, const std::wstring& name) {
    TCountedString wanted = TCountedString::FromWide(name);
    size_t low = 0;
    size_t high = list.size();
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        const TQuillmoranObject* object = list[mid].Get();
        // An empty reference counts as sorting before every name, so such entries must stand at
        // the front of the list for the search to hold.
        int compare = object ? object->GetNameField().Compare(wanted) : -1;
        if (compare == 0) return list[mid].Get();
        if (compare < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

bool TTable::GetObjects(TObjectList& out, bool sorted) const {
    out.clear();
    out.reserve(fObjects.size());
    for (TQuillmoranObject* object : fObjects) out.emplace_back(object);
    // The sort is not stable: objects with equal order values come out in no fixed sequence, not
    // necessarily by id.
    if (sorted)
        std::sort(out.begin(), out.end(),
                  [](const TQulObjRef& a, const TQulObjRef& b) { return a->GetOrder() < b->GetOrder(); });
    return true;
}

int64_t TTable::GetObjectMemorySize(const TLinkKey& key, int32_t flags) const {
    const TQuillmoranObject* object = FindObjectById(key);
    return object ? object->GetMemorySize(flags != 0) : -1;
}

int64_t TTable::GetMemorySize() const {
    int64_t total = 0;
    // Adds up the objects alone, without their links; the table's own vectors are not counted.
    for (const TQuillmoranObject* object : fObjects) total += object->GetMemorySize(false);
    return total;
}

// ---------------------------------------------------------------- keeping

void TTable::UpdateNameIndex(TQuillmoranObject* object, int32_t oldPosition) {
    // Before the index is built there is nothing to move; the later build reads the names as they
    // are then.
    if (!fNameIndexBuilt || !object) return;
    // A pending object is sorted by its current name when it is merged. Inserting it here as well
    // would list it twice.
    if (std::find(fPendingNames.begin(), fPendingNames.end(), object) != fPendingNames.end()) return;
    TLinkKey key = object->GetObjectKey();
    auto holds = [&](size_t i) { return fNameIndex[i]->GetObjectKey().Equals(key); };
    size_t at = fNameIndex.size();
    // The old position is only a hint and is checked against the object's key; if it does not fit,
    // the whole index is walked.
    if (oldPosition >= 0 && static_cast<size_t>(oldPosition) < fNameIndex.size() &&
        holds(static_cast<size_t>(oldPosition))) {
        at = static_cast<size_t>(oldPosition);
    } else {
        for (size_t i = 0; i < fNameIndex.size(); ++i)
            if (holds(i)) {
                at = i;
                break;
            }
    }
    // The entry goes out before the new place is searched. It already carries the new name at its
    // old position, which would break the order the binary search depends on.
    if (at < fNameIndex.size()) fNameIndex.erase(fNameIndex.begin() + static_cast<std::ptrdiff_t>(at));
    // Insert with the index's own order so that lookups keep finding every
    // name, non-ASCII ones included.
    fNameIndex.insert(fNameIndex.begin() + static_cast<std::ptrdiff_t>(LowerBound(fNameIndex, object->GetNameField())),
                      object);
}

// With release false the table gives up its place for the object but not its reference, which is
// then the caller's to release. On false the name lists may already have dropped the object.
bool TTable::RemoveObject(TQuillmoranObject* object, bool release) {
    if (!object) return false;
    // The object is usually where its name sorts; a name changed since it
    // was indexed is found by the walk.
    auto named = fNameIndex.end();
    for (size_t i = LowerBound(fNameIndex, object->GetNameField());
         i < fNameIndex.size() && fNameIndex[i]->GetNameField().Compare(object->GetNameField()) == 0; ++i)
        if (fNameIndex[i] == object) {
            named = fNameIndex.begin() + static_cast<std::ptrdiff_t>(i);
            break;
        }
    // A walk over the index by pointer, needed when the current name no longer leads to the entry.
    if (named == fNameIndex.end()) named = std::find(fNameIndex.begin(), fNameIndex.end(), object);
    if (named != fNameIndex.end()) {
        fNameIndex.erase(named);
    } else {
        // An object waits in the pending list or stands in the index, never both, so this is
        // searched only when the index did not hold it.
        auto pending = std::find(fPendingNames.begin(), fPendingNames.end(), object);
        if (pending != fPendingNames.end()) fPendingNames.erase(pending);
    }
    size_t position = 0;
    // The pointer is compared too, so that a different object listed under the same id is not
    // removed in its place.
    if (!LocateId(object->GetObjectId(), position) || fObjects[position] != object) return false;
    // Taken out of the window as well, so that FinishNewObjects does not meet an object the table
    // has let go.
    auto fresh = std::find(fNewObjects.begin(), fNewObjects.end(), object);
    if (fresh != fNewObjects.end()) fNewObjects.erase(fresh);
    // Out of the table before the reference goes: the object's destruction
    // looks objects up and must not meet itself.
    fObjects.erase(fObjects.begin() + static_cast<std::ptrdiff_t>(position));
    fIds.erase(fIds.begin() + static_cast<std::ptrdiff_t>(position));
    // The scripts' cached wrapper holds the object in turn: it goes with the
    // object's place, after the table's reference (it may hold the last one).
    TScriptObject* wrapper = object->TakeCachedWrapper();
    if (release) object->ReleaseReference();
    if (wrapper) ScriptHooks::Release(wrapper);
    return true;
}

void TTable::TakeBackAppended(int32_t count, int32_t nextId, int32_t versionedId) {
    // The counters are restored even when the load appended nothing, since they may have been
    // raised without any object being kept.
    SetNextId(nextId);
    fVersionedId = versionedId;
    if (count < 0 || count >= GetObjectCount()) return;
    // With a count of 100, the objects at positions 100 and up are taken. This is right only if
    // everything added since then was appended at the end.
    std::vector<TQuillmoranObject*> taken(fObjects.begin() + count, fObjects.end());
    fObjects.resize(size_t(count));
    fIds.resize(size_t(count));
    // A set lets each of the three lists be cleaned in a single pass, however many objects go.
    std::unordered_set<const TQuillmoranObject*> gone(taken.begin(), taken.end());
    auto drop = [&](std::vector<TQuillmoranObject*>& list) {
        // remove_if keeps the remaining objects in sequence, so the name index stays sorted.
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](const TQuillmoranObject* o) { return gone.count(o) != 0; }),
            list.end());
    };
    drop(fNameIndex);
    drop(fPendingNames);
    drop(fNewObjects);
    // Out of the table before the first deletion, as in Clear.
    TQuillmoranObject::TReleaseBatch batch;
    for (TQuillmoranObject* object : taken) object->Delete(false, false, true);
}

void TTable::Clear() {
    std::vector<TQuillmoranObject*> objects;
    // From here on the table reads as empty, while the local list still holds what must be
    // deleted.
    objects.swap(fObjects);
    fIds.clear();
    fNameIndex.clear();
    fPendingNames.clear();
    fNewObjects.clear();
    fMergeList.clear();
    fNameIndexBuilt = false;
    SetNextId(0);
    fVersionedId = -1;
    // The table is empty before the first deletion: lookups made while the
    // objects go do not meet objects that are already gone.
    {
        TQuillmoranObject::TReleaseBatch batch;
        for (TQuillmoranObject* object : objects) object->Delete(false, false, true);
    }
    // The list keeps its room for the objects of the next load, as the id
    // index does: grown again from nothing, a large table copied itself
    // over and over and took fresh pages for it on every reload.
    if (fObjects.empty()) {
        objects.clear();
        fObjects.swap(objects);
    }
}

void TTable::ClearSavegameTable() {
    if (IsSavegameTable()) Clear();
}

void TTable::AllocateDynamicBlocks() {
    // Only tables of save kind kSaveBoth get dynamic blocks; FreeDynamicBlocks makes no such test
    // and goes over every object.
    if (!fTypeGroup || fTypeGroup->GetSaveKind() != kSaveBoth) return;
    for (TQuillmoranObject* object : fObjects) object->AllocateDynamicBlock();
}

void TTable::FreeDynamicBlocks() {
    for (TQuillmoranObject* object : fObjects) object->FreeDynamicBlock();
}

void TTable::StoreCount() {
    // The count doubles as the mark of an open window, and an empty table's 0 counts as open.
    // Opening again forgets the objects recorded before.
    fStoredCount = GetObjectCount();
    fNewObjects.clear();
}

void TTable::FinishNewObjects(bool notify) {
    std::vector<TQuillmoranObject*> fresh;
    fresh.swap(fNewObjects);
    bool open = fStoredCount >= 0;
    // The window closes before any linking, so objects created by handlers during the work below
    // are not recorded. Without an open window or a data set the method ends here.
    fStoredCount = -1;
    if (!open || !fDataSet) return;
    // In id order, as they stand in the table.
    std::sort(fresh.begin(), fresh.end(), [](const TQuillmoranObject* a, const TQuillmoranObject* b) {
        return a->GetObjectId() < b->GetObjectId();
    });
    TObjectList held;
    held.reserve(fresh.size());
    // The references keep each object alive through the loop, since entering one into its parent
    // may lead to others being removed.
    for (TQuillmoranObject* object : fresh) held.emplace_back(object);
    for (TQulObjRef& ref : held) {
        TQuillmoranObject* object = ref.Get();
        // An object emptied since it was recorded has nothing left to link.
        if (object->IsEmpty()) continue;
        const TLinkKey parentKey = object->GetParentKey();
        const int32_t field = object->GetParentField();
        TLinkKey remapped = fDataSet->FindRemappedKey(parentKey);
        // The parent was copied too: the object only has to point at the copy. Otherwise the
        // parent is the original, and its field must take the new object.
        if (!remapped.IsNone()) {
            object->SetParentLink(remapped, field);
        } else if (TQuillmoranObject* parent = fDataSet->FindObject(parentKey)) {
            TTypeGroup* group = parent->GetTypeGroup();
            // Only clones still at order -1 are ranked. With siblings up to 4, the first clone
            // gets 5 and is entered into the field, so the next one gets 6; going in id order
            // keeps their sequence.
            if (group && group->GetFieldType(field, false) == kFieldLinkList && object->GetOrder() == -1)
                object->SetOrder(parent->GetMaxLinkedOrder(field) + 1);
            parent->SetLinkKeyWithParent(field, object->GetObjectKey(), notify);
        }
        // Done for each object, whether or not a parent was found.
        object->ResolveLinks();
    }
}

// ---------------------------------------------------------------- moves

bool TTable::SiblingsOf(TQuillmoranObject* object, TObjectList& siblings, size_t& at) const {
    if (!object) return false;
    TQuillmoranObject* parent = object->GetParent();
    if (!parent) return false;
    // The moves exchange order values between neighbours in this list, so they depend on it
    // standing in order-value sequence.
    parent->GetLinkList(object->GetParentField(), 1, siblings);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].Get() == object) {
            at = i;
            return true;
        }
    return false;
}

namespace {

// Moves a sibling by its order value alone; the objects keep their ids and their positions in the
// table.
void ExchangeOrders(TQuillmoranObject* a, TQuillmoranObject* b) {
    int32_t order = a->GetOrder();
    a->SetOrder(b->GetOrder());
    b->SetOrder(order);
}

void ExchangeWithNeighbour(TQuillmoranObject* a, TQuillmoranObject* b) {
    // Equal values, say 3 and 3, are still exchanged, but the sequence stays the same; the message
    // tells why nothing moved. The caller's answer is true all the same.
    if (a->GetOrder() == b->GetOrder() && LogAdmits(0))
        LogMessage(0, L"Object order is identical. Moving will not have any effect.");
    ExchangeOrders(a, b);
}

}  // namespace

bool TTable::MoveObjectKind0(TQuillmoranObject* object) {
    TObjectList siblings;
    size_t at = 0;
    // False for an object without a parent, one missing from its parent's list, or one already
    // first.
    if (!SiblingsOf(object, siblings, at) || at == 0) return false;
    ExchangeWithNeighbour(siblings[at - 1].Get(), siblings[at].Get());
    return true;
}

bool TTable::MoveObjectKind1(TQuillmoranObject* object) {
    TObjectList siblings;
    size_t at = 0;
    if (!SiblingsOf(object, siblings, at) || at + 1 >= siblings.size()) return false;
    ExchangeWithNeighbour(siblings[at].Get(), siblings[at + 1].Get());
    return true;
}

bool TTable::MoveObjectKind2(TQuillmoranObject* object) {
    TObjectList siblings;
    size_t at = 0;
    if (!SiblingsOf(object, siblings, at) || at == 0) return false;
    // Exchanges pair by pair from the front, so that the others each step back one. With A=1, B=2,
    // C=3 and C moving: A=2, B=1, then B=3, C=1, which reads C, A, B.
    for (size_t i = 0; i < at; ++i) ExchangeOrders(siblings[i].Get(), siblings[i + 1].Get());
    return true;
}

bool TTable::MoveObjectKind3(TQuillmoranObject* object) {
    TObjectList siblings;
    size_t at = 0;
    if (!SiblingsOf(object, siblings, at) || at + 1 >= siblings.size()) return false;
    // The mirror of the move to the front, working from the back. With A=1, B=2, C=3 and A moving:
    // B=3, C=2, then A=3, B=1, which reads B, C, A.
    for (size_t i = siblings.size() - 1; i > at; --i) ExchangeOrders(siblings[i - 1].Get(), siblings[i].Get());
    return true;
}

// ---------------------------------------------------------------- writing

bool TTable::Write(TProjectFileWriter* writer) {
    // A table that is not to be written counts as success, so the caller goes on with the next
    // one.
    if (!fTypeGroup || !fTypeGroup->ShouldWrite(writer)) return true;
    writer->BeginElement(fNameId);
    // The counter is written as it reads, so it is negative once the last id has been handed out.
    // The attributes must come before the start tag is closed.
    writer->WriteIntAttribute(kNameNewId, GetNextId());
    writer->WriteIntAttribute(kNameVersionedId, fVersionedId);
    writer->WriteIntAttribute(kNameTableId, fTableId);
    writer->CloseStartTag(true);
    writer->WriteObjects(fObjects.data(), fObjects.size());
    writer->EndElement(fNameId);
    return true;
}

// Only reports and changes nothing. An object with no parent key at all is reported like one whose
// parent is gone.
void TTable::ValidateParentLinks() const {
    for (TQuillmoranObject* object : fObjects) {
        const TLinkKey& parentKey = object->GetParentKey();
        TQuillmoranObject* parent = parentKey.IsNone() || !fDataSet ? nullptr : fDataSet->FindObject(parentKey);
        // A parent that is found but has been emptied counts as missing.
        if (parent && !parent->IsEmpty()) continue;
        if (LogAdmits(1)) {
            std::wstring objectName = object->GetNameField().ToWide();
            std::wstring tableName = ElementName();
            LogMessage(1,
                       L"TTable::ValidateParentLinks: object '%s' (id: %d) in table %s (id: %d) does not have a valid "
                       L"parent",
                       objectName.c_str(), object->GetObjectId(), tableName.c_str(), fNameId);
        }
    }
}
