#pragma once
// The entity registry of the scene runtime: ids, one sparse-set pool per
// component type, the construct and destroy hooks of each type, and the
// routing of entity events to the runtime objects that own an entity.
//
// An entity id is 32 bits: the low 20 bits index the pools, the high 12 bits
// are a version that grows each time the index is freed. A stale id (its
// entity destroyed, the index perhaps taken by a newer entity) therefore
// never reaches the newer entity's components or events. A fresh index starts
// at version 0, so the first entity of each index has id == index.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

using TEntity = uint32_t;

inline constexpr TEntity kNoEntity = 0xFFFFFFFFu;
inline constexpr uint32_t kEntityIndexBits = 20;
inline constexpr uint32_t kEntityIndexMask = 0xFFFFFu;
inline constexpr uint32_t kEntityVersionMask = 0xFFFu;
// Index 0xFFFFF at the last version would spell kNoEntity: versions wrap
// before it.
inline constexpr uint32_t kEntityMaxVersion = 0xFFEu;

inline uint32_t EntityIndex(TEntity e) { return e & kEntityIndexMask; }
inline uint32_t EntityVersion(TEntity e) { return e >> kEntityIndexBits; }
inline TEntity MakeEntity(uint32_t index, uint32_t version) {
    return (version << kEntityIndexBits) | (index & kEntityIndexMask);
}

// Process-wide small integers handed out on first use; nothing stores them.
namespace entity_detail {
int NextComponentTypeId();
int NextEventId();
int NextKindId();
// The readable name of a type from its run-time type information.
std::string TypeName(const std::type_info& type);
}  // namespace entity_detail

template <class T> int ComponentTypeId() {
    static const int id = entity_detail::NextComponentTypeId();
    return id;
}
template <class E> int EventId() {
    static const int id = entity_detail::NextEventId();
    return id;
}
// One per runtime-object class that owns entities.
template <class T> int KindId() {
    static const int id = entity_detail::NextKindId();
    return id;
}

class EComponent;
class b2Contact;
class TGAnimation;

// Entity events and their arguments.
struct UpdateEvent {
    float step;  // seconds
};
struct FixedUpdateEvent {};
struct ContactBeginEvent {
    b2Contact* contact;
};
struct ContactEndEvent {
    b2Contact* contact;
};
struct AnimationStartedEvent {
    TGAnimation* animation;
};
struct AnimationStoppedEvent {
    TGAnimation* animation;
};

template <class E> using TEventCallback = void (*)(EComponent* owner, const E& event);

// The receivers of an entity's events, in dispatch order.
struct EEventEntry {
    int32_t kind;
    EComponent* owner;
};
struct EEvents {
    std::vector<EEventEntry> entries;
};

// Which runtime object of each kind lives on the entity (few kinds: a flat
// list beats a hash map here).
struct EComponents {
    std::vector<std::pair<int32_t, void*>> objects;
};

// The entity tree: parent (kNoEntity for none), depth, and the order among
// siblings (-1 until set).
struct EParent {
    TEntity parent = kNoEntity;
    int32_t depth = 0;
    float order = -1.0f;
};

using TEntityHook = void (*)(TEntity entity);

// One sparse set: the sparse vector maps an index to the position in the
// packed arrays (-1 when absent); the packed vector holds the full ids, so a
// stale id is told apart from the entity now using its index. Removal moves
// the last element into the hole.
class TEntityPool {
public:
    explicit TEntityPool(std::string name) : fName(std::move(name)) {}
    virtual ~TEntityPool() = default;

    bool Contains(TEntity e) const {
        const uint32_t i = EntityIndex(e);
        return i < fSparse.size() && fSparse[i] >= 0 && fPacked[static_cast<size_t>(fSparse[i])] == e;
    }
    // Position in the packed arrays, -1 when absent.
    int32_t Find(TEntity e) const { return Contains(e) ? fSparse[EntityIndex(e)] : -1; }
    size_t Size() const { return fPacked.size(); }
    const std::vector<TEntity>& Entities() const { return fPacked; }
    const std::string& Name() const { return fName; }

    // Sorts the packed arrays by a strict order on positions, through a
    // permutation applied in place along its cycles.
    template <class Less> void SortPositions(Less less) {
        // The tree rarely changes between ticks: a sorted pool costs one pass.
        bool sorted = true;
        for (uint32_t i = 1; i < fPacked.size() && sorted; ++i) sorted = !less(i, i - 1);
        if (sorted) return;
        std::vector<uint32_t> order(fPacked.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), less);
        ApplyPermutation(order);
    }
    // Moves the entities that the other pool holds to the back, in the other
    // pool's order; those it lacks stay in front.
    void ArrangeLike(const TEntityPool& other);

    virtual void RemoveAt(size_t position) = 0;

protected:
    size_t AddEntity(TEntity e);
    // Swaps two packed elements (ids, sparse entries and values).
    void SwapPositions(size_t a, size_t b);
    virtual void SwapValues(size_t a, size_t b) = 0;
    void RemoveEntityAt(size_t position);

private:
    void ApplyPermutation(std::vector<uint32_t>& order);

    std::string fName;
    std::vector<int32_t> fSparse;
    std::vector<TEntity> fPacked;
    // Grows whenever the packed order changes; lets ArrangeLike skip a pool
    // already in order.
    uint64_t fOrderStamp = 0;
    const TEntityPool* fArrangedWith = nullptr;
    uint64_t fArrangedOwnStamp = 0;
    uint64_t fArrangedOtherStamp = 0;
};

template <class T> class TComponentPool final : public TEntityPool {
public:
    using TEntityPool::TEntityPool;

    T& ValueAt(size_t position) { return fValues[position]; }
    T* TryGet(TEntity e) {
        const int32_t p = Find(e);
        return p < 0 ? nullptr : &fValues[static_cast<size_t>(p)];
    }
    T& Put(TEntity e, T&& value) {
        AddEntity(e);
        fValues.push_back(std::move(value));
        return fValues.back();
    }
    void RemoveAt(size_t position) override {
        if (position + 1 != fValues.size()) fValues[position] = std::move(fValues.back());
        fValues.pop_back();
        RemoveEntityAt(position);
    }
    // Sorts by a strict order on the component values.
    template <class Less> void Sort(Less less) {
        SortPositions([&](uint32_t a, uint32_t b) { return less(fValues[a], fValues[b]); });
    }

protected:
    void SwapValues(size_t a, size_t b) override { std::swap(fValues[a], fValues[b]); }

private:
    std::vector<T> fValues;
};

class TEntityRegistry {
public:
    TEntityRegistry();
    ~TEntityRegistry();
    TEntityRegistry(const TEntityRegistry&) = delete;
    TEntityRegistry& operator=(const TEntityRegistry&) = delete;

    // ---- ids
    // kNoEntity (logged) once all 2^20 indices are in use: a further index
    // would not fit the id.
    TEntity CreateEntity();
    // True when the entity was already destroyed (then nothing is freed
    // again, whoever uses its index now).
    bool DestroyEntity(TEntity entity);
    bool DestroyEntity(TEntity entity, void* /*owner*/) { return DestroyEntity(entity); }
    bool IsAlive(TEntity entity) const;
    // Indices handed out so far (the peak of simultaneous entities).
    uint32_t IndexCount() const { return static_cast<uint32_t>(fEntities.size()); }
    size_t FreeCount() const { return fFree.size(); }

    // Entities created from now on hang below this one (kNoEntity: none).
    void SetCurrentParent(TEntity parent);
    TEntity GetCurrentParent() const { return fCurrentParent; }

    // ---- components
    template <class T> TComponentPool<T>& Pool() {
        const int id = ComponentTypeId<T>();
        if (static_cast<size_t>(id) >= fPools.size() || !fPools[static_cast<size_t>(id)]) {
            GrowTables(static_cast<size_t>(id) + 1);
            fPools[static_cast<size_t>(id)] = std::make_unique<TComponentPool<T>>(entity_detail::TypeName(typeid(T)));
        }
        return static_cast<TComponentPool<T>&>(*fPools[static_cast<size_t>(id)]);
    }
    // The pool of the type when it exists; nothing is created.
    template <class T> TComponentPool<T>* FindPool() const {
        const size_t id = static_cast<size_t>(ComponentTypeId<T>());
        return id < fPools.size() ? static_cast<TComponentPool<T>*>(fPools[id].get()) : nullptr;
    }
    // Adds the component, or replaces the record of one already there (the
    // construct hook runs only for a new one).
    // A stale or unknown id reaches nothing: the value goes to a scratch
    // record and the refusal is logged.
    template <class T> T& Emplace(TEntity e, T value = T()) {
        if (!IsAlive(e)) {
            RefuseDeadEntity(e, ComponentTypeId<T>());
            static thread_local T discarded;
            discarded = std::move(value);
            return discarded;
        }
        TComponentPool<T>& pool = Pool<T>();
        if (T* existing = pool.TryGet(e)) {
            *existing = std::move(value);
            return *existing;
        }
        pool.Put(e, std::move(value));
        RunConstructHook(ComponentTypeId<T>(), e);
        // The hook may have grown the pool: look the record up again.
        return *pool.TryGet(e);
    }
    // A tag: nothing happens when the entity has it already.
    template <class T> void AddTag(TEntity e) {
        if (!Has<T>(e)) Emplace<T>(e);
    }
    template <class T> bool Has(TEntity e) const {
        const TComponentPool<T>* pool = FindPool<T>();
        return pool && pool->Contains(e);
    }
    // Null when the entity lacks the component.
    template <class T> T* Get(TEntity e) const {
        TComponentPool<T>* pool = FindPool<T>();
        return pool ? pool->TryGet(e) : nullptr;
    }
    // Destroy hook first, then the record goes; absent is a no-op.
    template <class T> void Remove(TEntity e) { RemoveComponent(ComponentTypeId<T>(), e); }

    // Visits the entities having all the types, from the end of the smallest
    // pool towards its start. The visit may remove components and destroy or
    // create entities: the ids are taken before the first visit, each is
    // visited at most once, and one that lost a type or died before its turn
    // is skipped.
    template <class First, class... Rest, class F> void Each(F&& visit) {
        TEntityPool* pools[] = {FindPool<First>(), FindPool<Rest>()...};
        TEntityPool* smallest = nullptr;
        for (TEntityPool* p : pools) {
            if (!p) return;
            if (!smallest || p->Size() < smallest->Size()) smallest = p;
        }
        const std::vector<TEntity> ids = smallest->Entities();
        for (size_t i = ids.size(); i-- > 0;) {
            const TEntity e = ids[i];
            bool all = true;
            for (TEntityPool* p : pools) all = all && p->Contains(e);
            if (all) visit(e);
        }
    }

    // ---- hooks (indexed by component type)
    template <class T> void SetConstructHook(TEntityHook hook) { SetHook(fConstructHooks, ComponentTypeId<T>(), hook); }
    template <class T> void SetDestroyHook(TEntityHook hook) { SetHook(fDestroyHooks, ComponentTypeId<T>(), hook); }

    // ---- kinds and events
    template <class E> void SetKindCallback(int kind, TEventCallback<E> callback) {
        SetKindCallbackErased(kind, EventId<E>(), reinterpret_cast<void (*)()>(callback));
    }
    template <class E> TEventCallback<E> FindKindCallback(int kind) const {
        return reinterpret_cast<TEventCallback<E>>(FindKindCallbackErased(kind, EventId<E>()));
    }
    // Records the object of a kind on the entity (replacing an earlier one).
    void SetKindObject(TEntity e, int kind, void* object);
    // Null when the entity has no object of that kind.
    void* FindKindObject(TEntity e, int kind) const;

    // Hands the event to every receiver of the entity, front to back.
    template <class E> void DispatchEvent(TEntity e, const E& event) {
        const int eventId = EventId<E>();
        // The list is looked up again per receiver: a callback may destroy
        // the entity or grow the pool under us.
        for (size_t i = 0;; ++i) {
            const EEvents* events = Get<EEvents>(e);
            if (!events || i >= events->entries.size()) return;
            const EEventEntry entry = events->entries[i];
            if (auto cb = reinterpret_cast<TEventCallback<E>>(FindKindCallbackErased(entry.kind, eventId))) {
                cb(entry.owner, event);
            }
        }
    }
    // The event to every entity with receivers, from the end of the pool.
    // As with Each, the receivers are taken first and each gets the event at
    // most once; one destroyed before its turn gets nothing.
    template <class E> void DispatchToAll(const E& event) {
        const std::vector<TEntity> ids = Pool<EEvents>().Entities();
        for (size_t i = ids.size(); i-- > 0;) DispatchEvent(ids[i], event);
    }

    // ---- developer listings
    // Pool slots in type-id order (null for a type never used here).
    size_t PoolSlotCount() const { return fPools.size(); }
    const TEntityPool* PoolAt(size_t typeId) const { return fPools[typeId].get(); }

    void RemoveComponent(int typeId, TEntity e);

private:
    void RefuseDeadEntity(TEntity e, int typeId) const;
    void GrowTables(size_t count);
    void RunConstructHook(int typeId, TEntity e);
    static void SetHook(std::vector<TEntityHook>& table, int typeId, TEntityHook hook);
    void SetKindCallbackErased(int kind, int eventId, void (*callback)());
    void (*FindKindCallbackErased(int kind, int eventId) const)();

    std::vector<TEntity> fFree;      // freed ids (next version), last freed on top
    std::vector<TEntity> fEntities;  // at index i the id index i has now
    std::vector<uint8_t> fIsFree;    // at index i: the index waits on the free stack
    std::vector<std::unique_ptr<TEntityPool>> fPools;
    std::vector<TEntityHook> fConstructHooks;
    std::vector<TEntityHook> fDestroyHooks;
    std::vector<std::vector<void (*)()>> fKindCallbacks;  // [kind][event]
    TEntity fCurrentParent = kNoEntity;
    int32_t fCurrentDepth = 0;
};

// The registry of the process (main thread).
TEntityRegistry& GetRegistry();

// Base of every runtime object that owns an entity. It does not destroy its
// entity: the derived destructor does, with the registry's DestroyEntity.
class EComponent {
public:
    virtual ~EComponent() = default;

    TEntity GetEntity() const { return fEntity; }
    // Makes this object a receiver of its entity's events: the latest
    // registration is served first. No duplicate check.
    void Register(int kind) { Register(GetRegistry(), kind); }
    void RegisterLast(int kind) { RegisterLast(GetRegistry(), kind); }
    void Register(TEntityRegistry& registry, int kind);
    void RegisterLast(TEntityRegistry& registry, int kind);

protected:
    TEntity fEntity = kNoEntity;
};
