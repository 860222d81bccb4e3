#pragma once
// The per-tick entity systems and the physics world. Physics advances in
// fixed steps of 0.02 s; afterwards every moving body's drawn state,
// interpolated between its last two physics states, is written into its
// scene object (ObjectOffset, ObjectRotation), so the rest of the engine sees
// physics only as changing object fields.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/scene/EntityRegistry.h"

inline constexpr float kPhysicsStep = 0.02f;
inline constexpr int kMaxPhysicsStepsPerTick = 5;
inline constexpr float kPixelsPerMetre = 50.0f;

// Adds the fixtures of a body just created.
using TBodyBuilder = std::function<void(b2Body& body)>;

class EPhysicsSystem : public b2ContactListener {
public:
    explicit EPhysicsSystem(TEntityRegistry& registry);
    ~EPhysicsSystem() override;
    EPhysicsSystem(const EPhysicsSystem&) = delete;
    EPhysicsSystem& operator=(const EPhysicsSystem&) = delete;

    // The whole systems run of one tick: updates, fixed steps (at most five;
    // the time of further ones is dropped), the forces cleared, the drawn
    // states written back.
    void RunEntitySystems(float stepSeconds);
    void SyncBodies();
    // Fixed updates of every entity, then one world step.
    void FixedStep(float stepSeconds);
    void InterpolateBodies();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // Gives the entity a body (user data: the entity) and an EPhysicsBody
    // synced to it. While the world steps the creation waits for the next
    // tick's ApplyDeferred, so no null body is ever stored; it is dropped
    // when the entity is gone by then. False when it was deferred.
    bool CreateBody(TEntity entity, const b2BodyDef& definition, TBodyBuilder addFixtures);
    // Destroys the body now, or on the next tick while the world steps or the
    // drawn states are written back.
    void DestroyBody(b2Body* body);
    // The removals and creations that waited for the world to unlock.
    void ApplyDeferred();
    size_t DeferredRemovalCount() const { return fDeferredRemovals.size(); }

    b2World* GetWorld() { return fWorld.get(); }
    TEntityRegistry& GetRegistry() { return fRegistry; }
    float GetAccumulator() const { return fAccumulator; }
    float GetInterpolationFactor() const { return fFactor; }

private:
    struct TDeferredBody {
        TEntity entity;
        b2BodyDef definition;
        TBodyBuilder addFixtures;
    };

    TEntityRegistry& fRegistry;
    std::unique_ptr<b2World> fWorld;
    float fAccumulator = 0;
    float fFactor = 0;
    std::vector<b2Body*> fDeferredRemovals;
    std::vector<TDeferredBody> fDeferredCreations;
};

// The physics system of the process, over GetRegistry().
EPhysicsSystem& GetPhysics();

// True only while the drawn states are written back: the scene object's
// change handler must not move its body then.
bool IsPhysicsWriteBack();
