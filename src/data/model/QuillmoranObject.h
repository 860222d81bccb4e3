#pragma once
// One object of a data set: its id, name and parent, and the values
// of its fields, laid out by its type group (inline block, plus a dynamic
// block for fields only older data has). Typed getters and setters, links,
// copies and the observers that mirror an object at run time live here.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/Geometry.h"
#include "data/model/CountedString.h"
#include "data/model/FieldValues.h"
#include "data/model/Int24.h"
#include "data/model/LinkKey.h"
#include "data/model/LinkKeyMap.h"
#include "data/model/ObjectPool.h"
#include "data/model/Sprite.h"
#include "data/model/TypeGroup.h"

class TQuillmoran;
class TQuillmoranObject;
class TQulObjRef;
class TProjectFileWriter;
struct TScriptObject;

// An ordered list of objects, each entry holding one counted reference;
// empty entries are allowed.
using TObjectList = std::vector<TQulObjRef>;
// A set of field ids that limits a copy.
using TFieldFilter = std::unordered_set<int32_t>;

// The observer interface of the data model: runtime objects register it on
// the data object they mirror and hear of every reported change.
class TEventHandlerInterface {
public:
    // The object is the one named by the change's link key, or null.
    virtual void OnDataChanged(int32_t fieldId, TQuillmoranObject* object) = 0;

protected:
    ~TEventHandlerInterface() = default;
};

// Set modes of the typed setters.
enum TSetMode : int32_t {
    kSetAndNotify = 0,        // assign and notify
    kSetNotifyIfChanged = 1,  // assign; notify only when the value differs
    kSetSilentIfChanged = 2,  // assign only when it differs; never notify
};

// One difference between two objects of a table, as the merge reports it.
struct TFieldDifference {
    int32_t fieldId = -1;  // -1: the names differ
    std::wstring thisValue;
    std::wstring otherValue;
};

// Passes of WriteFields.
enum : int32_t {
    kPassElements = 1,     // lists, composites and links as child elements
    kPassAttributes = 2,   // simple values as attributes
    kPassReset = 3,        // every visited value back to its default
    kPassDifferences = 5,  // differences with another object of the table
};

// Field ids the data objects treat specially.
enum : int32_t {
    kFieldIdValueInt = 328,
    kFieldIdValueFloat = 805,
    kFieldIdConditionConditions = 844,
    kFieldIdComponentLinks = 901,
};

// One row of a data table. The object is reference-counted (atomically, so
// references may be taken and dropped on any thread; everything else belongs
// to the main thread) and destroyed when its last reference goes. Its header
// and the values of its inline fields share one allocation; the fields that
// only older data has live in a separate dynamic block.
class TQuillmoranObject {
public:
    // textBytes: room behind the values for texts a loader places there
    // (GetTextSpace), which goes with the object's own memory.
    // blocks: a cache of the data set's pool to take the memory from (a
    // load making many objects on one thread); the object then joins the
    // live list with the cache's others, a batch at a time
    // (TQuillmoran::PendLive).
    static TQuillmoranObject* CreateInline(int32_t objectId, int32_t order, int32_t tableId, TQuillmoran* dataSet,
                                           TTypeGroup* typeGroup, size_t textBytes = 0,
                                           TObjectPool::TCache* blocks = nullptr);
    // The same for a load that makes objects on other threads and places
    // them later: from the thread's cache of the data set's pool (the heap
    // without one), and not on its live list yet (which takes a lock per
    // object, that several threads would queue on). The thread that makes
    // them chains each new one in
    // front of the one it made before (ChainDetached), so that AttachChain
    // puts the whole chain on the live list in one step, before they are
    // placed; objects dropped instead are unchained first (UnchainDetached).
    static TQuillmoranObject* CreateDetached(int32_t objectId, int32_t order, int32_t tableId, TQuillmoran* dataSet,
                                             TTypeGroup* typeGroup, size_t textBytes = 0,
                                             TObjectPool::TCache* cache = nullptr);
    static void ChainDetached(TQuillmoranObject* object, TQuillmoranObject* before);
    // What a loader gives a new object of its own: its id, order and last
    // modification, its name's bytes [name, nameEnd) with nameBytes of room
    // as TCountedString::RangeBytes counts them, and textBytes of text space
    // in all (the name's included).
    struct TLoadedParts {
        int32_t objectId;
        int32_t order;
        int32_t lastModified;
        const char* name;
        const char* nameEnd;
        size_t nameBytes;
        size_t textBytes;
    };
    // CreateInline from the cache (with detached: CreateDetached) and
    // InitLoaded of the parts in one call, as a load makes each of a run of
    // objects; textSpace: where the texts after the name go. Null, having
    // made nothing, when not detached and the cache is not of the data
    // set's pool: the two calls then make the object.
    static TQuillmoranObject* CreateLoaded(const TLoadedParts& parts, int32_t tableId, TQuillmoran* dataSet,
                                           TTypeGroup* typeGroup, TObjectPool::TCache& cache, bool detached,
                                           char*& textSpace);
    static void AttachChain(TQuillmoranObject* head, TQuillmoranObject* tail);
    static void UnchainDetached(TQuillmoranObject* object);
    // An object without table or type group; the flags become kind << 3.
    static TQuillmoranObject* CreateStandalone(int32_t kind, TQuillmoran* dataSet);

    // While one lives on a thread, the objects whose last reference goes on
    // that thread are destroyed a group at a time instead of one by one:
    // their places on the live list go under one lock, and their memory goes
    // back to the pool under one. For loops that let many objects go (a
    // table that empties); the rest waits for its end. One made inside
    // another takes over until it ends and destroys its own objects then (a
    // data set that goes while another empties must not find its objects
    // still waiting in the outer batch).
    class TReleaseBatch {
    public:
        TReleaseBatch();
        ~TReleaseBatch();
        TReleaseBatch(const TReleaseBatch&) = delete;
        TReleaseBatch& operator=(const TReleaseBatch&) = delete;

    private:
        friend class TQuillmoranObject;
        bool Defer(TQuillmoranObject* object);
        bool DeferBlock(TObjectPool* pool, void* block, size_t bytes);
        void Flush();

        TReleaseBatch* fOuter = nullptr;
        bool fFlushing = false;
        // The object being destroyed by Flush, already off the live list.
        const TQuillmoranObject* fUnlinked = nullptr;
        std::vector<TQuillmoranObject*> fWaiting;
        std::vector<TQuillmoranObject*> fTaken;
        std::vector<TObjectPool*> fPools;
        std::vector<TObjectPool::TBlock> fBlocks;
    };

    TQuillmoranObject(const TQuillmoranObject&) = delete;
    TQuillmoranObject& operator=(const TQuillmoranObject&) = delete;

    TQuillmoranObject* AddReference();
    // True when this call released the last reference and destroyed the
    // object.
    bool ReleaseReference();
    int32_t GetReferenceCount() const { return fRefCount.load(std::memory_order_acquire); }

    // ---- identity and plain members
    TLinkKey GetObjectKey() const { return TLinkKey(fObjectId, fTableId); }
    int32_t GetObjectId() const { return fObjectId; }
    int32_t GetTableId() const { return fTableId; }
    bool IsEmpty() const { return fObjectId == -1; }
    bool IsSameObject(const TQuillmoranObject* other) const;
    int32_t GetOrder() const { return fOrder; }
    void SetOrder(int32_t order) { fOrder = order; }
    int32_t GetParentField() const { return fParentField; }
    const TLinkKey& GetParentKey() const { return fParentKey; }
    // Has the processor fetch the lines that hold the object's id and its
    // parent link, which lie past the header's first line.
    void PrefetchParentLink() const {
        __builtin_prefetch(&fObjectId, 1);
        __builtin_prefetch(&fParentField, 1);
    }
    // Sets the parent key and field without touching the parent (loaders).
    void SetParentLink(const TLinkKey& parent, int32_t fieldId);
    TQuillmoranObject* GetParent() const;
    // Null once the data set has been destroyed (an object may outlive its
    // data set while something else holds it).
    TQuillmoran* GetDataSet() const { return fDataSet; }
    TTypeGroup* GetTypeGroup() const { return fTypeGroup; }
    TTypeGroup* GetDescription() const { return fTypeGroup; }
    const TCountedString& GetNameField() const { return fName; }
    int32_t GetLuaHandle() const { return fLuaHandle; }
    void SetLuaHandle(int32_t handle) { fLuaHandle = handle; }
    TScriptObject* GetCachedWrapper() const { return fCachedWrapper; }
    // The object takes over one reference of the wrapper (released when the
    // object goes or the wrapper is replaced).
    void SetCachedWrapper(TScriptObject* wrapper);
    // Takes the cached wrapper out without releasing it (the caller does,
    // once it no longer needs the object: the wrapper may hold its last
    // reference).
    TScriptObject* TakeCachedWrapper() {
        TScriptObject* wrapper = fCachedWrapper;
        fCachedWrapper = nullptr;
        return wrapper;
    }
    bool IsStandalone() const { return (fFlags & kFlagStandalone) != 0; }
    bool IsTemporary() const { return (fFlags & kFlagTemporary) != 0; }
    void SetTemporary(bool on) { SetFlag(kFlagTemporary, on); }
    bool IsModified() const { return (fFlags & kFlagModified) != 0; }
    void MarkModified() { SetFlag(kFlagModified, true); }
    void ClearModified() { SetFlag(kFlagModified, false); }
    bool HasMergeMark() const { return (fFlags & kFlagMergeMark) != 0; }
    void SetMergeMark(bool on) { SetFlag(kFlagMergeMark, on); }
    // Keeps the low 24 bits; ignored for an empty object.
    void SetLastModified(int32_t revision);
    // The 24-bit stamp, sign-extended.
    int32_t GetLastModified() const;

    // ---- field metadata
    int32_t GetFieldType(int32_t fieldId) const;
    void* GetFieldData(const TDataField& field) const;
    // The slot [offset, end) of the dynamic or the inline block: null when
    // the block does not reach so far.
    void* GetSlotData(int32_t offset, int32_t end, bool dynamic) const;
    // The slot of the field when it has the type expected; null (and a
    // warning) otherwise.
    void* GetValue(int32_t fieldId, int32_t expectedType) const;
    // The slot of a field the group found once (TTypeGroup::ResolveSlotField);
    // null when the object must be asked by the field's id instead: it is
    // empty or laid out by another group, the group did not find the field,
    // or the object was made before its layout grew.
    void* GetResolvedSlot(const TTypeGroup* group, const TDataField& resolved) const {
        return group == fTypeGroup && resolved.GetType() >= 0 && !IsEmpty() ? GetFieldData(resolved) : nullptr;
    }
    // The inline and the dynamic block, for many stores the group found
    // once into slots that reach no further than the two ends (a dynamic end
    // of 0: none there): false when each must be stored as GetResolvedSlot
    // and the setters would, with a change handler to tell, laid out by
    // another group, empty, or made before its layout grew.
    bool GetQuietBlocks(const TTypeGroup* group, int32_t inlineEnd, int32_t dynamicEnd, uint8_t*& inlineBlock,
                        uint8_t*& dynamicBlock) const {
        if (group != fTypeGroup || IsEmpty() || !fHandlers.empty() || inlineEnd > fInlineStorage) return false;
        if (dynamicEnd > 0 && (!fDynamicBlock || dynamicEnd > fDynamicStorage)) return false;
        inlineBlock = InlineBlock();
        dynamicBlock = fDynamicBlock;
        return true;
    }

    // ---- typed getters (an empty object answers without any lookup)
    bool GetBool(int32_t fieldId) const;
    int32_t GetInt(int32_t fieldId) const;
    float GetFloat(int32_t fieldId) const;
    std::wstring GetString(int32_t fieldId) const;
    std::wstring GetPath(int32_t fieldId) const;
    const TCountedString& GetRawString(int32_t fieldId) const;
    const TPoint& GetPoint(int32_t fieldId) const;
    const TRect& GetRect(int32_t fieldId) const;
    const TSprite& GetSprite(int32_t fieldId) const;
    int32_t GetRectList(int32_t fieldId, TRectList& out) const;
    int32_t GetSpriteList(int32_t fieldId, TSpriteList& out) const;
    int32_t GetPointList(int32_t fieldId, TPointList& out) const;
    int32_t GetStringList(int32_t fieldId, TStringList& out) const;
    int32_t GetIntList(int32_t fieldId, TIntList& out) const;
    int32_t GetPathList(int32_t fieldId, TStringList& out) const;
    int32_t GetFloatList(int32_t fieldId, TFloatList& out) const;
    int32_t GetTextList(int32_t fieldId, TTextList& out) const;
    int32_t GetBoolList(int32_t fieldId, TBoolList& out) const;
    // The stored list without a copy, and its count.
    int32_t GetSpriteListView(int32_t fieldId, const TSpriteList*& out) const;
    int32_t GetStringListView(int32_t fieldId, const TStringList*& out) const;
    int32_t GetPathListView(int32_t fieldId, const TStringList*& out) const;
    int32_t GetTextListView(int32_t fieldId, const TTextList*& out) const;
    // Element count of rect, sprite, point, string, int, float and link
    // lists; 0 for every other type.
    int32_t GetListCount(int32_t fieldId) const;

    // ---- typed setters (field id, value, set mode)
    bool SetValue(int32_t fieldId, const void* value, int32_t type, int32_t mode);
    bool SetBool(int32_t fieldId, bool value, int32_t mode = kSetNotifyIfChanged);
    bool SetInt(int32_t fieldId, int32_t value, int32_t mode = kSetNotifyIfChanged);
    bool SetFloat(int32_t fieldId, float value, int32_t mode = kSetNotifyIfChanged);
    bool SetString(int32_t fieldId, const TCountedString& value, int32_t mode = kSetNotifyIfChanged);
    bool SetStringWide(int32_t fieldId, const std::wstring& value, int32_t mode = kSetNotifyIfChanged);
    bool SetPath(int32_t fieldId, const std::wstring& value, int32_t mode = kSetNotifyIfChanged);
    bool SetPoint(int32_t fieldId, const TPoint& value, int32_t mode = kSetNotifyIfChanged);
    bool SetRect(int32_t fieldId, const TRect& value, int32_t mode = kSetNotifyIfChanged);
    bool SetSprite(int32_t fieldId, const TSprite& value, int32_t mode = kSetNotifyIfChanged);
    bool SetRectList(int32_t fieldId, const TRectList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetSpriteList(int32_t fieldId, const TSpriteList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetPointList(int32_t fieldId, const TPointList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetStringList(int32_t fieldId, const TStringList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetIntList(int32_t fieldId, const TIntList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetPathList(int32_t fieldId, const TStringList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetFloatList(int32_t fieldId, const TFloatList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetTextList(int32_t fieldId, const TTextList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetBoolList(int32_t fieldId, const TBoolList& value, int32_t mode = kSetNotifyIfChanged);

    // ---- names
    bool SetName(const TCountedString& name);
    void GetPathName(std::wstring& out, int32_t count) const;
    std::wstring GetDisplayName() const;

    // ---- change handlers, called in registration order
    void AddChangeHandler(TEventHandlerInterface* handler);
    void AddChangeHandler(TScriptObject* handler, bool script);
    void RemoveChangeHandler(TEventHandlerInterface* handler);
    void RemoveChangeHandler(TScriptObject* handler);
    // Inline: most objects have no handler, and the setters and the second
    // defaults call this once per value stored.
    void NotifyChange(int32_t fieldId, const TLinkKey* key = nullptr) {
        if (!fHandlers.empty()) NotifyHandlers(fieldId, key);
    }
    size_t GetChangeHandlerCount() const { return fHandlers.size(); }

    // ---- copying
    void CopyValues(const TQuillmoranObject* source, bool withParentLinks, const TFieldFilter* filter);
    void CopyFieldsFrom(const TQuillmoranObject* source, bool takeName, const TFieldFilter* filter);

    // ---- writing and loading
    bool Write(TProjectFileWriter* writer);
    bool WriteFields(int32_t pass, TProjectFileWriter* writer, const TQuillmoranObject* other,
                     std::vector<TFieldDifference>* differences);
    void InitLoaded(int32_t objectId, int32_t order, int32_t lastModified, const TCountedString& name);
    // The same, taking over the name's buffer (a loader's name is made for
    // the object alone).
    void InitLoaded(int32_t objectId, int32_t order, int32_t lastModified, TCountedString&& name);
    // The same for an object just made, with the name's bytes [first, end)
    // placed at textSpace, in the room the object was made with
    // (GetTextSpace); nameBytes: what they take there, as
    // TCountedString::RangeBytes counts them.
    size_t InitLoaded(int32_t objectId, int32_t order, int32_t lastModified, const char* first, const char* end,
                      size_t nameBytes, char* textSpace);
    // Empties the name, resets the write list's fields and drops every
    // change handler.
    void ResetName();

    // ---- storage
    // The room for texts asked for at creation, right behind the values: the
    // loader's texts borrow it (TCountedString::AssignRangeAt).
    char* GetTextSpace() const { return reinterpret_cast<char*>(InlineBlock() + fInlineStorage); }
    void AllocateDynamicBlock();
    void FreeDynamicBlock();
    bool HasDynamicBlock() const { return fDynamicBlock != nullptr; }
    int64_t GetMemorySize(bool withLinks) const;

    // ---- removal and moves
    bool Delete(bool detach, bool notify, bool release);
    // Moves the object among its siblings (kinds 0 to 3, see
    // TQuillmoran::MoveObject).
    bool Move(int32_t kind);

    // ---- merging
    // Places this object and its siblings in the order the source data set
    // gives them (the merge of data sets runs it on copied and touched
    // objects).
    void FixMergedOrder(const TQuillmoran& source, const TLinkKeyMap& newToOld, const TLinkKeyMap& oldToNew,
                        TLinkKeySet& touched);

    // ---- links
    TQuillmoranObject* GetLink(int32_t fieldId) const;
    bool GetLinkList(int32_t fieldId, int32_t sort, TObjectList& out) const;
    bool GetLinkedObjects(int32_t fieldId, TObjectList& out) const;
    int32_t GetMaxLinkedOrder(int32_t fieldId) const;
    TQuillmoranObject* FindLinkedByName(const std::wstring& name, int32_t fieldId) const;
    TQuillmoranObject* FindLinkedByNameNoCase(const std::wstring& name, int32_t fieldId) const;
    void CollectLinkedObjects(TObjectList& out) const;
    void CollectReferrers(TObjectList& out, std::vector<int32_t>& fieldIds) const;
    bool SetLinkTo(int32_t fieldId, const TLinkKey& key, bool parent, bool notify);
    bool SetLinkKey(int32_t fieldId, const TLinkKey& key, bool notify) {
        return SetLinkTo(fieldId, key, false, notify);
    }
    bool SetLinkKeyWithParent(int32_t fieldId, const TLinkKey& key, bool notify) {
        return SetLinkTo(fieldId, key, true, notify);
    }
    bool ClearLink(int32_t fieldId, bool notify) { return SetLinkTo(fieldId, TLinkKey(), false, notify); }
    bool SetLinkAny(int32_t fieldId, bool notify);
    bool SetLinkList(int32_t fieldId, const TObjectList& objects, bool notify);
    void ClearLinkList(int32_t fieldId);
    bool UnlinkObject(int32_t fieldId, const TLinkKey& key, bool notify, bool release);
    void SetParent(TQuillmoranObject* parent, int32_t fieldId, bool notify);
    void ResolveLinks();
    // For the project readers: stores a link as read (a link field takes
    // it, a link list appends it) without notification, modified flags or
    // back-link records, which the reader keeps itself.
    bool StoreLoadedLink(int32_t fieldId, const TLink& link);
    // The same into a field of the object's type group found already.
    bool StoreLoadedLink(const TDataField& field, const TLink& link);
    // The same into the slot of a link field (kFieldLink) found already.
    static void StoreLoadedLinkAt(TLink& slot, const TLink& link);
    // The stored link of a link field (the empty link when there is none).
    const TLink& GetLinkValueOf(int32_t fieldId) const;
    // The stored entries of a link-list field (empty when there is none).
    const TLinkList& GetLinkListValueOf(int32_t fieldId) const;

    // Bytes of the header in front of the inline block.
    static size_t HeaderSize();

    // Objects are made only by CreateInline and CreateStandalone and go when
    // their last reference is released (never by delete: the memory may
    // belong to the data set's pool).
    static void* operator new(size_t size, void* place) { return place; }

private:
    friend class TQuillmoran;

    enum : uint8_t {
        kFlagModified = 1,
        kFlagTemporary = 2,
        kFlagMergeMark = 4,
        kFlagStandalone = 8,
    };

    struct THandler {
        void* handler;  // TEventHandlerInterface* or TScriptObject*
        bool script;
        // Tells one registration from a later one at the same address.
        uint32_t serial;
    };

    TQuillmoranObject(int32_t objectId, int32_t order, int32_t tableId, TQuillmoran* dataSet, TTypeGroup* typeGroup);
    static TQuillmoranObject* Make(int32_t objectId, int32_t order, int32_t tableId, TQuillmoran* dataSet,
                                   TTypeGroup* typeGroup, TObjectPool* pool, TObjectPool::TCache* cache, bool live,
                                   size_t textBytes);
    virtual ~TQuillmoranObject();

    // Only for the deleting destructor the virtual destructor brings along;
    // nothing deletes an object.
    static void operator delete(void* p) { ::operator delete(p); }
    static void* AllocateBlock(TObjectPool* pool, size_t bytes, TObjectPool::TCache* cache = nullptr);
    static void FreeBlock(TObjectPool* pool, void* block, size_t bytes);
    // Runs the destructor and gives the memory back where it came from.
    void Destroy();
    // Inline: MarkModified runs once per value a setter changes.
    void SetFlag(uint8_t flag, bool on) { fFlags = static_cast<uint8_t>(on ? (fFlags | flag) : (fFlags & ~flag)); }
    void NotifyHandlers(int32_t fieldId, const TLinkKey* key);
    uint8_t* InlineBlock() const;
    void DestroyFields(bool dynamicOnly);
    // StoreLoadedLink's way for a field other than a single link.
    static bool AppendLoadedLink(int32_t type, void* slot, const TLink& link);
    void AddHandlerEntry(void* handler, bool script);
    void RemoveHandlerEntry(void* handler);
    void ReleaseHandlers();
    void UnlinkFromReferrers(bool notify);
    // Called by a data set that goes while this object is still held:
    // the values go now, and the object becomes an empty object that no
    // longer refers to the data set or its type group.
    void Orphan();
    void SetDataSetModified();
    // GetValue's way for a field it does not find at once: the same lookup
    // again, with the warnings.
    void* GetValueOrWarn(int32_t fieldId, int32_t expectedType) const;
    void InvalidateScriptCache(int32_t fieldId) const;
    TQuillmoranObject* FindLinkedBy(const std::wstring& name, int32_t fieldId, bool noCase) const;

    // Pointers first, then the 32-bit and smaller members, so that the
    // header packs without holes (every object of a load pays for its size
    // in cache misses).
    TQuillmoran* fDataSet;
    TTypeGroup* fTypeGroup;
    uint8_t* fDynamicBlock = nullptr;
    TCountedString fName;
    std::vector<THandler> fHandlers;
    TScriptObject* fCachedWrapper = nullptr;
    // Links of the data set's list of its live objects.
    TQuillmoranObject* fLivePrev = nullptr;
    TQuillmoranObject* fLiveNext = nullptr;
    // The pool the object and its dynamic block came from (null: the heap),
    // and the bytes of the object's own block (fBlockBytes); neither changes
    // when the object is orphaned.
    TObjectPool* fPool = nullptr;
    int32_t fObjectId;
    int32_t fTableId;
    TLinkKey fParentKey;
    int32_t fOrder;
    std::atomic<int32_t> fRefCount{1};
    int32_t fLuaHandle = 0;
    // Bytes of the inline and dynamic blocks as allocated: a slot beyond
    // them (a layout made after the block) does not exist in this object.
    int32_t fInlineStorage = 0;
    int32_t fDynamicStorage = 0;
    uint32_t fHandlersVersion = 0;
    uint32_t fBlockBytes = 0;
    int16_t fParentField = -1;
    uint8_t fLastModified[3] = {0xFF, 0xFF, 0xFF};
    uint8_t fFlags = 0;
    bool fLiveLinked = false;
    // On its data set's chain of pending objects (TQuillmoran::PendLive).
    bool fLivePending = false;
    // The inline block follows the header in the same allocation.
};

// Loads and field accesses go through these once per value: inline.

inline size_t TQuillmoranObject::InitLoaded(int32_t objectId, int32_t order, int32_t lastModified, const char* first,
                                            const char* end, size_t nameBytes, char* textSpace) {
    fObjectId = objectId;
    fOrder = order;
    StoreInt24(fLastModified, lastModified);
    return fName.PlaceRange(first, end, nameBytes, textSpace);
}

// Once per object a load makes on another thread.
inline void TQuillmoranObject::ChainDetached(TQuillmoranObject* object, TQuillmoranObject* before) {
    object->fLivePrev = nullptr;
    object->fLiveNext = before;
    if (before) before->fLivePrev = object;
    object->fLiveLinked = true;
}

inline size_t TQuillmoranObject::HeaderSize() {
    constexpr size_t kBlockAlignment = 16;
    return (sizeof(TQuillmoranObject) + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
}

inline uint8_t* TQuillmoranObject::InlineBlock() const {
    return reinterpret_cast<uint8_t*>(const_cast<TQuillmoranObject*>(this)) + HeaderSize();
}

inline void* TQuillmoranObject::GetFieldData(const TDataField& field) const {
    int32_t offset = field.GetSlotOffset();
    if (offset < 0 || field.GetOffset() < 0) return nullptr;
    return GetSlotData(offset, offset + GetValueSize(field.GetType()), field.IsDynamic());
}

inline void* TQuillmoranObject::GetSlotData(int32_t offset, int32_t end, bool dynamic) const {
    if (dynamic) {
        if (!fDynamicBlock || end > fDynamicStorage) return nullptr;
        return fDynamicBlock + offset;
    }
    // A layout made after this object was created may reach further than
    // its block: such a slot does not exist in this object.
    if (end > fInlineStorage) return nullptr;
    return InlineBlock() + offset;
}

// The typed getters read through this once per value (the game's fixes at
// every load read a few fields of every object by id).
inline void* TQuillmoranObject::GetValue(int32_t fieldId, int32_t expectedType) const {
    if (const TDataField* field = fTypeGroup ? fTypeGroup->FindField(fieldId) : nullptr;
        field && field->GetType() == expectedType && field->GetOffset() != -1)
        if (void* slot = GetFieldData(*field)) return slot;
    return GetValueOrWarn(fieldId, expectedType);
}

inline bool TQuillmoranObject::StoreLoadedLink(int32_t fieldId, const TLink& link) {
    if (!fTypeGroup) return false;
    const TDataField* field = fTypeGroup->FindField(fieldId);
    return field && StoreLoadedLink(*field, link);
}

inline bool TQuillmoranObject::StoreLoadedLink(const TDataField& field, const TLink& link) {
    void* slot = GetFieldData(field);
    if (!slot) return false;
    if (field.GetType() != kFieldLink) return AppendLoadedLink(field.GetType(), slot, link);
    StoreLoadedLinkAt(*static_cast<TLink*>(slot), link);
    return true;
}

inline void TQuillmoranObject::StoreLoadedLinkAt(TLink& to, const TLink& link) {
    // Part by part: the loader makes the link so, and a copy of the whole
    // would read it back in loads that span those stores (which wait for
    // them to land).
    to.key = link.key;
    to.fieldId = link.fieldId;
    to.flags = link.flags;
}
