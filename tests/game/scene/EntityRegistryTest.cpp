/*
 * Pins down how the entity registry issues, frees and versions ids, how components and tags enter
 * and leave their pools, and in which order events and views reach entities. Hooks and callbacks
 * here carry no captured state, so they work through two file-level pointers: gTrace collects
 * lines of text and gHookRegistry says which registry to look in. A test that needs them sets them
 * before the first hook or event runs, then compares the collected lines with the expected
 * sequence. Stale ids are the recurring edge case: they must neither find nor change what now
 * lives at their index.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataTestSupport.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRegistry.h"

namespace {

// Each test gets a registry of its own, so ids start at 0.
std::vector<std::string>* gTrace = nullptr;

// Drops the line while no TTraced is alive, so hooks and owners also work in tests that record
// nothing.
void Trace(const std::string& line) {
    if (gTrace) gTrace->push_back(line);
}

// Sends Trace into its own lines for as long as it lives. The destructor clears the pointer
// instead of restoring an earlier one, so keep one alive at a time, and don't copy it: gTrace
// points into this very object.
struct TTraced {
    std::vector<std::string> lines;
    TTraced() { gTrace = &lines; }
    ~TTraced() { gTrace = nullptr; }
};

// Event receiver with a name to tell instances apart in the trace. Constructing one registers
// nothing; the tests call Register or RegisterLast themselves, because the order and number of
// registrations is what they check.
class TOwner : public EComponent {
public:
    TOwner(TEntityRegistry& registry, TEntity e, std::string name) : fName(std::move(name)) {
        fEntity = e;
        (void)registry;
    }
    // The callback gets the base pointer, so the cast holds only if each owner registered under
    // this kind is a TOwner. std::to_string prints six decimals: a step of 0.5 becomes "0.500000".
    static void OnUpdate(EComponent* owner, const UpdateEvent& event) {
        Trace(static_cast<TOwner*>(owner)->fName + " update " + std::to_string(event.step));
    }
    static void OnFixed(EComponent* owner, const FixedUpdateEvent&) {
        Trace(static_cast<TOwner*>(owner)->fName + " fixed");
    }

private:
    std::string fName;
};
// Empty types used as keys: KindId turns each into the number that callbacks and owners are
// registered under.
struct TKindA {};
struct TKindB {};

// TValue and TOther look alike but are distinct types, so each has a pool of its own.
struct TValue {
    int value = 0;
};
struct TOther {
    int value = 0;
};

// Hooks receive just an entity id and find their registry here. It has to be set before such a
// hook runs, and is reset to null before the test's registry goes out of scope.
TEntityRegistry* gHookRegistry = nullptr;
// Dereferences the lookup unchecked, so it depends on the component being stored, with its value,
// before the construct hook is called.
void ConstructValue(TEntity e) {
    Trace("construct " + std::to_string(EntityIndex(e)) + " value " +
          std::to_string(gHookRegistry->Get<TValue>(e)->value));
}
void DestroyValue(TEntity e) {
    // A destroy hook still sees the entity's other components.
    const TOther* other = gHookRegistry->Get<TOther>(e);
    // An entity without TOther prints "none", which would show up in the trace if the other
    // components were dropped before this hook ran.
    Trace("destroy " + std::to_string(EntityIndex(e)) + " other " + (other ? std::to_string(other->value) : "none"));
}

// Freed indices are reused like a stack: after freeing 1 and then 2, creation yields 2, then 1,
// and then the unused index 3. Reuse raises the version from 0 to 1, which is how e1 and b differ
// although both have index 1.
TEST(EntityRegistry, FreedIdsComeBackLastFreedFirstWithNewVersions) {
    TEntityRegistry registry;
    const TEntity e0 = registry.CreateEntity(), e1 = registry.CreateEntity(), e2 = registry.CreateEntity();
    EXPECT_EQ(e0, 0u);
    EXPECT_EQ(e1, 1u);
    EXPECT_EQ(e2, 2u);

    // The result is false when the entity was destroyed and true when there was nothing to
    // destroy.
    EXPECT_FALSE(registry.DestroyEntity(e1));
    EXPECT_FALSE(registry.DestroyEntity(e2));
    const TEntity a = registry.CreateEntity(), b = registry.CreateEntity(), c = registry.CreateEntity();
    EXPECT_EQ(EntityIndex(a), 2u);
    EXPECT_EQ(EntityIndex(b), 1u);
    // With version 0 an id equals its index, so fresh ids compare with plain numbers; recycled
    // ones have to be split first.
    EXPECT_EQ(c, 3u);
    EXPECT_EQ(EntityVersion(a), 1u);
    EXPECT_EQ(EntityVersion(b), 1u);
    EXPECT_FALSE(registry.IsAlive(e1));
    EXPECT_TRUE(registry.IsAlive(b));
}

TEST(EntityRegistry, DestroyingTwiceFreesNothingAndSparesTheIndexsNewOwner) {
    TEntityRegistry registry;
    const TEntity old = registry.CreateEntity();
    registry.Emplace<TValue>(old, {7});
    EXPECT_FALSE(registry.DestroyEntity(old));
    EXPECT_EQ(registry.FreeCount(), 1u);
    EXPECT_TRUE(registry.DestroyEntity(old));
    // The second call must not free the index again, or two later entities would be given the same
    // one.
    EXPECT_EQ(registry.FreeCount(), 1u);

    const TEntity reused = registry.CreateEntity();
    ASSERT_EQ(EntityIndex(reused), EntityIndex(old));
    registry.Emplace<TValue>(reused, {9});
    // The stale id reaches neither the components nor the entity.
    EXPECT_FALSE(registry.Has<TValue>(old));
    EXPECT_EQ(registry.Get<TValue>(old), nullptr);
    EXPECT_TRUE(registry.DestroyEntity(old));
    EXPECT_TRUE(registry.IsAlive(reused));
    ASSERT_NE(registry.Get<TValue>(reused), nullptr);
    EXPECT_EQ(registry.Get<TValue>(reused)->value, 9);
    // The single free index went to the reused entity, and the stale destroy just above did not
    // put it back.
    EXPECT_EQ(registry.FreeCount(), 0u);
    // Neither an id never handed out nor "none" is destroyed.
    EXPECT_TRUE(registry.DestroyEntity(kNoEntity));
    // Index 500 lies beyond the single index this registry has created, so the lookup has to cope
    // with an index out of range.
    EXPECT_TRUE(registry.DestroyEntity(MakeEntity(500, 0)));
}

// Each round frees and reuses the same index, raising its version by one until it reaches
// kEntityMaxVersion. The next reuse starts at 0 again, so an id kept through kEntityMaxVersion + 1
// reuses equals the current one.
TEST(EntityRegistry, VersionsWrapWithoutSpellingNoEntity) {
    TEntityRegistry registry;
    TEntity e = registry.CreateEntity();
    for (uint32_t i = 0; i < kEntityMaxVersion; ++i) {
        registry.DestroyEntity(e);
        e = registry.CreateEntity();
    }
    EXPECT_EQ(EntityVersion(e), kEntityMaxVersion);
    registry.DestroyEntity(e);
    EXPECT_EQ(EntityVersion(registry.CreateEntity()), 0u);
}

TEST(EntityRegistry, ComponentsAreAddedReplacedAndRemovedThroughTheirHooks) {
    TEntityRegistry registry;
    gHookRegistry = &registry;
    TTraced traced;
    registry.SetConstructHook<TValue>(ConstructValue);
    registry.SetDestroyHook<TValue>(DestroyValue);
    const TEntity e = registry.CreateEntity();

    EXPECT_EQ(registry.Get<TValue>(e), nullptr);
    registry.Emplace<TValue>(e, {1});
    registry.Emplace<TValue>(e, {2});  // replaced: no second construct
    EXPECT_EQ(registry.Get<TValue>(e)->value, 2);
    // Gives the destroy hook something to find: both destroy lines below must report 5.
    registry.Emplace<TOther>(e, {5});
    registry.Remove<TValue>(e);
    EXPECT_FALSE(registry.Has<TValue>(e));
    registry.Remove<TValue>(e);  // absent: no hook
    registry.Emplace<TValue>(e, {3});
    // Runs TValue's hook as Remove does, while TOther is still attached; the check after the trace
    // shows that TOther is gone once the call returns.
    registry.DestroyEntity(e);
    EXPECT_EQ(traced.lines, (std::vector<std::string>{"construct 0 value 1", "destroy 0 other 5", "construct 0 value 3",
                                                      "destroy 0 other 5"}));
    EXPECT_FALSE(registry.Has<TOther>(e));
    gHookRegistry = nullptr;
}

TEST(EntityRegistry, TagsAreAddedOnce) {
    TEntityRegistry registry;
    gHookRegistry = &registry;
    // Static, so that the lambda can count without a capture. It keeps its value between runs in
    // one process, hence the reset on the next line.
    static int constructs = 0;
    constructs = 0;
    registry.SetConstructHook<EActive>([](TEntity) { ++constructs; });
    const TEntity e = registry.CreateEntity();
    registry.AddTag<EActive>(e);
    registry.AddTag<EActive>(e);
    EXPECT_TRUE(registry.Has<EActive>(e));
    EXPECT_EQ(constructs, 1);
    gHookRegistry = nullptr;
}

// Receivers of one entity hear an event in reverse order of registration, across kinds.
// RegisterLast puts an owner behind the others instead, so "last" is served at the end although it
// was registered most recently.
TEST(EntityRegistry, EventsGoToTheLaterRegisteredOwnerFirst) {
    TEntityRegistry registry;
    TTraced traced;
    const int kindA = KindId<TKindA>(), kindB = KindId<TKindB>();
    registry.SetKindCallback<UpdateEvent>(kindA, TOwner::OnUpdate);
    registry.SetKindCallback<UpdateEvent>(kindB, TOwner::OnUpdate);
    registry.SetKindCallback<FixedUpdateEvent>(kindA, TOwner::OnFixed);  // kind B has none: skipped

    const TEntity e = registry.CreateEntity();
    // All three share one entity, so a single dispatch reaches them all.
    TOwner first(registry, e, "first"), second(registry, e, "second"), last(registry, e, "last");
    first.Register(registry, kindA);
    second.Register(registry, kindB);
    last.RegisterLast(registry, kindA);
    registry.DispatchEvent(e, UpdateEvent{0.5f});
    registry.DispatchEvent(e, FixedUpdateEvent{});
    EXPECT_EQ(traced.lines, (std::vector<std::string>{"second update 0.500000", "first update 0.500000",
                                                      "last update 0.500000", "first fixed", "last fixed"}));

    // Registering twice delivers twice; an entity without receivers hears nothing.
    traced.lines.clear();
    second.Register(registry, kindB);
    registry.DispatchEvent(e, FixedUpdateEvent{});
    registry.DispatchEvent(registry.CreateEntity(), UpdateEvent{1});
    EXPECT_EQ(traced.lines, (std::vector<std::string>{"first fixed", "last fixed"}));
    registry.DispatchEvent(e, UpdateEvent{1});
    // The two fixed lines are followed by four updates: "second" twice, then "first" and "last".
    EXPECT_EQ(traced.lines.size(), 2u + 4u);
    EXPECT_EQ(traced.lines[2], "second update 1.000000");
    EXPECT_EQ(traced.lines[3], "second update 1.000000");
}

// CreateEntity reads the current parent at the moment of the call, and the setting stays until it
// is changed. Depth counts the steps up to the root: top is 0, middle 1, deep 2 and deeper 3.
TEST(EntityRegistry, NewEntitiesHangBelowTheCurrentParent) {
    TEntityRegistry registry;
    const TEntity top = registry.CreateEntity();
    registry.SetCurrentParent(top);
    const TEntity middle = registry.CreateEntity();
    registry.SetCurrentParent(middle);
    const TEntity deep = registry.CreateEntity();
    registry.SetCurrentParent(deep);
    const TEntity deeper = registry.CreateEntity();
    registry.SetCurrentParent(kNoEntity);
    const TEntity free = registry.CreateEntity();

    const EParent* record = registry.Get<EParent>(deeper);
    EXPECT_EQ(registry.Get<EParent>(deep)->depth, 2);
    EXPECT_EQ(record->parent, deep);
    EXPECT_EQ(record->depth, 3);
    // The order starts at -1; whoever creates the entity assigns the real one afterwards.
    EXPECT_EQ(record->order, -1.0f);
    // An entity without a parent still has an EParent record, so code can read its depth without a
    // null check.
    EXPECT_EQ(registry.Get<EParent>(free)->parent, kNoEntity);
    EXPECT_EQ(registry.Get<EParent>(free)->depth, 0);
}

// Each entity holds one object per kind: a second one replaces the first, and an unknown kind
// yields null. The objects are plain ints on the stack, so the registry must not try to free them.
TEST(EntityRegistry, KindObjectsAreFoundByKind) {
    TEntityRegistry registry;
    const TEntity e = registry.CreateEntity();
    int a = 0, b = 0;
    EXPECT_EQ(registry.FindKindObject(e, 3), nullptr);
    registry.SetKindObject(e, 3, &a);
    registry.SetKindObject(e, 3, &b);
    EXPECT_EQ(registry.FindKindObject(e, 3), &b);
    EXPECT_EQ(registry.FindKindObject(e, 4), nullptr);
    EXPECT_TRUE(registry.Has<EComponents>(e));
}

// Sorting by value puts the entities in the order 3, 1, 5, 4, 0, 2. The second pool lacks 4 and 2,
// so following that order leaves 3, 1, 5, 0.
TEST(EntityRegistry, PoolsSortAndFollowAnotherPoolsOrder) {
    TEntityRegistry registry;
    std::vector<TEntity> e;
    for (int i = 0; i < 6; ++i) e.push_back(registry.CreateEntity());
    const int values[] = {4, 1, 5, 0, 3, 2};
    for (int i = 0; i < 6; ++i) registry.Emplace<TValue>(e[i], {values[i]});
    // Only some entities are in the second pool; they follow TValue's order.
    for (int i : {5, 0, 3, 1}) registry.Emplace<TOther>(e[i], {i});

    TComponentPool<TValue>& pool = registry.Pool<TValue>();
    pool.Sort([](const TValue& x, const TValue& y) { return x.value < y.value; });
    std::vector<int> sorted;
    for (size_t i = 0; i < pool.Size(); ++i) {
        sorted.push_back(pool.ValueAt(i).value);
        // Comparing addresses proves that the lookup by entity was updated along with the moved
        // values.
        EXPECT_EQ(registry.Get<TValue>(pool.Entities()[i]), &pool.ValueAt(i));
    }
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    TComponentPool<TOther>& other = registry.Pool<TOther>();
    other.ArrangeLike(pool);
    std::vector<TEntity> order(other.Entities().begin(), other.Entities().end());
    EXPECT_EQ(order, (std::vector<TEntity>{e[3], e[1], e[5], e[0]}));
    // Each TOther holds its entity's index, so a value left behind during the rearrangement would
    // show here.
    for (size_t i = 0; i < other.Size(); ++i)
        EXPECT_EQ(registry.Get<TOther>(order[i])->value, int(EntityIndex(order[i])));
}

// Only entities with both components qualify, here the even ones, and they come from the end: 4,
// 2, 0. Going backwards lets the visited entity lose its component, since what fills the gap has
// already had its turn.
TEST(EntityRegistry, ViewsVisitFromTheEndAndAllowRemovingTheVisited) {
    TEntityRegistry registry;
    std::vector<TEntity> e;
    for (int i = 0; i < 5; ++i) {
        e.push_back(registry.CreateEntity());
        registry.Emplace<TValue>(e.back(), {i});
        if (i % 2 == 0) registry.AddTag<EActive>(e.back());
    }
    std::vector<TEntity> visited;
    registry.Each<TValue, EActive>([&](TEntity x) {
        visited.push_back(x);
        registry.Remove<EActive>(x);
    });
    EXPECT_EQ(visited, (std::vector<TEntity>{e[4], e[2], e[0]}));
    EXPECT_EQ(registry.Pool<EActive>().Size(), 0u);
}

// Writes through a stale id are logged and dropped. Its index matches the new owner's, so a check
// of the index alone would overwrite the owner's value 1 with 99.
TEST(EntityRegistry, AStaleIdAddsNothingAndSparesTheIndexsNewOwner) {
    TEntityRegistry registry;
    const TEntity stale = registry.CreateEntity();
    const TEntity other = registry.CreateEntity();
    registry.DestroyEntity(stale);
    const TEntity owner = registry.CreateEntity();
    ASSERT_EQ(EntityIndex(owner), EntityIndex(stale));
    registry.Emplace<TValue>(owner, {1});
    registry.Emplace<TValue>(other, {2});
    testdata::TLogCapture log;
    registry.Emplace<TValue>(stale, {99});
    registry.AddTag<EActive>(stale);
    registry.SetKindObject(stale, KindId<TKindA>(), &registry);
    EXPECT_NE(log.Text().find("does not exist"), std::string::npos) << log.Text();
    EXPECT_FALSE(registry.Has<TValue>(stale));
    EXPECT_FALSE(registry.Has<EActive>(stale));
    EXPECT_EQ(registry.FindKindObject(owner, KindId<TKindA>()), nullptr);
    ASSERT_NE(registry.Get<TValue>(owner), nullptr);
    EXPECT_EQ(registry.Get<TValue>(owner)->value, 1);
    EXPECT_EQ(registry.Get<TValue>(other)->value, 2);
    EXPECT_EQ(registry.Pool<TValue>().Size(), 2u);
    // Removing the owner's value afterwards shows that the refused Emplace left the pool's
    // bookkeeping intact: the neighbour keeps its 2.
    registry.Remove<TValue>(owner);
    EXPECT_EQ(registry.Get<TValue>(other)->value, 2);
}

// Destroying an entity that has not had its turn yet moves the pool's last
// (already visited) entity into its place; it must not be visited again.
TEST(EntityRegistry, DestroyingAnUnvisitedEntityDuringAVisitVisitsEveryOtherOnce) {
    TEntityRegistry registry;
    TTraced traced;
    const int kind = KindId<TKindA>();
    registry.SetKindCallback<UpdateEvent>(kind, TOwner::OnUpdate);
    std::vector<TEntity> e;
    // Held by pointer so that the owners keep their addresses when the vector grows; they are
    // registered by then.
    std::vector<std::unique_ptr<TOwner>> owners;
    for (int i = 0; i < 5; ++i) {
        e.push_back(registry.CreateEntity());
        registry.Emplace<TValue>(e.back(), {i});
        owners.push_back(std::make_unique<TOwner>(registry, e.back(), std::to_string(i)));
        owners.back()->Register(registry, kind);
    }
    std::vector<int> visited;
    registry.Each<TValue>([&](TEntity x) {
        visited.push_back(registry.Get<TValue>(x)->value);
        // While 4 is visited, 1 goes and 4 takes its slot. The walk continues with 3 and 2, skips
        // the moved 4 and ends with 0.
        if (x == e[4]) registry.DestroyEntity(e[1]);
        if (x == e[3]) registry.Emplace<TValue>(registry.CreateEntity(), {7});  // not visited now
    });
    EXPECT_EQ(visited, (std::vector<int>{4, 3, 2, 0}));

    // The same for events to all receivers: the last receiver destroys the
    // second one before its turn.
    TEntityRegistry events;
    // Entities 3 and 1 can be named by number because a new registry hands out 0 to 3 here. The
    // lambda may not capture, so it reaches the registry through gHookRegistry.
    events.SetKindCallback<FixedUpdateEvent>(kind, [](EComponent* owner, const FixedUpdateEvent&) {
        TOwner::OnFixed(owner, {});
        if (owner->GetEntity() == 3) gHookRegistry->DestroyEntity(1);
    });
    owners.clear();
    for (int i = 0; i < 4; ++i) {
        owners.push_back(std::make_unique<TOwner>(events, events.CreateEntity(), std::to_string(i)));
        owners.back()->Register(events, kind);
    }
    gHookRegistry = &events;
    events.DispatchToAll(FixedUpdateEvent{});
    gHookRegistry = nullptr;
    EXPECT_EQ(traced.lines, (std::vector<std::string>{"3 fixed", "2 fixed", "0 fixed"}));
}

TEST(EntityRegistry, NoIdIsHandedOutTwiceWhenTheIndicesRunOut) {
    TEntityRegistry registry;
    const TEntity first = registry.CreateEntity();
    TEntity last = first;
    // Together with the first entity this occupies each index from 0 to kEntityIndexMask, so the
    // next request has to fail with kNoEntity and a log line.
    for (uint32_t i = 1; i <= kEntityIndexMask; ++i) last = registry.CreateEntity();
    EXPECT_EQ(EntityIndex(last), kEntityIndexMask);
    EXPECT_NE(last, kNoEntity);
    testdata::TLogCapture log;
    EXPECT_EQ(registry.CreateEntity(), kNoEntity);
    EXPECT_NE(log.Text().find("entity indices are in use"), std::string::npos) << log.Text();
    EXPECT_TRUE(registry.IsAlive(first));
    EXPECT_FALSE(registry.IsAlive(kNoEntity));
    // A freed index serves again.
    registry.DestroyEntity(last);
    const TEntity again = registry.CreateEntity();
    EXPECT_EQ(EntityIndex(again), kEntityIndexMask);
    // Same index, new version: the id that was destroyed stays dead.
    EXPECT_NE(again, last);
}

}  // namespace
