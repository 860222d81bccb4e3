// The per-tick entity update of 10,000 entities in a four-level tree, next to
// a plain loop over a struct array doing the same transform arithmetic; and
// 500 physics bodies stepped by the entity systems (with write-back into
// their objects), next to the same Box2D world stepped directly. The ratio
// counters give the registry's and the systems' overhead.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRuntime.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/Physics.h"

namespace {

constexpr int kEntities = 10000;
constexpr int kBodies = 500;

// One entity of the plain loop. parent is an index into the same vector, -1 for the scene at index
// 0; matrix and inverse are the results that its children start from.
struct TPlainEntity {
    int parent = -1;
    bool hasFactor = false;
    bool hasOwn = false;
    float fx = 1, fy = 1;
    RTransforms own;
    TMatrix3 matrix, inverse;
};

// Levels of 1, 10, 190 and the rest; every third entity has its own
// transform, every fifth a parallax factor.
class TTree {
public:
    // Parallel arrays: index i names the same entity in both, and index 0 is the scene. Whatever
    // Add gives the registry entity must also be set in its plain twin, or the two loops no longer
    // do the same arithmetic.
    std::vector<TEntity> entities;
    std::vector<TPlainEntity> plain;

    TTree() {
        TEntityRegistry& registry = GetRegistry();
        const TEntity scene = registry.CreateEntity();
        registry.Emplace<RTransform>(scene);
        RSceneScroll scroll;
        scroll.viewWidth = 640;
        scroll.viewHeight = 480;
        scroll.sceneWidth = 4000;
        scroll.sceneHeight = 480;
        // PlainUpdate repeats this scroll as a literal -300; change both together.
        scroll.scrollX = 300;
        registry.Emplace<RSceneScroll>(scene, scroll);
        entities.push_back(scene);
        plain.emplace_back();
        std::vector<int> level1, level2;
        for (int i = 1; i < kEntities; ++i) {
            // The lists hold only indices below i, so a parent always stands before its child. For
            // example, i = 11 takes level1[11 % 10], which is entity 2.
            int parentIndex = 0;
            if (i > 10 && i <= 200) parentIndex = level1[static_cast<size_t>(i) % level1.size()];
            if (i > 200) parentIndex = level2[static_cast<size_t>(i) % level2.size()];
            Add(parentIndex, i);
            (i <= 10 ? level1 : level2).push_back(i);
        }
        // The plain loop walks in tree order: parents before children.
    }
    // The registry outlives the tree, so entities left in it would be counted by the benchmarks
    // that run next.
    ~TTree() {
        for (TEntity e : entities) GetRegistry().DestroyEntity(e);
    }

private:
    void Add(int parentIndex, int i) {
        TEntityRegistry& registry = GetRegistry();
        // The current parent applies to the entity created next. It is cleared straight afterwards
        // so that later entities, such as another tree's scene, do not end up under this one.
        registry.SetCurrentParent(entities[static_cast<size_t>(parentIndex)]);
        const TEntity e = registry.CreateEntity();
        registry.SetCurrentParent(kNoEntity);
        // Scatters the orders over 0 to 999, so that creation order is not sort order: i = 1, 2, 3
        // give 919, 838, 757.
        registry.Get<EParent>(e)->order = static_cast<float>((i * 7919) % 1000);
        registry.Emplace<RTransform>(e);
        registry.AddTag<ERenderable>(e);
        registry.AddTag<EActive>(e);
        TPlainEntity p;
        p.parent = parentIndex;
        // The two conditions are independent: i = 15 gets both a transform of its own and a
        // factor.
        if (i % 3 == 0) {
            p.hasOwn = true;
            p.own.offsetX = 4;
            p.own.scaleX = p.own.scaleY = 1.5f;
            p.own.rotation = 0.1f;
            p.own.centreX = p.own.centreY = 16;
            registry.Emplace<RTransforms>(e, p.own);
        }
        if (i % 5 == 0) {
            p.hasFactor = true;
            p.fx = p.fy = 0.5f;
            registry.Emplace<RScrollFactor>(e, {0.5f, 0.5f});
        }
        entities.push_back(e);
        plain.push_back(p);
    }
};

void PlainUpdate(std::vector<TPlainEntity>& plain) {
    TPlainEntity& scene = plain[0];
    // The scene's matrix is the scroll set in TTree's constructor, negated.
    scene.matrix.MakeTranslation(-300, 0);
    scene.inverse = scene.matrix;
    scene.inverse.Invert();
    // One forward pass is enough, because each parent's matrix is finished before a child reads
    // it.
    for (size_t i = 1; i < plain.size(); ++i) {
        TPlainEntity& p = plain[i];
        const TPlainEntity& parent = plain[static_cast<size_t>(p.parent)];
        // An entity with neither a factor nor its own transform keeps these two copies and costs
        // no inversion.
        p.matrix = parent.matrix;
        p.inverse = parent.inverse;
        if (p.hasFactor) {
            // Elements 6 and 7 hold the translation. A factor of 0.5 on a direct child of the
            // scene turns the inherited -300 into -150.
            p.matrix.m[6] *= p.fx;
            p.matrix.m[7] *= p.fy;
        }
        if (p.hasOwn) {
            TMatrix3 local, step;
            // Scales and rotates about the centre: the point (16, 16) moves to the origin, stays
            // there through both steps, and goes back to x = 20 with the offset of 4. The 16s
            // repeat the centre set in Add.
            local.MakeTranslation(-16, -16);
            step.MakeScale(p.own.scaleX, p.own.scaleY);
            local.Multiply(local, step);
            step.MakeRotation(p.own.rotation);
            local.Multiply(local, step);
            step.MakeTranslation(16 + p.own.offsetX, 16 + p.own.offsetY);
            local.Multiply(local, step);
            // The inherited matrix already carries the factor here, so the factor scales the
            // parent's translation but not the entity's own offset.
            local.Multiply(p.matrix, p.matrix);
        }
        if (p.hasFactor || p.hasOwn) {
            p.inverse = p.matrix;
            p.inverse.Invert();
        }
    }
}

// Runs both per iteration; "ratio" is the first one's time over the second's.
template <class Measured, class Baseline>
void MeasureRatio(benchmark::State& state, Measured measured, Baseline baseline) {
    using TClock = std::chrono::steady_clock;
    // Sums over all iterations, so the ratio is one of totals: 3 ms against 2 ms gives 1.5.
    // Alternating the two calls lets a busy machine slow both alike. The benchmark's own time
    // covers both together.
    TClock::duration first{}, second{};
    for (auto _ : state) {
        const auto t0 = TClock::now();
        measured();
        const auto t1 = TClock::now();
        baseline();
        const auto t2 = TClock::now();
        benchmark::ClobberMemory();
        first += t1 - t0;
        second += t2 - t1;
    }
    // A baseline too short for the clock to register gives 0 instead of a division by zero.
    state.counters["ratio"] = second.count() > 0 ? std::chrono::duration<double>(first).count() /
                                                       std::chrono::duration<double>(second).count()
                                                 : 0;
}

void BM_SceneEntityUpdate(benchmark::State& state) {
    TTree tree;
    for (auto _ : state) {
        UpdateSceneEntities(16, TPoint(0, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_SceneEntityUpdate)->Unit(benchmark::kMicrosecond);

// The two largest parts of the update on their own.
void BM_SortEntityTree(benchmark::State& state) {
    TTree tree;
    // Nothing changes the orders between iterations, so from the second one on the sort meets the
    // tree as the previous call left it.
    for (auto _ : state) SortEntityTree();
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_SortEntityTree)->Unit(benchmark::kMicrosecond);

void BM_ChildTransforms(benchmark::State& state) {
    TTree tree;
    // Sorted once before the loop, so the sort's cost stays out of the time.
    SortEntityTree();
    for (auto _ : state) {
        UpdateChildTransforms();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ChildTransforms)->Unit(benchmark::kMicrosecond);

void BM_PlainTransformLoop(benchmark::State& state) {
    TTree tree;
    for (auto _ : state) {
        PlainUpdate(tree.plain);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_PlainTransformLoop)->Unit(benchmark::kMicrosecond);

void BM_SceneEntityUpdateRatio(benchmark::State& state) {
    TTree tree;
    MeasureRatio(
        state, [] { UpdateSceneEntities(16, TPoint(0, 0)); }, [&] { PlainUpdate(tree.plain); });
}
BENCHMARK(BM_SceneEntityUpdateRatio)->Unit(benchmark::kMicrosecond);

// 500 circles over a ground box, each with an object written back to.
class TBodies {
public:
    // Declared before objects, so it is destroyed after the references to its objects.
    TQuillmoranGame game;
    std::vector<TEntity> entities;
    std::vector<TQulObjRef> objects;
    b2World direct{b2Vec2(0, 9.81f)};

    TBodies() {
        InitEntityRuntime();
        // Resting bodies would otherwise fall asleep and make later steps cheaper.
        direct.SetAllowSleeping(false);
        TEntityRegistry& registry = GetRegistry();
        TQulObjRef scene;
        game.CreateObject(scene, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false);
        b2BodyDef ground;
        // With half extents of 10 and 0.5 the ground covers x 0 to 20 and its top lies at y =
        // 11.5; gravity points towards larger y.
        ground.position.Set(10, 12);
        Make(ground, 10, true);
        for (int i = 0; i < kBodies; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            // Rows of 25, stacked upwards: i = 27 is column 2 of row 1, at (2.1, 9.2). The spacing
            // of 0.8 leaves circles of radius 0.3 apart at the start.
            def.position.Set(0.5f + static_cast<float>(i % 25) * 0.8f, 10.0f - static_cast<float>(i / 25) * 0.8f);
            TQulObjRef object;
            game.CreateObject(object, eObjects, scene, NameId::SceneObjects, false);
            const TEntity e = Make(def, 0.3f, false);
            // A raw pointer; the entities are destroyed in the destructor's body, before the
            // members that hold the objects go.
            registry.Emplace<TQuillmoranObject*>(e, object.Get());
            objects.push_back(object);
        }
    }
    ~TBodies() {
        for (TEntity e : entities) GetRegistry().DestroyEntity(e);
    }

private:
    TEntity Make(const b2BodyDef& def, float size, bool box) {
        const TEntity e = GetRegistry().CreateEntity();
        // Builds both shapes and attaches one. Box2D clones the shape in CreateFixture, so these
        // locals may end with the call.
        auto fixtures = [=](b2Body& body) {
            b2PolygonShape ground;
            ground.SetAsBox(size, 0.5f);
            b2CircleShape circle;
            circle.m_radius = size;
            body.CreateFixture(box ? static_cast<b2Shape*>(&ground) : &circle, 1.0f);
        };
        // The same definition and fixtures go into both worlds, so they start out equal.
        GetPhysics().CreateBody(e, def, fixtures);
        fixtures(*direct.CreateBody(&def));
        entities.push_back(e);
        return e;
    }
};

void BM_PhysicsSystems500(benchmark::State& state) {
    TBodies bodies;
    // The world is not reset between iterations: the circles fall first and pile up later, so the
    // mean depends on how many steps are run.
    for (auto _ : state) GetPhysics().RunEntitySystems(kPhysicsStep);
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_PhysicsSystems500)->Unit(benchmark::kMicrosecond);

void BM_PhysicsDirect500(benchmark::State& state) {
    TBodies bodies;
    // 8 velocity and 3 position iterations per step; the comparison is fair only while the entity
    // systems step with the same counts.
    for (auto _ : state) bodies.direct.Step(kPhysicsStep, 8, 3);
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_PhysicsDirect500)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRatio500(benchmark::State& state) {
    TBodies bodies;
    // Each iteration advances both worlds by one step, so they are compared at the same stage of
    // the fall.
    MeasureRatio(
        state, [] { GetPhysics().RunEntitySystems(kPhysicsStep); }, [&] { bodies.direct.Step(kPhysicsStep, 8, 3); });
}
BENCHMARK(BM_PhysicsRatio500)->Unit(benchmark::kMicrosecond);

}  // namespace
