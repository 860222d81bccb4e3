/*
 * Keeps entities and their components in step: ids are created, checked and recycled here, and
 * pools keep ids, sparse positions and values in the same order through each removal, swap and
 * sort. Creation gives an entity its place in the tree; destruction runs the hooks, empties the
 * pools and only then puts the index on the free stack under its next version. Events travel from
 * an entity's receiver list through a table of callbacks by kind and event, so a receiver needs
 * both its list entry and a callback set for its kind.
 */
#include "game/scene/EntityRegistry.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

#include "base/Log.h"
#include "base/Utf8.h"

namespace entity_detail {

// Each call uses up a number; the templates in the header keep theirs in a static, so a type draws
// once. Ids follow the order of first use and may differ between runs.
int NextComponentTypeId() {
    static std::atomic<int> next{0};
    return next++;
}
int NextEventId() {
    static std::atomic<int> next{0};
    return next++;
}
int NextKindId() {
    static std::atomic<int> next{0};
    return next++;
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    // The demangler allocates its result with malloc, hence free; on failure the pointer is null,
    // which free accepts, and the raw name is kept.
    std::free(readable);
    return name;
}

}  // namespace entity_detail

// ---------------------------------------------------------------- pools

size_t TEntityPool::AddEntity(TEntity e) {
    // The entity must not be in the pool yet, as nothing here checks. Adding index 5 to a pool of
    // 3 grows a shorter sparse vector to 6 entries and stores position 3. The caller appends the
    // value at that same position.
    const uint32_t i = EntityIndex(e);
    if (i >= fSparse.size()) fSparse.resize(static_cast<size_t>(i) + 1, -1);
    fSparse[i] = static_cast<int32_t>(fPacked.size());
    fPacked.push_back(e);
    ++fOrderStamp;
    return fPacked.size() - 1;
}

void TEntityPool::RemoveEntityAt(size_t position) {
    const TEntity gone = fPacked[position];
    const TEntity last = fPacked.back();
    fPacked[position] = last;
    fSparse[EntityIndex(last)] = static_cast<int32_t>(position);
    // Comes after the entry of the last element is written: when the removed entity is itself the
    // last, both lines hit the same entry and -1 has to win.
    fSparse[EntityIndex(gone)] = -1;
    fPacked.pop_back();
    ++fOrderStamp;
}

void TEntityPool::SwapPositions(size_t a, size_t b) {
    if (a == b) return;
    ++fOrderStamp;
    std::swap(fPacked[a], fPacked[b]);
    // The ids have already changed places, so each entry is looked up by the id now at that
    // position.
    fSparse[EntityIndex(fPacked[a])] = static_cast<int32_t>(a);
    fSparse[EntityIndex(fPacked[b])] = static_cast<int32_t>(b);
    SwapValues(a, b);
}

void TEntityPool::ApplyPermutation(std::vector<uint32_t>& order) {
    // order[i] names the element that belongs at i. Follow each cycle once,
    // marking placed positions by making them fixed points.
    for (size_t start = 0; start < order.size(); ++start) {
        // With order {2, 0, 1} and A, B, C: swapping 0 and 2 gives C, B, A, then swapping 2 and 1
        // gives C, A, B. Position 1 now names the start, which closes the cycle without a third
        // swap.
        size_t current = start;
        while (order[current] != start) {
            const size_t next = order[current];
            SwapPositions(current, next);
            order[current] = static_cast<uint32_t>(current);
            current = next;
        }
        order[current] = static_cast<uint32_t>(current);
    }
}

void TEntityPool::ArrangeLike(const TEntityPool& other) {
    // Both stamps must match, since a change of order in either pool can undo the arrangement.
    if (fArrangedWith == &other && fArrangedOwnStamp == fOrderStamp && fArrangedOtherStamp == other.fOrderStamp) {
        return;
    }
    size_t position = fPacked.size();
    const std::vector<TEntity>& theirs = other.Entities();
    for (size_t i = theirs.size(); i-- > 0 && position > 0;) {
        // Looked up afresh each round because an earlier swap may have moved this entity. Own A,
        // B, C against their C, X, A: A goes to position 2, X is skipped, C goes to 1, and B is
        // left in front.
        const int32_t mine = Find(theirs[i]);
        if (mine < 0) continue;
        --position;
        SwapPositions(static_cast<size_t>(mine), position);
    }
    fArrangedWith = &other;
    // Taken after the swaps, which raise the own stamp; an earlier value would never match on the
    // next call.
    fArrangedOwnStamp = fOrderStamp;
    fArrangedOtherStamp = other.fOrderStamp;
}

// ---------------------------------------------------------------- registry

TEntityRegistry::TEntityRegistry() { Pool<EEvents>(); }

// Destroy hooks do not run here; they run only through DestroyEntity and RemoveComponent.
TEntityRegistry::~TEntityRegistry() = default;

TEntity TEntityRegistry::CreateEntity() {
    TEntity id;
    if (!fFree.empty()) {
        // The id on the stack already carries its new version, set when the index was freed.
        id = fFree.back();
        fFree.pop_back();
    } else {
        // Index 0xFFFFF is still handed out; creation stops when the table holds 0x100000 entries.
        if (fEntities.size() > kEntityIndexMask) {
            LogMessage(0, L"Entity registry: all %d entity indices are in use; no entity created",
                       static_cast<int32_t>(fEntities.size()));
            return kNoEntity;
        }
        id = MakeEntity(static_cast<uint32_t>(fEntities.size()), 0);
        fEntities.push_back(id);
        fIsFree.push_back(0);
    }
    fEntities[EntityIndex(id)] = id;
    // Must be cleared before the Emplace below, which refuses an entity that is not alive.
    fIsFree[EntityIndex(id)] = 0;
    EParent parent;
    if (fCurrentParent != kNoEntity) {
        parent.parent = fCurrentParent;
        parent.depth = fCurrentDepth;
    }
    Emplace<EParent>(id, parent);
    return id;
}

bool TEntityRegistry::IsAlive(TEntity entity) const {
    const uint32_t i = EntityIndex(entity);
    // The free mark is needed because the table already holds the next id while the index waits
    // for reuse.
    return entity != kNoEntity && i < fEntities.size() && fEntities[i] == entity && !fIsFree[i];
}

bool TEntityRegistry::DestroyEntity(TEntity entity) {
    const uint32_t index = EntityIndex(entity);
    // A destroyed id carries an older version than the index has now: the
    // entity is gone, and the index may serve a newer one.
    if (!IsAlive(entity)) return true;

    // All hooks first, so a hook still reads the entity's other components.
    for (size_t t = fPools.size(); t-- > 0;) {
        if (fPools[t] && fPools[t]->Contains(entity) && t < fDestroyHooks.size() && fDestroyHooks[t]) {
            fDestroyHooks[t](entity);
        }
    }
    for (size_t t = fPools.size(); t-- > 0;) {
        if (!fPools[t]) continue;
        const int32_t position = fPools[t]->Find(entity);
        if (position >= 0) fPools[t]->RemoveAt(static_cast<size_t>(position));
    }
    uint32_t version = EntityVersion(entity) + 1;
    // Version 0xFFE is followed by 0, not 0xFFF. Ordinarily index 5 at version 0 becomes version
    // 1, id 0x100005.
    if (version > kEntityMaxVersion) version = 0;
    const TEntity next = MakeEntity(index, version);
    fEntities[index] = next;
    fIsFree[index] = 1;
    fFree.push_back(next);
    return false;
}

void TEntityRegistry::RefuseDeadEntity(TEntity e, int typeId) const {
    const size_t id = static_cast<size_t>(typeId);
    // Emplace refuses before it creates a pool, so the type may have no pool to name it; its
    // number is logged then.
    const std::string type = id < fPools.size() && fPools[id] ? fPools[id]->Name() : std::to_string(typeId);
    LogMessage(0, L"Entity registry: component %s not added to entity %u, which does not exist (any more)",
               UTF8ToWide(type.c_str()).c_str(), static_cast<unsigned>(e));
}

void TEntityRegistry::SetCurrentParent(TEntity parent) {
    fCurrentParent = parent;
    fCurrentDepth = 0;
    if (parent == kNoEntity) return;
    const EParent* record = Get<EParent>(parent);
    // The depth is worked out once, here: below a parent of depth 2, new entities get 3 until the
    // next call.
    fCurrentDepth = (record ? record->depth : 0) + 1;
}

void TEntityRegistry::GrowTables(size_t count) {
    // Growing moves only the owning pointers, so references to existing pools stay valid.
    if (fPools.size() < count) fPools.resize(count);
}

void TEntityRegistry::SetHook(std::vector<TEntityHook>& table, int typeId, TEntityHook hook) {
    const size_t id = static_cast<size_t>(typeId);
    if (table.size() <= id) table.resize(id + 1, nullptr);
    // One hook per type: a later one replaces it, and null switches it off. Entities that already
    // have the component get no construct call.
    table[id] = hook;
}

void TEntityRegistry::RunConstructHook(int typeId, TEntity e) {
    const size_t id = static_cast<size_t>(typeId);
    if (id < fConstructHooks.size() && fConstructHooks[id]) fConstructHooks[id](e);
}

void TEntityRegistry::RemoveComponent(int typeId, TEntity e) {
    const size_t id = static_cast<size_t>(typeId);
    if (id >= fPools.size() || !fPools[id] || !fPools[id]->Contains(e)) return;
    if (id < fDestroyHooks.size() && fDestroyHooks[id]) fDestroyHooks[id](e);
    // The hook may have removed it already.
    const int32_t position = fPools[id]->Find(e);
    if (position >= 0) fPools[id]->RemoveAt(static_cast<size_t>(position));
}

void TEntityRegistry::SetKindCallbackErased(int kind, int eventId, void (*callback)()) {
    const size_t k = static_cast<size_t>(kind);
    if (fKindCallbacks.size() <= k) fKindCallbacks.resize(k + 1);
    std::vector<void (*)()>& row = fKindCallbacks[k];
    if (row.size() <= static_cast<size_t>(eventId)) row.resize(static_cast<size_t>(eventId) + 1, nullptr);
    // The stored pointer has lost its type and must be cast back to the callback type of the same
    // event before it is called.
    row[static_cast<size_t>(eventId)] = callback;
}

void (*TEntityRegistry::FindKindCallbackErased(int kind, int eventId) const)() {
    const size_t k = static_cast<size_t>(kind);
    // Null means no callback for this pair; dispatch then passes over the receiver.
    if (kind < 0 || k >= fKindCallbacks.size()) return nullptr;
    const std::vector<void (*)()>& row = fKindCallbacks[k];
    return static_cast<size_t>(eventId) < row.size() ? row[static_cast<size_t>(eventId)] : nullptr;
}

void TEntityRegistry::SetKindObject(TEntity e, int kind, void* object) {
    EComponents* components = Get<EComponents>(e);
    if (!components) components = &Emplace<EComponents>(e);
    // Replacing in place keeps one entry per kind, which lets the lookup stop at the first match.
    for (auto& entry : components->objects) {
        if (entry.first == kind) {
            entry.second = object;
            return;
        }
    }
    components->objects.emplace_back(kind, object);
}

void* TEntityRegistry::FindKindObject(TEntity e, int kind) const {
    const EComponents* components = Get<EComponents>(e);
    if (!components) return nullptr;
    for (const auto& entry : components->objects) {
        if (entry.first == kind) return entry.second;
    }
    return nullptr;
}

TEntityRegistry& GetRegistry() {
    static TEntityRegistry registry;
    return registry;
}

// ---------------------------------------------------------------- EComponent

void EComponent::Register(TEntityRegistry& registry, int kind) {
    // The entity id must be set and alive by now, or the entry lands in a discarded record and no
    // event arrives.
    EEvents* events = registry.Get<EEvents>(fEntity);
    if (!events) events = &registry.Emplace<EEvents>(fEntity);
    // Registering A and then B serves B before A.
    events->entries.insert(events->entries.begin(), EEventEntry{kind, this});
}

void EComponent::RegisterLast(TEntityRegistry& registry, int kind) {
    EEvents* events = registry.Get<EEvents>(fEntity);
    if (!events) events = &registry.Emplace<EEvents>(fEntity);
    // After B, A, a C added here is served third.
    events->entries.push_back(EEventEntry{kind, this});
}
