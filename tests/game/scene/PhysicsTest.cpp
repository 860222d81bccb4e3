/*
 * Drives EPhysicsSystem tick by tick and checks its fixed steps, contact events, write-back of
 * body states into scene objects, and handling of bodies made or removed at awkward moments. Probe
 * entities write each event they hear into a shared log, from which the tests read order and
 * number. The earlier tests build a registry and physics system of their own; the later ones use
 * the process-wide pair. There, bodies asked for or removed while the world is busy wait in a
 * queue until UpdateSceneEntities runs, so that call has to come before the final checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "game/scene/Box2DCompat.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRuntime.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/Physics.h"
#include "game/scene/SceneTestSupport.h"

using namespace scenetest;

namespace {

// Records the events its entity hears, as "name event".
class TProbe : public EComponent {
public:
    // An empty type that serves just as a key, giving probes a kind number of their own.
    struct TKind {};
    static int Kind() { return KindId<TKind>(); }

    // Callbacks are set per kind, not per probe, so each new probe sets the same ones again. The
    // lambdas capture nothing and find their probe through the component pointer they receive.
    TProbe(TEntityRegistry& registry, std::string name, std::vector<std::string>& log)
        : fRegistry(registry),
          fName(std::move(name)),
          fLog(log) {
        fEntity = registry.CreateEntity();
        registry.SetKindCallback<UpdateEvent>(Kind(),
                                              [](EComponent* o, const UpdateEvent&) { Self(o).Note("update"); });
        registry.SetKindCallback<FixedUpdateEvent>(
            Kind(), [](EComponent* o, const FixedUpdateEvent&) { Self(o).Note("fixed"); });
        registry.SetKindCallback<ContactBeginEvent>(Kind(), [](EComponent* o, const ContactBeginEvent& e) {
            TProbe& probe = Self(o);
            probe.Note(BodyEntity(e.contact->GetFixtureA()->GetBody()) == probe.fEntity ? "begin as A" : "begin as B");
            // This must stay the last step: a test's handler may destroy the probe, after which
            // its members can no longer be touched.
            if (probe.onContact) probe.onContact(probe);
        });
        registry.SetKindCallback<ContactEndEvent>(Kind(),
                                                  [](EComponent* o, const ContactEndEvent&) { Self(o).Note("end"); });
        Register(registry, Kind());
    }
    // The entity may already be gone, as when a test destroys it by hand; destroying an old handle
    // again is allowed and leaves a newer entity at the same index alone.
    ~TProbe() override { fRegistry.DestroyEntity(fEntity); }

    std::function<void(TProbe&)> onContact;
    // Held by reference and used in the destructor, so the registry must outlive the probe.
    TEntityRegistry& fRegistry;

private:
    // The cast holds because these callbacks are registered for the probe's own kind.
    static TProbe& Self(EComponent* o) { return *static_cast<TProbe*>(o); }
    void Note(const char* what) { fLog.push_back(fName + " " + what); }

    std::string fName;
    std::vector<std::string>& fLog;
};

b2BodyDef BodyAt(b2BodyType type, float x, float y) {
    b2BodyDef definition;
    definition.type = type;
    definition.position.Set(x, y);
    return definition;
}

TBodyBuilder Box(float halfWidth, float halfHeight) {
    // The sizes are captured by value, so the builder still works when it is kept and run after
    // the step in which the body was asked for.
    return [=](b2Body& body) {
        b2PolygonShape shape;
        shape.SetAsBox(halfWidth, halfHeight);
        // Density 1 gives dynamic bodies a mass that follows from their size, which the comparison
        // with plain Box2D relies on.
        body.CreateFixture(&shape, 1.0f);
    };
}

int Count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

TEST(Physics, FixedStepsFollowTheAccumulatorAndDropTheTimeOfMoreThanFive) {
    TEntityRegistry registry;
    EPhysicsSystem physics(registry);
    std::vector<std::string> log;
    TProbe probe(registry, "p", log);

    // A fixed step is 0.02 s: 0.05 s gives two steps and leaves 0.01 s, half a step, hence the
    // factor 0.5. The update event comes before the fixed ones.
    physics.RunEntitySystems(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"p update", "p fixed", "p fixed"}));
    EXPECT_NEAR(physics.GetAccumulator(), 0.01f, 1e-6);
    EXPECT_NEAR(physics.GetInterpolationFactor(), 0.5f, 1e-5);

    log.clear();
    // The 0.01 s left over and this 0.01 s make exactly one step, with nothing remaining.
    physics.RunEntitySystems(0.01f);
    EXPECT_EQ(Count(log, "p fixed"), 1);
    EXPECT_NEAR(physics.GetInterpolationFactor(), 0.0f, 1e-5);

    log.clear();
    // 0.2 s would be ten steps; five are run and the other 0.1 s is dropped, so a long tick leaves
    // no backlog for the next one.
    physics.RunEntitySystems(0.2f);
    EXPECT_EQ(Count(log, "p fixed"), 5);
    EXPECT_NEAR(physics.GetAccumulator(), 0.0f, 1e-5);

    log.clear();
    // Less than one step: no fixed event is sent, but the factor still moves on to 0.015 / 0.02 =
    // 0.75.
    physics.RunEntitySystems(0.015f);
    EXPECT_EQ(log, (std::vector<std::string>{"p update"}));
    EXPECT_NEAR(physics.GetInterpolationFactor(), 0.75f, 1e-4);
}

TEST(Physics, BodiesWriteTheirDrawnStateIntoTheirObjectsWithoutFeedback) {
    TEntityRegistry registry;
    EPhysicsSystem physics(registry);
    TQuillmoranGame game;
    TQulObjRef object = MakeSceneObject(game, "crate");
    TQulObjRef wall = MakeSceneObject(game, "wall");
    // An offset far from the wall's body at (9, 9), which would be pixel (450, 450), so a wrong
    // write would show.
    wall->SetPoint(NameId::ObjectOffset, TPoint(3, 4));

    // Notes, at each change of the offset, whether physics was the writer. This is how a handler
    // can tell the write-back from a move made by others and avoid feeding it back into the body.
    struct TWatcher : TEventHandlerInterface {
        std::vector<bool> writeBack;
        void OnDataChanged(int32_t field, TQuillmoranObject*) override {
            if (field == NameId::ObjectOffset) writeBack.push_back(IsPhysicsWriteBack());
        }
    } watcher;
    object->AddChangeHandler(&watcher);

    const TEntity e = registry.CreateEntity(), still = registry.CreateEntity();
    registry.Emplace<TQuillmoranObject*>(e, object.Get());
    registry.Emplace<TQuillmoranObject*>(still, wall.Get());
    // A kinematic body without velocity ignores gravity, so it stays put: 1.0 / 0.02 = 50 and 2.5
    // / 0.02 = 125 pixels.
    b2BodyDef moving = BodyAt(b2_kinematicBody, 1.0f, 2.5f);
    moving.angle = 0.25f;
    ASSERT_TRUE(physics.CreateBody(e, moving, Box(0.5f, 0.5f)));
    ASSERT_TRUE(physics.CreateBody(still, BodyAt(b2_staticBody, 9, 9), Box(1, 1)));
    physics.RunEntitySystems(0.02f);

    EXPECT_EQ(object.GetPoint(NameId::ObjectOffset), TPoint(50, 125));
    EXPECT_FLOAT_EQ(object.GetFloat(NameId::ObjectRotation), 0.25f);
    EXPECT_EQ(watcher.writeBack, std::vector<bool>{true});
    // The mark is set just around the write and has to be off again once the tick is over.
    EXPECT_FALSE(IsPhysicsWriteBack());
    // Static bodies never move their objects.
    EXPECT_EQ(wall.GetPoint(NameId::ObjectOffset), TPoint(3, 4));
    // An unchanged state writes nothing.
    physics.RunEntitySystems(0.02f);
    EXPECT_EQ(watcher.writeBack.size(), 1u);
    // The watcher lives on the stack, so it is detached before it goes out of scope.
    object->RemoveChangeHandler(&watcher);
    registry.Remove<EPhysicsBody>(e);
}

// The same world stepped directly with Box2D lands every body where the
// systems run puts it, and the drawn offset is the blend of its last two
// states.
TEST(Physics, SteppingMatchesBox2DSteppedDirectly) {
    TEntityRegistry registry;
    EPhysicsSystem physics(registry);
    std::vector<std::string> log;
    TProbe ground(registry, "ground", log), box(registry, "box", log);
    TQuillmoranGame game;
    TQulObjRef object = MakeSceneObject(game, "box");
    registry.Emplace<TQuillmoranObject*>(box.GetEntity(), object.Get());
    b2BodyDef tilted = BodyAt(b2_dynamicBody, 2.0f, 0.0f);
    // The tilt makes the box land on a corner and turn, so angles and contact solving are compared
    // too, not just free fall.
    tilted.angle = 0.3f;
    physics.CreateBody(ground.GetEntity(), BodyAt(b2_staticBody, 2.0f, 6.0f), Box(5, 0.5f));
    physics.CreateBody(box.GetEntity(), tilted, Box(0.5f, 0.25f));

    // Exact equality needs the same gravity, sleep setting, body definitions and creation order as
    // in the system's world.
    b2World oracle(b2Vec2(0.0f, 9.81f));
    oracle.SetAllowSleeping(false);
    const b2BodyDef groundDefinition = BodyAt(b2_staticBody, 2.0f, 6.0f);
    b2Body* oracleGround = oracle.CreateBody(&groundDefinition);
    Box(5, 0.5f)(*oracleGround);
    b2Body* oracleBox = oracle.CreateBody(&tilted);
    Box(0.5f, 0.25f)(*oracleBox);

    const b2Body* body = registry.Get<EPhysicsBody>(box.GetEntity())->body;
    b2Vec2 previous = oracleBox->GetPosition();
    std::vector<float> ticks;
    for (int round = 0; round < 6; ++round) {
        // The ticks mix some shorter than a step, some of several steps and some beyond the limit
        // of five, so leftovers and dropped time both occur.
        for (float tick : {0.016f, 0.033f, 0.05f, 0.2f, 0.016f, 0.1f, 0.07f, 0.4f, 0.033f}) ticks.push_back(tick);
    }
    for (float tick : ticks) {
        log.clear();
        physics.RunEntitySystems(tick);
        // The oracle takes as many steps as the box heard fixed events, so the test need not
        // repeat the accumulator's arithmetic.
        const int steps = Count(log, "box fixed");
        for (int i = 0; i < steps; ++i) {
            // Saved before each step, so after the loop it holds the state before the last one, as
            // the blend needs.
            previous = oracleBox->GetPosition();
            oracle.Step(kPhysicsStep, 8, 3);
        }
        // Compared bit for bit: the same steps on the same bodies must give the same floats, and a
        // tolerance would hide a slow drift.
        EXPECT_EQ(body->GetPosition().x, oracleBox->GetPosition().x);
        EXPECT_EQ(body->GetPosition().y, oracleBox->GetPosition().y);
        EXPECT_EQ(body->GetAngle(), oracleBox->GetAngle());
        if (steps == 0) continue;
        const float a = physics.GetInterpolationFactor();
        // With factor a = 0.25 the drawn place is three quarters the previous state and one
        // quarter the newest. The division by 0.02 then gives pixels, with the fraction cut off.
        const float x = (1 - a) * previous.x + a * oracleBox->GetPosition().x;
        const float y = (1 - a) * previous.y + a * oracleBox->GetPosition().y;
        EXPECT_EQ(object.GetPoint(NameId::ObjectOffset),
                  TPoint(static_cast<int32_t>(x / 0.02f), static_cast<int32_t>(y / 0.02f)));
    }
    // It fell onto the ground and rests there.
    EXPECT_GT(body->GetPosition().y, 5.0f);
    // Y grows downwards. The ground's top is at 6 - 0.5 = 5.5, so a box lying flat with half
    // height 0.25 has its centre near 5.25.
    EXPECT_LT(body->GetPosition().y, 5.5f);
    registry.Remove<EPhysicsBody>(box.GetEntity());
}

TEST(Physics, ContactsReachBothEntitiesFixtureAFirst) {
    TEntityRegistry registry;
    EPhysicsSystem physics(registry);
    std::vector<std::string> log;
    TProbe floor(registry, "floor", log), ball(registry, "ball", log), bystander(registry, "bystander", log);
    physics.CreateBody(floor.GetEntity(), BodyAt(b2_staticBody, 0, 1.0f), Box(2, 0.5f));
    // The ball's lower edge is at 0.45 + 0.1 = 0.55 and the floor's top at 1 - 0.5 = 0.5; they
    // overlap from the start, so one step is enough for a contact.
    physics.CreateBody(ball.GetEntity(), BodyAt(b2_dynamicBody, 0, 0.45f), Box(0.1f, 0.1f));
    physics.RunEntitySystems(0.02f);

    std::vector<std::string> begins;
    for (const std::string& line : log) {
        if (line.find("begin") != std::string::npos) begins.push_back(line);
    }
    // One contact gives two events, one for each entity, and the side of fixture A hears it first.
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_NE(begins[0].find("begin as A"), std::string::npos) << begins[0];
    EXPECT_NE(begins[1].find("begin as B"), std::string::npos) << begins[1];
    EXPECT_EQ(Count(log, "bystander begin as A") + Count(log, "bystander begin as B"), 0);
}

class PhysicsInTheGlobalRuntime : public ::testing::Test {
protected:
    TEntityScope scope;
    std::vector<std::string> log;
    EPhysicsSystem& physics = GetPhysics();
    TEntityRegistry& registry = GetRegistry();

    void SetUp() override { InitEntityRuntime(); }
    // The world is shared by the process, so tests compare with a count taken earlier instead of
    // expecting a fixed number.
    size_t BodyCount() { return static_cast<size_t>(physics.GetWorld()->GetBodyCount()); }
};

TEST_F(PhysicsInTheGlobalRuntime, AnObjectRemovedInAContactGoesOnTheNextTick) {
    TProbe floor(registry, "floor", log);
    auto ball = std::make_unique<TProbe>(registry, "ball", log);
    physics.CreateBody(floor.GetEntity(), BodyAt(b2_staticBody, 0, 1.0f), Box(2, 0.5f));
    physics.CreateBody(ball->GetEntity(), BodyAt(b2_dynamicBody, 0, 0.45f), Box(0.1f, 0.1f));
    const size_t before = BodyCount();
    // The handle is copied now because the probe that holds it is freed during the step.
    const TEntity old = ball->GetEntity();
    // The ball's owner goes inside its contact callback (the world is locked).
    ball->onContact = [&](TProbe&) { ball.reset(); };

    physics.RunEntitySystems(0.02f);
    EXPECT_EQ(ball, nullptr);
    EXPECT_FALSE(registry.IsAlive(old));
    // Box2D cannot destroy a body while its world is locked. The entity is dead at once, but its
    // body waits in the queue and still counts in the world.
    EXPECT_EQ(physics.DeferredRemovalCount(), 1u);
    EXPECT_EQ(BodyCount(), before);

    // A newer entity takes the index: the queued body's contacts never reach it.
    TProbe newcomer(registry, "newcomer", log);
    // The index is used again while the old handle stays dead, so a lookup of the body's owner by
    // index alone would reach the newcomer.
    ASSERT_EQ(EntityIndex(newcomer.GetEntity()), EntityIndex(old));
    UpdateSceneEntities(20, TPoint());
    EXPECT_EQ(physics.DeferredRemovalCount(), 0u);
    EXPECT_EQ(BodyCount(), before - 1);
    EXPECT_EQ(Count(log, "newcomer begin as A") + Count(log, "newcomer begin as B"), 0);
    // Destroying the gone entity again frees nothing of the newcomer's.
    EXPECT_TRUE(registry.DestroyEntity(old));
    EXPECT_TRUE(registry.IsAlive(newcomer.GetEntity()));
}

TEST_F(PhysicsInTheGlobalRuntime, ABodyAskedForWhileTheWorldStepsIsMadeAfterIt) {
    TProbe floor(registry, "floor", log), ball(registry, "ball", log), late(registry, "late", log),
        gone(registry, "gone", log);
    physics.CreateBody(floor.GetEntity(), BodyAt(b2_staticBody, 0, 1.0f), Box(2, 0.5f));
    physics.CreateBody(ball.GetEntity(), BodyAt(b2_dynamicBody, 0, 0.45f), Box(0.1f, 0.1f));
    std::vector<bool> created;
    ball.onContact = [&](TProbe&) {
        // The guard makes the two requests once, however many contacts begin.
        if (!created.empty()) return;
        created.push_back(physics.CreateBody(late.GetEntity(), BodyAt(b2_dynamicBody, 5, 5), Box(0.1f, 0.1f)));
        created.push_back(physics.CreateBody(gone.GetEntity(), BodyAt(b2_dynamicBody, 7, 5), Box(0.1f, 0.1f)));
    };
    const size_t before = BodyCount();
    physics.RunEntitySystems(0.02f);
    // False means that no body exists yet, not that the request is lost: it waits until the world
    // is unlocked.
    EXPECT_EQ(created, (std::vector<bool>{false, false}));
    EXPECT_FALSE(registry.Has<EPhysicsBody>(late.GetEntity()));

    const TEntity goneEntity = gone.GetEntity();
    registry.DestroyEntity(goneEntity);  // its creation is dropped
    // Carries out the waiting requests with no time passing, so the new body is still at its
    // starting height of 5 when checked.
    UpdateSceneEntities(0, TPoint());
    const EPhysicsBody* record = registry.Get<EPhysicsBody>(late.GetEntity());
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->body, nullptr);
    EXPECT_EQ(BodyEntity(record->body), late.GetEntity());
    EXPECT_EQ(record->y, 5.0f);
    // Of the two requests only one adds a body, since the other's entity was destroyed while it
    // waited.
    EXPECT_EQ(BodyCount(), before + 1);
}

TEST_F(PhysicsInTheGlobalRuntime, AChangeHandlerRemovingBodiesDuringTheWriteBackIsSafe) {
    TQuillmoranGame game;
    TQulObjRef object = MakeSceneObject(game, "falling");
    TProbe faller(registry, "faller", log);
    auto other = std::make_unique<TProbe>(registry, "other", log);
    registry.Emplace<TQuillmoranObject*>(faller.GetEntity(), object.Get());
    // The other body is created first, so it comes after the faller in the
    // body list: the faller's write-back removes the body the walk goes on to.
    physics.CreateBody(other->GetEntity(), BodyAt(b2_dynamicBody, 30, 3), Box(0.1f, 0.1f));
    physics.CreateBody(faller.GetEntity(), BodyAt(b2_dynamicBody, 3, 3), Box(0.1f, 0.1f));
    struct TRemover : TEventHandlerInterface {
        std::unique_ptr<TProbe>* victim;
        // Runs on every change of the object, but resetting an empty pointer does nothing, so just
        // the first one removes the body.
        void OnDataChanged(int32_t, TQuillmoranObject*) override { victim->reset(); }
    } remover;
    remover.victim = &other;
    object->AddChangeHandler(&remover);
    const size_t before = BodyCount();

    physics.RunEntitySystems(0.02f);
    EXPECT_EQ(other, nullptr);
    // The write-back walks the body list, so the removal is queued even though the step itself is
    // over; freeing the body at once would break the walk.
    EXPECT_EQ(physics.DeferredRemovalCount(), 1u);
    object->RemoveChangeHandler(&remover);
    UpdateSceneEntities(0, TPoint());
    EXPECT_EQ(BodyCount(), before - 1);
}

}  // namespace
