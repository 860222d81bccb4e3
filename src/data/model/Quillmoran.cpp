#include "data/model/Quillmoran.h"
#include "data/model/ObjectPool.h"

#include <unordered_set>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "base/TaskThreads.h"

#include "base/Utf8.h"
#include "data/model/DataLog.h"
#include "data/files/ProjectReader.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/Table.h"
#include "data/files/XMLNames.h"

namespace {

std::atomic<bool> gPlayerMode{false};
std::atomic<int32_t> gNextSerial{1};
std::atomic<int32_t> gLiveDataSets{0};
std::mutex gLiveListLock;

// Back-link order: the target's table id and id, then the source's table id
// and id, then the field id.
bool BackLinkLess(const TBackLink& a, const TBackLink& b) {
    if (a.to.tableId != b.to.tableId) return a.to.tableId < b.to.tableId;
    if (a.to.id != b.to.id) return a.to.id < b.to.id;
    if (a.from.tableId != b.from.tableId) return a.from.tableId < b.from.tableId;
    if (a.from.id != b.from.id) return a.from.id < b.from.id;
    return a.fieldId < b.fieldId;
}

bool KeyLess(const TLinkKey& a, const TLinkKey& b) {
    if (a.tableId != b.tableId) return a.tableId < b.tableId;
    return a.id < b.id;
}

const std::string& GameName() {
    static const std::string name = "Game";
    return name;
}

const std::string& GameShortName() {
    static const std::string name = "eGame";
    return name;
}

const std::string& NoName() {
    static const std::string name;
    return name;
}

// Lookup without insertion: a name asked for must not enter the map.
int32_t LookupTableName(const TTableNameMap& map, const std::wstring& name) {
    auto found = map.Find(name);
    return found == map.end() ? -2 : found.GetValue();
}

// The table id of one kind of table name; the game's own name gives -1, a
// name of no table -2.
int32_t TableIdByName(const TTableNameMap& map, const std::wstring& name, const wchar_t* gameName, const wchar_t* kind,
                      bool warn) {
    if (name == gameName) return -1;
    int32_t id = LookupTableName(map, name);
    if (id == -2 && warn && LogAdmits(1)) LogMessage(1, L"Invalid table name (%s): %s", kind, name.c_str());
    return id;
}

}  // namespace

uint64_t TTableNameHash::Bucket(const std::wstring& name, uint32_t bucketCount) {
    uint64_t h = 0;
    for (wchar_t unit : name) {
        if (unit == 0) break;
        h = (h + static_cast<uint64_t>(static_cast<uint32_t>(unit) & 0xFFFFu)) * 1025u;
        h ^= h >> 6;
    }
    h *= 9u;
    h ^= h >> 11;
    h *= 32769u;
    return h % bucketCount;
}

void SetPlayerMode(bool on) { gPlayerMode.store(on); }

bool IsPlayerMode() { return gPlayerMode.load(); }

// ---------------------------------------------------------------- lifetime

TQuillmoran::TQuillmoran(TTypeGroup* gameTypeGroup, int32_t version)
    : fVersion(version),
      fSerial(gNextSerial.fetch_add(1)),
      fGameTypeGroup(gameTypeGroup) {
    gLiveDataSets.fetch_add(1);
    fObjectPool = TObjectPool::Create();
    fNullTypeGroup = std::make_unique<TTypeGroup>();
    fNullTypeGroup->InitSimple(this, -1, 44, -1, -1);
    fNullObject = TQuillmoranObject::CreateInline(-1, -1, -1, this, fNullTypeGroup.get());
    fAnyObject = TQuillmoranObject::CreateStandalone(1, this);
}

TQuillmoran::~TQuillmoran() {
    // A first loading pass keeps the parsed project for the second; a data
    // set that goes away in between must not leave it behind.
    DiscardKeptProject(this);
    if (fPendingLive) JoinPendingLive(*fPendingLive);
    fClearing = true;
    ClearTables();
    fBackLinks.clear();
    // Whatever is still held elsewhere loses its values now, while the type
    // groups that describe them still exist.
    OrphanObjects();
    for (TTable* table : fTableOrder) delete table;
    fTables.clear();
    fTableOrder.clear();
    for (TQuillmoranObject** object : {&fGameObject, &fNullObject, &fAnyObject}) {
        if (*object) (*object)->Delete(true, false, true);
        *object = nullptr;
    }
    fGameTypeGroup.reset();
    fNullTypeGroup.reset();
    fObjectPool->ReleaseOwner();
    fObjectPool = nullptr;
    gLiveDataSets.fetch_sub(1);
}

int32_t TQuillmoran::GetLiveCount() { return gLiveDataSets.load(); }

void TQuillmoran::LinkLive(TQuillmoranObject* object) {
    object->fLiveNext = nullptr;
    SpliceLive(object, object);
}

void TQuillmoran::SpliceLive(TQuillmoranObject* head, TQuillmoranObject* tail) {
    std::lock_guard<std::mutex> lock(gLiveListLock);
    head->fLivePrev = nullptr;
    tail->fLiveNext = fLiveHead;
    if (fLiveHead) fLiveHead->fLivePrev = tail;
    fLiveHead = head;
    head->fLiveLinked = true;
    tail->fLiveLinked = true;
}

void TQuillmoran::JoinPendingLive(TPendingLive& pending) {
    if (!pending.dataSet) return;
    std::lock_guard<std::mutex> lock(gLiveListLock);
    pending.dataSet->JoinPendingLocked();
}

void TQuillmoran::JoinPendingLocked() {
    TPendingLive& pending = *fPendingLive;
    for (TQuillmoranObject* object = pending.head; object; object = object->fLiveNext) {
        object->fLivePending = false;
        object->fLiveLinked = true;
    }
    if (pending.head) {
        pending.tail->fLiveNext = fLiveHead;
        if (fLiveHead) fLiveHead->fLivePrev = pending.tail;
        fLiveHead = pending.head;
    }
    pending = TPendingLive();
    fPendingLive = nullptr;
}

void TQuillmoran::UnlinkLive(TQuillmoranObject* object) {
    std::lock_guard<std::mutex> lock(gLiveListLock);
    UnlinkLiveLocked(object);
}

void TQuillmoran::UnlinkLiveMany(TQuillmoranObject* const* objects, size_t n) {
    std::lock_guard<std::mutex> lock(gLiveListLock);
    for (size_t i = 0; i < n; ++i) UnlinkLiveLocked(objects[i]);
}

void TQuillmoran::UnlinkLiveLocked(TQuillmoranObject* object) {
    // A pending object's chain joins first: the object then leaves the list
    // as any other does.
    if (object->fLivePending) object->fDataSet->JoinPendingLocked();
    if (!object->fLiveLinked) return;
    TQuillmoran* ds = object->fDataSet;
    if (object->fLivePrev)
        object->fLivePrev->fLiveNext = object->fLiveNext;
    else if (ds)
        ds->fLiveHead = object->fLiveNext;
    if (object->fLiveNext) object->fLiveNext->fLivePrev = object->fLivePrev;
    object->fLivePrev = object->fLiveNext = nullptr;
    object->fLiveLinked = false;
}

void TQuillmoran::OrphanObjects() {
    // One object at a time: orphaning runs hooks that may release other
    // objects of this list.
    for (;;) {
        TQuillmoranObject* object = nullptr;
        {
            std::lock_guard<std::mutex> lock(gLiveListLock);
            object = fLiveHead;
            if (!object) break;
            fLiveHead = object->fLiveNext;
            if (fLiveHead) fLiveHead->fLivePrev = nullptr;
            object->fLivePrev = object->fLiveNext = nullptr;
            object->fLiveLinked = false;
        }
        object->AddReference();
        object->Orphan();
        object->ReleaseReference();
    }
}

// ---------------------------------------------------------------- tables

void TQuillmoran::ReserveTables(int32_t count) {
    if (count <= 0) return;
    fTables.resize(fTables.size() + static_cast<size_t>(count), nullptr);
    fTableNames.resize(fTables.size());
    fTableOrder.reserve(fTableOrder.size() + static_cast<size_t>(count));
}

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
    fTables[static_cast<size_t>(tableId)] = table;
    fTableOrder.push_back(table);
    fShortNames.Get(shortName) = tableId;
    fSingularNames.Get(singularName) = tableId;
    fPluralNames.Get(pluralName) = tableId;
    TTableNames& names = fTableNames[static_cast<size_t>(tableId)];
    names.shortName = ToUTF8(shortName);
    names.singularName = ToUTF8(singularName);
    names.pluralName = ToUTF8(pluralName);
    return true;
}

bool TQuillmoran::GetTableByIndex(int32_t tableId, TTable*& out) const {
    if (tableId < 0 || static_cast<size_t>(tableId) >= fTables.size()) return false;
    out = fTables[static_cast<size_t>(tableId)];
    return true;
}

TTable* TQuillmoran::TableAt(int32_t tableId) const {
    if (tableId < 0 || static_cast<size_t>(tableId) >= fTables.size()) return nullptr;
    return fTables[static_cast<size_t>(tableId)];
}

TTypeGroup* TQuillmoran::GetTypeGroupByIndex(int32_t tableId) const {
    if (tableId == -1) return fGameTypeGroup.get();
    if (TTable* table = TableAt(tableId)) return table->GetTypeGroup();
    // One process-wide group without fields; it refers to no data set, so it
    // outlives every one of them.
    static TTypeGroup* const empty = [] {
        auto* group = new TTypeGroup;
        group->Init(nullptr, 0, -2, kSaveProject, -1, -1, -1, -1);
        return group;
    }();
    return empty;
}

TTypeGroup* TQuillmoran::GetTypeGroup(int32_t tableId, int32_t& nameId) const {
    TTable* table = TableAt(tableId);
    if (!table) {
        if (LogAdmits(0)) LogMessage(0, L"catastrophic error TQuillmoran::GetTypeGroup");
        return nullptr;
    }
    nameId = table->GetNameId();
    return table->GetTypeGroup();
}

int32_t TQuillmoran::GetTableIdByNameId(int32_t nameId, bool warn) const {
    for (TTable* table : fTables)
        if (table && table->GetNameId() == nameId) return table->GetTableId();
    if (warn && LogAdmits(1)) LogMessage(1, L"Invalid table description: %d", nameId);
    return -2;
}

int32_t TQuillmoran::GetTableIdByPluralName(const std::wstring& name, bool warn) const {
    return TableIdByName(fPluralNames, name, L"Game", L"plural", warn);
}

int32_t TQuillmoran::GetTableIdBySingularName(const std::wstring& name, bool warn) const {
    return TableIdByName(fSingularNames, name, L"Game", L"singular", warn);
}

int32_t TQuillmoran::GetTableIdByShortName(const std::wstring& name, bool warn) const {
    return TableIdByName(fShortNames, name, L"eGame", L"qul", warn);
}

const std::string& TQuillmoran::NameOf(int32_t tableId, int which, bool warn) const {
    if (tableId == -1) return which == 0 ? GameShortName() : GameName();
    if (tableId >= 0 && static_cast<size_t>(tableId) < fTableNames.size() && TableAt(tableId)) {
        const TTableNames& names = fTableNames[static_cast<size_t>(tableId)];
        return which == 0 ? names.shortName : which == 1 ? names.singularName : names.pluralName;
    }
    if (warn && LogAdmits(1)) LogMessage(1, L"Invalid identifier: %d", tableId);
    return NoName();
}

const std::string& TQuillmoran::GetTableShortName(int32_t tableId, bool warn) const { return NameOf(tableId, 0, warn); }

const std::string& TQuillmoran::GetTableSingularName(int32_t tableId, bool warn) const {
    return NameOf(tableId, 1, warn);
}

const std::string& TQuillmoran::GetTablePluralName(int32_t tableId, bool warn) const {
    return NameOf(tableId, 2, warn);
}

// ---------------------------------------------------------------- field index

void TQuillmoran::ResizeFieldIndex(int32_t count) {
    fFieldIndex.assign(static_cast<size_t>(std::max(count, 0)), TFieldIndexEntry());
}

void TQuillmoran::ClearFieldIndex() {
    for (TFieldIndexEntry& e : fFieldIndex) e.present = false;
}

const TFieldIndexEntry* TQuillmoran::GetFieldIndexEntry(int32_t fieldId) const {
    if (fieldId < 0 || static_cast<size_t>(fieldId) >= fFieldIndex.size()) return nullptr;
    return &fFieldIndex[static_cast<size_t>(fieldId)];
}

void TQuillmoran::SetFieldIndexEntry(int32_t fieldId, int32_t tableId, int32_t position) {
    if (fieldId < 0) return;
    if (static_cast<size_t>(fieldId) >= fFieldIndex.size()) fFieldIndex.resize(static_cast<size_t>(fieldId) + 1);
    fFieldIndex[static_cast<size_t>(fieldId)] = TFieldIndexEntry{tableId, position, true};
}

// ---------------------------------------------------------------- objects

TQuillmoranObject* TQuillmoran::FindObject(const TLinkKey& key) const {
    if (fGameObject && key.Equals(fGameObject->GetObjectKey())) return fGameObject;
    if (key.tableId < 0 || static_cast<size_t>(key.tableId) >= fTables.size()) return nullptr;
    TTable* table = fTables[static_cast<size_t>(key.tableId)];
    return table ? table->FindObjectById(key) : nullptr;
}

bool TQuillmoran::FindObjectRef(const TLinkKey& key, TQulObjRef& out, bool warn) const {
    if (fGameObject && key.Equals(fGameObject->GetObjectKey())) {
        out.AssignPointer(fGameObject);
        return true;
    }
    TTable* table = TableAt(key.tableId);
    return table && table->FindObjectRef(key, out, !warn);
}

bool TQuillmoran::FindObjectByName(const std::wstring& name, int32_t tableId, TQulObjRef& out) const {
    TTable* table = TableAt(tableId);
    return table && table->FindObjectByName(name, out);
}

bool TQuillmoran::GetTableObjects(int32_t tableId, TObjectList& out, bool sorted) const {
    TTable* table = TableAt(tableId);
    return table && table->GetObjects(out, sorted);
}

int32_t TQuillmoran::GetObjectCount(int32_t tableId) const {
    TTable* table = TableAt(tableId);
    return table ? table->GetObjectCount() : -1;
}

int64_t TQuillmoran::GetTableMemorySize(int32_t tableId) const {
    TTable* table = TableAt(tableId);
    return table ? table->GetMemorySize() : -1;
}

void TQuillmoran::GetActiveObject(TQulObjRef& out, int32_t tableId, const TLinkKey& key) const {
    TTable* table = TableAt(tableId);
    out.AssignPointer(table ? table->GetActiveObject(key) : nullptr);
}

void TQuillmoran::CreateObject(TQulObjRef& out, int32_t tableId, const TQulObjRef& parent, int32_t parentField,
                               bool notify) {
    TTable* table = TableAt(tableId);
    if (!table) {
        out.Reset();
        return;
    }
    fModified = true;
    out.AssignPointer(table->CreateObject(parent.Get(), parentField, true, notify));
}

void TQuillmoran::CreateActiveObject(TQulObjRef& out, int32_t tableId, const TLinkKey& key) {
    TTable* table = TableAt(tableId);
    out.AssignPointer(table ? table->CreateActiveObject(key) : nullptr);
}

TQuillmoranObject* TQuillmoran::InsertObjectWithId(int32_t tableId, const TLinkKey& key, int32_t order) {
    TTable* table = TableAt(tableId);
    return table ? table->InsertObjectWithId(key, order) : nullptr;
}

void TQuillmoran::CopyObjectSameKey(TQulObjRef& out, const TQulObjRef& source, bool linkToParent) {
    out.Reset();
    if (source.IsEmpty()) return;
    const TQuillmoranObject* from = source.Get();
    TTable* table = TableAt(from->GetTableId());
    if (!table) return;
    TQuillmoranObject* object = table->InsertObjectWithId(from->GetObjectKey(), from->GetOrder());
    if (!object) return;
    out.AssignPointer(object);
    object->SetParentLink(from->GetParentKey(), from->GetParentField());
    object->CopyValues(from, true, nullptr);
    object->SetName(from->GetNameField());
    if (!linkToParent) return;
    TQuillmoranObject* parent = FindObject(from->GetParentKey());
    if (parent) parent->SetLinkKeyWithParent(from->GetParentField(), object->GetObjectKey(), false);
}

TQuillmoranObject* TQuillmoran::DuplicateInto(TQuillmoranObject* source, TQuillmoranObject* parent, int32_t parentField,
                                              bool keepOrder, std::vector<TQuillmoranObject*>& made) {
    // Depth first without recursion: an ownership chain may be as long as the
    // data set. Each object's children are listed just before its copy is
    // made, so a copy made under the source itself, or under one of its
    // descendants, is not a child to copy again.
    struct TStep {
        TQulObjRef source;
        TQulObjRef parent;
        int32_t parentField;
        bool keepOrder;
    };
    std::unordered_set<const TQuillmoranObject*> madeSet(made.begin(), made.end());
    std::vector<TStep> steps;
    steps.push_back(TStep{TQulObjRef(source), TQulObjRef(parent), parentField, keepOrder});
    TQuillmoranObject* root = nullptr;
    bool first = true;
    while (!steps.empty()) {
        TStep step = std::move(steps.back());
        steps.pop_back();
        const bool isRoot = first;
        first = false;
        if (!isRoot && (step.source.IsEmpty() || madeSet.count(step.source.Get()))) continue;
        TTable* table = step.source.HasObject() ? TableAt(step.source->GetTableId()) : nullptr;
        if (!table) {
            if (isRoot) return nullptr;
            continue;
        }
        TObjectList children;
        step.source->CollectLinkedObjects(children);
        TQuillmoranObject* copy = table->CreateObject(step.parent.Get(), step.parentField, false, false);
        if (!copy) {
            if (isRoot) return nullptr;
            continue;
        }
        made.push_back(copy);
        madeSet.insert(copy);
        if (isRoot) root = copy;
        TQulObjRef keep(copy);
        if (step.keepOrder) copy->SetOrder(step.source->GetOrder());
        copy->CopyFieldsFrom(step.source.Get(), true, nullptr);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            steps.push_back(TStep{*it, keep, (*it).HasObject() ? (*it)->GetParentField() : -1, true});
    }
    return root;
}

TQuillmoranObject* TQuillmoran::DuplicateObject(TQuillmoranObject* source, TQuillmoranObject* parent,
                                                int32_t parentField, bool keepOrder) {
    std::vector<TQuillmoranObject*> made;
    return DuplicateInto(source, parent, parentField, keepOrder, made);
}

void TQuillmoran::DuplicateObjectRef(TQulObjRef& out, const TQulObjRef& source, const TQulObjRef& parent,
                                     int32_t parentField) {
    if (source.IsEmpty() || parent.IsEmpty()) {
        out.Reset();
        return;
    }
    out.AssignPointer(DuplicateObject(source.Get(), parent.Get(), parentField, false));
}

TQuillmoranObject* TQuillmoran::CloneObject(const TQuillmoranObject* source, const TLinkKey& parentKey,
                                            int32_t parentField) {
    TTable* table = source ? TableAt(source->GetTableId()) : nullptr;
    if (!table) return nullptr;
    TQuillmoranObject* clone = table->CloneObject(source, parentKey, parentField);
    if (clone) AddCopyKey(source->GetObjectKey(), clone->GetObjectKey());
    return clone;
}

void TQuillmoran::CloneObjectRef(TQulObjRef& out, const TQulObjRef& source, const TLinkKey& parentKey,
                                 int32_t parentField) {
    out.AssignPointer(CloneObject(source.Get(), parentKey, parentField));
}

void TQuillmoran::CloneTemporaryTree(TQulObjRef& copy, const TQulObjRef& source, const TQulObjRef& parent,
                                     int32_t parentField, const TCountedString& name) {
    copy.Reset();
    if (source.IsEmpty()) return;
    // Every descendant, breadth first, the source itself left out.
    TObjectList descendants{source};
    for (size_t i = 0; i < descendants.size(); ++i) {
        TObjectList children;
        descendants[i].CollectLinkedObjects(children);
        for (TQulObjRef& child : children)
            if (!child.IsEmpty()) descendants.push_back(std::move(child));
    }
    descendants.erase(descendants.begin());
    CountObjects();
    const TQulObjRef newParent = parent.IsEmpty() ? source.GetParent() : parent;
    const int32_t field = parentField == -1 ? source.GetParentField() : parentField;
    CloneObjectRef(copy, source, newParent.IsEmpty() ? TLinkKey() : newParent.GetObjectKey(), field);
    // Without the copy of the source its children's copies would keep their
    // parent links to the source's own parent and join it: a failed copy of
    // the game object doubled every scene, character and action of the game.
    if (copy.IsEmpty()) {
        ClearCopyKeys();
        return;
    }
    copy.SetTemporary(true);
    for (const TQulObjRef& descendant : descendants) {
        TQulObjRef clone;
        CloneObjectRef(clone, descendant, TLinkKey(), -1);
        clone.SetTemporary(true);
    }
    FinishCreatedObjects(true);
    if (!copy.IsEmpty()) copy.SetName(name);
}

void TQuillmoran::CountObjects() {
    for (TTable* table : fTableOrder) table->StoreCount();
}

void TQuillmoran::FinishCreatedObjects(bool notify) {
    SortCopyKeys();
    for (TTable* table : fTableOrder) table->FinishNewObjects(notify);
    fCopyKeys.clear();
}

bool TQuillmoran::MoveObject(const TQulObjRef& object, int32_t kind) {
    if (object.IsEmpty()) return false;
    TQuillmoranObject* target = object.Get();
    TQuillmoranObject* parent = target->GetParent();
    if (!parent || parent->IsEmpty()) return false;
    TTable* table = TableAt(target->GetTableId());
    if (!table) return false;
    bool moved = false;
    switch (kind) {
    case 0: moved = table->MoveObjectKind0(target); break;
    case 1: moved = table->MoveObjectKind1(target); break;
    case 2: moved = table->MoveObjectKind2(target); break;
    case 3: moved = table->MoveObjectKind3(target); break;
    default: return false;
    }
    if (moved) fModified = true;
    return moved;
}

TQulObjRef TQuillmoran::GetGameObject() const { return TQulObjRef(fGameObject); }
TQulObjRef TQuillmoran::GetNullObject() const { return TQulObjRef(fNullObject); }
TQulObjRef TQuillmoran::GetAnyObject() const { return TQulObjRef(fAnyObject); }

bool TQuillmoran::NewProject() {
    if (!fGameObject) fGameObject = TQuillmoranObject::CreateInline(1, 1, -1, this, fGameTypeGroup.get());
    ClearAll();
    fProjectPath.clear();
    fModified = false;
    return true;
}

void TQuillmoran::SetProjectPath(const std::wstring& path) {
    fProjectPath = path;
    if (!path.empty()) fLastProjectPath = path;
}

void TQuillmoran::ClearTables() {
    if (fGameObject && fGameTypeGroup) {
        fGameTypeGroup->CollectWriteFields(false, false, false);
        fGameObject->ResetName();
    }
    for (TTable* table : fTableOrder) {
        if (!table->GetTypeGroup()) continue;
        table->GetTypeGroup()->CollectWriteFields(false, false, false);
        table->Clear();
    }
}

void TQuillmoran::ClearAll() {
    fClearing = true;
    ClearTables();
    fBackLinks.clear();
    // Parents still pending name objects that are gone: kept, they would
    // give the next load's objects of the same ids the old owners.
    fPendingParents.clear();
    fSortedBackLinks = -1;
    fClearing = false;
}

bool TQuillmoran::DeleteObject(TQuillmoranObject* object, bool notify, bool release) {
    if (!object || object->IsEmpty() || fClearing) return false;
    fModified = true;
    TQulObjRef parent(object->GetParent());
    if (parent.HasObject() && !parent->IsEmpty())
        return parent->UnlinkObject(object->GetParentField(), object->GetObjectKey(), notify, release);
    if (object->GetTableId() >= 0 && static_cast<size_t>(object->GetTableId()) < fTables.size())
        return DeleteObjectTree(object, release);
    return false;
}

bool TQuillmoran::DeleteObjectTree(TQuillmoranObject* object, bool release) {
    if (!object) return false;
    if (fTreeDeletion) {
        // Inside a tree deletion: the outermost call takes this one up next,
        // so its children still go before it.
        fTreeDeletion->push_back(TPendingDeletion{TQulObjRef(object), release, false});
        return true;
    }
    std::vector<TPendingDeletion> pending;
    pending.push_back(TPendingDeletion{TQulObjRef(object), release, false});
    fTreeDeletion = &pending;
    bool result = false;
    while (!pending.empty()) {
        const size_t top = pending.size() - 1;
        if (!pending[top].childrenGone) {
            pending[top].childrenGone = true;
            // Held by its entry while its children go: their removal may
            // drop the last other reference.
            TQulObjRef current = pending[top].object;
            DeleteOwnedChildren(current.Get(), pending[top].release);
            continue;
        }
        TPendingDeletion entry = std::move(pending.back());
        pending.pop_back();
        TTable* table = nullptr;
        const bool removed = GetTableByIndex(entry.object->GetTableId(), table) && table &&
                             table->RemoveObject(entry.object.Get(), entry.release);
        if (pending.empty()) result = removed;
    }
    fTreeDeletion = nullptr;
    return result;
}

void TQuillmoran::DeleteOwnedChildren(TQuillmoranObject* object, bool release) {
    TTypeGroup* group = object->GetTypeGroup();
    if (!group) return;
    for (const TDataField& field : group->GetFieldList()) {
        if (field.GetType() == kFieldLink) {
            const TLink link = object->GetLinkValueOf(field.GetId());
            if (link.IsParentLink() && !link.key.IsNone())
                if (TQuillmoranObject* target = FindObject(link.key)) DeleteObject(target, false, release);
        } else if (field.GetType() == kFieldLinkList) {
            // Each deletion changes the list: start again from its first
            // entry after every one.
            bool again = true;
            while (again) {
                again = false;
                const TLinkList entries = object->GetLinkListValueOf(field.GetId());
                for (const TLink& link : entries) {
                    if (!link.IsParentLink() || link.key.IsNone()) continue;
                    TQuillmoranObject* target = FindObject(link.key);
                    if (target && DeleteObject(target, false, release)) {
                        again = true;
                        break;
                    }
                }
            }
        }
    }
}

bool TQuillmoran::RemoveObjectRef(const TQulObjRef& object) {
    if (!object.HasObject()) return false;
    TTable* table = TableAt(object->GetTableId());
    return table && table->RemoveObject(object.Get(), true);
}

bool TQuillmoran::DeleteLinkTarget(const TLink& stored) {
    // The link may be the very field the deletion empties.
    const TLink link = stored;
    // Only an owned target goes: a plain link's target belongs elsewhere.
    if (!link.IsParentLink() || link.key.IsNone()) return false;
    TQuillmoranObject* target = FindObject(link.key);
    return target && DeleteObject(target, false, true);
}

void TQuillmoran::ResetTable(int32_t tableId) {
    if (TTable* table = TableAt(tableId)) table->ClearSavegameTable();
}

void TQuillmoran::ClearSavegameTables() {
    for (TTable* table : fTableOrder) table->ClearSavegameTable();
}

void TQuillmoran::AllocateDynamicBlocks() {
    if (fGameObject) fGameObject->AllocateDynamicBlock();
    for (TTable* table : fTableOrder) table->AllocateDynamicBlocks();
}

void TQuillmoran::FreeDynamicBlocks() {
    if (fGameObject) fGameObject->FreeDynamicBlock();
    for (TTable* table : fTableOrder) table->FreeDynamicBlocks();
}

// ---------------------------------------------------------------- back-links

void TQuillmoran::AddBackLink(const TLinkKey& from, const TLinkKey& to, int32_t fieldId, bool sorted) {
    if (IsPlayerMode()) return;
    TBackLink record{from, to, fieldId};
    if (!sorted || fBackLinks.empty()) {
        fBackLinks.push_back(record);
        return;
    }
    auto it = std::lower_bound(fBackLinks.begin(), fBackLinks.end(), record, BackLinkLess);
    if (it != fBackLinks.end() && !BackLinkLess(record, *it)) return;  // already there
    fBackLinks.insert(it, record);
}

void TQuillmoran::TruncateBackLinks(size_t count) {
    if (count < fBackLinks.size()) fBackLinks.resize(count);
    if (fSortedBackLinks > int32_t(fBackLinks.size())) fSortedBackLinks = int32_t(fBackLinks.size());
}

void TQuillmoran::TruncatePendingParents(size_t count) {
    if (count < fPendingParents.size()) fPendingParents.resize(count);
}

bool TQuillmoran::RemoveBackLink(const TLinkKey& from, const TLinkKey& to, int32_t fieldId) {
    if (IsPlayerMode()) return true;
    TBackLink record{from, to, fieldId};
    size_t searched =
        fSortedBackLinks < 0 ? fBackLinks.size() : std::min(fBackLinks.size(), static_cast<size_t>(fSortedBackLinks));
    auto end = fBackLinks.begin() + static_cast<std::ptrdiff_t>(searched);
    auto it = std::lower_bound(fBackLinks.begin(), end, record, BackLinkLess);
    if (it == end || BackLinkLess(record, *it)) return false;
    fBackLinks.erase(it);
    if (fSortedBackLinks > 0) --fSortedBackLinks;
    return true;
}

void TQuillmoran::GetBackLinks(const TLinkKey& to, std::vector<TBackLink>& out) const {
    auto it = std::lower_bound(fBackLinks.begin(), fBackLinks.end(), to,
                               [](const TBackLink& r, const TLinkKey& key) { return KeyLess(r.to, key); });
    for (; it != fBackLinks.end() && it->to.Equals(to); ++it) out.push_back(*it);
}

namespace {

// BackLinkLess on keys packed into integers (signed ids biased so that they
// order as unsigned), inlined into the sort.
struct TBackLinkOrder {
    static uint64_t Pack(const TLinkKey& key) {
        return (uint64_t(uint32_t(key.tableId) ^ 0x80000000u) << 32) | (uint32_t(key.id) ^ 0x80000000u);
    }
    bool operator()(const TBackLink& a, const TBackLink& b) const {
        const uint64_t at = Pack(a.to), bt = Pack(b.to);
        if (at != bt) return at < bt;
        const uint64_t af = Pack(a.from), bf = Pack(b.from);
        if (af != bf) return af < bf;
        return a.fieldId < b.fieldId;
    }
};

// Below this many a sort on one thread is quicker than handing out parts.
constexpr size_t kSortedApart = size_t(1) << 16;

// The parts TBackLinkOrder compares, the last first, each biased so that it
// orders as unsigned.
constexpr int kLinkParts = 5;
void PartsOf(const TBackLink& r, uint32_t (&v)[kLinkParts]) {
    v[0] = uint32_t(r.fieldId) ^ 0x80000000u;
    v[1] = uint32_t(r.from.id) ^ 0x80000000u;
    v[2] = uint32_t(r.from.tableId) ^ 0x80000000u;
    v[3] = uint32_t(r.to.id) ^ 0x80000000u;
    v[4] = uint32_t(r.to.tableId) ^ 0x80000000u;
}

// The records in TBackLinkOrder through numbers that order as they do: a
// load's records span few values in each part (a few tables and fields, ids
// up to the tables' sizes), so each record's parts, less the least of each,
// mostly fit one 64-bit number together. Those numbers are sorted by their
// digits, the least significant first, and give the records back. False,
// having changed nothing, when the parts need more bits than that.
bool SortByDigits(std::vector<TBackLink>& records) {
    const size_t count = records.size();
    uint32_t least[kLinkParts], most[kLinkParts];
    std::fill(std::begin(least), std::end(least), ~0u);
    std::fill(std::begin(most), std::end(most), 0u);
    for (const TBackLink& r : records) {
        uint32_t v[kLinkParts];
        PartsOf(r, v);
        for (int i = 0; i < kLinkParts; ++i) {
            least[i] = std::min(least[i], v[i]);
            most[i] = std::max(most[i], v[i]);
        }
    }
    // Each part's place in the number, the first part lowest.
    int shift[kLinkParts], bits[kLinkParts];
    uint32_t mask[kLinkParts];
    int total = 0;
    for (int i = 0; i < kLinkParts; ++i) {
        bits[i] = 0;
        while (bits[i] < 32 && ((most[i] - least[i]) >> bits[i]) != 0) ++bits[i];
        mask[i] = bits[i] >= 32 ? ~0u : (uint32_t(1) << bits[i]) - 1;
        shift[i] = total;
        total += bits[i];
    }
    if (total > 64) return false;
    std::vector<uint64_t> keys(count), other(count);
    for (size_t n = 0; n < count; ++n) {
        uint32_t v[kLinkParts];
        PartsOf(records[n], v);
        keys[n] = uint64_t(v[0] - least[0]) | uint64_t(v[1] - least[1]) << shift[1] |
                  uint64_t(v[2] - least[2]) << shift[2] | uint64_t(v[3] - least[3]) << shift[3] |
                  uint64_t(v[4] - least[4]) << shift[4];
    }
    // Digits of at most 11 bits, as few passes as the bits need; each
    // pass's counts in one look at the numbers.
    constexpr int kMostBits = 11;
    constexpr size_t kDigits = size_t(1) << kMostBits;
    const int passes = (total + kMostBits - 1) / kMostBits;
    int low[64 / kMostBits + 1];
    uint64_t digit[64 / kMostBits + 1];
    for (int pass = 0; pass < passes; ++pass) {
        low[pass] = total * pass / passes;
        digit[pass] = (uint64_t(1) << (total * (pass + 1) / passes - low[pass])) - 1;
    }
    std::vector<size_t> at(size_t(passes) * kDigits);
    for (const uint64_t key : keys)
        for (int pass = 0; pass < passes; ++pass) ++at[size_t(pass) * kDigits + ((key >> low[pass]) & digit[pass])];
    uint64_t* from = keys.data();
    uint64_t* to = other.data();
    for (int pass = 0; pass < passes; ++pass) {
        size_t* place = at.data() + size_t(pass) * kDigits;
        size_t sum = 0;
        for (size_t d = 0; d <= digit[pass]; ++d) sum += std::exchange(place[d], sum);
        const int by = low[pass];
        const uint64_t of = digit[pass];
        for (size_t n = 0; n < count; ++n) to[place[(from[n] >> by) & of]++] = from[n];
        std::swap(from, to);
    }
    auto part = [&](uint64_t key, int i) {
        return int32_t(((uint32_t(key >> shift[i]) & mask[i]) + least[i]) ^ 0x80000000u);
    };
    for (size_t n = 0; n < count; ++n) {
        const uint64_t key = from[n];
        TBackLink& r = records[n];
        r.fieldId = part(key, 0);
        r.from.id = part(key, 1);
        r.from.tableId = part(key, 2);
        r.to.id = part(key, 3);
        r.to.tableId = part(key, 4);
    }
    return true;
}

// Below this many records the digit sort's passes cost more than a sort.
constexpr size_t kSortedByDigits = 1024;

// The records in TBackLinkOrder by the objects they link to: a load's
// targets lie close together in few tables, so each record's place follows
// from the counts of the records whose targets come before its own, in one
// table of counts by target. The records are taken by the table of their
// source first, in the order they came in otherwise: a load's sources then
// ascend (its tables are read in their own order, each by ascending ids),
// and the records of each target come out in order but where one source
// links to a target in several fields, or the load went otherwise; those
// are sorted among themselves. False, having changed nothing, when the
// targets spread too wide for the table of counts.
bool SortByTargets(std::vector<TBackLink>& records) {
    constexpr size_t kTables = 64;  // table ids -1 to 62
    const size_t count = records.size();
    if (count >= UINT32_MAX) return false;
    int32_t first[kTables], last[kTables];
    std::fill(std::begin(first), std::end(first), INT32_MAX);
    std::fill(std::begin(last), std::end(last), INT32_MIN);
    // bySource[t + 1]: how many records come from table t - 1; then where
    // the first of them goes.
    uint32_t bySource[kTables + 1] = {};
    for (const TBackLink& r : records) {
        const size_t t = size_t(uint32_t(r.to.tableId) + 1u);
        const size_t s = size_t(uint32_t(r.from.tableId) + 1u);
        if (t >= kTables || s >= kTables) return false;
        first[t] = std::min(first[t], r.to.id);
        last[t] = std::max(last[t], r.to.id);
        ++bySource[s + 1];
    }
    size_t base[kTables];
    size_t targets = 0;
    for (size_t t = 0; t < kTables; ++t) {
        base[t] = targets;
        if (last[t] >= first[t]) targets += size_t(int64_t(last[t]) - first[t]) + 1;
        if (targets > count * 4 + 1024) return false;
        bySource[t + 1] += bySource[t];
    }
    // at[i + 1]: how many records link to target i; then where the first
    // of them goes. Each record's target, and the records by their source.
    std::vector<uint32_t> at(targets + 1, 0);
    std::vector<uint32_t> target(count);
    std::vector<uint32_t> bySourceOrder(count);
    for (size_t n = 0; n < count; ++n) {
        const TBackLink& r = records[n];
        const size_t t = size_t(r.to.tableId + 1);
        const uint32_t i = uint32_t(base[t] + size_t(int64_t(r.to.id) - first[t]));
        target[n] = i;
        ++at[i + 1];
        bySourceOrder[bySource[size_t(r.from.tableId + 1)]++] = uint32_t(n);
    }
    for (size_t i = 1; i <= targets; ++i) at[i] += at[i - 1];
    std::vector<TBackLink> sorted(count);
    for (const uint32_t n : bySourceOrder) sorted[at[target[n]]++] = records[n];
    // Out of order only among the records of one target.
    const TBackLinkOrder order;
    for (size_t n = 1; n < count;) {
        if (!order(sorted[n], sorted[n - 1])) {
            ++n;
            continue;
        }
        const TLinkKey to = sorted[n].to;
        size_t begin = n - 1;
        while (begin > 0 && sorted[begin - 1].to == to) --begin;
        size_t end = n + 1;
        while (end < count && sorted[end].to == to) ++end;
        std::sort(sorted.begin() + std::ptrdiff_t(begin), sorted.begin() + std::ptrdiff_t(end), order);
        n = end;
    }
    records.swap(sorted);
    return true;
}

}  // namespace

void TQuillmoran::SortLinks() {
    const TBackLinkOrder order;
    const size_t count = fBackLinks.size();
    if (std::is_sorted(fBackLinks.begin(), fBackLinks.end(), order)) {
        // A load that came in order.
    } else if (count >= kSortedByDigits && SortByTargets(fBackLinks)) {
        // A load's targets, close together.
    } else if (count < kSortedApart) {
        if (count < kSortedByDigits || !SortByDigits(fBackLinks))
            std::sort(fBackLinks.begin(), fBackLinks.end(), order);
    } else {
        // Parts sorted on several threads, then merged pairwise, each level's
        // merges on several threads too.
        size_t parts = 1;
        const size_t threads = SpreadThreads();
        while (parts * 2 <= threads && count / (parts * 2) >= kSortedApart / 2) parts *= 2;
        std::vector<size_t> bounds(parts + 1);
        for (size_t i = 0; i <= parts; ++i) bounds[i] = count * i / parts;
        std::vector<TBackLink> other(count);
        TBackLink* from = fBackLinks.data();
        TBackLink* to = other.data();
        {
            TTaskGroup threads;
            for (size_t i = 1; i < parts; ++i)
                if (!threads.Start([&, i] { std::sort(from + bounds[i], from + bounds[i + 1], order); }))
                    std::sort(from + bounds[i], from + bounds[i + 1], order);
            std::sort(from + bounds[0], from + bounds[1], order);
        }
        for (size_t width = 1; width < parts; width *= 2) {
            TTaskGroup threads;
            // The first pair last, on this thread.
            for (size_t i = parts; i >= 2 * width;) {
                i -= 2 * width;
                const size_t begin = bounds[i], middle = bounds[i + width], end = bounds[i + 2 * width];
                auto merge = [=] {
                    std::merge(from + begin, from + middle, from + middle, from + end, to + begin, order);
                };
                if (i == 0 || !threads.Start(merge)) merge();
            }
            threads.Wait();
            std::swap(from, to);
        }
        if (from != fBackLinks.data()) fBackLinks.swap(other);
    }
    fSortedBackLinks = -1;
}

void TQuillmoran::MarkLinksSorted() { fSortedBackLinks = static_cast<int32_t>(fBackLinks.size()); }

// ---------------------------------------------------------------- parents

void TQuillmoran::AppendPendingParent(const TLinkKey& parent, const TLinkKey& child, int32_t fieldId) {
    fPendingParents.push_back(TPendingParent{parent, child, fieldId});
}

void TQuillmoran::TakePendingParents(std::vector<TPendingParent>& records) {
    auto stored = [](const TPendingParent& r) { return r.fieldId != kNoParentField; };
    if (fPendingParents.empty()) {
        fPendingParents.swap(records);
        if (!std::all_of(fPendingParents.begin(), fPendingParents.end(), stored))
            fPendingParents.erase(std::remove_if(fPendingParents.begin(), fPendingParents.end(),
                                                 [&](const TPendingParent& r) { return !stored(r); }),
                                  fPendingParents.end());
    } else {
        for (const TPendingParent& r : records)
            if (stored(r)) fPendingParents.push_back(r);
    }
    records.clear();
}

void TQuillmoran::AppendBackLinks(const std::vector<TBackLink>& records) {
    if (IsPlayerMode()) return;
    fBackLinks.insert(fBackLinks.end(), records.begin(), records.end());
}

void TQuillmoran::ReserveLinkRecords(size_t backLinks, size_t parents) {
    fBackLinks.reserve(fBackLinks.size() + backLinks);
    fPendingParents.reserve(fPendingParents.size() + parents);
}

void TQuillmoran::SetupParents() {
    // The children lie anywhere in the data set's memory, and each lookup
    // waits for its child's header: each child is found (without its header
    // being read) a few records ahead, the lines of its id and parent link
    // fetched meanwhile (not the header's first line, which this reads
    // nothing of: fetching that one left each record a wait of its own), so
    // that the waits overlap; its record then takes it from where it was
    // found.
    // A list's children mostly follow each other in their table, so each
    // lookup tries the place after its table's last one first (the owners'
    // lists of children in several tables take turns).
    constexpr size_t kAhead = 8;
    struct TFound {
        const TTable* table;  // null: the game object (of table -1), or nothing
        size_t position;
    };
    TFound found[kAhead];
    std::vector<size_t> after(fTables.size(), SIZE_MAX);
    auto find = [&](const TLinkKey& child) {
        const size_t t = size_t(uint32_t(child.tableId));
        const TTable* table = t < fTables.size() ? fTables[t] : nullptr;
        if (!table) return TFound{nullptr, SIZE_MAX};
        const size_t position = table->PrefetchObject(child.id, after[t]);
        after[t] = position + 1;
        return TFound{table, position};
    };
    const size_t count = fPendingParents.size();
    for (size_t i = 0; i < count && i < kAhead; ++i) found[i] = find(fPendingParents[i].child);
    for (size_t i = 0; i < count; ++i) {
        const TPendingParent& record = fPendingParents[i];
        const TFound f = found[i % kAhead];
        if (i + kAhead < count) found[i % kAhead] = find(fPendingParents[i + kAhead].child);
        TQuillmoranObject* child = f.table ? f.table->ObjectAtPosition(f.position, record.child.id)
                                   : fGameObject && record.child.Equals(fGameObject->GetObjectKey()) ? fGameObject
                                                                                                     : nullptr;
        if (child) child->SetParentLink(record.parent, record.fieldId);
    }
    fPendingParents.clear();
}

// ---------------------------------------------------------------- copy keys

void TQuillmoran::AddCopyKey(const TLinkKey& oldKey, const TLinkKey& newKey) {
    // Kept sorted as it grows (copies normally come in key order, so this is
    // an append): links are remapped through it while a merge still clones.
    auto it = std::upper_bound(fCopyKeys.begin(), fCopyKeys.end(), oldKey,
                               [](const TLinkKey& key, const TCopyKey& c) { return KeyLess(key, c.oldKey); });
    fCopyKeys.insert(it, TCopyKey{oldKey, newKey});
}

void TQuillmoran::SortCopyKeys() {
    std::stable_sort(fCopyKeys.begin(), fCopyKeys.end(),
                     [](const TCopyKey& a, const TCopyKey& b) { return KeyLess(a.oldKey, b.oldKey); });
}

TLinkKey TQuillmoran::FindRemappedKey(const TLinkKey& oldKey) const {
    auto it = std::lower_bound(fCopyKeys.begin(), fCopyKeys.end(), oldKey,
                               [](const TCopyKey& c, const TLinkKey& key) { return KeyLess(c.oldKey, key); });
    if (it == fCopyKeys.end() || !it->oldKey.Equals(oldKey)) return TLinkKey();
    return it->newKey;
}
