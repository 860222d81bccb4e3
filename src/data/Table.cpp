/*
 * Keeps a table's objects in one vector sorted by id, so that id lookups are binary searches, and
 * beside it a second vector sorted by name that is built only when a name is first looked up.
 * Objects appended after that wait in a pending list until the next lookup by name merges them.
 * Removal takes an object out of these lists before its reference is released, and clearing
 * empties them all before the first deletion, because an object's destruction can lead back into
 * the lookups.
 */
#include "data/Table.h"

#include <algorithm>

#include "data/Quillmoran.h"
#include "data/QuillmoranObject.h"
#include "data/QulObjRef.h"

namespace {

bool NameLess(const TQuillmoranObject* a, const TQuillmoranObject* b) {
    return a->GetNameField().Compare(b->GetNameField()) < 0;
}

// First position whose name is not less than the name.
size_t LowerBound(const std::vector<TQuillmoranObject*>& index, const TCountedString& name) {
    // The index must be ordered by the same Compare as in NameLess. Among equal names this finds
    // the first; past the last name it gives the index size, so a caller that reads the entry
    // checks the bound first.
    auto it = std::lower_bound(index.begin(), index.end(), name, [](const TQuillmoranObject* o, const TCountedString& n) {
        return o->GetNameField().Compare(n) < 0;
    });
    return static_cast<size_t>(it - index.begin());
}

}  // namespace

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

TTable::~TTable() {
    // The body runs before the members are destroyed, so the type group still exists while the
    // objects go.
    Clear();
}

bool TTable::GetObjectAt(TQuillmoranObject*& out, int32_t position) const {
    if (position < 0 || position >= GetObjectCount())
        return false;
    out = fObjects[static_cast<size_t>(position)];
    return true;
}

int32_t TTable::GetNextId() const {
    // The counter is kept in 24 bits, low byte first, and sign-extended by hand: bytes 05 01 00
    // give 261, FF FF FF give -1.
    uint32_t v = fNextId[0] | (static_cast<uint32_t>(fNextId[1]) << 8) | (static_cast<uint32_t>(fNextId[2]) << 16);
    if (v & 0x800000u)
        v |= 0xFF000000u;
    return static_cast<int32_t>(v);
}

void TTable::RaiseNextId(int32_t id) {
    // An id below the counter is already covered: with a next id of 10, id 4 changes nothing and
    // id 12 makes it 13.
    if (id < GetNextId())
        return;
    uint32_t v = static_cast<uint32_t>(id) + 1u;
    fNextId[0] = static_cast<uint8_t>(v);
    fNextId[1] = static_cast<uint8_t>(v >> 8);
    fNextId[2] = static_cast<uint8_t>(v >> 16);
}

TQuillmoranObject* TTable::AppendNewObject(int32_t id) {
    TQuillmoranObject* object =
        TQuillmoranObject::CreateInline(id, GetObjectCount(), fTableId, fDataSet, fTypeGroup.get());
    fObjects.push_back(object);
    // Before the index exists nothing has to be queued, since its first build copies fObjects
    // whole.
    if (fNameIndexBuilt)
        fPendingNames.push_back(object);
    return object;
}

bool TTable::FindPosition(int32_t id, size_t& position) const {
    auto it = std::lower_bound(fObjects.begin(), fObjects.end(), id,
                               [](const TQuillmoranObject* o, int32_t wanted) { return o->GetObjectId() < wanted; });
    if (it == fObjects.end() || (*it)->GetObjectId() != id)
        return false;
    position = static_cast<size_t>(it - fObjects.begin());
    return true;
}

TQuillmoranObject* TTable::FindObjectById(const TLinkKey& key) const {
    size_t position = 0;
    return FindPosition(key.id, position) ? fObjects[position] : nullptr;
}

void TTable::MergePendingNames() {
    if (!fNameIndexBuilt) {
        fNameIndex = fObjects;
        std::sort(fNameIndex.begin(), fNameIndex.end(), NameLess);
        fPendingNames.clear();
        fNameIndexBuilt = true;
        return;
    }
    if (fPendingNames.empty())
        return;
    std::sort(fPendingNames.begin(), fPendingNames.end(), NameLess);
    if (fNameIndex.empty()) {
        fNameIndex.swap(fPendingNames);
    } else {
        // Each object goes in at its lower bound, ahead of equal names already there. Its name is
        // read only now, so a rename made while it was pending needs no extra work.
        for (TQuillmoranObject* object : fPendingNames)
            fNameIndex.insert(fNameIndex.begin() + static_cast<std::ptrdiff_t>(LowerBound(fNameIndex, object->GetNameField())),
                              object);
    }
    fPendingNames.clear();
}

bool TTable::FindObjectByName(const std::wstring& name, TQulObjRef& out) {
    MergePendingNames();
    TCountedString wanted = TCountedString::FromWide(name);
    size_t position = LowerBound(fNameIndex, wanted);
    // LowerBound answers a position even when the name is absent, hence the equality test. Of
    // several objects with one name, the first in index order is found.
    if (position >= fNameIndex.size() || !fNameIndex[position]->GetNameField().Equals(wanted))
        return false;
    out.AssignPointer(fNameIndex[position]);
    return true;
}

bool TTable::FindNameIndex(const std::wstring& name, int32_t objectId, int32_t& position) const {
    if (fNameIndex.empty())
        return false;
    TCountedString wanted = TCountedString::FromWide(name);
    // Equal names lie next to each other, so the scan can stop at the first different one. Pending
    // objects are not seen here, because a const method cannot merge them.
    for (size_t i = LowerBound(fNameIndex, wanted); i < fNameIndex.size(); ++i) {
        if (!fNameIndex[i]->GetNameField().Equals(wanted))
            break;
        if (fNameIndex[i]->GetObjectId() == objectId) {
            position = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

void TTable::UpdateNameIndex(TQuillmoranObject* object, int32_t oldPosition) {
    if (!fNameIndexBuilt || !object)
        return;
    // A pending object is placed at the next merge; inserting it here as well would list it twice.
    if (std::find(fPendingNames.begin(), fPendingNames.end(), object) != fPendingNames.end())
        return;
    TLinkKey key = object->GetObjectKey();
    auto holds = [&](size_t i) { return fNameIndex[i]->GetObjectKey().Equals(key); };
    size_t at = fNameIndex.size();
    // The old position is only a hint, as insertions and removals shift the index. If another key
    // is found there, the whole index is scanned by key; a search by name would miss the entry,
    // which still sits at its old name's place.
    if (oldPosition >= 0 && static_cast<size_t>(oldPosition) < fNameIndex.size() && holds(static_cast<size_t>(oldPosition))) {
        at = static_cast<size_t>(oldPosition);
    } else {
        for (size_t i = 0; i < fNameIndex.size(); ++i)
            if (holds(i)) {
                at = i;
                break;
            }
    }
    // The stale entry goes out before the search below, because a name out of order would mislead
    // a binary search.
    if (at < fNameIndex.size())
        fNameIndex.erase(fNameIndex.begin() + static_cast<std::ptrdiff_t>(at));
    // Insert with the index's own order so that lookups keep finding every
    // name, non-ASCII ones included.
    fNameIndex.insert(fNameIndex.begin() + static_cast<std::ptrdiff_t>(LowerBound(fNameIndex, object->GetNameField())),
                      object);
}

bool TTable::RemoveObject(TQuillmoranObject* object, bool release) {
    if (!object)
        return false;
    // Searched by pointer, so the entry is found whatever the object's name is now.
    auto named = std::find(fNameIndex.begin(), fNameIndex.end(), object);
    if (named != fNameIndex.end()) {
        fNameIndex.erase(named);
    } else {
        auto pending = std::find(fPendingNames.begin(), fPendingNames.end(), object);
        if (pending != fPendingNames.end())
            fPendingNames.erase(pending);
    }
    size_t position = 0;
    // If the id belongs to a different object, the table keeps that one and no reference is
    // released.
    if (!FindPosition(object->GetObjectId(), position) || fObjects[position] != object)
        return false;
    // Out of the table before the reference goes: the object's destruction
    // looks objects up and must not meet itself.
    fObjects.erase(fObjects.begin() + static_cast<std::ptrdiff_t>(position));
    if (release)
        object->ReleaseReference();
    return true;
}

void TTable::Clear() {
    std::vector<TQuillmoranObject*> objects;
    objects.swap(fObjects);
    fNameIndex.clear();
    fPendingNames.clear();
    fNameIndexBuilt = false;
    fNextId[0] = fNextId[1] = fNextId[2] = 0;
    fVersionedId = -1;
    // The table is empty before the first deletion: lookups made while the
    // objects go do not meet objects that are already gone.
    for (TQuillmoranObject* object : objects)
        object->Delete(false, false, true);
}
