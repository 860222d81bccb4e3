/*
 * Keeps one project's data set: tables in slots by id, the game object, a list of live objects, an
 * index of back-links and a map from old to new keys for copies. Slots are reserved before tables
 * are added. Deletion enters at DeleteObject, which goes through the parent's UnlinkObject or
 * straight to DeleteObjectTree, and that deletes owned children before the object itself. The
 * back-link and copy-key lists are sorted vectors searched by bisection, so they have to be sorted
 * after bulk appends and before lookups. fClearing blocks single deletions while everything is
 * being emptied.
 */
#include "data/Quillmoran.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "base/Utf8.h"
#include "data/DataLog.h"
#include "data/QuillmoranObject.h"
#include "data/QulObjRef.h"
#include "data/Table.h"

namespace {

std::atomic<bool> gPlayerMode{false};
// Gives each data set its own serial, which AddTable hands on to the tables.
std::atomic<int32_t> gNextSerial{1};
std::atomic<int32_t> gLiveDataSets{0};
// One lock for the live lists of all data sets, not one per set.
std::mutex gLiveListLock;

// Back-link order: the target's table id and id, then the source's table id
// and id, then the field id.
bool BackLinkLess(const TBackLink& a, const TBackLink& b) {
    // Comparing the target first keeps the records that point to one object next to each other,
    // which GetBackLinks depends on.
    if (a.to.tableId != b.to.tableId) return a.to.tableId < b.to.tableId;
    if (a.to.id != b.to.id) return a.to.id < b.to.id;
    if (a.from.tableId != b.from.tableId) return a.from.tableId < b.from.tableId;
    if (a.from.id != b.from.id) return a.from.id < b.from.id;
    return a.fieldId < b.fieldId;
}

// Must order keys as BackLinkLess orders its targets, because GetBackLinks searches that list with
// this function.
bool KeyLess(const TLinkKey& a, const TLinkKey& b) {
    if (a.tableId != b.tableId) return a.tableId < b.tableId;
    return a.id < b.id;
}

}  // namespace

void SetPlayerMode(bool on) {
    gPlayerMode.store(on);
}

bool IsPlayerMode() {
    return gPlayerMode.load();
}

// ---------------------------------------------------------------- lifetime

TQuillmoran::TQuillmoran(TTypeGroup* gameTypeGroup, int32_t version)
    : fVersion(version), fSerial(gNextSerial.fetch_add(1)), fGameTypeGroup(gameTypeGroup) {
    gLiveDataSets.fetch_add(1);
    fNullTypeGroup = std::make_unique<TTypeGroup>();
    fNullTypeGroup->InitSimple(this, -1, 44, -1, -1);
    // The type group has to be set up first, as the object is given a raw pointer to it.
    fNullObject = TQuillmoranObject::CreateInline(-1, -1, -1, this, fNullTypeGroup.get());
    fAnyObject = TQuillmoranObject::CreateStandalone(1, this);
}

TQuillmoran::~TQuillmoran() {
    // Stays set to the end, so a hook that runs during teardown and calls DeleteObject gets false
    // instead of starting a tree deletion.
    fClearing = true;
    ClearTables();
    fBackLinks.clear();
    // Whatever is still held elsewhere loses its values now, while the type
    // groups that describe them still exist.
    OrphanObjects();
    for (TTable* table : fTableOrder)
        delete table;
    fTables.clear();
    fTableOrder.clear();
    // These objects go before the type groups below, because the game and null objects were
    // created with raw pointers to them.
    for (TQuillmoranObject** object : {&fGameObject, &fNullObject, &fAnyObject}) {
        if (*object)
            (*object)->Delete(true, false, true);
        *object = nullptr;
    }
    fGameTypeGroup.reset();
    fNullTypeGroup.reset();
    gLiveDataSets.fetch_sub(1);
}

int32_t TQuillmoran::GetLiveCount() {
    return gLiveDataSets.load();
}

// Puts the object at the head of the list. It must not be linked already, since its old neighbours
// would keep pointing to it.
void TQuillmoran::LinkLive(TQuillmoranObject* object) {
    std::lock_guard<std::mutex> lock(gLiveListLock);
    object->fLivePrev = nullptr;
    object->fLiveNext = fLiveHead;
    if (fLiveHead)
        fLiveHead->fLivePrev = object;
    fLiveHead = object;
    object->fLiveLinked = true;
}

void TQuillmoran::UnlinkLive(TQuillmoranObject* object) {
    std::lock_guard<std::mutex> lock(gLiveListLock);
    // Makes a second call harmless, also for an object that OrphanObjects has already taken off
    // the list. The flag is read under the lock because it changes under it.
    if (!object->fLiveLinked)
        return;
    // An object without a predecessor is the head, so the data set's own pointer has to move on
    // instead.
    TQuillmoran* ds = object->fDataSet;
    if (object->fLivePrev)
        object->fLivePrev->fLiveNext = object->fLiveNext;
    else if (ds)
        ds->fLiveHead = object->fLiveNext;
    if (object->fLiveNext)
        object->fLiveNext->fLivePrev = object->fLivePrev;
    object->fLivePrev = object->fLiveNext = nullptr;
    object->fLiveLinked = false;
}

void TQuillmoran::OrphanObjects() {
    // One object at a time: orphaning runs hooks that may release other
    // objects of this list.
    for (;;) {
        TQuillmoranObject* object = nullptr;
        {
            // The lock covers only the removal of the head. It is not recursive, so an UnlinkLive
            // reached from Orphan would deadlock if it were still held.
            std::lock_guard<std::mutex> lock(gLiveListLock);
            object = fLiveHead;
            if (!object)
                break;
            fLiveHead = object->fLiveNext;
            if (fLiveHead)
                fLiveHead->fLivePrev = nullptr;
            object->fLivePrev = object->fLiveNext = nullptr;
            object->fLiveLinked = false;
        }
        // Holds the object until Orphan has returned, even if a hook drops the last other
        // reference.
        object->AddReference();
        object->Orphan();
        object->ReleaseReference();
    }
}

// ---------------------------------------------------------------- tables

void TQuillmoran::ReserveTables(int32_t count) {
    if (count <= 0)
        return;
    // Adds count slots to those already there: reserving 10 and then 5 gives ids 0 to 14. The
    // slots stay null until AddTable fills them, and fTableNames is kept at the same size so one
    // id indexes both.
    fTables.resize(fTables.size() + static_cast<size_t>(count), nullptr);
    fTableNames.resize(fTables.size());
    fTableOrder.reserve(fTableOrder.size() + static_cast<size_t>(count));
}

// Takes over typeGroup whatever the outcome: it goes to the new table on success and is deleted on
// failure, so the caller must not use it after false.
bool TQuillmoran::AddTable(int32_t nameId, int32_t tableId, const std::wstring& shortName,
                           const std::wstring& singularName, const std::wstring& pluralName, TTypeGroup* typeGroup,
                           int32_t activeObjectField, uint8_t registrationFlag) {
    if (tableId < 0 || static_cast<size_t>(tableId) >= fTables.size()) {
        // Only reserved slots can hold a table.
        if (LogAdmits(0))
            LogMessage(0, L"TQuillmoran::AddTable: table '%s' (id: %d) has no slot", shortName.c_str(), tableId);
        delete typeGroup;
        return false;
    }
    if (fTables[static_cast<size_t>(tableId)]) {
        if (LogAdmits(0))
            LogMessage(0, L"TQuillmoran::AddTable: table '%s' (id: %d) already exists", shortName.c_str(), tableId);
        delete typeGroup;
        return false;
    }
    auto* table = new TTable(this, nameId, tableId, shortName, fSerial, typeGroup, activeObjectField, registrationFlag);
    // fTables finds a table by id, while fTableOrder keeps the order of registration, which
    // clearing and destruction follow.
    fTables[static_cast<size_t>(tableId)] = table;
    fTableOrder.push_back(table);
    // A name used again replaces the earlier entry, so it then leads to the table added last.
    fShortNames[shortName] = tableId;
    fSingularNames[singularName] = tableId;
    fPluralNames[pluralName] = tableId;
    TTableNames& names = fTableNames[static_cast<size_t>(tableId)];
    names.shortName = ToUTF8(shortName);
    names.singularName = ToUTF8(singularName);
    names.pluralName = ToUTF8(pluralName);
    return true;
}

// True means only that the slot exists: out is null for a reserved slot without a table, so
// callers test both. On false, out is left as it was.
bool TQuillmoran::GetTableByIndex(int32_t tableId, TTable*& out) const {
    if (tableId < 0 || static_cast<size_t>(tableId) >= fTables.size())
        return false;
    out = fTables[static_cast<size_t>(tableId)];
    return true;
}

// ---------------------------------------------------------------- field index

void TQuillmoran::ResizeFieldIndex(int32_t count) {
    // Discards the old entries as well; a negative count leaves the index empty.
    fFieldIndex.assign(static_cast<size_t>(std::max(count, 0)), TFieldIndexEntry());
}

// Only the flag is reset and the old table id and position remain, so readers must check present
// before using them.
void TQuillmoran::ClearFieldIndex() {
    for (TFieldIndexEntry& e : fFieldIndex)
        e.present = false;
}

// The pointer leads into the vector and is lost when the index is resized or SetFieldIndexEntry
// makes it grow.
const TFieldIndexEntry* TQuillmoran::GetFieldIndexEntry(int32_t fieldId) const {
    if (fieldId < 0 || static_cast<size_t>(fieldId) >= fFieldIndex.size())
        return nullptr;
    return &fFieldIndex[static_cast<size_t>(fieldId)];
}

void TQuillmoran::SetFieldIndexEntry(int32_t fieldId, int32_t tableId, int32_t position) {
    if (fieldId < 0)
        return;
    // Setting id 12 in an index of 10 entries grows it to 13, with default entries in between.
    if (static_cast<size_t>(fieldId) >= fFieldIndex.size())
        fFieldIndex.resize(static_cast<size_t>(fieldId) + 1);
    fFieldIndex[static_cast<size_t>(fieldId)] = TFieldIndexEntry{tableId, position, true};
}

// ---------------------------------------------------------------- objects

TQuillmoranObject* TQuillmoran::FindObject(const TLinkKey& key) const {
    // The game object is held outside the table slots, so its key is compared before the lookup by
    // table.
    if (fGameObject && key.Equals(fGameObject->GetObjectKey()))
        return fGameObject;
    if (key.tableId < 0 || static_cast<size_t>(key.tableId) >= fTables.size())
        return nullptr;
    TTable* table = fTables[static_cast<size_t>(key.tableId)];
    return table ? table->FindObjectById(key) : nullptr;
}

TQulObjRef TQuillmoran::GetGameObject() const { return TQulObjRef(fGameObject); }
TQulObjRef TQuillmoran::GetNullObject() const { return TQulObjRef(fNullObject); }
TQulObjRef TQuillmoran::GetAnyObject() const { return TQulObjRef(fAnyObject); }

bool TQuillmoran::NewProject() {
    // Created once and used again by later calls; ClearAll then resets its name.
    if (!fGameObject)
        fGameObject = TQuillmoranObject::CreateInline(1, 1, -1, this, fGameTypeGroup.get());
    ClearAll();
    fModified = false;
    return true;
}

void TQuillmoran::ClearTables() {
    if (fGameObject && fGameTypeGroup) {
        fGameTypeGroup->CollectWriteFields(false, false, false);
        fGameObject->ResetName();
    }
    // The tables themselves stay registered and only their contents go. A table without a type
    // group is skipped.
    for (TTable* table : fTableOrder) {
        if (!table->GetTypeGroup())
            continue;
        table->GetTypeGroup()->CollectWriteFields(false, false, false);
        table->Clear();
    }
}

void TQuillmoran::ClearAll() {
    fClearing = true;
    ClearTables();
    fBackLinks.clear();
    // -1 means that the whole list counts as sorted, which holds for an empty one.
    fSortedBackLinks = -1;
    fClearing = false;
}

// Gives false for a null or empty object and during clearing. An object with a parent is removed
// by that parent, through the field that holds it; only one without a parent goes directly to
// DeleteObjectTree.
bool TQuillmoran::DeleteObject(TQuillmoranObject* object, bool notify, bool release) {
    if (!object || object->IsEmpty() || fClearing)
        return false;
    fModified = true;
    TQulObjRef parent(object->GetParent());
    if (parent.HasObject() && !parent->IsEmpty())
        return parent->UnlinkObject(object->GetParentField(), object->GetObjectKey(), notify, release);
    if (object->GetTableId() >= 0 && static_cast<size_t>(object->GetTableId()) < fTables.size())
        return DeleteObjectTree(object, release);
    return false;
}

// Deletes depth first: each child goes through DeleteObject, which may come back here for the
// child's own children. The object leaves its table last, so its fields can still be read while
// they are walked.
bool TQuillmoran::DeleteObjectTree(TQuillmoranObject* object, bool release) {
    if (!object)
        return false;
    // Hold the object while its children go: their removal may drop the
    // last other reference.
    TQulObjRef keep(object);
    if (TTypeGroup* group = object->GetTypeGroup()) {
        for (const TDataField& field : group->GetFieldList()) {
            if (field.GetType() == kFieldLink) {
                const TLink link = object->GetLinkValueOf(field.GetId());
                // Only parent links own their target; the target of an ordinary link survives.
                if (link.IsParentLink() && !link.key.IsNone())
                    if (TQuillmoranObject* target = FindObject(link.key))
                        DeleteObject(target, false, release);
            } else if (field.GetType() == kFieldLinkList) {
                // Each deletion changes the list: start again from its first
                // entry after every one.
                bool again = true;
                while (again) {
                    again = false;
                    const TLinkList entries = object->GetLinkListValueOf(field.GetId());
                    for (const TLink& link : entries) {
                        if (!link.IsParentLink() || link.key.IsNone())
                            continue;
                        TQuillmoranObject* target = FindObject(link.key);
                        // Only a successful deletion starts another pass. Restarting after a
                        // failed one would meet the same entry again and never end.
                        if (target && DeleteObject(target, false, release)) {
                            again = true;
                            break;
                        }
                    }
                }
            }
        }
    }
    TTable* table = nullptr;
    if (!GetTableByIndex(object->GetTableId(), table) || !table)
        return false;
    return table->RemoveObject(object, release);
}

// ---------------------------------------------------------------- back-links

void TQuillmoran::AddBackLink(const TLinkKey& from, const TLinkKey& to, int32_t fieldId, bool sorted) {
    // Player mode keeps no back-links, so RemoveBackLink reports success there instead of a
    // missing record.
    if (IsPlayerMode())
        return;
    TBackLink record{from, to, fieldId};
    // Unsorted adding is a plain append that also lets duplicates in; SortLinks must run before
    // the list is searched as a whole.
    if (!sorted || fBackLinks.empty()) {
        fBackLinks.push_back(record);
        return;
    }
    auto it = std::lower_bound(fBackLinks.begin(), fBackLinks.end(), record, BackLinkLess);
    // lower_bound gives the first record not less than the new one, so if the new one is not less
    // either, the two are equal.
    if (it != fBackLinks.end() && !BackLinkLess(record, *it))
        return;  // already there
    fBackLinks.insert(it, record);
}

bool TQuillmoran::RemoveBackLink(const TLinkKey& from, const TLinkKey& to, int32_t fieldId) {
    if (IsPlayerMode())
        return true;
    TBackLink record{from, to, fieldId};
    // Only the sorted front part can be bisected. After MarkLinksSorted at 100 records and 20
    // appends, the search covers the first 100, and a record among the other 20 gives false until
    // SortLinks has run.
    size_t searched = fSortedBackLinks < 0 ? fBackLinks.size()
                                           : std::min(fBackLinks.size(), static_cast<size_t>(fSortedBackLinks));
    auto end = fBackLinks.begin() + static_cast<std::ptrdiff_t>(searched);
    auto it = std::lower_bound(fBackLinks.begin(), end, record, BackLinkLess);
    if (it == end || BackLinkLess(record, *it))
        return false;
    fBackLinks.erase(it);
    // The sorted part has lost one record, so its end moves back with it.
    if (fSortedBackLinks > 0)
        --fSortedBackLinks;
    return true;
}

// Appends to out without clearing it, and needs the whole list in BackLinkLess order.
void TQuillmoran::GetBackLinks(const TLinkKey& to, std::vector<TBackLink>& out) const {
    auto it = std::lower_bound(fBackLinks.begin(), fBackLinks.end(), to,
                               [](const TBackLink& r, const TLinkKey& key) { return KeyLess(r.to, key); });
    for (; it != fBackLinks.end() && it->to.Equals(to); ++it)
        out.push_back(*it);
}

void TQuillmoran::SortLinks() {
    std::sort(fBackLinks.begin(), fBackLinks.end(), BackLinkLess);
    fSortedBackLinks = -1;
}

// Sorts nothing: the caller vouches that the present records are in order, and later appends fall
// outside the marked part.
void TQuillmoran::MarkLinksSorted() {
    fSortedBackLinks = static_cast<int32_t>(fBackLinks.size());
}

// ---------------------------------------------------------------- copy keys

void TQuillmoran::AddCopyKey(const TLinkKey& oldKey, const TLinkKey& newKey) {
    fCopyKeys.push_back(TCopyKey{oldKey, newKey});
}

void TQuillmoran::SortCopyKeys() {
    // Stability matters for a key added twice: with 5 to 8 added before 5 to 9, FindRemappedKey
    // finds the first and gives 8.
    std::stable_sort(fCopyKeys.begin(), fCopyKeys.end(),
                     [](const TCopyKey& a, const TCopyKey& b) { return KeyLess(a.oldKey, b.oldKey); });
}

// Needs SortCopyKeys after the last AddCopyKey. A key without an entry gives a default TLinkKey,
// not the old key.
TLinkKey TQuillmoran::FindRemappedKey(const TLinkKey& oldKey) const {
    auto it = std::lower_bound(fCopyKeys.begin(), fCopyKeys.end(), oldKey,
                               [](const TCopyKey& c, const TLinkKey& key) { return KeyLess(c.oldKey, key); });
    if (it == fCopyKeys.end() || !it->oldKey.Equals(oldKey))
        return TLinkKey();
    return it->newKey;
}
