#pragma once
// The data set: the game object, the tables of objects, the type groups
// that lay their fields out, and the links between objects with their
// back-links. Loading, saving and merging whole data sets start here; the
// game's own data set (data/game/QuillmoranGame.h) derives from it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/HashMap.h"
#include "data/model/LinkKey.h"
#include "data/model/LinkKeyMap.h"
#include "data/model/QulObjRef.h"
#include "data/model/TypeGroup.h"

class TObjectPool;
struct TPendingLive;

class TTable;
class TQuillmoranObject;
class TQulObjRef;
class TProjectFileWriter;
class TSignalSlot;
class TProgressTarget;
struct TLoadOptions;

// Where a merge of two data sets stands, filled by MergeStep for its caller.
struct TMergeState {
    // -1 before the game objects have been looked at.
    int32_t tablePosition = -1;
    // Position of the last source object looked at in its table; -1 at the
    // start of a table.
    int32_t objectPosition = -1;
    // The objects of the current conflict (empty when there is none).
    TQulObjRef target;
    TQulObjRef source;
    // Differences of the two: the target's value first, then the source's.
    std::vector<TFieldDifference> differences;
    // The source object changed no earlier than the target object.
    bool sourceNewer = false;
};

// Hash of a table name: its UTF-16 units, the one-at-a-time steps in 64-bit
// arithmetic.
struct TTableNameHash {
    static uint64_t Bucket(const std::wstring& name, uint32_t bucketCount);
};
using TTableNameMap = TChainedHashMap<std::wstring, int32_t, TTableNameHash>;

// Player mode: switched on by start-up before a game is loaded, never off.
// While it is on, the data sets keep no back-link records.
void SetPlayerMode(bool on);
bool IsPlayerMode();

// A data set: the tables of one game addressed by table id, the game object,
// a null object and a wildcard object, the registry of back-links and the
// field index of its type groups. Used on the main thread only; object
// reference counts are the one thing other threads touch.
class TQuillmoran {
public:
    // Takes over the game object's type group.
    TQuillmoran(TTypeGroup* gameTypeGroup, int32_t version);
    virtual ~TQuillmoran();
    TQuillmoran(const TQuillmoran&) = delete;
    TQuillmoran& operator=(const TQuillmoran&) = delete;

    // Lays out every type group for a data version.
    virtual void SetVersion(int32_t version) = 0;
    virtual bool IsValid() { return true; }

    // ---- tables
    void ReserveTables(int32_t count);
    // Takes over the type group; false (with an error) when the slot is
    // taken.
    bool AddTable(int32_t nameId, int32_t tableId, const std::wstring& shortName, const std::wstring& singularName,
                  const std::wstring& pluralName, TTypeGroup* typeGroup, int32_t activeObjectField,
                  uint8_t registrationFlag);
    bool GetTableByIndex(int32_t tableId, TTable*& out) const;
    int32_t GetTableSlotCount() const { return static_cast<int32_t>(fTables.size()); }
    // The tables in the order AddTable received them.
    const std::vector<TTable*>& GetTablesInOrder() const { return fTableOrder; }
    TTypeGroup* GetGameTypeGroup() const { return fGameTypeGroup.get(); }
    // -1 gives the game type group; an id without a table gives one shared
    // type group without fields.
    TTypeGroup* GetTypeGroupByIndex(int32_t tableId) const;
    // The table's type group and element name id; null (with an error) for
    // an id without a table.
    TTypeGroup* GetTypeGroup(int32_t tableId, int32_t& nameId) const;
    // -2 (and a warning when asked) for names that match no table; "Game"
    // ("eGame" for short names) gives -1.
    int32_t GetTableIdByNameId(int32_t nameId, bool warn) const;
    int32_t GetTableIdByPluralName(const std::wstring& name, bool warn) const;
    int32_t GetTableIdBySingularName(const std::wstring& name, bool warn) const;
    int32_t GetTableIdByShortName(const std::wstring& name, bool warn) const;
    // UTF-8 names; -1 gives "Game" ("eGame"); an unknown id an empty text.
    const std::string& GetTablePluralName(int32_t tableId, bool warn) const;
    const std::string& GetTableSingularName(int32_t tableId, bool warn) const;
    const std::string& GetTableShortName(int32_t tableId, bool warn) const;

    // ---- field index, filled by TTypeGroup::AddField
    void ResizeFieldIndex(int32_t count);
    void ClearFieldIndex();
    const TFieldIndexEntry* GetFieldIndexEntry(int32_t fieldId) const;
    // The whole index by field id (type groups read it directly).
    const std::vector<TFieldIndexEntry>& GetFieldIndex() const { return fFieldIndex; }
    void SetFieldIndexEntry(int32_t fieldId, int32_t tableId, int32_t position);

    // ---- objects
    TQuillmoranObject* FindObject(const TLinkKey& key) const;
    bool FindObjectRef(const TLinkKey& key, TQulObjRef& out, bool warn) const;
    bool FindObjectByName(const std::wstring& name, int32_t tableId, TQulObjRef& out) const;
    bool GetTableObjects(int32_t tableId, TObjectList& out, bool sorted) const;
    // -1 for an invalid table id.
    int32_t GetObjectCount(int32_t tableId) const;
    int64_t GetTableMemorySize(int32_t tableId) const;
    void GetActiveObject(TQulObjRef& out, int32_t tableId, const TLinkKey& key) const;
    TQulObjRef GetGameObject() const;
    TQulObjRef GetNullObject() const;
    TQulObjRef GetAnyObject() const;
    TQuillmoranObject* GetGameObjectPtr() const { return fGameObject; }
    TQuillmoranObject* GetAnyObjectPtr() const { return fAnyObject; }
    // A new object (create hooks run) under the parent; an empty reference
    // for an invalid table id or a full table.
    void CreateObject(TQulObjRef& out, int32_t tableId, const TQulObjRef& parent, int32_t parentField, bool notify);
    void CreateActiveObject(TQulObjRef& out, int32_t tableId, const TLinkKey& key);
    TQuillmoranObject* InsertObjectWithId(int32_t tableId, const TLinkKey& key, int32_t order);
    // Copies an object of another data set with the same key (the clipboard
    // moves objects between data sets this way).
    void CopyObjectSameKey(TQulObjRef& out, const TQulObjRef& source, bool linkToParent);
    // A deep copy with new ids under the parent, the source's children
    // copied under the copy.
    TQuillmoranObject* DuplicateObject(TQuillmoranObject* source, TQuillmoranObject* parent, int32_t parentField,
                                       bool keepOrder);
    void DuplicateObjectRef(TQulObjRef& out, const TQulObjRef& source, const TQulObjRef& parent, int32_t parentField);
    // Copying with key remapping: CountObjects, then CloneObject for each
    // object (the new parent's key for the top objects, {-1, -1} for the
    // rest), then FinishCreatedObjects.
    TQuillmoranObject* CloneObject(const TQuillmoranObject* source, const TLinkKey& parentKey, int32_t parentField);
    void CloneObjectRef(TQulObjRef& out, const TQulObjRef& source, const TLinkKey& parentKey, int32_t parentField);
    void CountObjects();
    void FinishCreatedObjects(bool notify);
    // What scripts duplicate: a temporary copy of the object and, level by
    // level, of every object it holds as a child, all through the copying
    // above. The copy goes under parent in parentField (an empty parent: the
    // source's own, a field of -1: the source's) and takes the name; an empty
    // source gives an empty copy.
    void CloneTemporaryTree(TQulObjRef& copy, const TQulObjRef& source, const TQulObjRef& parent, int32_t parentField,
                            const TCountedString& name);
    // Moves among siblings, kinds 0 to 3 (see TTable::MoveObjectKind0).
    bool MoveObject(const TQulObjRef& object, int32_t kind);
    // Creates the game object when there is none, empties everything.
    bool NewProject();
    void ClearAll();
    bool DeleteObject(TQuillmoranObject* object, bool notify, bool release);
    bool DeleteObjectTree(TQuillmoranObject* object, bool release);
    void DeleteOwnedChildren(TQuillmoranObject* object, bool release);
    // Takes the object out of its table (released), children untouched.
    bool RemoveObjectRef(const TQulObjRef& object);
    // Deletes the object a parent link owns.
    bool DeleteLinkTarget(const TLink& link);
    void ResetTable(int32_t tableId);
    void ClearSavegameTables();
    void AllocateDynamicBlocks();
    void FreeDynamicBlocks();

    // ---- back-links
    void AddBackLink(const TLinkKey& from, const TLinkKey& to, int32_t fieldId, bool sorted);
    // A loader's back link, appended as AddBackLink(from, to, fieldId, false)
    // appends it outside player mode, which the loader asked once for all
    // it appends. Inline: a load makes one for nearly every link it reads.
    void AppendLoadedBackLink(const TLinkKey& from, const TLinkKey& to, int32_t fieldId) {
        fBackLinks.push_back(TBackLink{from, to, fieldId});
    }
    bool RemoveBackLink(const TLinkKey& from, const TLinkKey& to, int32_t fieldId);
    void GetBackLinks(const TLinkKey& to, std::vector<TBackLink>& out) const;
    void SortLinks();
    void MarkLinksSorted();
    size_t GetBackLinkCount() const { return fBackLinks.size(); }
    void AppendPendingParent(const TLinkKey& parent, const TLinkKey& child, int32_t fieldId);
    // A loader's records of the ownership links it read, in their order,
    // appended (and the vector emptied), those of field kNoParentField left
    // out: the records move over whole when none are pending.
    void TakePendingParents(std::vector<TPendingParent>& records);
    // A loader's back-link records, appended in their order (none in player
    // mode, as AddBackLink).
    void AppendBackLinks(const std::vector<TBackLink>& records);
    // Gives every pending child its parent key and field, then empties the
    // pending parents.
    void SetupParents();
    size_t GetPendingParentCount() const { return fPendingParents.size(); }
    // A refused load takes back the back-links and pending parents it
    // appended: both lists only grow while a load runs.
    void TruncateBackLinks(size_t count);
    void TruncatePendingParents(size_t count);
    // Room for about this many more back-links and pending parents before a
    // load appends them, so that a first load does not copy the lists as
    // they double (a load after a cleared one finds the room still there).
    void ReserveLinkRecords(size_t backLinks, size_t parents);

    // ---- copy key map (old key to new key of cloned objects), kept sorted
    // by old key
    void AddCopyKey(const TLinkKey& oldKey, const TLinkKey& newKey);
    void SortCopyKeys();
    void ClearCopyKeys() { fCopyKeys.clear(); }
    size_t GetCopyKeyCount() const { return fCopyKeys.size(); }
    // The new key of a copied object, or {-1, -1}.
    TLinkKey FindRemappedKey(const TLinkKey& oldKey) const;
    bool IsMerging() const { return fMerging; }
    void SetMerging(bool on) { fMerging = on; }

    // ---- versions and merging; this data set is the target, which takes
    // over the changes of a source that started from the same base
    void MarkVersionedIds();
    // False when the project type is 1.
    bool MarkVersionedAsType0();
    void MarkVersionedAsType1();
    bool IsProjectType0() const { return fProjectType == 0; }
    bool IsProjectType1() const { return fProjectType == 1; }
    // Answers the revision; it becomes 1 when it was 0 or less, else one
    // more.
    int32_t NextRevision();
    void CollectChangedObjects(TObjectList& out) const;
    int32_t CountConflicts(const TQuillmoran& source) const;
    void CollectMissingObjects(const TQuillmoran& source, TObjectList& out) const;
    void CollectNewTopObjects(TObjectList& out) const;
    void CopyNewObjects(const TQuillmoran& source);
    // One step of a merge: true when it stopped at a conflict (in the
    // state); false when the merge has ended (FinishMerge has run).
    // Before the first conflict it lays out the write lists of both data
    // sets for comparing.
    bool MergeStep(TQuillmoran& source, TMergeState& state);
    void FinishMerge(const TQuillmoran& source);

    // ---- plain state
    void SetModified(bool on) { fModified = on; }
    bool IsModified() const { return fModified; }
    bool IsClearing() const { return fClearing; }
    // Where the objects' memory comes from (a loader on another thread takes
    // a cache of it).
    TObjectPool* GetObjectPool() const { return fObjectPool; }
    // While clearing is set, deleted objects leave their referrers' links and
    // the back-link records alone (the whole table goes at once).
    void SetClearing(bool on) { fClearing = on; }
    int32_t GetVersion() const { return fVersion; }
    int32_t GetRevision() const { return fRevision; }
    void SetRevision(int32_t revision) { fRevision = revision; }
    int32_t GetProjectType() const { return fProjectType; }
    void SetProjectType(int32_t type) { fProjectType = type; }
    int32_t GetSerial() const { return fSerial; }
    const std::wstring& GetProjectPath() const { return fProjectPath; }
    bool HasProjectPath() const { return !fProjectPath.empty(); }
    // Also remembered as the last project path when not empty.
    void SetProjectPath(const std::wstring& path);
    const std::wstring& GetLastProjectPath() const { return fLastProjectPath; }

    // ---- loading and saving whole data sets (QuillmoranFiles.cpp)
    // Reads a project or savegame state (XML or binary, a plain file or a
    // container entry) as the options say: their savegame flag chooses the
    // root, and their load mode and progress apply (the root name, table
    // count and file are filled in here). Load modes: 0 reads only the
    // Loadings table of a project (the first pass), 1 the rest (the second
    // pass), 2 all in one pass. Modes 0 and 2 first empty the data set (a
    // savegame only its savegame tables); modes 1 and 2 then resolve parents
    // and sort the back-links. dataVersion receives the version the file was
    // written with. False when the file cannot be opened or read ("Failed to
    // load qzt file %s"); a refused read changes no table.
    bool Load(const std::wstring& path, const std::wstring& password, const TLoadOptions& options,
              int32_t& dataVersion);
    // Writes the data set through the writer. A savegame writer gets the
    // binary form into its buffer unless forceText asks for the writer calls.
    bool WriteProject(TProjectFileWriter* writer, TProgressTarget* progressTarget, bool forceText);
    // Saves the project: a path ending in ".qzb" gets the binary form, any
    // other the XML form. Over an existing file the new one is written beside
    // it first and the old one is kept as path + ".bak"; a failed save leaves
    // the old file in place and answers false.
    bool SaveProject(const std::wstring& path, TProgressTarget* progressTarget);
    // The XML project text, or empty when the data set refuses to be saved.
    std::wstring SaveToString();
    // Writes the savegame state into the writer and finishes it.
    bool WriteSavegame(TProjectFileWriter* writer);

    // Number of data sets that exist.
    static int32_t GetLiveCount();

    // A new object of this data set, not on the live list yet, goes in front
    // of the chain of a loading run's objects; every kLiveBatch objects the
    // chain joins the live list under one lock. A data set takes one chain
    // at a time (a second one makes the first join). The chain joins at the
    // latest when its owner lets it go (JoinPendingLive), when one of its
    // objects is destroyed, or when the data set goes. Its objects must not
    // be handed to other threads before they joined.
    static constexpr size_t kLiveBatch = 256;
    void PendLive(TQuillmoranObject* object, TPendingLive& pending);
    static void JoinPendingLive(TPendingLive& pending);

protected:
    int32_t fVersion;

private:
    friend class TQuillmoranObject;

    // The live list holds every object made for this data set until it is
    // destroyed; a data set that goes orphans the objects still held
    // elsewhere, so that they never reach into it or its type groups.
    // Objects may be destroyed on any thread, hence the list's lock.
    void LinkLive(TQuillmoranObject* object);
    // A chain of objects linked among themselves, head to tail, goes in
    // front of the list.
    void SpliceLive(TQuillmoranObject* head, TQuillmoranObject* tail);
    static void UnlinkLive(TQuillmoranObject* object);
    // The same for n objects under one lock.
    static void UnlinkLiveMany(TQuillmoranObject* const* objects, size_t n);
    static void UnlinkLiveLocked(TQuillmoranObject* object);
    // The data set's chain of pending objects joins the list (under the lock).
    void JoinPendingLocked();
    void OrphanObjects();

    struct TCopyKey {
        TLinkKey oldKey;
        TLinkKey newKey;
    };
    struct TTableNames {
        std::string shortName;
        std::string singularName;
        std::string pluralName;
    };

    void ClearTables();
    TTable* TableAt(int32_t tableId) const;
    TQuillmoranObject* DuplicateInto(TQuillmoranObject* source, TQuillmoranObject* parent, int32_t parentField,
                                     bool keepOrder, std::vector<TQuillmoranObject*>& made);
    const std::string& NameOf(int32_t tableId, int which, bool warn) const;

    std::vector<TFieldIndexEntry> fFieldIndex;
    int32_t fSerial;
    int32_t fProjectType = -1;
    int32_t fRevision = -1;
    std::wstring fLastProjectPath;
    std::vector<TPendingParent> fPendingParents;
    std::vector<TBackLink> fBackLinks;
    int32_t fSortedBackLinks = -1;
    std::vector<TCopyKey> fCopyKeys;
    bool fMerging = false;
    std::wstring fProjectPath;
    bool fModified = false;
    bool fClearing = false;
    // While a tree is being deleted, owned objects whose deletion is asked
    // for on the way wait here instead of recursing once per level (an
    // ownership chain may be as long as the data set).
    struct TPendingDeletion {
        TQulObjRef object;
        bool release = true;
        bool childrenGone = false;
    };
    std::vector<TPendingDeletion>* fTreeDeletion = nullptr;
    std::vector<TTable*> fTables;
    std::vector<TTable*> fTableOrder;
    TQuillmoranObject* fGameObject = nullptr;
    std::unique_ptr<TTypeGroup> fGameTypeGroup;
    std::unique_ptr<TTypeGroup> fNullTypeGroup;
    TQuillmoranObject* fNullObject = nullptr;
    TQuillmoranObject* fAnyObject = nullptr;
    TTableNameMap fShortNames{128};
    TTableNameMap fSingularNames{128};
    TTableNameMap fPluralNames{128};
    std::vector<TTableNames> fTableNames;
    TQuillmoranObject* fLiveHead = nullptr;
    TPendingLive* fPendingLive = nullptr;  // the chain of pending objects taken, if any
    // The memory of this data set's objects; it outlasts the data set while
    // objects held elsewhere still use it.
    TObjectPool* fObjectPool = nullptr;
};
