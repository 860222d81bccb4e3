/*
 * Implements the data object of a project: one memory block holding the header, the field values
 * laid out by the type group and room for text, with a second block for dynamic values where the
 * group has them. Make builds the block, and the object joins the data set's live list at once, in
 * batches or later as a chain. The last released reference destroys it, or hands it to the release
 * batch in force on the thread. Links are stored as keys, and editing them keeps the data set's
 * back links in step; removing a parent link also deletes the child.
 */
#include "data/model/QuillmoranObject.h"
#include "data/model/ObjectWriting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/FastMath.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/model/DataLog.h"
#include "data/model/Int24.h"
#include "data/model/ObjectPool.h"
#include "data/files/ProjectFileWriter.h"
#include "data/model/Quillmoran.h"
#include "data/model/QulObjRef.h"
#include "data/model/ScriptHooks.h"
#include "data/model/Table.h"
#include "data/files/XMLNames.h"

namespace {

// The getters return references, so their fallback values must outlive the call. A function-local
// static is built on first use and its construction is thread safe.
const TCountedString& SharedEmptyString() {
    static const TCountedString empty;
    return empty;
}

const TLink& SharedEmptyLink() {
    static const TLink empty;
    return empty;
}

const TLinkList& SharedEmptyLinkList() {
    static const TLinkList empty;
    return empty;
}

// In these two lists an entry without a target still holds its position: SetLinkTo accepts an
// empty key for them and GetLinkList returns an empty reference. Other link lists refuse or drop
// such entries.
bool KeepsEmptyEntries(int32_t fieldId) {
    return fieldId == kFieldIdConditionConditions || fieldId == kFieldIdComponentLinks;
}

// The sort is stable, so objects of equal order keep their list order. Orders 3, none, 1 come out
// as 1, 3, none.
void SortByOrder(TObjectList& list) {
    // Entries without an object keep to the end.
    std::stable_sort(list.begin(), list.end(), [](const TQulObjRef& a, const TQulObjRef& b) {
        // Two entries without an object compare false both ways and so count as equal, which the
        // strict weak ordering of the sort requires.
        if (!a.HasObject() || !b.HasObject()) return a.HasObject() && !b.HasObject();
        return a.Get()->GetOrder() < b.Get()->GetOrder();
    });
}

// Changes only the bytes A to Z, so the multi-byte sequences of UTF-8 text pass through untouched
// and letters outside ASCII stay case sensitive. A null text gives an empty string.
std::string LowerAscii(const char* text) {
    std::string s(text ? text : "");
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- creation

// Defined beside CreateInline, its one caller, so that the step each new
// object of a load takes is made there rather than called.
[[gnu::always_inline]] inline void TQuillmoran::PendLive(TQuillmoranObject* object, TPendingLive& pending) {
    // The data set remembers the pending list it is filling. On a change of list both the
    // remembered one and the given one are joined first, because a pending chain must not mix
    // objects of two data sets.
    if (fPendingLive != &pending) [[unlikely]] {
        if (fPendingLive) JoinPendingLive(*fPendingLive);
        JoinPendingLive(pending);  // objects of another data set
        fPendingLive = &pending;
        pending.dataSet = this;
    }
    // New objects go in at the head, so the tail is the oldest one. Keeping both ends lets the
    // whole chain be spliced into the live list without walking it.
    object->fLivePrev = nullptr;
    object->fLiveNext = pending.head;
    if (pending.head)
        pending.head->fLivePrev = object;
    else
        pending.tail = object;
    pending.head = object;
    object->fLivePending = true;
    // Reaching kLiveBatch hands the chain over at once, which limits how many objects wait outside
    // the live list.
    if (++pending.count >= kLiveBatch) [[unlikely]]
        JoinPendingLive(pending);
}

// A null data set leaves the object off the live list. Make relies on this: it passes null for an
// object that is not to be linked yet and sets fDataSet afterwards.
inline TQuillmoranObject::TQuillmoranObject(int32_t objectId, int32_t order, int32_t tableId, TQuillmoran* dataSet,
                                            TTypeGroup* typeGroup)
    : fDataSet(dataSet),
      fTypeGroup(typeGroup),
      fObjectId(objectId),
      fTableId(tableId),
      fOrder(order) {
    if (dataSet) dataSet->LinkLive(this);
}

// Takes the cache first, then the pool, then the heap. The choice must agree with FreeBlock, which
// returns a block to the object's fPool or, without one, to ::operator delete; a cache must
// therefore belong to that same pool.
inline void* TQuillmoranObject::AllocateBlock(TObjectPool* pool, size_t bytes, TObjectPool::TCache* cache) {
    if (cache) return cache->Allocate(bytes);
    return pool ? pool->Allocate(bytes) : ::operator new(bytes);
}

// Made where it is called: a load makes every object through it.
[[gnu::always_inline]] inline TQuillmoranObject*
TQuillmoranObject::Make(int32_t objectId, int32_t order, int32_t tableId, TQuillmoran* dataSet, TTypeGroup* typeGroup,
                        TObjectPool* pool, TObjectPool::TCache* cache, bool live, size_t textBytes) {
    // The block is laid out as header, inline values, then text space. Without a type group there
    // are no values; with a header of 128 bytes, 40 inline bytes and 10 text bytes the block has
    // 178.
    size_t inlineBytes = typeGroup ? static_cast<size_t>(typeGroup->GetInlineStorageSize()) : 0;
    // Pool blocks and ::operator new both align for every fundamental type;
    // the header size is rounded up so that the inline block keeps that
    // alignment.
    size_t blockBytes = HeaderSize() + inlineBytes + textBytes;
    // The size is kept in 32 bits and handed back when the block is freed. A larger sum would be
    // cut short there, so it is refused before anything is allocated.
    if (blockBytes > UINT32_MAX) throw std::bad_alloc();
    void* memory = AllocateBlock(pool, blockBytes, cache);
    // The constructor links the object to the live list when it receives a data set, hence null
    // for the other cases; the next line stores the data set for both.
    auto* object = new (memory) TQuillmoranObject(objectId, order, tableId, live ? dataSet : nullptr, typeGroup);
    object->fDataSet = dataSet;
    // Pool and block size stay in the header because the freeing code needs them and has no other
    // source for them.
    object->fPool = pool;
    object->fBlockBytes = static_cast<uint32_t>(blockBytes);
    // The object keeps the sizes it was made with. The group's layout may change later, and
    // DestroyBlockValues compares the two to know which slots exist.
    object->fInlineStorage = static_cast<int32_t>(inlineBytes);
    if (typeGroup && typeGroup->GetDynamicStorageSize() > 0) {
        object->fDynamicStorage = typeGroup->GetDynamicStorageSize();
        // The dynamic block comes from the same source as the main one, so that fPool is right for
        // freeing both.
        object->fDynamicBlock =
            static_cast<uint8_t*>(AllocateBlock(pool, static_cast<size_t>(object->fDynamicStorage), cache));
    }
    // The blocks take the group's images: every value at its default.
    if (inlineBytes > 0) std::memcpy(object->InlineBlock(), typeGroup->GetInlineImage(), inlineBytes);
    // Copying bytes takes the place of constructing each value. The images must therefore hold
    // only default states that can be duplicated bytewise, with no memory owned by two objects.
    if (object->fDynamicBlock)
        std::memcpy(object->fDynamicBlock, typeGroup->GetDynamicImage(), static_cast<size_t>(object->fDynamicStorage));
    return object;
}

// Creates an object that belongs to the live list, at once or through the pending chain. Without a
// data set it comes from the heap and is linked nowhere.
TQuillmoranObject* TQuillmoranObject::CreateInline(int32_t objectId, int32_t order, int32_t tableId,
                                                   TQuillmoran* dataSet, TTypeGroup* typeGroup, size_t textBytes,
                                                   TObjectPool::TCache* blocks) {
    TObjectPool* pool = dataSet ? dataSet->GetObjectPool() : nullptr;
    // A cache of another pool is ignored, since the block would later be freed to the data set's
    // pool. The object is then made without the cache and linked immediately.
    TObjectPool::TCache* cache = blocks && pool && blocks->GetPool() == pool ? blocks : nullptr;
    // A loading run's objects join the live list a batch at a time.
    TQuillmoranObject* object = Make(objectId, order, tableId, dataSet, typeGroup, pool, cache, !cache, textBytes);
    // A usable cache implies a pool, and the pool came from the data set, so dataSet cannot be
    // null here.
    if (cache) dataSet->PendLive(object, cache->GetPendingLive());
    return object;
}

// The object knows its data set but is on neither the live list nor a pending chain until
// AttachChain splices it in. The pool is taken from the cache, not from the data set; without a
// cache the block comes from the heap.
TQuillmoranObject* TQuillmoranObject::CreateDetached(int32_t objectId, int32_t order, int32_t tableId,
                                                     TQuillmoran* dataSet, TTypeGroup* typeGroup, size_t textBytes,
                                                     TObjectPool::TCache* cache) {
    return Make(objectId, order, tableId, dataSet, typeGroup, cache ? cache->GetPool() : nullptr, cache, false,
                textBytes);
}

// Makes the object and fills its identity and name in one step. The name may use the text space
// behind the values, and textSpace is then set to the offset InitLoaded returns, where the caller
// can go on placing text.
TQuillmoranObject* TQuillmoranObject::CreateLoaded(const TLoadedParts& parts, int32_t tableId, TQuillmoran* dataSet,
                                                   TTypeGroup* typeGroup, TObjectPool::TCache& cache, bool detached,
                                                   char*& textSpace) {
    TObjectPool* const pool = cache.GetPool();
    // An object that joins the data set must come from that set's pool; otherwise null is returned
    // and textSpace is left untouched. A detached object is made without this check.
    if (!detached && (!dataSet || dataSet->GetObjectPool() != pool)) return nullptr;
    TQuillmoranObject* object =
        Make(parts.objectId, parts.order, tableId, dataSet, typeGroup, pool, &cache, false, parts.textBytes);
    if (!detached) dataSet->PendLive(object, cache.GetPendingLive());
    char* const space = object->GetTextSpace();
    textSpace = space + object->InitLoaded(parts.objectId, parts.order, parts.lastModified, parts.name, parts.nameEnd,
                                           parts.nameBytes, space);
    return object;
}

// Splices a whole chain of detached objects by its two ends. The data set is read from the head
// alone, so the chain must consist of objects of one data set. A null head, or one without a data
// set, does nothing.
void TQuillmoranObject::AttachChain(TQuillmoranObject* head, TQuillmoranObject* tail) {
    if (head && head->fDataSet) head->fDataSet->SpliceLive(head, tail);
}

// Clears this object's links without mending those of its neighbours. It is meant for taking a
// detached chain apart; on an object in the live list it would leave the neighbours pointing here.
void TQuillmoranObject::UnchainDetached(TQuillmoranObject* object) {
    object->fLivePrev = object->fLiveNext = nullptr;
    object->fLiveLinked = false;
}

// Makes an object that has a header only: no type group, no values, and -1 for object, order and
// table. With a data set given, the constructor still puts it on the live list.
TQuillmoranObject* TQuillmoranObject::CreateStandalone(int32_t kind, TQuillmoran* dataSet) {
    TObjectPool* pool = dataSet ? dataSet->GetObjectPool() : nullptr;
    void* memory = AllocateBlock(pool, HeaderSize());
    auto* object = new (memory) TQuillmoranObject(-1, -1, -1, dataSet, nullptr);
    object->fPool = pool;
    object->fBlockBytes = static_cast<uint32_t>(HeaderSize());
    // The kind sits above the three lowest flag bits, which start at zero: kind 2 gives 16. Five
    // bits remain for it, so 31 is the largest that fits.
    object->fFlags = static_cast<uint8_t>(kind << 3);
    return object;
}

namespace {

// The release batch in force on this thread, if any.
thread_local TQuillmoranObject::TReleaseBatch* tReleaseBatch = nullptr;

// Objects a batch destroys together: enough to make the locks rare, few
// enough that they are still in the cache from their deletion.
constexpr size_t kReleaseBatchSize = 256;

}  // namespace

// Batches nest on a thread: each remembers the one before it and becomes the one in force. They
// must end in reverse order, as scoped objects do.
TQuillmoranObject::TReleaseBatch::TReleaseBatch() : fOuter(tReleaseBatch) {
    fWaiting.reserve(kReleaseBatchSize);
    tReleaseBatch = this;
}

// The flush has to run while this batch is still the one in force. The object destructor asks
// tReleaseBatch whether it was unlinked already, and with the outer batch restored first it would
// unlink a second time.
TQuillmoranObject::TReleaseBatch::~TReleaseBatch() {
    Flush();
    tReleaseBatch = fOuter;
}

// Takes over an object whose last reference is gone. It stays intact in memory until the next
// flush, and a false answer leaves the destroying to the caller.
bool TQuillmoranObject::TReleaseBatch::Defer(TQuillmoranObject* object) {
    try {
        fWaiting.push_back(object);
    } catch (const std::bad_alloc&) {
        return false;  // destroyed at once instead
    }
    // Objects released by destructors during a flush are only queued, and the running loop picks
    // them up. A nested flush would swap fTaken while it is being walked.
    if (fWaiting.size() >= kReleaseBatchSize && !fFlushing) Flush();
    return true;
}

// Queues a block whose object is already destroyed. fPools and fBlocks run in parallel, entry i of
// one belonging to entry i of the other. False means nothing was queued and the caller must free
// the block.
bool TQuillmoranObject::TReleaseBatch::DeferBlock(TObjectPool* pool, void* block, size_t bytes) {
    try {
        fPools.push_back(pool);
        try {
            fBlocks.push_back({block, bytes});
        } catch (const std::bad_alloc&) {
            // Takes the pool entry back when the block entry fails, or all later pairs would be
            // shifted by one.
            fPools.pop_back();
            throw;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Works in rounds: it unlinks all waiting objects together, destroys them one by one and gathers
// their blocks, which go back to the pools at the very end. While fFlushing is set, FreeBlock
// queues blocks here and Defer does not start another flush.
void TQuillmoranObject::TReleaseBatch::Flush() {
    fFlushing = true;
    // Destructors may let further objects go: they wait for the next round.
    while (!fWaiting.empty()) {
        // fTaken is empty at this point, so the swap gives the waiting list an empty vector.
        // Destructors can append to that one while fTaken stays unchanged under the loop.
        fTaken.swap(fWaiting);
        // The whole round leaves the live list in one call, which is why each destructor below
        // must be told not to unlink its object again.
        TQuillmoran::UnlinkLiveMany(fTaken.data(), fTaken.size());
        for (size_t i = 0; i < fTaken.size(); ++i) {
            // The values of an object that goes are read from memory long
            // out of the cache (its header was read by now): a few objects
            // ahead are asked for while this one goes.
            constexpr size_t kAhead = 4;
            // The last four objects of a round have nothing four places ahead of them, so the test
            // also guards the index.
            if (i + kAhead < fTaken.size()) {
                const auto* ahead = reinterpret_cast<const char*>(fTaken[i + kAhead]);
                const size_t bytes = fTaken[i + kAhead]->fBlockBytes;
                // Starts at 64 because the beginning of the header has been read already. An
                // object of 200 bytes is asked for at offsets 64, 128 and 192.
                for (size_t at = 64; at < bytes; at += 64) __builtin_prefetch(ahead + at);
            }
            TQuillmoranObject* const object = fTaken[i];
            // Pool and size are copied out first, since the members may not be read after the
            // destructor has run.
            TObjectPool* const pool = object->fPool;
            const size_t bytes = object->fBlockBytes;
            // Names exactly the object being destroyed. Another object destroyed directly from
            // within this destructor does not match and so still unlinks itself.
            fUnlinked = object;
            object->~TQuillmoranObject();
            fUnlinked = nullptr;
            // A block without a pool, or one that cannot be queued, is freed through FreeBlock
            // right away.
            if (!pool || !DeferBlock(pool, object, bytes)) FreeBlock(pool, object, bytes);
        }
        fTaken.clear();
    }
    // Each pool's run of blocks under one lock.
    for (size_t i = 0; i < fBlocks.size();) {
        // Finds the run of neighbouring entries that share a pool. Pools A, A, B, A lead to three
        // calls with two, one and one block.
        size_t end = i + 1;
        while (end < fBlocks.size() && fPools[end] == fPools[i]) ++end;
        fPools[i]->FreeMany(fBlocks.data() + i, end - i);
        i = end;
    }
    fPools.clear();
    fBlocks.clear();
    fFlushing = false;
}

// Gives up what others hold on the object before its storage: live list, script handles, links
// from referrers, then values, dynamic block and handlers. The object's own block is left to
// Destroy or Flush, which saved its pool and size beforehand.
TQuillmoranObject::~TQuillmoranObject() {
    // Flush has already unlinked the object it names in fUnlinked; an object that goes any other
    // way is unlinked here.
    if (!tReleaseBatch || tReleaseBatch->fUnlinked != this) TQuillmoran::UnlinkLive(this);
    if (fLuaHandle != 0) {
        // The handle is released under the object's key, so this must happen while the identifiers
        // are still set. Delete does the same before it resets them and clears the handle, so it
        // is not released twice.
        ScriptHooks::ReleaseLuaHandle(GetObjectKey(), fLuaHandle);
        fLuaHandle = 0;
    }
    if (fCachedWrapper) {
        ScriptHooks::Release(fCachedWrapper);
        fCachedWrapper = nullptr;
    }
    // UnlinkFromReferrers uses the data set without testing it, so the null check here is
    // required. A data set that is clearing itself is not asked to tidy its links, and no handler
    // is notified from a destructor.
    if (TQuillmoran::GetLiveCount() > 0 && fDataSet && !fDataSet->IsClearing()) UnlinkFromReferrers(false);
    // The values must be destroyed before the dynamic block that holds some of them is freed.
    DestroyFields(false);
    if (fDynamicBlock) {
        FreeBlock(fPool, fDynamicBlock, static_cast<size_t>(fDynamicStorage));
        fDynamicBlock = nullptr;
    }
    ReleaseHandlers();
}

// Counterpart of AllocateBlock. During a flush a pool block is queued so that it goes back with
// others under one lock; otherwise it is returned at once. The size matters to the pool only.
void TQuillmoranObject::FreeBlock(TObjectPool* pool, void* block, size_t bytes) {
    if (pool && tReleaseBatch && tReleaseBatch->fFlushing && tReleaseBatch->DeferBlock(pool, block, bytes)) return;
    if (pool)
        pool->Free(block, bytes);
    else
        ::operator delete(block);
}

// Runs when the count has reached zero. A batch may take the object and destroy it later; if there
// is none, or it cannot grow, the object goes now.
void TQuillmoranObject::Destroy() {
    if (tReleaseBatch && tReleaseBatch->Defer(this)) return;
    // Read before the destructor ends the lifetime of the members.
    TObjectPool* pool = fPool;
    size_t bytes = fBlockBytes;
    this->~TQuillmoranObject();
    FreeBlock(pool, this, bytes);
}

// Relaxed order is enough because the caller must already hold a reference, so the object cannot
// be going away meanwhile.
TQuillmoranObject* TQuillmoranObject::AddReference() {
    fRefCount.fetch_add(1, std::memory_order_relaxed);
    return this;
}

// True means this call dropped the last reference. The pointer must not be used afterwards, even
// if a release batch has yet to destroy the object. fetch_sub returns the former count, so 1
// stands for a count that is now 0.
bool TQuillmoranObject::ReleaseReference() {
    // acq_rel: the destroying thread sees every write made before the other
    // references were dropped.
    if (fRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Destroy();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- storage

namespace {

// Destroys the values of one block that hold something. Most values of an
// object that goes are still empty, so one word of each is looked at first
// (the group's probes); a value whose words say nothing is looked at whole.
// A block smaller than the layout (made before a layout change) has only the
// slots within it.
void DestroyBlockValues(uint8_t* block, int32_t storage, int32_t layoutStorage, const std::vector<TSlotStep>& steps,
                        const std::vector<TReleaseProbe>& probes, TQuillmoranObject* owner) {
    // The probes may point anywhere in the current layout, so they are used only when the block
    // covers all of it.
    if (storage >= layoutStorage) {
        // A value can have several probes. Remembering the last step handled keeps a value from
        // being looked at or destroyed again when a second of its words is not empty either.
        int32_t done = -1;
        for (const TReleaseProbe& probe : probes) {
            // A negative word offset means that no single word can tell, so the value is always
            // looked at whole.
            if (probe.word >= 0) {
                uint64_t word;
                // The word is copied out rather than read through a cast pointer, which needs no
                // assumption about alignment or type.
                std::memcpy(&word, block + probe.word, sizeof word);
                if (word == probe.empty) continue;
            }
            if (probe.step == done) continue;
            done = probe.step;
            const TSlotStep& step = steps[static_cast<size_t>(probe.step)];
            uint8_t* const slot = block + step.offset;
            if (!ValueHoldsNothing(step.type, slot)) DestroyValue(step.type, slot, owner);
        }
        return;
    }
    for (const TSlotStep& step : steps) {
        // A slot has to lie wholly within the block. With 24 bytes of storage, slots ending at 8
        // and 24 are handled and one ending at 32 is passed over.
        if (step.end > storage) continue;
        uint8_t* const slot = block + step.offset;
        if (!ValueHoldsNothing(step.type, slot)) DestroyValue(step.type, slot, owner);
    }
}

}  // namespace

// Destroys the values that own something but does not free the blocks or restore defaults, so the
// caller must free or abandon the storage. Without a type group nothing happens, which is why the
// destructor has no values left to destroy after Orphan.
void TQuillmoranObject::DestroyFields(bool dynamicOnly) {
    if (!fTypeGroup) return;
    if (!dynamicOnly)
        DestroyBlockValues(InlineBlock(), fInlineStorage, fTypeGroup->GetInlineStorageSize(),
                           fTypeGroup->GetOwningSlotSteps(false), fTypeGroup->GetReleaseProbes(false), this);
    if (fDynamicBlock)
        DestroyBlockValues(fDynamicBlock, fDynamicStorage, fTypeGroup->GetDynamicStorageSize(),
                           fTypeGroup->GetOwningSlotSteps(true), fTypeGroup->GetReleaseProbes(true), this);
}

// Gives the object a fresh dynamic block in the group's current layout. Values of an earlier block
// are destroyed, not carried over, and a group without dynamic storage leaves the object with no
// block.
void TQuillmoranObject::AllocateDynamicBlock() {
    if (fDynamicBlock) FreeDynamicBlock();
    if (!fTypeGroup || fTypeGroup->GetDynamicStorageSize() <= 0) return;
    fDynamicStorage = fTypeGroup->GetDynamicStorageSize();
    fDynamicBlock = static_cast<uint8_t*>(AllocateBlock(fPool, static_cast<size_t>(fDynamicStorage)));
    std::memcpy(fDynamicBlock, fTypeGroup->GetDynamicImage(), static_cast<size_t>(fDynamicStorage));
}

void TQuillmoranObject::FreeDynamicBlock() {
    if (!fDynamicBlock) return;
    // The values go first, while block, storage size and type group still describe them. Pointer
    // and size are cleared last so that the destructor does not free the block again.
    DestroyFields(true);
    FreeBlock(fPool, fDynamicBlock, static_cast<size_t>(fDynamicStorage));
    fDynamicBlock = nullptr;
    fDynamicStorage = 0;
}

// Adds up the header, the group's inline size and what each present value reports as its payload.
// Fields without a slot add nothing, and an object without a group counts as its header alone.
int64_t TQuillmoranObject::GetMemorySize(bool withLinks) const {
    int64_t total = static_cast<int64_t>(HeaderSize());
    if (!fTypeGroup) return total;
    total += fTypeGroup->GetInlineSize();
    for (const TDataField& f : fTypeGroup->GetFieldList())
        if (void* slot = GetFieldData(f)) total += GetValuePayloadSize(f.GetType(), slot, withLinks, fDataSet);
    return total;
}

// ---------------------------------------------------------------- identity

void TQuillmoranObject::Orphan() {
    // Turns the object into an empty shell that references may still point to. Values are
    // destroyed first because that needs the type group. fPool and fBlockBytes are kept, as the
    // main block still has to be freed with them.
    DestroyFields(false);
    if (fDynamicBlock) {
        FreeBlock(fPool, fDynamicBlock, static_cast<size_t>(fDynamicStorage));
        fDynamicBlock = nullptr;
    }
    fDynamicStorage = 0;
    fInlineStorage = 0;
    fTypeGroup = nullptr;
    fDataSet = nullptr;
    fObjectId = -1;
    fTableId = -1;
    fParentKey = TLinkKey();
    fParentField = -1;
}

// Standalone objects match each other without further comparison, and so do two objects whose
// identifiers are both -1. Otherwise the table counts too: object 7 of table 1 is not object 7 of
// table 2.
bool TQuillmoranObject::IsSameObject(const TQuillmoranObject* other) const {
    if (!other) return false;
    if (IsStandalone()) return other->IsStandalone();
    if (other->IsStandalone()) return false;
    if (fObjectId == -1 && other->fObjectId == -1) return true;
    if (fObjectId == -1 || other->fObjectId == -1 || fObjectId != other->fObjectId) return false;
    return fTableId == other->fTableId;
}

// Records only the child's side; the link stored in the parent is made by SetParent. The field
// number is narrowed to 16 bits, so larger ones would not survive.
void TQuillmoranObject::SetParentLink(const TLinkKey& parent, int32_t fieldId) {
    fParentKey = parent;
    fParentField = static_cast<int16_t>(fieldId);
}

// The parent is held as a key and looked up on each call, so no pointer to it has to be kept valid
// here.
TQuillmoranObject* TQuillmoranObject::GetParent() const {
    if (IsEmpty() || !fDataSet) return nullptr;
    return fDataSet->FindObject(fParentKey);
}

// Takes over the caller's reference, as none is added here. The old wrapper is released only after
// the field holds the new one, so code run by the release does not find the old pointer.
void TQuillmoranObject::SetCachedWrapper(TScriptObject* wrapper) {
    if (wrapper == fCachedWrapper) return;
    TScriptObject* old = fCachedWrapper;
    fCachedWrapper = wrapper;
    ScriptHooks::Release(old);
}

void TQuillmoranObject::SetLastModified(int32_t revision) {
    if (!IsEmpty()) StoreInt24(fLastModified, revision);
}

int32_t TQuillmoranObject::GetLastModified() const { return LoadInt24(fLastModified); }

void TQuillmoranObject::SetDataSetModified() {
    if (fDataSet) fDataSet->SetModified(true);
}

void TQuillmoranObject::InvalidateScriptCache(int32_t fieldId) const {
    ScriptHooks::InvalidateObjectCache(GetObjectKey(), fieldId);
}

// ---------------------------------------------------------------- fields

int32_t TQuillmoranObject::GetFieldType(int32_t fieldId) const {
    // The -1 matches none of the types the link methods test for, so they refuse an empty object
    // without a check of their own.
    if (IsEmpty() || !fTypeGroup) return -1;
    return fTypeGroup->GetFieldType(fieldId, true);
}

// The type must match exactly, so a path field is not served as a string here. An offset of -1
// marks a field with no place in the layout; a field that has a place can still lack a slot in
// this object. Both cases answer null.
void* TQuillmoranObject::GetValueOrWarn(int32_t fieldId, int32_t expectedType) const {
    const TDataField& field = fTypeGroup ? fTypeGroup->GetField(fieldId) : TDataField::Placeholder();
    if (field.GetType() == expectedType && field.GetOffset() != -1) {
        if (void* slot = GetFieldData(field)) return slot;
        if (LogAdmits(1)) LogMessage(1, L"TDataGroup::GetValue: empty field");
        return nullptr;
    }
    // The name is looked up only when the message will be logged, which keeps failed reads cheap
    // otherwise.
    if (LogAdmits(1)) {
        std::wstring name = GetXMLNameWide(fieldId);
        LogMessage(1, L"TDataGroup::GetValue: Cannot find field in object: %s", name.c_str());
    }
    return nullptr;
}

// This and the following getters answer a fixed default for an empty object without asking for a
// slot.
bool TQuillmoranObject::GetBool(int32_t fieldId) const {
    if (IsEmpty()) return false;
    return GetBoolValue(GetValue(fieldId, kFieldBool));
}

// An empty object answers -1 here, not 0, unlike GetFloat. Callers that treat 0 as unset have to
// allow for that.
int32_t TQuillmoranObject::GetInt(int32_t fieldId) const {
    if (IsEmpty()) return -1;
    return GetIntValue(GetValue(fieldId, kFieldInt));
}

float TQuillmoranObject::GetFloat(int32_t fieldId) const {
    if (IsEmpty()) return 0.0f;
    return GetFloatValue(GetValue(fieldId, kFieldFloat));
}

std::wstring TQuillmoranObject::GetString(int32_t fieldId) const {
    if (IsEmpty()) return std::wstring();
    return GetStringValue(GetValue(fieldId, kFieldString)).ToWide();
}

std::wstring TQuillmoranObject::GetPath(int32_t fieldId) const {
    if (IsEmpty()) return std::wstring();
    return GetPathValue(GetValue(fieldId, kFieldPath)).PathToWide();
}

// Serves string and path fields alike, without copying or logging. The reference points into the
// object, so it must not be kept beyond a change of the field or the end of the object.
const TCountedString& TQuillmoranObject::GetRawString(int32_t fieldId) const {
    if (IsEmpty() || !fTypeGroup) return SharedEmptyString();
    const TDataField& field = fTypeGroup->GetField(fieldId);
    if (field.GetType() != kFieldString && field.GetType() != kFieldPath) return SharedEmptyString();
    void* slot = GetFieldData(field);
    return slot ? *static_cast<const TCountedString*>(slot) : SharedEmptyString();
}

// Returns a reference into the slot where there is one, so an empty object needs a static value to
// refer to.
const TPoint& TQuillmoranObject::GetPoint(int32_t fieldId) const {
    static const TPoint zero{0, 0};
    if (IsEmpty()) return zero;
    return GetPointValue(GetValue(fieldId, kFieldPoint));
}

const TRect& TQuillmoranObject::GetRect(int32_t fieldId) const {
    static const TRect zero{0, 0, 0, 0};
    if (IsEmpty()) return zero;
    return GetRectValue(GetValue(fieldId, kFieldRect));
}

const TSprite& TQuillmoranObject::GetSprite(int32_t fieldId) const {
    static const TSprite defaultSprite;
    if (IsEmpty()) return defaultSprite;
    return GetSpriteValue(GetValue(fieldId, kFieldSprite));
}

namespace {

// Shared body of the copying list getters; view turns the slot into a list. For an empty object
// the result is 0 and out keeps whatever the caller had in it.
template <typename List, typename View>
int32_t CopyList(const TQuillmoranObject* object, int32_t fieldId, int32_t type, List& out, View view) {
    if (object->IsEmpty()) return 0;
    out = view(object->GetValue(fieldId, type));
    return static_cast<int32_t>(out.size());
}

}  // namespace

int32_t TQuillmoranObject::GetRectList(int32_t fieldId, TRectList& out) const {
    return CopyList(this, fieldId, kFieldRectList, out, GetRectListValue);
}
int32_t TQuillmoranObject::GetSpriteList(int32_t fieldId, TSpriteList& out) const {
    return CopyList(this, fieldId, kFieldSpriteList, out, GetSpriteListValue);
}
int32_t TQuillmoranObject::GetPointList(int32_t fieldId, TPointList& out) const {
    return CopyList(this, fieldId, kFieldPointList, out, GetPointListValue);
}
int32_t TQuillmoranObject::GetStringList(int32_t fieldId, TStringList& out) const {
    return CopyList(this, fieldId, kFieldStringList, out, GetStringListValue);
}
int32_t TQuillmoranObject::GetIntList(int32_t fieldId, TIntList& out) const {
    return CopyList(this, fieldId, kFieldIntList, out, GetIntListValue);
}
int32_t TQuillmoranObject::GetPathList(int32_t fieldId, TStringList& out) const {
    return CopyList(this, fieldId, kFieldPathList, out, GetPathListValue);
}
int32_t TQuillmoranObject::GetFloatList(int32_t fieldId, TFloatList& out) const {
    return CopyList(this, fieldId, kFieldFloatList, out, GetFloatListValue);
}
int32_t TQuillmoranObject::GetTextList(int32_t fieldId, TTextList& out) const {
    return CopyList(this, fieldId, kFieldTextList, out, GetTextListValue);
}

// Stands apart from CopyList because a bool list carries its length in a count member and not in
// size().
int32_t TQuillmoranObject::GetBoolList(int32_t fieldId, TBoolList& out) const {
    if (IsEmpty()) return 0;
    out = GetBoolListValue(GetValue(fieldId, kFieldBoolList));
    return static_cast<int32_t>(out.count);
}

namespace {

// Points the caller at the list in its slot, or at a shared empty list when
// the object is empty or has no such field: callers read it without copying.
template <typename List>
int32_t ViewList(const TQuillmoranObject* object, int32_t fieldId, int32_t type, const List*& out) {
    // There is one shared list for each element type. out is pointed at it before any test, so the
    // caller has a readable list on every path, unlike with CopyList.
    static const List empty;
    out = &empty;
    if (object->IsEmpty()) return 0;
    if (void* slot = object->GetValue(fieldId, type)) out = static_cast<const List*>(slot);
    return static_cast<int32_t>(out->size());
}

}  // namespace

int32_t TQuillmoranObject::GetSpriteListView(int32_t fieldId, const TSpriteList*& out) const {
    return ViewList(this, fieldId, kFieldSpriteList, out);
}
int32_t TQuillmoranObject::GetStringListView(int32_t fieldId, const TStringList*& out) const {
    return ViewList(this, fieldId, kFieldStringList, out);
}
int32_t TQuillmoranObject::GetPathListView(int32_t fieldId, const TStringList*& out) const {
    return ViewList(this, fieldId, kFieldPathList, out);
}
int32_t TQuillmoranObject::GetTextListView(int32_t fieldId, const TTextList*& out) const {
    return ViewList(this, fieldId, kFieldTextList, out);
}

// Counts in place without copying or logging. The slot is untyped, so each case must cast to the
// very list type its field constant stands for. A type not named here answers 0, as does a missing
// slot.
int32_t TQuillmoranObject::GetListCount(int32_t fieldId) const {
    if (IsEmpty() || !fTypeGroup) return 0;
    const TDataField& field = fTypeGroup->GetField(fieldId);
    void* slot = GetFieldData(field);
    if (!slot) return 0;
    switch (field.GetType()) {
    case kFieldRectList: return static_cast<int32_t>(static_cast<TRectList*>(slot)->size());
    case kFieldSpriteList: return static_cast<int32_t>(static_cast<TSpriteList*>(slot)->size());
    case kFieldPointList: return static_cast<int32_t>(static_cast<TPointList*>(slot)->size());
    case kFieldStringList: return static_cast<int32_t>(static_cast<TStringList*>(slot)->size());
    case kFieldIntList: return static_cast<int32_t>(static_cast<TIntList*>(slot)->size());
    case kFieldFloatList: return static_cast<int32_t>(static_cast<TFloatList*>(slot)->size());
    case kFieldLinkList: return static_cast<int32_t>(static_cast<TLinkList*>(slot)->size());
    default: return 0;
    }
}

// ---------------------------------------------------------------- setters

bool TQuillmoranObject::SetValue(int32_t fieldId, const void* value, int32_t type, int32_t mode) {
    // The value is read through casts, so it must point to the C++ type that belongs to the given
    // field type. False means the object is empty or the types do not fit; an unchanged value
    // still answers true.
    if (IsEmpty() || !fTypeGroup) return false;
    if (type == kFieldLinkList) InvalidateScriptCache(fieldId);
    const TDataField* found = fTypeGroup->FindField(fieldId);
    const TDataField& field = found ? *found : fTypeGroup->GetField(fieldId);
    int32_t fieldType = field.GetType();
    // Strings and paths are both held as TCountedString, so either may be written to a field of
    // the other kind.
    bool textKinds =
        (type == kFieldString && fieldType == kFieldPath) || (type == kFieldPath && fieldType == kFieldString);
    if (type != fieldType && !textKinds) return false;

    // The two fields of a value mirror each other, silently.
    if (fieldId == kFieldIdValueInt && type == kFieldInt) {
        // The mirror is written straight to its slot, before the main field is compared and
        // without a notification of its own. Setting the integer 3 puts 3.0 into the float field.
        if (const TDataField* mirror = fTypeGroup->FindField(kFieldIdValueFloat);
            mirror && mirror->GetType() == kFieldFloat)
            if (void* slot = GetFieldData(*mirror))
                *static_cast<float*>(slot) = static_cast<float>(*static_cast<const int32_t*>(value));
    } else if (fieldId == kFieldIdValueFloat && type == kFieldFloat) {
        // A plain cast of a float outside the int32 range, or of a NaN, is undefined in C++, so
        // the conversion goes through SaturateToInt32.
        if (const TDataField* mirror = fTypeGroup->FindField(kFieldIdValueInt);
            mirror && mirror->GetType() == kFieldInt)
            if (void* slot = GetFieldData(*mirror))
                *static_cast<int32_t*>(slot) = SaturateToInt32(*static_cast<const float*>(value));
    }

    void* slot = GetFieldData(field);
    // The data set is marked even when the value turns out equal; the object itself is marked only
    // when something is stored.
    SetDataSetModified();
    // The plain values are compared and stored in place (the game's hooks
    // set many of them on every object a load makes).
    bool plain = true;
    bool differs;
    // A field without a slot is sent to the default branch, because the plain cases read through
    // the pointer.
    switch (slot ? fieldType : -1) {
    case kFieldBool: differs = GetBoolValue(slot) != *static_cast<const bool*>(value); break;
    case kFieldInt: differs = GetIntValue(slot) != *static_cast<const int32_t*>(value); break;
    // A NaN differs from everything.
    case kFieldFloat: differs = GetFloatValue(slot) != *static_cast<const float*>(value); break;
    case kFieldPoint: {
        const TPoint& was = GetPointValue(slot);
        const TPoint& now = *static_cast<const TPoint*>(value);
        differs = was.x != now.x || was.y != now.y;
        break;
    }
    default:
        plain = false;
        // With kSetAndNotify the value is stored in any case, so the comparison is skipped.
        differs = mode == kSetAndNotify || CompareValueWith(fieldType, slot, value) != 0;
        break;
    }
    // Writing 5 over 5 stores and notifies with kSetAndNotify, and does neither in the other
    // modes. On a real change kSetSilentIfChanged stores without notifying.
    if (mode == kSetAndNotify || differs) {
        MarkModified();
        switch (plain ? fieldType : -1) {
        case kFieldBool: GetBoolValue(slot) = *static_cast<const bool*>(value); break;
        case kFieldInt: GetIntValue(slot) = *static_cast<const int32_t*>(value); break;
        case kFieldFloat: GetFloatValue(slot) = *static_cast<const float*>(value); break;
        case kFieldPoint: GetPointValue(slot) = *static_cast<const TPoint*>(value); break;
        default: CopyValue(fieldType, slot, value); break;
        }
        // A handler may drop the last reference: nothing of this object is
        // touched after the notification.
        if (mode != kSetSilentIfChanged) NotifyChange(fieldId);
    }
    return true;
}

// The typed setters pass the address of their argument together with a type constant. The two must
// agree, because SetValue trusts the constant when it casts the pointer back.
bool TQuillmoranObject::SetBool(int32_t fieldId, bool value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldBool, mode);
}
bool TQuillmoranObject::SetInt(int32_t fieldId, int32_t value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldInt, mode);
}
bool TQuillmoranObject::SetFloat(int32_t fieldId, float value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldFloat, mode);
}
bool TQuillmoranObject::SetString(int32_t fieldId, const TCountedString& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldString, mode);
}
bool TQuillmoranObject::SetStringWide(int32_t fieldId, const std::wstring& value, int32_t mode) {
    TCountedString text = TCountedString::FromWide(value);
    return SetValue(fieldId, &text, kFieldString, mode);
}
bool TQuillmoranObject::SetPath(int32_t fieldId, const std::wstring& value, int32_t mode) {
    // Paths are converted by AssignWidePath and read back by PathToWide in GetPath, whereas plain
    // strings use FromWide and ToWide.
    TCountedString text;
    text.AssignWidePath(value);
    return SetValue(fieldId, &text, kFieldPath, mode);
}
bool TQuillmoranObject::SetPoint(int32_t fieldId, const TPoint& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldPoint, mode);
}
bool TQuillmoranObject::SetRect(int32_t fieldId, const TRect& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldRect, mode);
}
bool TQuillmoranObject::SetSprite(int32_t fieldId, const TSprite& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldSprite, mode);
}
bool TQuillmoranObject::SetRectList(int32_t fieldId, const TRectList& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldRectList, mode);
}
bool TQuillmoranObject::SetSpriteList(int32_t fieldId, const TSpriteList& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldSpriteList, mode);
}
bool TQuillmoranObject::SetPointList(int32_t fieldId, const TPointList& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldPointList, mode);
}
bool TQuillmoranObject::SetStringList(int32_t fieldId, const TStringList& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldStringList, mode);
}
bool TQuillmoranObject::SetIntList(int32_t fieldId, const TIntList& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldIntList, mode);
}
// The C++ type is the same as for a string list, but the constant differs. SetValue lets single
// strings and paths stand in for each other, not their lists, so each list needs its own setter.
bool TQuillmoranObject::SetPathList(int32_t fieldId, const TStringList& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldPathList, mode);
}
bool TQuillmoranObject::SetFloatList(int32_t fieldId, const TFloatList& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldFloatList, mode);
}
bool TQuillmoranObject::SetTextList(int32_t fieldId, const TTextList& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldTextList, mode);
}
bool TQuillmoranObject::SetBoolList(int32_t fieldId, const TBoolList& value, int32_t mode) {
    return SetValue(fieldId, &value, kFieldBoolList, mode);
}

// ---------------------------------------------------------------- names

bool TQuillmoranObject::SetName(const TCountedString& name) {
    // Returns false when nothing changes. Otherwise the table's name index has to follow the name,
    // so the steps below must keep their order.
    if (IsEmpty() || name.Equals(fName)) return false;
    TTable* table = nullptr;
    int32_t position = -1;
    if (fDataSet && fDataSet->GetTableByIndex(fTableId, table) && table) {
        // The entry is found under the old name, which is why this comes before the assignment. A
        // position of -1 tells UpdateNameIndex that there was no entry.
        if (!table->FindNameIndex(fName.ToWide(), fObjectId, position)) position = -1;
    }
    fName = name;
    SetDataSetModified();
    MarkModified();
    if (table) table->UpdateNameIndex(this, position);
    return true;
}

// Puts up to count ancestors in front of the name. For C inside B inside A, a count of 1 gives "B:
// C" and 2 gives "A: B: C". The count also ends the walk if the parent links should form a ring.
void TQuillmoranObject::GetPathName(std::wstring& out, int32_t count) const {
    out = fName.ToWide();
    const TQuillmoranObject* current = this;
    for (int32_t i = 0; i < count; ++i) {
        const TQuillmoranObject* parent = current->GetParent();
        // A parent without an object or table number has no place in the data set, so the path
        // starts below it.
        if (!parent || parent->fObjectId == -1 || parent->fTableId == -1) break;
        out = parent->fName.ToWide() + L": " + out;
        current = parent;
    }
}

std::wstring TQuillmoranObject::GetDisplayName() const {
    std::wstring text;
    // The type group may supply its own text; the plain name is used when it declines. The cast is
    // needed because GetDisplayName takes a non-const object.
    if (fTypeGroup && fTypeGroup->GetDisplayName(const_cast<TQuillmoranObject*>(this), text)) return text;
    return fName.ToWide();
}

// ---------------------------------------------------------------- handlers

void TQuillmoranObject::AddHandlerEntry(void* handler, bool script) {
    if (!handler) return;
    // A handler is registered at most once: adding it again moves it to the end under a new
    // serial.
    RemoveHandlerEntry(handler);
    // The counter does two jobs. Any change of value tells a running notification that the list
    // was altered, and the value itself becomes the new entry's serial, so serials are not shared
    // between entries.
    ++fHandlersVersion;
    fHandlers.push_back(THandler{handler, script, fHandlersVersion});
    if (script) ScriptHooks::AddRef(static_cast<TScriptObject*>(handler));
}

void TQuillmoranObject::RemoveHandlerEntry(void* handler) {
    for (auto it = fHandlers.begin(); it != fHandlers.end(); ++it) {
        if (it->handler != handler) continue;
        // Copied before the erase, which invalidates the iterator. The script reference is dropped
        // last, when the list no longer shows the handler to any code the release may run.
        bool script = it->script;
        fHandlers.erase(it);
        ++fHandlersVersion;
        if (script) ScriptHooks::Release(static_cast<TScriptObject*>(handler));
        return;
    }
}

// The list is emptied before any reference is released, so code run by a release sees no handlers.
// The new version makes a notification in progress skip its remaining entries.
void TQuillmoranObject::ReleaseHandlers() {
    std::vector<THandler> handlers;
    handlers.swap(fHandlers);
    ++fHandlersVersion;
    for (const THandler& h : handlers)
        if (h.script) ScriptHooks::Release(static_cast<TScriptObject*>(h.handler));
}

// Native handlers are not reference counted, so their owner must remove them before they go away.
// Script handlers are kept alive by the list.
void TQuillmoranObject::AddChangeHandler(TEventHandlerInterface* handler) { AddHandlerEntry(handler, false); }

void TQuillmoranObject::AddChangeHandler(TScriptObject* handler, bool script) { AddHandlerEntry(handler, script); }

void TQuillmoranObject::RemoveChangeHandler(TEventHandlerInterface* handler) { RemoveHandlerEntry(handler); }

void TQuillmoranObject::RemoveChangeHandler(TScriptObject* handler) { RemoveHandlerEntry(handler); }

// Calls the handlers in the order they were added. A given key is resolved once, and its object is
// held for the whole walk and passed to native handlers; script handlers receive the field and
// this object.
void TQuillmoranObject::NotifyHandlers(int32_t fieldId, const TLinkKey* key) {
    TQulObjRef target;
    if (key && !key->IsNone() && !IsEmpty() && fDataSet) target.AssignPointer(fDataSet->FindObject(*key));
    // A handler may release the last outside reference of this object.
    TQulObjRef self(this);

    // Handlers may add or remove handlers of this object while it notifies:
    // walk a snapshot that holds the script handlers' references, and skip
    // entries that have been removed meanwhile (their owners may be gone,
    // and a new handler may have been registered at the same address).
    struct TSnapshot {
        std::vector<THandler> entries;
        // Releasing in a destructor covers an exception thrown by a handler as well. The snapshot
        // is declared after self and so ends first, while the object is still held.
        ~TSnapshot() {
            for (const THandler& h : entries)
                if (h.script) ScriptHooks::Release(static_cast<TScriptObject*>(h.handler));
        }
    } snapshot;
    snapshot.entries = fHandlers;
    for (const THandler& h : snapshot.entries)
        if (h.script) ScriptHooks::AddRef(static_cast<TScriptObject*>(h.handler));
    uint32_t version = fHandlersVersion;

    for (const THandler& h : snapshot.entries) {
        // The search is needed only after a change. Say A has serial 1 and B serial 2, and A's
        // call removes B and adds C at the same address: C gets serial 4, serial 2 is gone, and
        // B's entry is skipped. C waits for the next notification.
        if (fHandlersVersion != version) {
            bool registered = std::any_of(fHandlers.begin(), fHandlers.end(),
                                          [&](const THandler& e) { return e.serial == h.serial; });
            if (!registered) continue;
        }
        if (h.script)
            ScriptHooks::CallChangeHandler(static_cast<TScriptObject*>(h.handler), fieldId, this);
        else
            static_cast<TEventHandlerInterface*>(h.handler)->OnDataChanged(fieldId, target.Get());
    }
}

// ---------------------------------------------------------------- copying

void TQuillmoranObject::CopyValues(const TQuillmoranObject* source, bool withParentLinks, const TFieldFilter* filter) {
    // Copies the fields that both groups have with the same id and type, limited by the filter if
    // there is one. The name is assigned directly, past the table's name index, and no handler is
    // notified.
    if (!source || !fTypeGroup || !source->fTypeGroup) return;
    if (source != this) fName = source->fName;
    TQuillmoran* ds = fDataSet;
    // During a merge a copied link may name an object that has received a new key. Keys with a
    // mapping are replaced, the others stay as they are.
    bool merging = ds && ds->IsMerging();
    TLinkKey self = GetObjectKey();
    auto mapKey = [&](TLinkKey key) {
        if (merging && !key.IsNone()) {
            TLinkKey mapped = ds->FindRemappedKey(key);
            if (!mapped.IsNone()) key = mapped;
        }
        return key;
    };

    for (const TDataField& field : fTypeGroup->GetFieldList()) {
        if (filter && filter->find(field.GetId()) == filter->end()) continue;
        const TDataField* sourceField = source->fTypeGroup->FindField(field.GetId());
        if (!sourceField || sourceField->GetType() != field.GetType()) continue;
        void* to = GetFieldData(field);
        void* from = source->GetFieldData(*sourceField);
        // Source and target are the same slot when an object is copied onto itself. Going on would
        // remove and re-add its back links for nothing.
        if (!to || !from || to == from) continue;
        switch (field.GetType()) {
        case kFieldLink: {
            // Working on a copy lets the key be remapped without altering the source.
            TLink incoming = *static_cast<const TLink*>(from);
            // A parent link expresses ownership, and unlinking it deletes the child. Copying it
            // would give a child two owners, so it is taken only on request; otherwise the field
            // keeps its present value.
            if (!withParentLinks && incoming.IsParentLink()) break;
            incoming.key = mapKey(incoming.key);
            TLink& stored = *static_cast<TLink*>(to);
            // The old back link has to go while the slot still holds the old key, and the new one
            // is recorded after storing. Parent links have no back links to tend.
            if (ds && !stored.key.IsNone() && !stored.IsParentLink())
                ds->RemoveBackLink(self, stored.key, stored.fieldId);
            stored = incoming;
            if (ds && !stored.key.IsNone() && !stored.IsParentLink())
                ds->AddBackLink(self, stored.key, stored.fieldId, true);
            break;
        }
        case kFieldLinkList: {
            TLinkList incoming = *static_cast<const TLinkList*>(from);
            // The first entry speaks for the whole list, so a list must hold either parent links
            // or plain ones, not both.
            if (!withParentLinks && !incoming.empty() && incoming.front().IsParentLink()) break;
            for (TLink& link : incoming) link.key = mapKey(link.key);
            TLinkList& stored = *static_cast<TLinkList*>(to);
            if (ds && !stored.empty() && !stored.front().IsParentLink())
                for (const TLink& link : stored)
                    if (!link.key.IsNone()) ds->RemoveBackLink(self, link.key, link.fieldId);
            stored = std::move(incoming);
            if (ds && !stored.empty() && !stored.front().IsParentLink())
                for (const TLink& link : stored)
                    if (!link.key.IsNone()) ds->AddBackLink(self, link.key, link.fieldId, true);
            break;
        }
        default: CopyValue(field.GetType(), to, from); break;
        }
    }
    SetDataSetModified();
    MarkModified();
}

// Takes over values but not children: parent links in the source are left out. Nothing happens if
// either object is empty.
void TQuillmoranObject::CopyFieldsFrom(const TQuillmoranObject* source, bool takeName, const TFieldFilter* filter) {
    if (!source || IsEmpty() || source->IsEmpty()) return;
    // CopyValues overwrites the name without telling the table's name index. The own name is
    // therefore put back first, and a wanted change then goes through SetName, which finds the
    // index entry under it.
    TCountedString ownName = fName;
    CopyValues(source, false, filter);
    fName = std::move(ownName);
    if (takeName) SetName(source->fName);
}

// ---------------------------------------------------------------- writing

bool TQuillmoranObject::Write(TProjectFileWriter* writer) { return writer && WriteObjectTo(*this, writer); }

// One entry for several passes: writing elements or attributes, resetting values and listing
// differences. Only the writing passes need a writer, and its absence there is the one case that
// answers false.
bool TQuillmoranObject::WriteFields(int32_t pass, TProjectFileWriter* writer, const TQuillmoranObject* other,
                                    std::vector<TFieldDifference>* differences) {
    if (!fTypeGroup) return true;
    if ((pass == kPassElements || pass == kPassAttributes) && !writer) return false;
    if (pass == kPassDifferences) {
        if (!other || !differences) return true;
        // A difference in the name is reported under field -1, since the name is not a field.
        if (fName.Differs(other->fName))
            differences->push_back(TFieldDifference{-1, fName.ToWide(), other->fName.ToWide()});
    }
    // The writing passes are handled whole by WriteFieldsTo, so the loop below serves resetting
    // and comparing.
    if (pass == kPassAttributes || pass == kPassElements) {
        WriteFieldsTo(*this, writer, pass == kPassAttributes);
        return true;
    }
    for (const TDataField* field : fTypeGroup->GetWriteList()) {
        void* slot = GetFieldData(*field);
        int32_t type = field->GetType();
        switch (pass) {
        case kPassReset: ResetValue(type, slot); break;
        case kPassDifferences: {
            const TDataField* otherField = other->fTypeGroup ? other->fTypeGroup->FindField(field->GetId()) : nullptr;
            // A field that the other object lacks, or has with another type, is compared as a null
            // slot.
            void* otherSlot = otherField && otherField->GetType() == type ? other->GetFieldData(*otherField) : nullptr;
            if (type == kFieldLink) {
                // Parent links are not reported as differences. The continue applies to the loop,
                // so the comparison after the switch on types is passed over too.
                if (GetLinkValue(slot).IsParentLink() || GetLinkValue(otherSlot).IsParentLink()) continue;
            } else if (type == kFieldLinkList) {
                const TLinkList& mine = GetLinkListValue(slot);
                const TLinkList& theirs = GetLinkListValue(otherSlot);
                // An empty list cannot show whether it holds parent links, so the one that has
                // entries is asked.
                const TLinkList& firstNonEmpty = mine.empty() ? theirs : mine;
                if (!firstNonEmpty.empty() && firstNonEmpty.front().IsParentLink()) continue;
            }
            // Each text is built with the data set of its own object, because link keys mean
            // something only there.
            if (CompareValues(type, slot, otherSlot) != 0)
                differences->push_back(TFieldDifference{field->GetId(), ValueToText(type, slot, fDataSet),
                                                        ValueToText(type, otherSlot, other->fDataSet)});
            break;
        }
        default: break;
        }
    }
    return true;
}

// Sets identity and name directly, with no name index update, no modified mark and no
// notification.
void TQuillmoranObject::InitLoaded(int32_t objectId, int32_t order, int32_t lastModified, const TCountedString& name) {
    fObjectId = objectId;
    fOrder = order;
    StoreInt24(fLastModified, lastModified);
    fName = name;
}

// As above, but takes over the caller's text instead of sharing or copying it.
void TQuillmoranObject::InitLoaded(int32_t objectId, int32_t order, int32_t lastModified, TCountedString&& name) {
    fObjectId = objectId;
    fOrder = order;
    StoreInt24(fLastModified, lastModified);
    fName = std::move(name);
}

// Clears more than the name: fields in the group's write list are reset and the handlers are let
// go. The reset pass uses neither writer nor comparison object, hence the nulls.
void TQuillmoranObject::ResetName() {
    fName.Clear();
    WriteFields(kPassReset, nullptr, nullptr, nullptr);
    ReleaseHandlers();
}

// ---------------------------------------------------------------- removal

void TQuillmoranObject::UnlinkFromReferrers(bool notify) {
    // Needs a data set; the callers test for it. Each referrer empties its own field through
    // UnlinkObject.
    TQuillmoran* ds = fDataSet;
    std::vector<TBackLink> links;
    TLinkKey self = GetObjectKey();
    // The records are fetched into a local list because every unlinking removes records from the
    // data set while the loop runs.
    ds->GetBackLinks(self, links);
    for (const TBackLink& link : links) {
        // The reference holds the referrer while its handlers are notified.
        TQulObjRef referrer(ds->FindObject(link.from));
        if (referrer.HasObject()) referrer->UnlinkObject(link.fieldId, self, notify, true);
    }
}

// Takes the object out of service and drops one reference; true means it was the last. Script
// handle and back links are looked up by key, so they must be dealt with before the identifiers
// are reset. Other holders keep an object without a place in the data set.
bool TQuillmoranObject::Delete(bool detach, bool notify, bool release) {
    TQuillmoran* ds = GetDataSet();
    if (detach && ds) ds->DeleteObject(this, notify, release);
    if (fLuaHandle != 0) {
        ScriptHooks::ReleaseLuaHandle(GetObjectKey(), fLuaHandle);
        fLuaHandle = 0;
    }
    if (ds && !ds->IsClearing()) UnlinkFromReferrers(notify);
    fObjectId = -1;
    fTableId = -1;
    fParentKey = TLinkKey();
    fParentField = -1;
    // The scripts' cached wrapper holds the object in turn: it goes with the
    // object's place in the data set, last, as its reference may be the
    // object's last one.
    TScriptObject* wrapper = TakeCachedWrapper();
    // From here on the object may be gone, so what follows uses locals only.
    const bool released = ReleaseReference();
    if (wrapper) ScriptHooks::Release(wrapper);
    return released;
}

bool TQuillmoranObject::Move(int32_t kind) {
    if (!fDataSet) return false;
    // The temporary reference holds the object during the move.
    return fDataSet->MoveObject(TQulObjRef(this), kind);
}

// ---------------------------------------------------------------- links

const TLink& TQuillmoranObject::GetLinkValueOf(int32_t fieldId) const {
    // Reads a link without logging a missing field, falling back to the shared empty link. The
    // result refers into the object and is valid only until the field changes.
    if (!fTypeGroup) return SharedEmptyLink();
    const TDataField* field = fTypeGroup->FindField(fieldId);
    void* slot = field && field->GetType() == kFieldLink ? GetFieldData(*field) : nullptr;
    return slot ? *static_cast<const TLink*>(slot) : SharedEmptyLink();
}

// The same quiet access for lists. Adding or removing links invalidates what the caller has taken
// from the returned list.
const TLinkList& TQuillmoranObject::GetLinkListValueOf(int32_t fieldId) const {
    if (!fTypeGroup) return SharedEmptyLinkList();
    const TDataField* field = fTypeGroup->FindField(fieldId);
    void* slot = field && field->GetType() == kFieldLinkList ? GetFieldData(*field) : nullptr;
    return slot ? *static_cast<const TLinkList*>(slot) : SharedEmptyLinkList();
}

TQuillmoranObject* TQuillmoranObject::GetLink(int32_t fieldId) const {
    if (IsEmpty() || !fDataSet) return nullptr;
    const TLink& link = GetLinkValue(GetValue(fieldId, kFieldLink));
    // Tested before the empty key, because a link to any object is stored with no key and would
    // otherwise read as no link at all.
    if (link.IsLinkAny()) return fDataSet->GetAnyObjectPtr();
    if (link.key.IsNone()) return nullptr;
    return fDataSet->FindObject(link.key);
}

// Resolves the links into objects, in list order or, with sort 1, by object order. The answer is
// false when the result is empty, whether through an error or an empty list.
bool TQuillmoranObject::GetLinkList(int32_t fieldId, int32_t sort, TObjectList& out) const {
    out.clear();
    if (IsEmpty() || !fDataSet) return false;
    const TLinkList& list = GetLinkListValue(GetValue(fieldId, kFieldLinkList));
    // With three links whose middle target cannot be found, most fields give two entries. The two
    // fields that keep empty entries give three, with an empty reference in the middle unless
    // sorting moves it to the end.
    bool keepEmpty = KeepsEmptyEntries(fieldId);
    out.reserve(list.size());
    for (const TLink& link : list) {
        TQuillmoranObject* target = fDataSet->FindObject(link.key);
        if (target)
            out.emplace_back(target);
        else if (keepEmpty)
            out.emplace_back();
    }
    if (sort == 1) SortByOrder(out);
    return !out.empty();
}

// Differs from GetLinkList in that it always sorts, drops unresolved links in each field, and
// answers true even for an empty result.
bool TQuillmoranObject::GetLinkedObjects(int32_t fieldId, TObjectList& out) const {
    out.clear();
    if (IsEmpty() || !fDataSet) return false;
    for (const TLink& link : GetLinkListValue(GetValue(fieldId, kFieldLinkList)))
        if (TQuillmoranObject* target = fDataSet->FindObject(link.key)) out.emplace_back(target);
    SortByOrder(out);
    return true;
}

// Answers 0 for an empty object but -1 when no link resolves to a target.
int32_t TQuillmoranObject::GetMaxLinkedOrder(int32_t fieldId) const {
    if (IsEmpty() || !fDataSet) return 0;
    int32_t best = -1;
    bool found = false;
    for (const TLink& link : GetLinkListValue(GetValue(fieldId, kFieldLinkList)))
        if (TQuillmoranObject* target = fDataSet->FindObject(link.key)) {
            // The flag, not the starting value, decides the first comparison, so a lone target of
            // order -5 gives -5.
            if (!found || target->GetOrder() > best) best = target->GetOrder();
            found = true;
        }
    return found ? best : -1;
}

// Compares in UTF-8, the form the names are stored in, and returns the first match in list order.
// Links without a target are passed over; ignoring case covers ASCII letters only.
TQuillmoranObject* TQuillmoranObject::FindLinkedBy(const std::wstring& name, int32_t fieldId, bool noCase) const {
    if (IsEmpty() || !fDataSet) return nullptr;
    std::string wanted = ToUTF8(name);
    if (noCase) wanted = LowerAscii(wanted.c_str());
    for (const TLink& link : GetLinkListValue(GetValue(fieldId, kFieldLinkList))) {
        TQuillmoranObject* target = fDataSet->FindObject(link.key);
        if (!target) continue;
        const char* own = target->fName.CStr();
        bool equal = noCase ? LowerAscii(own) == wanted : std::strcmp(own, wanted.c_str()) == 0;
        if (equal) return target;
    }
    return nullptr;
}

TQuillmoranObject* TQuillmoranObject::FindLinkedByName(const std::wstring& name, int32_t fieldId) const {
    return FindLinkedBy(name, fieldId, false);
}

TQuillmoranObject* TQuillmoranObject::FindLinkedByNameNoCase(const std::wstring& name, int32_t fieldId) const {
    return FindLinkedBy(name, fieldId, true);
}

// Collects only the objects held through parent links, that is the direct children, in field
// order. Plain links to other objects are left out, and children of children are not visited.
void TQuillmoranObject::CollectLinkedObjects(TObjectList& out) const {
    out.clear();
    if (IsEmpty() || !fDataSet || !fTypeGroup) return;
    for (const TDataField& field : fTypeGroup->GetFieldList()) {
        void* slot = GetFieldData(field);
        if (!slot) continue;
        if (field.GetType() == kFieldLink) {
            const TLink& link = *static_cast<const TLink*>(slot);
            if (link.IsParentLink() && !link.key.IsNone())
                if (TQuillmoranObject* target = fDataSet->FindObject(link.key)) out.emplace_back(target);
        } else if (field.GetType() == kFieldLinkList) {
            for (const TLink& link : *static_cast<const TLinkList*>(slot))
                if (link.IsParentLink() && !link.key.IsNone())
                    if (TQuillmoranObject* target = fDataSet->FindObject(link.key)) out.emplace_back(target);
        }
    }
}

// Fills two parallel lists: entry i of fieldIds is the field through which object i of out refers
// here. A referrer with several records appears once for each, and a record whose object cannot be
// found is left out of both.
void TQuillmoranObject::CollectReferrers(TObjectList& out, std::vector<int32_t>& fieldIds) const {
    out.clear();
    fieldIds.clear();
    if (IsEmpty() || !fDataSet) return;
    std::vector<TBackLink> links;
    fDataSet->GetBackLinks(GetObjectKey(), links);
    for (const TBackLink& link : links)
        if (TQuillmoranObject* referrer = fDataSet->FindObject(link.from)) {
            out.emplace_back(referrer);
            fieldIds.push_back(link.fieldId);
        }
}

// Replaces the target of a link field, or appends to a link list. With parent set the target
// becomes an owned child, and no back link is recorded for it.
bool TQuillmoranObject::SetLinkTo(int32_t fieldId, const TLinkKey& key, bool parent, bool notify) {
    TLink incoming = TLink::Make(key, fieldId, parent);
    int32_t type = GetFieldType(fieldId);
    TQuillmoran* ds = fDataSet;
    TLinkKey self = GetObjectKey();
    if (type == kFieldLink) {
        TLink& stored = GetLinkValue(GetValue(fieldId, kFieldLink));
        if (stored.Equals(incoming)) return true;
        TLinkKey oldKey = stored.key;
        // Removing an owned child notifies: a handler must not take this
        // object away before the new link is stored.
        TQulObjRef keep;
        if (stored.IsParentLink()) {
            keep.AssignPointer(this);
            // Replacing an owned child deletes it with its tree. With notify set this also sends a
            // notification of its own, before the one for the new link.
            UnlinkObject(fieldId, oldKey, notify, true);
        } else if (!oldKey.IsNone() && ds) {
            ds->RemoveBackLink(self, oldKey, stored.fieldId);
        }
        // The removal may have run handlers: look the slot up again.
        TLink& slot = GetLinkValue(GetValue(fieldId, kFieldLink));
        slot = incoming;
        SetDataSetModified();
        // Recorded once the link is stored, so the back link describes a field that really holds
        // it.
        if (!key.IsNone() && !parent && ds) ds->AddBackLink(self, key, fieldId, true);
        MarkModified();
        // Comes last, since handlers may alter the field or let the object go. The old key lets
        // them learn the former target if it can still be found.
        if (notify) NotifyChange(fieldId, &oldKey);
        return true;
    }
    if (type == kFieldLinkList) {
        if (key.IsNone() && !KeepsEmptyEntries(fieldId)) return false;
        // Duplicates are not looked for: linking the same key twice gives two entries and two
        // calls to AddBackLink.
        GetLinkListValue(GetValue(fieldId, kFieldLinkList)).push_back(incoming);
        SetDataSetModified();
        MarkModified();
        if (!parent && !key.IsNone() && ds) ds->AddBackLink(self, key, fieldId, true);
        InvalidateScriptCache(fieldId);
        if (notify) NotifyChange(fieldId);
        return true;
    }
    return false;
}

bool TQuillmoranObject::SetLinkAny(int32_t fieldId, bool notify) {
    if (GetFieldType(fieldId) != kFieldLink) return false;
    if (GetLinkValue(GetValue(fieldId, kFieldLink)).IsLinkAny()) return true;
    // Storing an empty link first does the work of letting go of the old target, its back link or
    // the owned child, without notifying. The field is then marked as linked to any object, and
    // handlers hear of it once.
    SetLinkTo(fieldId, TLinkKey(), false, false);
    GetLinkValue(GetValue(fieldId, kFieldLink)).InitEmptyAny(true);
    SetDataSetModified();
    MarkModified();
    if (notify) NotifyChange(fieldId);
    return true;
}

bool TQuillmoranObject::SetLinkList(int32_t fieldId, const TObjectList& objects, bool notify) {
    // The old entries are removed and the new ones appended silently, so handlers see a single
    // notification for the finished list.
    if (IsEmpty() || GetFieldType(fieldId) != kFieldLinkList) return false;
    InvalidateScriptCache(fieldId);
    // The caller's list may be one that this field's targets fill; keep the
    // keys before the field is emptied.
    std::vector<TLinkKey> keys;
    keys.reserve(objects.size());
    // A reference without an object becomes an empty key.
    for (const TQulObjRef& ref : objects) keys.push_back(ref.HasObject() ? ref->GetObjectKey() : TLinkKey());
    ClearLinkList(fieldId);
    for (const TLinkKey& key : keys) SetLinkKey(fieldId, key, false);
    if (notify) NotifyChange(fieldId);
    return true;
}

// Removes the entries one at a time from the front, because each may need its back link removed or
// its child deleted. Handlers of this field are not notified.
void TQuillmoranObject::ClearLinkList(int32_t fieldId) {
    if (GetFieldType(fieldId) != kFieldLinkList) return;
    SetDataSetModified();
    MarkModified();
    TLinkKey self = GetObjectKey();
    for (;;) {
        // Fetched anew in each round, as deleting a child can run code that changes this list.
        TLinkList& list = GetLinkListValue(GetValue(fieldId, kFieldLinkList));
        if (list.empty()) break;
        // A copy, because UnlinkObject takes the key by reference and erases the entry it would
        // point into.
        TLink first = list.front();
        if (first.IsParentLink() && UnlinkObject(fieldId, first.key, false, true)) continue;
        if (!first.IsParentLink() && !first.key.IsNone() && fDataSet)
            fDataSet->RemoveBackLink(self, first.key, first.fieldId);
        // An entry that the unlinking refuses (an empty key) goes directly,
        // so that the loop always ends.
        TLinkList& current = GetLinkListValue(GetValue(fieldId, kFieldLinkList));
        if (!current.empty()) current.erase(current.begin());
    }
}

// Empties a link field whatever key was asked for, but in a list removes only the first entry with
// that key. False means nothing was removed: an empty key, an entry not found, or a field that
// holds no links.
bool TQuillmoranObject::UnlinkObject(int32_t fieldId, const TLinkKey& key, bool notify, bool release) {
    if (key.IsNone()) return false;
    int32_t type = GetFieldType(fieldId);
    TQuillmoran* ds = fDataSet;
    TLinkKey self = GetObjectKey();
    TLinkKey childKey;
    if (type == kFieldLink) {
        TLink& stored = GetLinkValue(GetValue(fieldId, kFieldLink));
        // Kept before the slot is emptied, for the back link and for the handlers, which are told
        // the former target.
        TLinkKey previous = stored.key;
        if (stored.IsParentLink())
            childKey = previous;
        else if (ds && !previous.IsNone())
            // The record of the link that goes, whatever key was asked for:
            // a record left behind would later empty this field again.
            ds->RemoveBackLink(self, previous, stored.fieldId);
        stored.InitEmpty();
        SetDataSetModified();
        MarkModified();
        if (notify) NotifyChange(fieldId, &previous);
    } else if (type == kFieldLinkList) {
        TLinkList& list = GetLinkListValue(GetValue(fieldId, kFieldLinkList));
        auto it = std::find_if(list.begin(), list.end(), [&](const TLink& l) { return l.key.Equals(key); });
        if (it == list.end()) return false;
        if (it->IsParentLink())
            childKey = it->key;
        else if (ds)
            ds->RemoveBackLink(self, key, fieldId);
        list.erase(it);
        SetDataSetModified();
        MarkModified();
        if (notify) NotifyChange(fieldId);
    } else {
        return false;
    }
    // The child goes last, when this object no longer links to it. Only locals are used here,
    // since a handler may have let this object go.
    if (!childKey.IsNone() && ds)
        if (TQuillmoranObject* child = ds->FindObject(childKey)) ds->DeleteObjectTree(child, release);
    return true;
}

// Sets both sides of the relation: the child's parent key and field, then the parent's link to the
// child. A null parent changes the field number alone, and an empty parent is recorded but
// receives no link.
void TQuillmoranObject::SetParent(TQuillmoranObject* parent, int32_t fieldId, bool notify) {
    fParentField = static_cast<int16_t>(fieldId);
    if (!parent) return;
    fParentKey = parent->GetObjectKey();
    if (!parent->IsEmpty()) parent->SetLinkKeyWithParent(fieldId, GetObjectKey(), notify);
}

void TQuillmoranObject::ResolveLinks() {
    TQuillmoran* ds = fDataSet;
    // Brings the stored links up to date after keys were remapped. A mapped key is replaced, an
    // unmapped key that still finds an object stays, and one that does neither is removed.
    if (!ds || !fTypeGroup) return;
    TLinkKey self = GetObjectKey();
    // Answers false when the link is to be removed.
    auto resolve = [&](TLink& link) {
        // Empty entries stay, so the lists that keep them do not lose positions here.
        if (link.key.IsNone()) return true;
        // The mapping is asked before the lookup, so an old key that also names an existing object
        // still follows its mapping.
        TLinkKey mapped = ds->FindRemappedKey(link.key);
        if (!mapped.IsNone()) {
            if (!link.IsParentLink()) {
                // The back link is removed under the old key, so this has to precede the change of
                // link.key.
                ds->RemoveBackLink(self, link.key, link.fieldId);
                ds->AddBackLink(self, mapped, link.fieldId, true);
            }
            link.key = mapped;
            return true;
        }
        if (ds->FindObject(link.key)) return true;
        if (!link.IsParentLink()) ds->RemoveBackLink(self, link.key, link.fieldId);
        return false;
    };
    for (const TDataField& field : fTypeGroup->GetFieldList()) {
        void* slot = GetFieldData(field);
        if (!slot) continue;
        if (field.GetType() == kFieldLink) {
            TLink& link = *static_cast<TLink*>(slot);
            if (!resolve(link)) link.InitEmpty();
        } else if (field.GetType() == kFieldLinkList) {
            TLinkList& list = *static_cast<TLinkList*>(slot);
            // The index advances only past entries that stay. In A, lost, C the second is erased
            // at index 1, and C is examined there next.
            for (size_t i = 0; i < list.size();) {
                if (resolve(list[i]))
                    ++i;
                else
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

// Only appends to the slot: the back link and modified marks are not touched. The type must
// describe the slot truthfully, and false means the link was not stored.
bool TQuillmoranObject::AppendLoadedLink(int32_t type, void* slot, const TLink& link) {
    if (type != kFieldLinkList) return false;
    static_cast<TLinkList*>(slot)->push_back(link);
    return true;
}
