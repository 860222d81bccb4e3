/*
 * Advances a Box2D world in fixed steps paid for by an accumulator of tick time, then blends the
 * last two states of each moving body into its record and scene object. A body carries its entity,
 * and a record counts only while it points back at that body. Requests to create or destroy bodies
 * at a forbidden moment are queued; RunEntitySystems does not empty these queues, so ApplyDeferred
 * has to be called separately while the world is unlocked.
 */
#include "game/scene/Physics.h"

#include <algorithm>
#include <cmath>

#include "data/model/QuillmoranObject.h"
#include "data/game/GameNames.h"
#include "game/scene/Box2DCompat.h"
#include "game/scene/Components.h"

namespace {

bool gPhysicsWriteBack = false;

constexpr int32_t kVelocityIterations = 8;
constexpr int32_t kPositionIterations = 3;

// The entity's EPhysicsBody when it still names this body: a body whose
// removal waits for the world to unlock no longer belongs to anyone.
EPhysicsBody* OwnRecord(TEntityRegistry& registry, b2Body* body) {
    EPhysicsBody* record = registry.Get<EPhysicsBody>(BodyEntity(body));
    return record && record->body == body ? record : nullptr;
}

void SyncRecord(EPhysicsBody& record, const b2Body& body) {
    // Previous and current state are made equal, so a body that has not stepped since is drawn
    // exactly where it is, whatever the interpolation factor.
    record.previousX = record.x = body.GetPosition().x;
    record.previousY = record.y = body.GetPosition().y;
    record.previousAngle = record.angle = body.GetAngle();
}

}  // namespace

bool IsPhysicsWriteBack() { return gPhysicsWriteBack; }

EPhysicsSystem::EPhysicsSystem(TEntityRegistry& registry)
    : fRegistry(registry),
      fWorld(std::make_unique<b2World>(b2Vec2(0.0f, 9.81f))) {
    fWorld->SetAllowSleeping(false);
    // Forces stay on through all steps of a tick and are cleared once in RunEntitySystems; with
    // automatic clearing only the first step would feel them.
    fWorld->SetAutoClearForces(false);
    fWorld->SetContactListener(this);
}

EPhysicsSystem::~EPhysicsSystem() { fWorld->SetContactListener(nullptr); }

void EPhysicsSystem::RunEntitySystems(float stepSeconds) {
    fRegistry.DispatchToAll(UpdateEvent{stepSeconds});

    fAccumulator += stepSeconds;
    // With 0.005 s left over and a tick of 0.05 s, the accumulator holds 0.055: two steps are due,
    // 0.015 stays and the factor is 0.75. At 0.15 s seven are due, but only five run.
    const int due = static_cast<int>(std::floor(fAccumulator / kPhysicsStep));
    if (due >= 1) fAccumulator -= static_cast<float>(due) * kPhysicsStep;
    fFactor = fAccumulator / kPhysicsStep;

    // Further steps' time is dropped: the accumulator already lost it, which
    // bounds the work of a slow tick.
    const int steps = std::min(due, kMaxPhysicsStepsPerTick);
    for (int i = 0; i < steps; ++i) FixedStep(kPhysicsStep);

    fWorld->ClearForces();
    InterpolateBodies();
}

void EPhysicsSystem::FixedStep(float stepSeconds) {
    // Saves the state before the step as the previous one; after the step the body itself holds
    // the newer state, and InterpolateBodies blends the two. Fixed updates come before Step so
    // that forces they apply act in this step.
    SyncBodies();
    fRegistry.DispatchToAll(FixedUpdateEvent{});
    fWorld->Step(stepSeconds, kVelocityIterations, kPositionIterations);
}

void EPhysicsSystem::SyncBodies() {
    for (b2Body* body = fWorld->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_staticBody) continue;
        if (EPhysicsBody* record = OwnRecord(fRegistry, body)) SyncRecord(*record, *body);
    }
}

void EPhysicsSystem::InterpolateBodies() {
    gPhysicsWriteBack = true;
    const float a = fFactor;
    TComponentPool<TQuillmoranObject*>& objects = fRegistry.Pool<TQuillmoranObject*>();
    for (b2Body* body = fWorld->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_staticBody) continue;
        EPhysicsBody* record = OwnRecord(fRegistry, body);
        if (!record) continue;
        // With a factor of 0.75, a body that went from 1 m to 2 m is drawn at 1.75 m.
        record->x = (1 - a) * record->previousX + a * body->GetPosition().x;
        record->y = (1 - a) * record->previousY + a * body->GetPosition().y;
        record->angle = (1 - a) * record->previousAngle + a * body->GetAngle();
        TQuillmoranObject** object = objects.TryGet(BodyEntity(body));
        if (!object || !*object) continue;
        // Copied first: the change handlers may touch the pools.
        const float x = record->x, y = record->y, angle = record->angle;
        TQuillmoranObject* target = *object;
        // Dividing by kPhysicsStep turns metres into pixels here, because 1 / 0.02 equals
        // kPixelsPerMetre, 50. The cast drops the fraction: 1.75 m gives 87.5, stored as 87.
        // Changing the step length would change this scale too.
        target->SetPoint(NameId::ObjectOffset,
                         TPoint(static_cast<int32_t>(x / kPhysicsStep), static_cast<int32_t>(y / kPhysicsStep)),
                         kSetNotifyIfChanged);
        target->SetFloat(NameId::ObjectRotation, angle, kSetNotifyIfChanged);
    }
    gPhysicsWriteBack = false;
}

// Called from inside the world step, so handlers meet a locked world and bodies they create or
// destroy through this class are queued.
void EPhysicsSystem::BeginContact(b2Contact* contact) {
    const TEntity a = BodyEntity(contact->GetFixtureA()->GetBody());
    const TEntity b = BodyEntity(contact->GetFixtureB()->GetBody());
    fRegistry.DispatchEvent(a, ContactBeginEvent{contact});
    fRegistry.DispatchEvent(b, ContactBeginEvent{contact});
}

// Box2D also reports the end of a contact when a touching body is destroyed, so this can run
// outside a step.
void EPhysicsSystem::EndContact(b2Contact* contact) {
    const TEntity a = BodyEntity(contact->GetFixtureA()->GetBody());
    const TEntity b = BodyEntity(contact->GetFixtureB()->GetBody());
    fRegistry.DispatchEvent(a, ContactEndEvent{contact});
    fRegistry.DispatchEvent(b, ContactEndEvent{contact});
}

bool EPhysicsSystem::CreateBody(TEntity entity, const b2BodyDef& definition, TBodyBuilder addFixtures) {
    if (IsWorldLocked(*fWorld)) {
        fDeferredCreations.push_back({entity, definition, std::move(addFixtures)});
        return false;
    }
    // A body already there goes through its destroy hook.
    fRegistry.Remove<EPhysicsBody>(entity);
    // Works on a copy because the entity is written into the definition, and the caller's stays as
    // it was.
    b2BodyDef own = definition;
    SetBodyEntity(own, entity);
    b2Body* body = fWorld->CreateBody(&own);
    // The fixtures are added before the record is stored, so a builder that looks up the entity's
    // EPhysicsBody finds none yet.
    if (addFixtures) addFixtures(*body);
    EPhysicsBody record;
    record.body = body;
    SyncRecord(record, *body);
    fRegistry.Emplace<EPhysicsBody>(entity, record);
    return true;
}

void EPhysicsSystem::DestroyBody(b2Body* body) {
    if (!body) return;
    // The write-back walks the body list while change handlers run: a body
    // they remove waits as it would during a step.
    if (IsWorldLocked(*fWorld) || gPhysicsWriteBack) {
        fDeferredRemovals.push_back(body);
    } else {
        fWorld->DestroyBody(body);
    }
}

void EPhysicsSystem::ApplyDeferred() {
    std::vector<b2Body*> removals;
    // The queue is swapped out first, so requests made while it is worked through land in the
    // empty member and wait for the next call instead of changing the list being walked.
    removals.swap(fDeferredRemovals);
    for (b2Body* body : removals) fWorld->DestroyBody(body);

    std::vector<TDeferredBody> creations;
    creations.swap(fDeferredCreations);
    for (TDeferredBody& pending : creations) {
        if (fRegistry.IsAlive(pending.entity)) {
            CreateBody(pending.entity, pending.definition, std::move(pending.addFixtures));
        }
    }
}

EPhysicsSystem& GetPhysics() {
    static EPhysicsSystem physics(GetRegistry());
    return physics;
}
