#pragma once
// A table of a data set: the objects of one kind in id order, with the
// indexes that find them by id and by name.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/model/Int24.h"
#include "data/model/LinkKey.h"
#include "data/model/QulObjRef.h"
#include "data/model/TypeGroup.h"

class TQuillmoran;
class TQuillmoranObject;
class TProjectFileWriter;
struct TMergeState;

// One table of a data set: it owns its objects' references (objects kept in
// ascending id order), gives new objects their ids, finds objects by id (a
// packed vector of the objects' ids, in step with the objects) and by name (an index
// built on first use), keeps the order values of siblings and owns its type
// group. Tables are made by TQuillmoran::AddTable and live as long as their
// data set; they are used on the main thread only.
class TTable {
public:
    // Ids run from 0 to kMaxObjectId within a table.
    static constexpr int32_t kMaxObjectId = 0x7FFFFF;

    TTable(TQuillmoran* dataSet, int32_t nameId, int32_t tableId, const std::wstring& name, int32_t dataSetSerial,
           TTypeGroup* typeGroup, int32_t activeObjectField, uint8_t registrationFlag);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // ---- plain fields
    int32_t GetTableId() const { return fTableId; }
    int32_t GetNameId() const { return fNameId; }
    const std::wstring& GetName() const { return fName; }
    TTypeGroup* GetTypeGroup() const { return fTypeGroup.get(); }
    bool GetTypeGroupAndNameId(int32_t& nameId, TTypeGroup*& typeGroup) const;
    TQuillmoran* GetDataSet() const { return fDataSet; }
    int32_t GetObjectCount() const { return static_cast<int32_t>(fObjects.size()); }
    bool GetObjectAt(TQuillmoranObject*& out, int32_t position) const;
    // The next id counter, read as a signed 24-bit number.
    int32_t GetNextId() const { return LoadInt24(fNextId); }
    int32_t GetActiveObjectField() const { return fActiveObjectField; }
    uint8_t GetRegistrationFlag() const { return fRegistrationFlag; }
    int32_t GetDataSetSerial() const { return fDataSetSerial; }
    bool IsSavegameTable() const;
    int32_t GetVersionedId() const { return fVersionedId; }
    void SetVersionedId(int32_t value) { fVersionedId = value; }
    // versionedId = next id - 1.
    void UpdateVersionedId() { fVersionedId = GetNextId() - 1; }
    int32_t GetStoredCount() const { return fStoredCount; }

    // ---- creating objects
    // A new object with the next free id, entered into the parent's field
    // when a parent is given. Null only when every id of the table is taken
    // (logged).
    TQuillmoranObject* CreateObject(TQuillmoranObject* parent, int32_t parentField, bool runCallbacks, bool notify);
    // A new object whose active-object link names the key (left unset for
    // {-1, -1}); a table without such a field still answers the object, with
    // a warning.
    TQuillmoranObject* CreateActiveObject(const TLinkKey& key);
    TQuillmoranObject* GetActiveObject(const TLinkKey& key) const;
    // The loaders' creation: an object with that id and order = the current
    // count, normally appended (the caller goes in ascending id and calls
    // RaiseNextId for each id). An id the table already holds, or one outside
    // 0 to kMaxObjectId, is refused with a logged error: null.
    // textBytes and blocks as TQuillmoranObject::CreateInline takes them.
    // Inline: a load makes every object of the table through it.
    TQuillmoranObject* AppendNewObject(int32_t id, size_t textBytes = 0, TObjectPool::TCache* blocks = nullptr) {
        // A new id above the last one, in a table whose indexes take it at
        // the end and nothing else: the common case, without a search.
        if (GoesAtTheEnd(id)) [[likely]] {
            TQuillmoranObject* object = TQuillmoranObject::CreateInline(id, GetObjectCount(), fTableId, fDataSet,
                                                                        fTypeGroup.get(), textBytes, blocks);
            PlaceAtTheEnd(object, id);
            return object;
        }
        return AppendNewObjectCarefully(id, textBytes, blocks);
    }
    // Whether a new object of that id goes at the end: an id in range above
    // the last one, in a table whose indexes take it there and nothing else.
    // The range and the order in one compare each (an empty table has none
    // below 0).
    bool GoesAtTheEnd(int32_t id) const {
        return uint32_t(id) <= uint32_t(kMaxObjectId) && (fIds.empty() || fIds.back() < id) && PlacesAtTheEnd();
    }
    // AppendNewObject and RaiseNextId for an object a load makes with its
    // own attributes (TQuillmoranObject::CreateLoaded from the cache) where
    // it goes at the end; null, having made nothing, where AppendNewObject
    // must make it. textSpace as CreateLoaded answers it.
    // Inline: a load makes nearly every object of a table through it.
    [[gnu::always_inline]] TQuillmoranObject* AppendNewLoadedObject(const TQuillmoranObject::TLoadedParts& parts,
                                                                    TObjectPool::TCache& blocks, char*& textSpace) {
        const int32_t id = parts.objectId;
        if (!GoesAtTheEnd(id)) return nullptr;
        TQuillmoranObject* object =
            TQuillmoranObject::CreateLoaded(parts, fTableId, fDataSet, fTypeGroup.get(), blocks, false, textSpace);
        if (object) [[likely]] {
            PlaceAtTheEnd(object, id);
            RaiseNextId(id);
        }
        return object;
    }
    // An object a load made apart from the table (on another thread), with
    // an id the table does not hold: placed at its id's position.
    // The id is the object's, given so that the object need not be read.
    // Inline as AppendNewObject is: a load places the runs it made apart
    // an object at a time.
    void AppendLoadedObject(TQuillmoranObject* object, int32_t id) {
        if ((fIds.empty() || fIds.back() <= id) && PlacesAtTheEnd()) [[likely]]
            PlaceAtTheEnd(object, id);
        else
            Place(object, id);
    }
    // Grows geometrically: a load reserves once for each run of objects it
    // places, and an exact reserve would copy the table every time.
    void ReserveObjects(size_t more) {
        const size_t wanted = fObjects.size() + more;
        if (wanted > fObjects.capacity()) fObjects.reserve(std::max(wanted, fObjects.capacity() * 2));
        if (wanted > fIds.capacity()) fIds.reserve(std::max(wanted, fIds.capacity() * 2));
    }
    void RaiseNextId(int32_t id) {
        if (id >= GetNextId()) SetNextId(id + 1);
    }
    // Takes back what a refused load appended: the objects past the first
    // count go (deleted as Clear deletes them) and the counters return to the
    // values given.
    void TakeBackAppended(int32_t count, int32_t nextId, int32_t versionedId);
    // An object with the key's id and the given order at its sorted place;
    // null when the id is taken or outside 0 to kMaxObjectId.
    TQuillmoranObject* InsertObjectWithId(const TLinkKey& key, int32_t order);
    // A copy of the source (name and every value, parent links included)
    // with a new id. With parent key {-1, -1} it keeps the source's parent
    // key and field; else it takes the given ones and order -1, which
    // FinishNewObjects settles. Null for an empty source or a full table.
    TQuillmoranObject* CloneObject(const TQuillmoranObject* source, const TLinkKey& parentKey, int32_t parentField);

    // ---- finding objects
    TQuillmoranObject* FindObjectById(const TLinkKey& key) const;
    // Has the processor fetch the lines of the object with this id that hold
    // its id and parent link (what a lookup reads and SetParentLink writes)
    // ahead of its lookup (nothing when the table holds no such id), and
    // answers the position ObjectAtPosition then takes (SIZE_MAX: none): for
    // loops that look up many objects spread over memory. The id is tried at
    // hint first (the position after the one before, say) before it is
    // searched.
    size_t PrefetchObject(int32_t id, size_t hint = SIZE_MAX) const {
        size_t position = hint;
        if (!(hint < fIds.size() && fIds[hint] == id && hint < fObjects.size()) && !PositionOfId(id, position))
            return SIZE_MAX;
        fObjects[position]->PrefetchParentLink();
        return position;
    }
    // The object at a position PrefetchObject answered, as FindObjectById
    // answers for that id (null when the table changed since).
    TQuillmoranObject* ObjectAtPosition(size_t position, int32_t id) const {
        // As LocateId: an object emptied while still listed answers no lookup.
        return position < fObjects.size() && fObjects[position]->GetObjectId() == id ? fObjects[position] : nullptr;
    }
    // Not found and not quiet: the warning "Can't find object %ld in table
    // %s"; the reference is then left as it was.
    bool FindObjectRef(const TLinkKey& key, TQulObjRef& out, bool quiet) const;
    bool FindObjectByName(const std::wstring& name, TQulObjRef& out);
    bool FindNameIndex(const std::wstring& name, int32_t objectId, int32_t& position) const;
    bool FindPosition(const TLinkKey& key, int32_t& position) const;
    // True when the id index holds exactly the objects, each at its place.
    bool IsIdIndexInSync() const;
    // Binary search of a list sorted by name (the name index's order).
    static TQuillmoranObject* FindObjectByNameInList(const TObjectList& list, const std::wstring& name);
    // Every object in id order; with sorted, then by ascending order value.
    bool GetObjects(TObjectList& out, bool sorted) const;
    // -1 for a key the table does not hold; flags != 0 counts links too.
    int64_t GetObjectMemorySize(const TLinkKey& key, int32_t flags) const;
    int64_t GetMemorySize() const;

    // ---- keeping the table
    void UpdateNameIndex(TQuillmoranObject* object, int32_t oldPosition);
    bool RemoveObject(TQuillmoranObject* object, bool release);
    // Deletes every object (each loses its key; the table's reference goes);
    // the next id becomes 0 and versionedId -1.
    void Clear();
    void ClearSavegameTable();
    void AllocateDynamicBlocks();
    void FreeDynamicBlocks();
    // Opens a window of new objects that FinishNewObjects closes.
    void StoreCount();
    // Gives every object made since StoreCount its parent (remapped through
    // the data set's copy key map, or entered into its uncopied parent's
    // field) and re-points its links.
    void FinishNewObjects(bool notify);
    // The moves among siblings: exchange with the previous (0) or next (1)
    // sibling, move to the front (2) or the back (3).
    bool MoveObjectKind0(TQuillmoranObject* object);
    bool MoveObjectKind1(TQuillmoranObject* object);
    bool MoveObjectKind2(TQuillmoranObject* object);
    bool MoveObjectKind3(TQuillmoranObject* object);

    // ---- writing and checking
    bool Write(TProjectFileWriter* writer);
    void ValidateParentLinks() const;

    // ---- versions and merging (this table is the target)
    // Objects up to versionedId changed at or after the revision.
    void CollectChangedObjects(TObjectList& out, int32_t revision) const;
    int32_t CountConflicts(const TTable& source, int32_t revision) const;
    void CollectMissingObjects(const TTable& source, TObjectList& out) const;
    void CollectNewTopObjects(TObjectList& out) const;
    void CopyNewObjects(const TTable& source);
    // Takes over changes of the source made after its base up to the next
    // object changed on both sides; true when that conflict is recorded.
    bool NextConflict(const TTable& source, TMergeState& state);
    // Hands over (and empties) the objects met by NextConflict.
    void TakeMergeList(TObjectList& out);

private:
    bool LocateId(int32_t id, size_t& position) const;
    // The position the id index gives, before the object is looked at.
    bool PositionOfId(int32_t id, size_t& position) const;
    // The next free id; false when the table holds every id.
    bool TakeNextId(int32_t& id);
    void SetNextId(int32_t value) { StoreInt24(fNextId, value); }
    // AppendNewObject's way for every other case: the id is searched for,
    // refused with the logged error when taken or out of range, and placed.
    TQuillmoranObject* AppendNewObjectCarefully(int32_t id, size_t textBytes, TObjectPool::TCache* blocks);
    // Places a new object at its sorted position and enters it in the
    // indexes and in the window of new objects.
    void Place(TQuillmoranObject* object);
    void Place(TQuillmoranObject* object, int32_t id);
    // True when Place would only append an object whose id sorts last: the
    // indexes are in step and no name index or window of new objects waits
    // for it.
    bool PlacesAtTheEnd() const { return fIds.size() == fObjects.size() && !fNameIndexBuilt && fStoredCount < 0; }
    void PlaceAtTheEnd(TQuillmoranObject* object, int32_t id) {
        fObjects.push_back(object);
        fIds.push_back(id);
    }
    void RebuildIdIndex();
    void MergePendingNames();
    bool SiblingsOf(TQuillmoranObject* object, TObjectList& siblings, size_t& at) const;
    std::wstring ElementName() const;

    // fIds[i] is fObjects[i]'s id: lookups search these packed ids and touch
    // no object until the position is known. It grows with the table and
    // stays in step with fObjects on every insert and erase.
    std::vector<int32_t> fIds;
    int32_t fTableId;
    int32_t fNameId;
    std::wstring fName;
    std::unique_ptr<TTypeGroup> fTypeGroup;
    std::vector<TQuillmoranObject*> fObjects;
    std::vector<TQuillmoranObject*> fNameIndex;
    std::vector<TQuillmoranObject*> fPendingNames;
    bool fNameIndexBuilt = false;
    TObjectList fMergeList;
    int32_t fActiveObjectField;
    uint8_t fRegistrationFlag;
    int32_t fDataSetSerial;
    int32_t fVersionedId = -1;
    int32_t fStoredCount = -1;
    // Objects placed since StoreCount, while the window is open.
    std::vector<TQuillmoranObject*> fNewObjects;
    uint8_t fNextId[3] = {0, 0, 0};
    TQuillmoran* fDataSet;
};
