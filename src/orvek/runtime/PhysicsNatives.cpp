/*
 * Lets scripts drive Box2D: thin functions check their handles and convert vectors, and tables of
 * rows tie them to the names that scripts use. AttachPhysicsNatives copies these tables into the
 * matching type descriptors, and RegisterPhysicsMembers adds members to classes that already
 * exist. Calls also go the other way: contact filters, box queries and ray casts wrap a script
 * object in a Box2D callback class and run it through TrapCall, with a fixed answer if the script
 * stops. Script contact filters outlast the call that sets them, so a map from world to filter
 * owns them until they are replaced or forgotten.
 */
#include "orvek/runtime/PhysicsNatives.h"

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>

#include "game/scene/Components.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/Physics.h"
#include "orvek/runtime/BindingRows.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/LibraryBindings.h"
#include "orvek/runtime/RuntimeNatives.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

namespace {

// The tables below give fields by byte offset, and some results are copied as raw bytes, so these
// sizes are part of the contract with the scripts. A box is two vectors of 8 bytes, which makes
// 16.
static_assert(sizeof(b2Vec2) == sizeof(OrvekVec2) && sizeof(b2AABB) == 16 && sizeof(b2Transform) == 16);

// Box2D's own filter, for a world whose script filter went.
b2ContactFilter& DefaultFilter() {
    // A world keeps just the address of its filter, so this one is static and is never deleted
    // while a world may use it.
    static b2ContactFilter filter;
    return filter;
}

// Returns the handle itself so that the check can stand inside a call chain. The callers use the
// result at once, which relies on the raise not coming back.
template <typename T> T* Live(T* handle) {
    if (!handle) RaiseNullCheckFail();
    return handle;
}

// A missing vector counts as (0, 0) and raises no error. Setting gravity from null thus turns
// gravity off, and a force applied at a null point acts at the world's origin.
b2Vec2 V(const OrvekVec2* v) { return v ? b2Vec2(v->x, v->y) : b2Vec2(0, 0); }
// Natives with a record as their result take the target as first parameter and return its address.
// Out does this for vectors and Copy for other plain records.
OrvekVec2* Out(OrvekVec2* out, const b2Vec2& v) {
    *out = OrvekVec2{v.x, v.y};
    return out;
}
// Copies raw bytes without calling an assignment operator, so it fits only records that own
// nothing, such as transforms, filters and boxes.
template <typename T> T* Copy(T* out, const T& value) {
    std::memcpy(static_cast<void*>(out), &value, sizeof(T));
    return out;
}

// ---- Script callbacks ------------------------------------------------------------------------

// The one method of a callback interface, entry 1 of the interface's table.
template <typename F> F InterfaceMethod(void* object) {
    // The object's first word is the address of its table. The type given as F must name the
    // receiver first and then the parameters of the matching slot row, since nothing checks the
    // cast.
    return reinterpret_cast<F>((*static_cast<void***>(object))[1]);
}

// Carries the arguments in and the answer out, because TrapCall takes a single data pointer. The
// answer has a field of its own so that a script's false stays distinct from a call that stopped.
struct TFilterCall {
    void* filter;
    b2Fixture* a;
    b2Fixture* b;
    bool answer;
};
// The script's bool arrives as one byte, and any value but 0 counts as true.
uint64_t CallShouldCollide(void* data) {
    auto* call = static_cast<TFilterCall*>(data);
    call->answer =
        InterfaceMethod<uint8_t (*)(void*, b2Fixture*, b2Fixture*)>(call->filter)(call->filter, call->a, call->b) != 0;
    // The caller reads 0 from TrapCall as a stopped script, so a finished call has to return
    // something else.
    return 1;
}

// Lets a script object decide which fixtures collide. The world uses it long after the script's
// call has returned, so it holds a reference to the object for its whole life.
class TScriptContactFilter : public b2ContactFilter {
public:
    explicit TScriptContactFilter(void* script) : fScript(script) { ScriptObjectAddRef(fScript); }
    ~TScriptContactFilter() override { ScriptObjectRelease(fScript); }
    // A copy would release the script object a second time, so copying is ruled out.
    TScriptContactFilter(const TScriptContactFilter&) = delete;
    TScriptContactFilter& operator=(const TScriptContactFilter&) = delete;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        TFilterCall call{fScript, a, b, false};
        // If the script stops, the base class decides from the fixtures' filter data. The
        // simulation goes on with ordinary collisions instead of losing them.
        if (TrapCall(&CallShouldCollide, &call) == 0) return b2ContactFilter::ShouldCollide(a, b);
        return call.answer;
    }

private:
    void* fScript;
};

// Owns one filter for each world that has a script filter, because Box2D does not take over the
// filter it is given. Entries leave through WorldSetContactFilter or ForgetScriptContactFilter,
// both of which delete the filter as well.
std::map<b2World*, TScriptContactFilter*>& Filters() {
    static std::map<b2World*, TScriptContactFilter*> filters;
    return filters;
}

struct TQueryCall {
    void* callback;
    b2Fixture* fixture;
    bool more;
};
// Works like CallShouldCollide: the answer goes into the record and 1 reports that the script
// finished.
uint64_t CallReportFixture(void* data) {
    auto* call = static_cast<TQueryCall*>(data);
    call->more = InterfaceMethod<uint8_t (*)(void*, b2Fixture*)>(call->callback)(call->callback, call->fixture) != 0;
    return 1;
}

// Lives on the stack of WorldQueryAABB for the length of one query. It therefore takes no
// reference, unlike the contact filter.
class TScriptQuery : public b2QueryCallback {
public:
    explicit TScriptQuery(void* script) : fScript(script) {}
    bool ReportFixture(b2Fixture* fixture) override {
        TQueryCall call{fScript, fixture, false};
        // Box2D goes on to the next fixture while this is true. A stopped script gives false, so
        // one error ends the query instead of repeating for each remaining fixture.
        return TrapCall(&CallReportFixture, &call) != 0 && call.more;
    }

private:
    void* fScript;
};

// The point and normal are copies, since the script receives addresses it could write through
// while Box2D hands out constant references.
struct TRayCall {
    void* callback;
    b2Fixture* fixture;
    OrvekVec2 point, normal;
    float fraction;
    float answer;
};
uint64_t CallReportRay(void* data) {
    auto* call = static_cast<TRayCall*>(data);
    call->answer = InterfaceMethod<float (*)(void*, b2Fixture*, OrvekVec2*, OrvekVec2*, float)>(call->callback)(
        call->callback, call->fixture, &call->point, &call->normal, call->fraction);
    return 1;
}

class TScriptRayCast : public b2RayCastCallback {
public:
    explicit TScriptRayCast(void* script) : fScript(script) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        TRayCall call{fScript, fixture, {point.x, point.y}, {normal.x, normal.y}, fraction, 0};
        // A failed call ends the ray cast.
        return TrapCall(&CallReportRay, &call) != 0 ? call.answer : 0.0f;
    }

private:
    void* fScript;
};

// ---- b2World -------------------------------------------------------------------------------------

void WorldSetContactFilter(b2World* world, void* filter) {
    Live(world);
    // During a step Box2D may be inside the present filter, and deleting it there would pull it
    // out from under the running call. The request is dropped without an error, and the old filter
    // stays.
    if (world->IsLocked()) return;
    // Taken as a reference into the map, so writing the slot updates the map. A world seen for the
    // first time gets an empty entry.
    TScriptContactFilter*& slot = Filters()[world];
    TScriptContactFilter* old = slot;
    // The new filter takes its reference before the old one gives up its own. Setting the same
    // script object again therefore never lets go of its last reference in between.
    slot = filter ? new TScriptContactFilter(filter) : nullptr;
    // The world is pointed at the new filter first and the old one deleted after, so the world
    // never holds the address of a deleted filter.
    world->SetContactFilter(slot ? static_cast<b2ContactFilter*>(slot) : &DefaultFilter());
    delete old;
    // Erasing comes last because the slot refers into the map and is no longer valid afterwards.
    if (!slot) Filters().erase(world);
}

b2Body* WorldCreateBody(b2World* world, const b2BodyDef* def) { return Live(world)->CreateBody(Live(def)); }

void WorldDestroyBody(b2World* world, b2Body* body) {
    Live(world);
    Live(body);
    // A body of the scene's entities belongs to the scene runtime, which
    // still holds it; only bodies scripts made go this way.
    if (body->GetUserData().pointer != 0) RaiseFail("a scene object's body cannot be destroyed by a script");
    // Box2D takes a body out of the list of the world it is called on. With a body from another
    // world, the lists and counts of both would no longer be right.
    if (body->GetWorld() != world) RaiseFail("the body belongs to another world");
    world->DestroyBody(body);
}

// Marked as not returning, which is why WorldCreateJoint needs no return statement. The longest
// message is 67 characters with an 11-character number, so it fits the buffer.
[[noreturn]] void IncompleteJoint(int32_t type) {
    char message[96];
    std::snprintf(message, sizeof(message), "joint definition of type %d lacks the joint's own settings", type);
    RaiseFail(message);
}

// A bare joint definition names a joint type but not that type's settings,
// which the library would read past the record; only the mouse joint has a
// record of its own here.
b2Joint* WorldCreateJoint(b2World* world, const b2JointDef* def) {
    // The world and the definition are checked for null first, so a script that passes null gets
    // the null error and not the one about joint types.
    Live(world);
    IncompleteJoint(int32_t(Live(def)->type));
}

// Builds Box2D's own definition field by field, as the script's record stores a frequency and a
// damping ratio where Box2D wants stiffness and damping. Both bodies are checked early because
// their masses are read below.
b2Joint* WorldCreateMouseJoint(b2World* world, const OrvekMouseJointDef* def) {
    Live(world);
    Live(def);
    auto* bodyA = static_cast<b2Body*>(def->bodyA);
    auto* bodyB = static_cast<b2Body*>(def->bodyB);
    Live(bodyA);
    Live(bodyB);
    b2MouseJointDef joint;
    joint.userData.pointer = reinterpret_cast<uintptr_t>(def->userData);
    joint.bodyA = bodyA;
    joint.bodyB = bodyB;
    joint.collideConnected = def->collideConnected != 0;
    joint.target.Set(def->targetX, def->targetY);
    joint.maxForce = def->maxForce;
    // Turns the frequency and ratio into spring values from the bodies' masses. With a static
    // first body, a second one of mass 2, 5 Hz and ratio 0.7, the angular frequency is about 31.4,
    // the stiffness about 1974 and the damping about 88. The values are fixed at creation, so a
    // later change of mass does not alter them.
    b2LinearStiffness(joint.stiffness, joint.damping, def->frequencyHz, def->dampingRatio, bodyA, bodyB);
    return world->CreateJoint(&joint);
}

void WorldDestroyJoint(b2World* world, b2Joint* joint) { Live(world)->DestroyJoint(Live(joint)); }
void WorldClearForces(b2World* world) { Live(world)->ClearForces(); }
void WorldDrawDebugData(b2World* world) { Live(world)->DebugDraw(); }

// Calls the script once for each fixture whose box may overlap the given one, and returns when the
// query is over. The box is checked for null before Box2D starts.
void WorldQueryAABB(b2World* world, void* callback, const b2AABB* aabb) {
    Live(world);
    Live(callback);
    TScriptQuery query(callback);
    world->QueryAABB(&query, *Live(aabb));
}

// Null end points count as the origin, so two null points make a ray of no length and return
// without calling the script.
void WorldRayCast(b2World* world, void* callback, const OrvekVec2* a, const OrvekVec2* b) {
    Live(world);
    Live(callback);
    // Box2D asserts on a ray of no length.
    if (V(a) == V(b)) return;
    TScriptRayCast ray(callback);
    world->RayCast(&ray, V(a), V(b));
}

void WorldShiftOrigin(b2World* world, const OrvekVec2* origin) { Live(world)->ShiftOrigin(V(origin)); }

// The world of the game's scenes.
b2World* WorldInstance() { return GetPhysics().GetWorld(); }

// Defines a getter and a setter whose names follow one pattern: AllowSleeping gives
// WorldAllowSleeping and WorldSetAllowSleeping. The QM_RW rows further down paste the same names
// together, so a function that breaks the pattern does not fit such a row.
#define QM_WORLD_FLAG(NAME, GET, SET)                                                                                  \
    bool World##NAME(b2World* w) { return Live(w)->GET(); }                                                            \
    void WorldSet##NAME(b2World* w, bool v) { Live(w)->SET(v); }
QM_WORLD_FLAG(AllowSleeping, GetAllowSleeping, SetAllowSleeping)
QM_WORLD_FLAG(AutoClearForces, GetAutoClearForces, SetAutoClearForces)
QM_WORLD_FLAG(ContinuousPhysics, GetContinuousPhysics, SetContinuousPhysics)
QM_WORLD_FLAG(SubStepping, GetSubStepping, SetSubStepping)
QM_WORLD_FLAG(WarmStarting, GetWarmStarting, SetWarmStarting)
#undef QM_WORLD_FLAG
OrvekVec2* WorldGravity(OrvekVec2* out, b2World* w) { return Out(out, Live(w)->GetGravity()); }
void WorldSetGravity(b2World* w, const OrvekVec2* g) { Live(w)->SetGravity(V(g)); }
int32_t WorldBodyCount(b2World* w) { return Live(w)->GetBodyCount(); }
// Gives the head of a linked list, or null when the world has no bodies. A script walks on through
// Next until it gets null, and passing that null to another native raises the null error. The
// contact and joint lists work in the same way.
b2Body* WorldBodyList(b2World* w) { return Live(w)->GetBodyList(); }
int32_t WorldContactCount(b2World* w) { return Live(w)->GetContactCount(); }
b2Contact* WorldContactList(b2World* w) { return Live(w)->GetContactList(); }
int32_t WorldJointCount(b2World* w) { return Live(w)->GetJointCount(); }
b2Joint* WorldJointList(b2World* w) { return Live(w)->GetJointList(); }
bool WorldLocked(b2World* w) { return Live(w)->IsLocked(); }
int32_t WorldProxyCount(b2World* w) { return Live(w)->GetProxyCount(); }
int32_t WorldTreeBalance(b2World* w) { return Live(w)->GetTreeBalance(); }
int32_t WorldTreeHeight(b2World* w) { return Live(w)->GetTreeHeight(); }
float WorldTreeQuality(b2World* w) { return Live(w)->GetTreeQuality(); }

// ---- b2Body -------------------------------------------------------------------------------------

#define QM_BODY_FLAG(NAME, GET, SET)                                                                                   \
    bool Body##NAME(b2Body* b) { return Live(b)->GET(); }                                                              \
    void BodySet##NAME(b2Body* b, bool v) { Live(b)->SET(v); }
// The script's name and Box2D's can differ: Active reads IsEnabled and writes SetEnabled. Scripts
// see the first macro argument, so changing it changes the script interface.
QM_BODY_FLAG(Active, IsEnabled, SetEnabled)
QM_BODY_FLAG(Awake, IsAwake, SetAwake)
QM_BODY_FLAG(Bullet, IsBullet, SetBullet)
QM_BODY_FLAG(FixedRotation, IsFixedRotation, SetFixedRotation)
QM_BODY_FLAG(SleepingAllowed, IsSleepingAllowed, SetSleepingAllowed)
#undef QM_BODY_FLAG
#define QM_BODY_FLOAT(NAME)                                                                                            \
    float Body##NAME(b2Body* b) { return Live(b)->Get##NAME(); }                                                       \
    void BodySet##NAME(b2Body* b, float v) { Live(b)->Set##NAME(v); }
QM_BODY_FLOAT(AngularDamping)
QM_BODY_FLOAT(AngularVelocity)
QM_BODY_FLOAT(GravityScale)
QM_BODY_FLOAT(LinearDamping)
#undef QM_BODY_FLOAT
OrvekVec2* BodyLinearVelocity(OrvekVec2* out, b2Body* b) { return Out(out, Live(b)->GetLinearVelocity()); }
void BodySetLinearVelocity(b2Body* b, const OrvekVec2* v) { Live(b)->SetLinearVelocity(V(v)); }
int32_t BodyType(b2Body* b) { return int32_t(Live(b)->GetType()); }
void BodySetType(b2Body* b, int32_t type) {
    // The type arrives as a plain number, so it is checked before the cast. 0, 1 and 2 stand for
    // static, kinematic and dynamic, and 3 or -1 raises a range error.
    if (type < b2_staticBody || type > b2_dynamicBody) RaiseRangeCheckFail();
    Live(b)->SetType(b2BodyType(type));
}
float BodyAngle(b2Body* b) { return Live(b)->GetAngle(); }
b2ContactEdge* BodyContactList(b2Body* b) { return Live(b)->GetContactList(); }
// The scene runtime keeps the entity one above its number (0: none).
int32_t BodyEntityID(b2Body* b) {
    // A stored 8 is entity 7. The offset lets entity 0 be stored as 1, which keeps it apart from a
    // body without an entity when WorldDestroyBody tests for zero.
    const uintptr_t stored = Live(b)->GetUserData().pointer;
    return stored == 0 ? 0 : int32_t(stored - 1);
}
b2Fixture* BodyFixtureList(b2Body* b) { return Live(b)->GetFixtureList(); }
float BodyInertia(b2Body* b) { return Live(b)->GetInertia(); }
b2JointEdge* BodyJointList(b2Body* b) { return Live(b)->GetJointList(); }
OrvekVec2* BodyLocalCenter(OrvekVec2* out, b2Body* b) { return Out(out, Live(b)->GetLocalCenter()); }
float BodyMass(b2Body* b) { return Live(b)->GetMass(); }
b2Body* BodyNext(b2Body* b) { return Live(b)->GetNext(); }
OrvekVec2* BodyPosition(OrvekVec2* out, b2Body* b) { return Out(out, Live(b)->GetPosition()); }
b2Transform* BodyTransform(b2Transform* out, b2Body* b) { return Copy(out, Live(b)->GetTransform()); }
b2World* BodyWorld(b2Body* b) { return Live(b)->GetWorld(); }
OrvekVec2* BodyWorldCenter(OrvekVec2* out, b2Body* b) { return Out(out, Live(b)->GetWorldCenter()); }

// Script fixture definitions carry no shape of their own; one without a
// shape makes no fixture.
b2Fixture* BodyCreateFixture(b2Body* b, const b2FixtureDef* def) {
    Live(b);
    // Box2D clones the shape while making the fixture, so a null one would be read there. The
    // script gets an error it can report instead.
    if (!Live(def)->shape) RaiseNullCheckFail();
    return b->CreateFixture(def);
}
void BodyDestroyFixture(b2Body* b, b2Fixture* f) {
    Live(b);
    // Box2D removes the fixture from the list of the body it is called on, so the fixture has to
    // be in that list.
    if (Live(f)->GetBody() != b) RaiseFail("the fixture belongs to another body");
    b->DestroyFixture(f);
}
void BodySetTransform(b2Body* b, const OrvekVec2* position, float angle) { Live(b)->SetTransform(V(position), angle); }
// The point is in world coordinates, and a force away from the centre of mass also turns the body.
// The wake flag decides whether a sleeping body is woken; without it, a sleeping body ignores the
// force.
void BodyApplyForce(b2Body* b, const OrvekVec2* f, const OrvekVec2* p, bool wake) {
    Live(b)->ApplyForce(V(f), V(p), wake);
}
void BodyApplyForceToCenter(b2Body* b, const OrvekVec2* f, bool wake) { Live(b)->ApplyForceToCenter(V(f), wake); }
void BodyApplyTorque(b2Body* b, float torque, bool wake) { Live(b)->ApplyTorque(torque, wake); }
void BodyApplyLinearImpulse(b2Body* b, const OrvekVec2* i, const OrvekVec2* p, bool wake) {
    Live(b)->ApplyLinearImpulse(V(i), V(p), wake);
}
void BodyApplyLinearImpulseToCenter(b2Body* b, const OrvekVec2* i, bool wake) {
    Live(b)->ApplyLinearImpulseToCenter(V(i), wake);
}
void BodyApplyAngularImpulse(b2Body* b, float impulse, bool wake) { Live(b)->ApplyAngularImpulse(impulse, wake); }
void BodyResetMassData(b2Body* b) { Live(b)->ResetMassData(); }
// Makes natives that turn one vector into another between the body's and the world's coordinates.
// Points include the position and vectors do not: for an unrotated body at (10, 0), the local
// point (1, 0) becomes (11, 0), while the local vector (1, 0) stays (1, 0).
#define QM_BODY_VECTOR(NAME)                                                                                           \
    OrvekVec2* Body##NAME(OrvekVec2* out, b2Body* b, const OrvekVec2* v) { return Out(out, Live(b)->NAME(V(v))); }
QM_BODY_VECTOR(GetWorldPoint)
QM_BODY_VECTOR(GetWorldVector)
QM_BODY_VECTOR(GetLocalPoint)
QM_BODY_VECTOR(GetLocalVector)
QM_BODY_VECTOR(GetLinearVelocityFromWorldPoint)
QM_BODY_VECTOR(GetLinearVelocityFromLocalPoint)
#undef QM_BODY_VECTOR

// ---- b2Fixture ---------------------------------------------------------------------------------

#define QM_FIXTURE_FLOAT(NAME)                                                                                         \
    float Fixture##NAME(b2Fixture* f) { return Live(f)->Get##NAME(); }                                                 \
    void FixtureSet##NAME(b2Fixture* f, float v) { Live(f)->Set##NAME(v); }
QM_FIXTURE_FLOAT(Density)
QM_FIXTURE_FLOAT(Friction)
QM_FIXTURE_FLOAT(Restitution)
#undef QM_FIXTURE_FLOAT
b2Filter* FixtureFilterData(b2Filter* out, b2Fixture* f) { return Copy(out, Live(f)->GetFilterData()); }
// The whole filter is replaced at once, so a script that wants to change one part reads
// FilterData, edits its copy and writes it back.
void FixtureSetFilterData(b2Fixture* f, const b2Filter* filter) { Live(f)->SetFilterData(*Live(filter)); }
bool FixtureIsSensor(b2Fixture* f) { return Live(f)->IsSensor(); }
void FixtureSetSensor(b2Fixture* f, bool v) { Live(f)->SetSensor(v); }
b2Body* FixtureBody(b2Fixture* f) { return Live(f)->GetBody(); }
b2Fixture* FixtureNext(b2Fixture* f) { return Live(f)->GetNext(); }
// Gives the box of one child of the fixture's shape. A circle has a single child, so 0 is its one
// accepted index, while an index of 1 or -1 raises a range error.
b2AABB* FixtureGetAABB(b2AABB* out, b2Fixture* f, int32_t child) {
    Live(f);
    // Only a fixture in the world has proxies, one per child of its shape.
    if (child < 0 || child >= f->GetShape()->GetChildCount() || !f->GetBody()->IsEnabled()) RaiseRangeCheckFail();
    return Copy(out, f->GetAABB(child));
}
int32_t FixtureGetType(b2Fixture* f) { return int32_t(Live(f)->GetType()); }
// Asks Box2D to decide again which contacts of this fixture are allowed. This is useful when a
// script filter's answer depends on something that has changed since.
void FixtureRefilter(b2Fixture* f) { Live(f)->Refilter(); }
bool FixtureTestPoint(b2Fixture* f, const OrvekVec2* p) { return Live(f)->TestPoint(V(p)); }

// ---- b2Joint, b2JointEdge, b2MouseJoint ---------------------------------------------------------

OrvekVec2* JointAnchorA(OrvekVec2* out, b2Joint* j) { return Out(out, Live(j)->GetAnchorA()); }
OrvekVec2* JointAnchorB(OrvekVec2* out, b2Joint* j) { return Out(out, Live(j)->GetAnchorB()); }
b2Body* JointBodyA(b2Joint* j) { return Live(j)->GetBodyA(); }
b2Body* JointBodyB(b2Joint* j) { return Live(j)->GetBodyB(); }
b2Joint* JointNext(b2Joint* j) { return Live(j)->GetNext(); }
int32_t JointType(b2Joint* j) { return int32_t(Live(j)->GetType()); }
bool JointGetCollideConnected(b2Joint* j) { return Live(j)->GetCollideConnected(); }
// Box2D stores joint impulses, and the factor turns them into a force. At 60 steps a second the
// caller passes 60, so an impulse of 0.5 reads as a force of 30.
OrvekVec2* JointGetReactionForce(OrvekVec2* out, b2Joint* j, float invDt) {
    return Out(out, Live(j)->GetReactionForce(invDt));
}
float JointGetReactionTorque(b2Joint* j, float invDt) { return Live(j)->GetReactionTorque(invDt); }
bool JointIsActive(b2Joint* j) { return Live(j)->IsEnabled(); }

// A joint edge is the link between a body and one of its joints, and its fields are read straight
// from the Box2D record. The other body is the one at the far end, seen from the body whose list
// the edge is in.
b2Joint* EdgeJoint(b2JointEdge* e) { return Live(e)->joint; }
b2JointEdge* EdgeNext(b2JointEdge* e) { return Live(e)->next; }
b2Body* EdgeOtherBody(b2JointEdge* e) { return Live(e)->other; }
b2JointEdge* EdgePrev(b2JointEdge* e) { return Live(e)->prev; }

// Scripts hold joints of all types through the same kind of pointer, so the type is checked before
// the cast. Both target functions go through here, and another joint type raises an error instead
// of being read as a mouse joint.
b2MouseJoint* MouseJointOf(b2Joint* j) {
    if (Live(j)->GetType() != e_mouseJoint) RaiseFail("the joint is no mouse joint");
    return static_cast<b2MouseJoint*>(j);
}
OrvekVec2* MouseJointTarget(OrvekVec2* out, b2Joint* j) { return Out(out, MouseJointOf(j)->GetTarget()); }
void MouseJointSetTarget(b2Joint* j, const OrvekVec2* target) { MouseJointOf(j)->SetTarget(V(target)); }

// ---- b2Contact ------------------------------------------------------------------------------------

bool ContactEnabled(b2Contact* c) { return Live(c)->IsEnabled(); }
// Box2D enables a contact again whenever it updates it, so switching one off lasts for the current
// step and has to be repeated.
void ContactSetEnabled(b2Contact* c, bool v) { Live(c)->SetEnabled(v); }
// Values set here belong to the contact and leave the fixtures unchanged. Friction and restitution
// can be taken back through the reset functions below.
#define QM_CONTACT_FLOAT(NAME)                                                                                         \
    float Contact##NAME(b2Contact* c) { return Live(c)->Get##NAME(); }                                                 \
    void ContactSet##NAME(b2Contact* c, float v) { Live(c)->Set##NAME(v); }
QM_CONTACT_FLOAT(Friction)
QM_CONTACT_FLOAT(Restitution)
QM_CONTACT_FLOAT(TangentSpeed)
#undef QM_CONTACT_FLOAT
int32_t ContactChildIndexA(b2Contact* c) { return Live(c)->GetChildIndexA(); }
int32_t ContactChildIndexB(b2Contact* c) { return Live(c)->GetChildIndexB(); }
b2Fixture* ContactFixtureA(b2Contact* c) { return Live(c)->GetFixtureA(); }
b2Fixture* ContactFixtureB(b2Contact* c) { return Live(c)->GetFixtureB(); }
bool ContactIsTouching(b2Contact* c) { return Live(c)->IsTouching(); }
b2Contact* ContactNext(b2Contact* c) { return Live(c)->GetNext(); }
// Mixes the value from both fixtures again. Frictions of 0.25 and 1 give 0.5, the root of their
// product, while ResetRestitution takes the larger value, so 0.2 and 0.6 give 0.6.
void ContactResetFriction(b2Contact* c) { Live(c)->ResetFriction(); }
void ContactResetRestitution(b2Contact* c) { Live(c)->ResetRestitution(); }

// ---- b2AABB -------------------------------------------------------------------------------------------

void AABBInit(b2AABB* out) { std::memset(static_cast<void*>(out), 0, sizeof(b2AABB)); }
// The corners are stored as given and not sorted. A script that may pass them in the wrong order
// can ask IsValid, which is false when the upper corner lies below the lower one.
void AABBInitBounds(b2AABB* out, const OrvekVec2* lower, const OrvekVec2* upper) {
    out->lowerBound = V(lower);
    out->upperBound = V(upper);
}
bool AABBIsValid(const b2AABB* box) { return box->IsValid(); }
OrvekVec2* AABBGetCenter(OrvekVec2* out, const b2AABB* box) { return Out(out, box->GetCenter()); }
// Extents are half the width and height. The box from (0, 0) to (4, 2) has the centre (2, 1), the
// extents (2, 1) and the perimeter 12.
OrvekVec2* AABBGetExtents(OrvekVec2* out, const b2AABB* box) { return Out(out, box->GetExtents()); }
float AABBGetPerimeter(const b2AABB* box) { return box->GetPerimeter(); }
// Grows the box until it also covers the other one, whereas the form with two boxes below ignores
// the old content and stores their union.
void AABBCombine(b2AABB* box, const b2AABB* other) { box->Combine(*other); }
void AABBCombineTwo(b2AABB* box, const b2AABB* a, const b2AABB* b) { box->Combine(*a, *b); }
// Shared edges count as inside, so a box contains itself.
bool AABBContains(const b2AABB* box, const b2AABB* other) { return box->Contains(*other); }

// Plain records are assigned by their bytes.
template <size_t Size> void AssignBytes(void* a, const void* b) {
    // The size is a template argument so that each type gets a function taking just two addresses,
    // the form the assign rows and descriptors need. Assigning a record to itself does nothing.
    if (a != b) std::memmove(a, b, Size);
}

// ---- Behaviours and input --------------------------------------------------------------------------

// The entity number a behaviour holds in its "ID" field.
int32_t BehaviourEntity(void* behaviour) {
    // Finds the field by name in the class table, so the code does not depend on a fixed offset in
    // the script's object. A missing class or field gives -1, which BehaviourBody treats as no
    // entity.
    ClassDef* cls = GlobalClassTable().Lookup(InternName(std::string_view("ObjectBehaviour")));
    if (!cls) return -1;
    for (VariableDef* field : cls->fields)
        if (field && !field->isStatic && std::strcmp(NameOfId(field->name), "ID") == 0 && field->offset >= 0) {
            // The bytes are copied out because the object is known here only as an address and an
            // offset.
            int32_t id = -1;
            std::memcpy(&id, static_cast<char*>(behaviour) + field->offset, sizeof(id));
            return id;
        }
    return -1;
}
b2Body* BehaviourBody(void* behaviour) {
    Live(behaviour);
    const int32_t entity = BehaviourEntity(behaviour);
    // Entity 0 is a valid number, so only negative ones skip the registry. An entity without a
    // physics component gives a null body and no error, which lets scripts test for it.
    const EPhysicsBody* physics = entity >= 0 ? GetRegistry().Get<EPhysicsBody>(TEntity(entity)) : nullptr;
    return physics ? physics->body : nullptr;
}

// Input events reach every listener whatever they answer.
void MouseEventCapture(void*) {}
void MouseEventSkip(void*) {}

// ---- Rows ---------------------------------------------------------------------------------------------

#define QM_M(NAME, CODE, RESULT, P)                                                                                    \
    { NAME, 0, N(&CODE), RESULT, P, 0, P##Names, 0 }
// A read-only row: the setter is null, and the name is used as written for the script's property.
// The getter is named in full, so it need not follow a pattern.
#define QM_GET(NAME, GETTER, TYPE)                                                                                     \
    { #NAME, 0, 1, R(&GETTER), nullptr, TYPE }
// A row that can be written. Gravity with the prefix World gives the script name Gravity, the
// getter WorldGravity and the setter WorldSetGravity, so both functions must exist under exactly
// these names.
#define QM_RW(NAME, PREFIX, TYPE)                                                                                      \
    { #NAME, 0, 1, R(&PREFIX##NAME), R(&PREFIX##Set##NAME), TYPE }

// Parameter lists, named so that the method rows can share them. A row uses the list and a second
// array with Names at the end of its name. The order must match the native function, except that
// the result record some functions take first is not listed.
QM_P1(kWorld, "this", kCodeB2World)
QM_P2(kWorldFilter, "this", kCodeB2World, "filter", kCodeB2ContactFilter)
QM_P2(kWorldBodyDef, "this", kCodeB2World, "def", kCodeB2BodyDef)
QM_P2(kWorldBody, "this", kCodeB2World, "body", kCodeB2Body)
QM_P2(kWorldJointDef, "this", kCodeB2World, "def", kCodeB2JointDef)
QM_P2(kWorldJoint, "this", kCodeB2World, "joint", kCodeB2Joint)
QM_P3(kWorldQuery, "this", kCodeB2World, "callback", kCodeB2QueryCallback, "aabb", kCodeB2AABB)
QM_P4(kWorldRay, "this", kCodeB2World, "callback", kCodeB2RayCastCallback, "point1", kCodeVec2, "point2", kCodeVec2)
QM_P2(kWorldOrigin, "this", kCodeB2World, "newOrigin", kCodeVec2)

const NativeFunctionRecord kWorldMethods[] = {
    QM_M("SetContactFilter", WorldSetContactFilter, kCodeVoid, kWorldFilter),
    QM_M("CreateBody", WorldCreateBody, kCodeB2Body, kWorldBodyDef),
    QM_M("DestroyBody", WorldDestroyBody, kCodeVoid, kWorldBody),
    QM_M("CreateJoint", WorldCreateJoint, kCodeB2Joint, kWorldJointDef),
    QM_M("DestroyJoint", WorldDestroyJoint, kCodeVoid, kWorldJoint),
    QM_M("ClearForces", WorldClearForces, kCodeVoid, kWorld),
    QM_M("DrawDebugData", WorldDrawDebugData, kCodeVoid, kWorld),
    QM_M("QueryAABB", WorldQueryAABB, kCodeVoid, kWorldQuery),
    QM_M("RayCast", WorldRayCast, kCodeVoid, kWorldRay),
    QM_M("ShiftOrigin", WorldShiftOrigin, kCodeVoid, kWorldOrigin),
    QM_END,
};
// The getter of Instance takes no receiver, so its two flags are the other way round from the rows
// below. The closing row ends the table, which carries no length.
const NativePropertyRecord kWorldProperties[] = {
    {"Instance", 1, 0, R(&WorldInstance), nullptr, kCodeB2World},
    QM_RW(AllowSleeping, World, kCodeBool),
    QM_RW(AutoClearForces, World, kCodeBool),
    QM_RW(ContinuousPhysics, World, kCodeBool),
    QM_RW(Gravity, World, kCodeVec2),
    QM_RW(SubStepping, World, kCodeBool),
    QM_RW(WarmStarting, World, kCodeBool),
    QM_GET(BodyCount, WorldBodyCount, kCodeInt),
    QM_GET(BodyList, WorldBodyList, kCodeB2Body),
    QM_GET(ContactCount, WorldContactCount, kCodeInt),
    QM_GET(ContactList, WorldContactList, kCodeB2Contact),
    QM_GET(JointCount, WorldJointCount, kCodeInt),
    QM_GET(JointList, WorldJointList, kCodeB2Joint),
    QM_GET(Locked, WorldLocked, kCodeBool),
    QM_GET(ProxyCount, WorldProxyCount, kCodeInt),
    QM_GET(TreeBalance, WorldTreeBalance, kCodeInt),
    QM_GET(TreeHeight, WorldTreeHeight, kCodeInt),
    QM_GET(TreeQuality, WorldTreeQuality, kCodeFloat),
    QM_PROPERTY_END,
};

// Lists are shared by signature and name the vector by the space it comes from. GetWorldPoint
// therefore uses the list with localPoint, and GetLocalPoint the one with worldPoint.
QM_P1(kBody, "this", kCodeB2Body)
QM_P2(kBodyFixtureDef, "this", kCodeB2Body, "def", kCodeB2FixtureDef)
QM_P2(kBodyFixture, "this", kCodeB2Body, "def", kCodeB2Fixture)
QM_P3(kBodyTransform, "this", kCodeB2Body, "position", kCodeVec2, "angle", kCodeFloat)
QM_P4(kBodyForce, "this", kCodeB2Body, "force", kCodeVec2, "point", kCodeVec2, "wake", kCodeBool)
QM_P3(kBodyForceCenter, "this", kCodeB2Body, "force", kCodeVec2, "wake", kCodeBool)
QM_P3(kBodyTorque, "this", kCodeB2Body, "torque", kCodeFloat, "wake", kCodeBool)
QM_P4(kBodyImpulse, "this", kCodeB2Body, "impulse", kCodeVec2, "point", kCodeVec2, "wake", kCodeBool)
QM_P3(kBodyImpulseCenter, "this", kCodeB2Body, "impulse", kCodeVec2, "wake", kCodeBool)
QM_P3(kBodyAngularImpulse, "this", kCodeB2Body, "impulse", kCodeFloat, "wake", kCodeBool)
QM_P2(kBodyLocalPoint, "this", kCodeB2Body, "localPoint", kCodeVec2)
QM_P2(kBodyLocalVector, "this", kCodeB2Body, "localVector", kCodeVec2)
QM_P2(kBodyWorldPoint, "this", kCodeB2Body, "worldPoint", kCodeVec2)
QM_P2(kBodyWorldVector, "this", kCodeB2Body, "worldVector", kCodeVec2)

const NativeFunctionRecord kBodyMethods[] = {
    QM_M("CreateFixture", BodyCreateFixture, kCodeB2Fixture, kBodyFixtureDef),
    QM_M("DestroyFixture", BodyDestroyFixture, kCodeVoid, kBodyFixture),
    QM_M("SetTransform", BodySetTransform, kCodeVoid, kBodyTransform),
    QM_M("ApplyForce", BodyApplyForce, kCodeVoid, kBodyForce),
    QM_M("ApplyForceToCenter", BodyApplyForceToCenter, kCodeVoid, kBodyForceCenter),
    QM_M("ApplyTorque", BodyApplyTorque, kCodeVoid, kBodyTorque),
    QM_M("ApplyLinearImpulse", BodyApplyLinearImpulse, kCodeVoid, kBodyImpulse),
    QM_M("ApplyLinearImpulseToCenter", BodyApplyLinearImpulseToCenter, kCodeVoid, kBodyImpulseCenter),
    QM_M("ApplyAngularImpulse", BodyApplyAngularImpulse, kCodeVoid, kBodyAngularImpulse),
    QM_M("ResetMassData", BodyResetMassData, kCodeVoid, kBody),
    QM_M("GetWorldPoint", BodyGetWorldPoint, kCodeVec2, kBodyLocalPoint),
    QM_M("GetWorldVector", BodyGetWorldVector, kCodeVec2, kBodyLocalVector),
    QM_M("GetLocalPoint", BodyGetLocalPoint, kCodeVec2, kBodyWorldPoint),
    QM_M("GetLocalVector", BodyGetLocalVector, kCodeVec2, kBodyWorldVector),
    QM_M("GetLinearVelocityFromWorldPoint", BodyGetLinearVelocityFromWorldPoint, kCodeVec2, kBodyWorldPoint),
    QM_M("GetLinearVelocityFromLocalPoint", BodyGetLinearVelocityFromLocalPoint, kCodeVec2, kBodyLocalPoint),
    QM_END,
};
// QM_RW also picks up hand-written pairs, such as BodyType with its range check and
// BodyLinearVelocity with its vector conversion. Position and Angle have no setter here; scripts
// move a body through SetTransform.
const NativePropertyRecord kBodyProperties[] = {
    QM_RW(Active, Body, kCodeBool),
    QM_RW(AngularDamping, Body, kCodeFloat),
    QM_RW(AngularVelocity, Body, kCodeFloat),
    QM_RW(Awake, Body, kCodeBool),
    QM_RW(Bullet, Body, kCodeBool),
    QM_RW(FixedRotation, Body, kCodeBool),
    QM_RW(GravityScale, Body, kCodeFloat),
    QM_RW(LinearDamping, Body, kCodeFloat),
    QM_RW(LinearVelocity, Body, kCodeVec2),
    QM_RW(SleepingAllowed, Body, kCodeBool),
    QM_RW(Type, Body, kCodeB2BodyType),
    QM_GET(Angle, BodyAngle, kCodeFloat),
    QM_GET(ContactList, BodyContactList, kCodeB2ContactEdge),
    QM_GET(EntityID, BodyEntityID, kCodeInt),
    QM_GET(FixtureList, BodyFixtureList, kCodeB2Fixture),
    QM_GET(Inertia, BodyInertia, kCodeFloat),
    QM_GET(JointList, BodyJointList, kCodeB2JointEdge),
    QM_GET(LocalCenter, BodyLocalCenter, kCodeVec2),
    QM_GET(Mass, BodyMass, kCodeFloat),
    QM_GET(Next, BodyNext, kCodeB2Body),
    QM_GET(Position, BodyPosition, kCodeVec2),
    QM_GET(Transform, BodyTransform, kCodeB2Transform),
    QM_GET(World, BodyWorld, kCodeB2World),
    QM_GET(WorldCenter, BodyWorldCenter, kCodeVec2),
    QM_PROPERTY_END,
};

// FixtureGetAABB writes its box into a result record that the list leaves out, so only the fixture
// and the child index appear here.
QM_P1(kFixture, "this", kCodeB2Fixture)
QM_P2(kFixtureChild, "this", kCodeB2Fixture, "childIndex", kCodeInt)
QM_P2(kFixturePoint, "this", kCodeB2Fixture, "p", kCodeVec2)
const NativeFunctionRecord kFixtureMethods[] = {
    QM_M("GetAABB", FixtureGetAABB, kCodeB2AABB, kFixtureChild),
    QM_M("GetType", FixtureGetType, kCodeB2ShapeType, kFixture),
    QM_M("Refilter", FixtureRefilter, kCodeVoid, kFixture),
    QM_M("TestPoint", FixtureTestPoint, kCodeBool, kFixturePoint),
    QM_END,
};
// IsSensor is written out by hand because its setter is FixtureSetSensor, while QM_RW would look
// for FixtureSetIsSensor. FilterData gives the script a copy, so editing it has no effect until it
// is assigned back.
const NativePropertyRecord kFixtureProperties[] = {
    QM_RW(Density, Fixture, kCodeFloat),       QM_RW(FilterData, Fixture, kCodeB2Filter),
    QM_RW(Friction, Fixture, kCodeFloat),      {"IsSensor", 0, 1, R(&FixtureIsSensor), R(&FixtureSetSensor), kCodeBool},
    QM_RW(Restitution, Fixture, kCodeFloat),   QM_GET(Body, FixtureBody, kCodeB2Body),
    QM_GET(Next, FixtureNext, kCodeB2Fixture), QM_PROPERTY_END,
};

// These rows hold what all joints share. What belongs to mouse joints alone is added to their own
// class in RegisterPhysicsMembers.
QM_P1(kJoint, "this", kCodeB2Joint)
QM_P2(kJointDt, "this", kCodeB2Joint, "inv_dt", kCodeFloat)
const NativeFunctionRecord kJointMethods[] = {
    QM_M("GetCollideConnected", JointGetCollideConnected, kCodeBool, kJoint),
    QM_M("GetReactionForce", JointGetReactionForce, kCodeVec2, kJointDt),
    QM_M("GetReactionTorque", JointGetReactionTorque, kCodeFloat, kJointDt),
    QM_M("IsActive", JointIsActive, kCodeBool, kJoint),
    QM_END,
};
const NativePropertyRecord kJointProperties[] = {
    QM_GET(AnchorA, JointAnchorA, kCodeVec2),
    QM_GET(AnchorB, JointAnchorB, kCodeVec2),
    QM_GET(BodyA, JointBodyA, kCodeB2Body),
    QM_GET(BodyB, JointBodyB, kCodeB2Body),
    QM_GET(Next, JointNext, kCodeB2Joint),
    QM_GET(Type, JointType, kCodeB2JointType),
    QM_PROPERTY_END,
};
// Edges can only be read: a script starts from a body's JointList, takes Joint and OtherBody from
// each edge and moves on through Next.
const NativePropertyRecord kJointEdgeProperties[] = {
    QM_GET(Joint, EdgeJoint, kCodeB2Joint),
    QM_GET(Next, EdgeNext, kCodeB2JointEdge),
    QM_GET(OtherBody, EdgeOtherBody, kCodeB2Body),
    QM_GET(Prev, EdgePrev, kCodeB2JointEdge),
    QM_PROPERTY_END,
};

QM_P1(kContact, "this", kCodeB2Contact)
const NativeFunctionRecord kContactMethods[] = {
    QM_M("ResetFriction", ContactResetFriction, kCodeVoid, kContact),
    QM_M("ResetRestitution", ContactResetRestitution, kCodeVoid, kContact),
    QM_END,
};
// The four writable rows come from the contact functions that follow the naming pattern, and the
// rest describe the pair of fixtures and cannot be changed by a script.
const NativePropertyRecord kContactProperties[] = {
    QM_RW(Enabled, Contact, kCodeBool),
    QM_RW(Friction, Contact, kCodeFloat),
    QM_RW(Restitution, Contact, kCodeFloat),
    QM_RW(TangentSpeed, Contact, kCodeFloat),
    QM_GET(ChildIndexA, ContactChildIndexA, kCodeInt),
    QM_GET(ChildIndexB, ContactChildIndexB, kCodeInt),
    QM_GET(FixtureA, ContactFixtureA, kCodeB2Fixture),
    QM_GET(FixtureB, ContactFixtureB, kCodeB2Fixture),
    QM_GET(IsTouching, ContactIsTouching, kCodeBool),
    QM_GET(Next, ContactNext, kCodeB2Contact),
    QM_PROPERTY_END,
};

// Value rows take the value first; Init rows construct it.
#define QM_V(NAME, CODE, RESULT, P)                                                                                    \
    { NAME, 1, N(&CODE), RESULT, P, 0, P##Names, 0 }
// Rows of one name are overloads told apart by their parameter lists: Init with the box alone or
// with two corners, and Combine with one other box or two.
QM_P1(kBox, "t", kCodeB2AABB)
QM_P3(kBoxBounds, "t", kCodeB2AABB, "lower", kCodeVec2, "upper", kCodeVec2)
QM_P2(kBoxOther, "t", kCodeB2AABB, "aabb", kCodeB2AABB)
QM_P3(kBoxTwo, "t", kCodeB2AABB, "aabb1", kCodeB2AABB, "aabb2", kCodeB2AABB)
const NativeFunctionRecord kAABBMethods[] = {
    QM_V("Init", AABBInit, kCodeVoid, kBox),
    QM_V("Assign", AssignBytes<sizeof(b2AABB)>, kCodeVoid, kBoxOther),
    QM_V("Init", AABBInitBounds, kCodeVoid, kBoxBounds),
    QM_V("IsValid", AABBIsValid, kCodeBool, kBox),
    QM_V("GetCenter", AABBGetCenter, kCodeVec2, kBox),
    QM_V("GetExtents", AABBGetExtents, kCodeVec2, kBox),
    QM_V("GetPerimeter", AABBGetPerimeter, kCodeFloat, kBox),
    QM_V("Combine", AABBCombine, kCodeVoid, kBoxOther),
    QM_V("Combine", AABBCombineTwo, kCodeVoid, kBoxTwo),
    QM_V("Contains", AABBContains, kCodeBool, kBoxOther),
    QM_END,
};

// A filter is plain numbers, so assignment copies its bytes. The same function is also set as the
// descriptor's assign in AttachPhysicsNatives, for writing the whole filter as a property.
QM_P1(kFilterSelf, "self", kCodeB2Filter)
QM_P2(kFilterPair, "a", kCodeB2Filter, "b", kCodeB2Filter)
const NativeFunctionRecord kFilterMethods[] = {
    QM_V("Init", B2FilterInit, kCodeVoid, kFilterSelf),
    QM_V("Assign", AssignBytes<sizeof(b2Filter)>, kCodeVoid, kFilterPair),
    QM_END,
};

// Offsets are in bytes: the lower corner fills the first 8 of the 16 and the upper corner the
// rest.
const NativeFieldRecord kAABBFields[] = {{"lowerBound", kCodeVec2, 0}, {"upperBound", kCodeVec2, 8}, QM_FIELD_END};
const NativeFieldRecord kTransformFields[] = {{"pos", kCodeVec2, 0}, {"rotation", kCodeFloat, 8}, QM_FIELD_END};
// The common start of the joint definitions, kept in one place so that both tables agree. The
// offsets assume 8-byte pointers: the type takes 4 bytes at 0, and the next pointer-sized field
// therefore begins at 8.
#define QM_JOINT_DEF_FIELDS                                                                                            \
    {"type", kCodeB2JointType, 0}, {"userData", kCodeIntPtr, 8}, {"bodyA", kCodeB2Body, 16},                           \
        {"bodyB", kCodeB2Body, 24}, {                                                                                  \
        "collideConnected", kCodeBool, 32                                                                              \
    }
const NativeFieldRecord kJointDefFields[] = {QM_JOINT_DEF_FIELDS, QM_FIELD_END};
// Continues right after the common fields. The bool at 32 is a single byte and the filler at 36
// brings the target to 40; its two floats end at 48, where maxForce begins.
const NativeFieldRecord kMouseJointDefFields[] = {QM_JOINT_DEF_FIELDS,
                                                  {"_alignment", kCodeInt, 36},
                                                  {"target", kCodeVec2, 40},
                                                  {"maxForce", kCodeFloat, 48},
                                                  {"frequencyHz", kCodeFloat, 52},
                                                  {"dampingRatio", kCodeFloat, 56},
                                                  QM_FIELD_END};
#undef QM_JOINT_DEF_FIELDS
// A KeyEvent holds its text at 8: copies and assignments take the text along
// and the record's release frees it, so an event a script keeps outlives
// the call that handed it over.
constexpr size_t kKeyEventSize = 48, kKeyEventText = 8;
// The text is part of the record itself and not a pointer to one, with Type and KeyCode before it
// and Mod after it.
OrvekString* KeyEventText(void* event) {
    return reinterpret_cast<OrvekString*>(static_cast<char*>(event) + kKeyEventText);
}
const OrvekString* KeyEventText(const void* event) {
    return reinterpret_cast<const OrvekString*>(static_cast<const char*>(event) + kKeyEventText);
}
// Frees the text but not the record, whose memory belongs to whoever made it.
void KeyEventCleanUp(void* event) { OrvekStringCleanUp(KeyEventText(event)); }
// Fills a target that holds no text yet. After the byte copy both records carry the same string
// words, so the clone has to follow at once; otherwise releasing both events would free one text
// twice.
void KeyEventCopy(void* to, const void* from) {
    std::memcpy(to, from, kKeyEventSize);
    StringClone(KeyEventText(to), KeyEventText(from));
}
// The target already owns a text here, so the bytes are copied around it and the string assignment
// deals with the old text. Copying over the string would lose the only pointer to it.
void KeyEventAssign(void* to, const void* from) {
    if (to == from) return;
    std::memcpy(to, from, kKeyEventText);
    // The second part starts just behind the string. With a string of 32 bytes that is 40, the
    // offset of Mod, which leaves 8 of the 48 bytes to copy.
    const size_t rest = kKeyEventText + sizeof(OrvekString);
    std::memcpy(static_cast<char*>(to) + rest, static_cast<const char*>(from) + rest, kKeyEventSize - rest);
    StringAssign(KeyEventText(to), KeyEventText(from));
}

// The input records the engine hands to behaviours.
const NativeFieldRecord kMouseEventFields[] = {
    {"Type", kCodeEventType, 0}, {"Position", kCodePoint, 4}, {"Button", kCodeInt, 12}, QM_FIELD_END};
const NativeFieldRecord kControllerEventFields[] = {{"Type", kCodeEventType, 0}, {"Value", kCodeFloat, 4},
                                                    {"Axis", kCodeInt, 8},       {"Device", kCodeInt, 12},
                                                    {"Button", kCodeInt, 16},    QM_FIELD_END};
// Char must stay at the same offset as kKeyEventText, since the copy and release functions find
// the text through that constant and scripts through this row.
const NativeFieldRecord kKeyEventFields[] = {{"Type", kCodeEventType, 0},
                                             {"KeyCode", kCodeInt, 4},
                                             {"Char", kCodeString, 8},
                                             {"Mod", kCodeInt, 40},
                                             QM_FIELD_END};
// The tables hold plain numbers that the compiler cannot compare with the records. These checks
// stop the build if a layout moves, where scripts would otherwise read and write the wrong fields.
static_assert(offsetof(OrvekMouseJointDef, targetX) == 40 && offsetof(OrvekMouseJointDef, dampingRatio) == 56);
static_assert(offsetof(b2JointDef, bodyB) == 24 && offsetof(b2JointDef, collideConnected) == 32);

// The callback interfaces: one method each, filled by the script's class.
#define QM_SLOT(NAME, RESULT, P)                                                                                       \
    { NAME, 0, 0, RESULT, P, 1, P##Names, 0 }
// These lists must agree with the casts in the three trampoline functions above, parameter by
// parameter. The rows hold no native code, because the script's class supplies the method and
// InterfaceMethod finds it in the object's table.
QM_P3(kFilterSlot, "this", kCodeB2ContactFilter, "fixtureA", kCodeB2Fixture, "fixtureB", kCodeB2Fixture)
QM_P2(kQuerySlot, "this", kCodeB2QueryCallback, "fixture", kCodeB2Fixture)
QM_P5(kRaySlot, "this", kCodeB2RayCastCallback, "fixture", kCodeB2Fixture, "point", kCodeVec2, "normal", kCodeVec2,
      "fraction", kCodeFloat)
const NativeFunctionRecord kContactFilterSlots[] = {QM_SLOT("ShouldCollide", kCodeBool, kFilterSlot), QM_END};
const NativeFunctionRecord kQuerySlots[] = {QM_SLOT("ReportFixture", kCodeBool, kQuerySlot), QM_END};
// Shares its method name with the query interface but answers a float, so CallReportRay reads a
// float where CallReportFixture reads a byte.
const NativeFunctionRecord kRaySlots[] = {QM_SLOT("ReportFixture", kCodeFloat, kRaySlot), QM_END};
#undef QM_SLOT

// One line per script type. A null table means that nothing is added of that kind, and whatever
// the descriptor already has is kept.
struct TPhysicsRows {
    const char* name;
    const NativeFunctionRecord* methods;
    const NativePropertyRecord* properties;
    const NativeFieldRecord* fields;
};
// Names are compared exactly with those of the descriptors, so a misspelled one leaves its type
// without these members and gives no error. Each name appears once, so a descriptor matches at
// most one line.
const TPhysicsRows kPhysicsRows[] = {
    {"b2World", kWorldMethods, kWorldProperties, nullptr},
    {"b2Body", kBodyMethods, kBodyProperties, nullptr},
    {"b2Fixture", kFixtureMethods, kFixtureProperties, nullptr},
    {"b2Joint", kJointMethods, kJointProperties, nullptr},
    {"b2JointEdge", nullptr, kJointEdgeProperties, nullptr},
    {"b2Contact", kContactMethods, kContactProperties, nullptr},
    {"b2AABB", kAABBMethods, nullptr, kAABBFields},
    {"b2Transform", nullptr, nullptr, kTransformFields},
    {"b2Filter", kFilterMethods, nullptr, nullptr},
    {"b2JointDef", nullptr, nullptr, kJointDefFields},
    {"b2MouseJointDef", nullptr, nullptr, kMouseJointDefFields},
    {"b2ContactFilter", kContactFilterSlots, nullptr, nullptr},
    {"MouseEvent", nullptr, nullptr, kMouseEventFields},
    {"ControllerEvent", nullptr, nullptr, kControllerEventFields},
    {"KeyEvent", nullptr, nullptr, kKeyEventFields},
    {"b2QueryCallback", kQuerySlots, nullptr, nullptr},
    {"b2RayCastCallback", kRaySlots, nullptr, nullptr},
};

}  // namespace

// Called with one descriptor at a time, and leaves it unchanged if its name is not in the table.
// The tables are static, so the descriptor can keep pointing at them.
void AttachPhysicsNatives(BuiltinTypeDescriptor& d) {
    for (const TPhysicsRows& rows : kPhysicsRows)
        if (std::strcmp(rows.name, d.name) == 0) {
            // Only tables that exist replace the descriptor's own, so a line with fields alone
            // does not wipe out its methods.
            if (rows.methods) d.methods = rows.methods;
            if (rows.properties) d.properties = rows.properties;
            if (rows.fields) d.fields = rows.fields;
        }
    // Properties of these types are written as a whole.
    if (std::strcmp(d.name, "b2Filter") == 0) d.assign = R(&AssignBytes<sizeof(b2Filter)>);
    if (std::strcmp(d.name, "b2AABB") == 0) d.assign = R(&AssignBytes<sizeof(b2AABB)>);
    // A key event owns its text, so copying bytes is not enough. Release, copy and assignment are
    // set together, because a record with only some of them would leak a text or free it twice.
    if (std::strcmp(d.name, "KeyEvent") == 0) {
        d.destroy = R(&KeyEventCleanUp);
        d.copy = R(&KeyEventCopy);
        d.assign = R(&KeyEventAssign);
    }
}

// Adds members that need a class to be there already, so it has to run after the classes are
// registered. A class that is not found is skipped without an error.
void RegisterPhysicsMembers() {
    // A mouse joint is made from its own record and handed out as what it
    // is, so that its target can be moved.
    const bpType mouseJoint(kTypeIntPtr, "b2MouseJoint", false);
    // Adds a second CreateJoint beside the one in the world's table. The type of the definition
    // picks between them: a mouse definition makes a joint, and a bare one raises the error about
    // missing settings.
    if (ClassDef* world = SystemClassNamed("b2World"))
        AddNativeMember(world, "CreateJoint", R(&WorldCreateMouseJoint), mouseJoint,
                        {NativeTypeCode(kCodeB2World), NativeTypeCode(kCodeB2MouseJointDef)}, false);
    if (ClassDef* mouse = SystemClassNamed("b2MouseJoint"))
        AddNativeProperty(mouse, "Target", NativeTypeCode(kCodeVec2), R(&MouseJointTarget), R(&MouseJointSetTarget),
                          false);
    // The missing setter makes Body read-only, and a script may get null from it when the entity
    // has no physics.
    if (ClassDef* behaviour = SystemClassNamed("ObjectBehaviour"))
        AddNativeProperty(behaviour, "Body", NativeTypeCode(kCodeB2Body), R(&BehaviourBody), nullptr, false);
    // Gives scripts the same assignment that AttachPhysicsNatives sets in the descriptor, so an
    // explicit Assign also leaves each event with a text of its own.
    if (ClassDef* key = SystemClassNamed("KeyEvent")) {
        const bpType record = NativeTypeCode(kCodeKeyEvent);
        AddNativeMember(key, "Assign", R(&KeyEventAssign), NativeTypeCode(kCodeVoid), {record, record}, false);
    }
    if (ClassDef* mouse = SystemClassNamed("MouseEvent")) {
        const std::vector<bpType> self{NativeTypeCode(kCodeMouseEvent)};
        AddNativeMember(mouse, "Capture", R(&MouseEventCapture), NativeTypeCode(kCodeVoid), self, false);
        AddNativeMember(mouse, "Skip", R(&MouseEventSkip), NativeTypeCode(kCodeVoid), self, false);
    }
}

// Drops the script filter of a world, for instance before the world goes away. A stale entry would
// keep the script object alive, and a later world at the same address would find it. A world with
// no script filter is left as it is.
void ForgetScriptContactFilter(b2World* world) {
    auto found = Filters().find(world);
    if (found == Filters().end()) return;
    // The filter is remembered before its entry is erased, then the world is moved to the default
    // filter, and the delete comes last. While the world still points at the filter, it must
    // exist.
    TScriptContactFilter* filter = found->second;
    Filters().erase(found);
    if (world) world->SetContactFilter(&DefaultFilter());
    delete filter;
}

}  // namespace orvekrt
