// The physics handles called from compiled scripts against the same calls
// made on Box2D directly: a world driven through the forwarders for 300 steps
// ends as one driven by hand; script contact filters, queries and ray casts
// are called by Box2D (a failing one ends only that call); the mouse joint's
// frequency and damping ratio become Box2D 2.4's stiffness and damping; null
// handles stop the script.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/scene/Components.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/Physics.h"
#include "orvek/runtime/NativeTestSupport.h"
#include "orvek/runtime/RuntimeNatives.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/runtime/PhysicsNatives.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"

namespace {

using Physics = orvektest::GeneratedRuntime;

// Ground, two boxes and a ball, in the same order in every world.
std::unique_ptr<b2World> MakeWorld() {
    // Box2D puts each new body at the head of its list, so walking the list gives ball, heavy box,
    // light box, ground. The tests below find bodies by that order.
    auto world = std::make_unique<b2World>(b2Vec2(0, -10));
    b2BodyDef groundDef;
    b2Body* ground = world->CreateBody(&groundDef);
    b2PolygonShape floor;
    // SetAsBox takes half sizes: the floor reaches from y = -0.5 to 0.5 and 20 units to each side.
    floor.SetAsBox(20, 0.5f);
    ground->CreateFixture(&floor, 0)->SetFriction(0.25f);
    const b2Vec2 places[] = {{-2, 2}, {0.5f, 3}, {2, 5}};
    for (int i = 0; i < 3; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = places[i];
        b2Body* body = world->CreateBody(&def);
        b2FixtureDef fixture;
        b2PolygonShape box;
        b2CircleShape ball;
        // The boxes are one unit wide and 0.5 and 1 high, which with densities 1 and 2 gives
        // masses 0.5 and 2. The third turn uses the ball instead.
        box.SetAsBox(0.5f, 0.25f * float(i + 1));
        ball.m_radius = 0.4f;
        fixture.shape = i == 2 ? static_cast<b2Shape*>(&ball) : &box;
        // The densities 1, 2 and 3 also serve as names: the script callbacks recognise a body's
        // fixture by them, with 0 for the ground.
        fixture.density = 1.0f + float(i);
        fixture.friction = i == 1 ? 1.0f : 0.5f;
        fixture.restitution = 0.2f + 0.3f * float(i);
        body->CreateFixture(&fixture);
    }
    return world;
}

// Both fn and args deduce the same pack, so argument types have to match the entry's signature
// exactly. The lambda captures nothing, which lets it pass as a plain function pointer; the call
// itself travels through the void pointer and lives in this frame until TrapCall returns.
template <typename... A> void RunTrapped(void (*fn)(A...), A... args) {
    struct TCall {
        void (*fn)(A...);
        std::tuple<A...> args;
    } call{fn, {args...}};
    orvekrt::TrapCall(
        [](void* data) -> uint64_t {
            auto* c = static_cast<TCall*>(data);
            std::apply(c->fn, c->args);
            return 1;
        },
        &call);
}

// Compares exactly, without tolerance, since both worlds should do the same float operations in
// the same order. Bodies are paired by list position, so both worlds must have created them in the
// same sequence.
void ExpectSameState(b2World& a, b2World& b) {
    ASSERT_EQ(a.GetBodyCount(), b.GetBodyCount());
    int index = 0;
    for (b2Body *x = a.GetBodyList(), *y = b.GetBodyList(); x && y; x = x->GetNext(), y = y->GetNext(), ++index) {
        EXPECT_EQ(x->GetPosition().x, y->GetPosition().x) << index;
        EXPECT_EQ(x->GetPosition().y, y->GetPosition().y) << index;
        EXPECT_EQ(x->GetAngle(), y->GetAngle()) << index;
        EXPECT_EQ(x->GetLinearVelocity().x, y->GetLinearVelocity().x) << index;
        EXPECT_EQ(x->GetLinearVelocity().y, y->GetLinearVelocity().y) << index;
        EXPECT_EQ(x->GetAngularVelocity(), y->GetAngularVelocity()) << index;
        EXPECT_EQ(x->IsAwake(), y->IsAwake()) << index;
        EXPECT_EQ(x->GetType(), y->GetType()) << index;
    }
}

TEST_F(Physics, ForwardersDriveAWorldAsDirectCallsDo) {
    // The script has to perform the same calls in the same order as the C++ loop further down; a
    // change to one side needs the same change on the other. Setup's body becomes the head of the
    // list, so k runs 0 for it, 1 for the ball, 2 for the heavy box, 3 for the light box and 4 for
    // the ground.
    ASSERT_TRUE(Compile(R"(
class Drive {
    static void Setup(b2World w) {
        w.Gravity = new vec2(0.5, -9.0);
        w.WarmStarting = false;
        b2Body made = w.CreateBody(new b2BodyDef());
        made.Type = b2BodyType.DynamicBody;
        made.LinearDamping = 0.5;
        made.AngularDamping = 0.25;
        made.GravityScale = 0.5;
        made.SetTransform(new vec2(4.0, 6.0), 0.5);
        made.Bullet = true;
    }
    static void Push(b2Body b, int i, int k) {
        vec2 force = new vec2(new float(k) * 0.5, 2.0);
        vec2 at = b.WorldCenter + new vec2(0.25, 0.0);
        b.ApplyForce(force, at, true);
        b.ApplyTorque(0.25, true);
        if (i % 50 == 0) { b.ApplyLinearImpulse(new vec2(0.0, 1.0), b.GetWorldPoint(new vec2(0.125, 0.0)), true); }
        if (i % 70 == 0) { b.ApplyLinearImpulseToCenter(new vec2(-0.5, 0.0), true); }
        if (i % 90 == 0) { b.ApplyAngularImpulse(0.5, true); b.ApplyForceToCenter(new vec2(3.0, 0.0), false); }
    }
    static void Move(b2Body b, int i, int k) {
        vec2 raised = b.Position + new vec2(0.0, 1.0);
        if (i == 100) { b.SetTransform(raised, b.Angle + 0.5); }
        if (i == 150) {
            b.AngularVelocity = 1.0;
            vec2 corner = new vec2(0.5, 0.5);
            b.LinearVelocity = b.GetLinearVelocityFromLocalPoint(corner);
        }
        if (i == 200 && k == 2) { b.FixedRotation = true; }
    }
    static void Step(b2World w, int i) {
        b2Body b = w.BodyList;
        for k in 0..<w.BodyCount {
            if (b.Type == b2BodyType.DynamicBody) {
                Push(b, i, k);
                Move(b, i, k);
            }
            b = b.Next;
        }
        if (i == 250) { w.ShiftOrigin(new vec2(1.0, 0.5)); }
    }
}
)"));
    auto setup = Entry<void (*)(b2World*)>("Drive", "Setup");
    auto step = Entry<void (*)(b2World*, int32_t)>("Drive", "Step");
    ASSERT_TRUE(setup && step);

    orvektest::RuntimeLog log;
    // Taken before the first script call, so the check after the loop covers Setup as well as the
    // 300 steps.
    const uint64_t errors = orvekrt::RuntimeErrorCount();
    auto scripted = MakeWorld();
    auto direct = MakeWorld();
    RunTrapped(setup, scripted.get());
    {
        b2World& w = *direct;
        w.SetGravity(b2Vec2(0.5f, -9));
        w.SetWarmStarting(false);
        b2BodyDef def;
        b2Body* made = w.CreateBody(&def);
        made->SetType(b2_dynamicBody);
        made->SetLinearDamping(0.5f);
        made->SetAngularDamping(0.25f);
        made->SetGravityScale(0.5f);
        made->SetTransform(b2Vec2(4, 6), 0.5f);
        made->SetBullet(true);
    }
    // Step 0 fires all three periodic impulses, as 0 is divisible by 50, 70 and 90. The one-off
    // changes at 100, 150, 200 and 250 come while the bodies already carry a history.
    for (int i = 0; i < 300; ++i) {
        RunTrapped(step, scripted.get(), int32_t(i));
        b2World& w = *direct;
        b2Body* b = w.GetBodyList();
        for (int k = 0; k < w.GetBodyCount(); ++k, b = b->GetNext()) {
            // The ground is skipped but still counted in k, as in the script, so the force 0.5 * k
            // stays tied to the same body on both sides.
            if (b->GetType() != b2_dynamicBody) continue;
            b->ApplyForce(b2Vec2(0.5f * float(k), 2), b->GetWorldCenter() + b2Vec2(0.25f, 0), true);
            b->ApplyTorque(0.25f, true);
            if (i % 50 == 0) b->ApplyLinearImpulse(b2Vec2(0, 1), b->GetWorldPoint(b2Vec2(0.125f, 0)), true);
            if (i % 70 == 0) b->ApplyLinearImpulseToCenter(b2Vec2(-0.5f, 0), true);
            if (i % 90 == 0) {
                b->ApplyAngularImpulse(0.5f, true);
                b->ApplyForceToCenter(b2Vec2(3, 0), false);
            }
            if (i == 100) b->SetTransform(b->GetPosition() + b2Vec2(0, 1), b->GetAngle() + 0.5f);
            if (i == 150) {
                // The angular velocity goes first because the velocity of a local point depends on
                // it. Swapping the two lines would use the old spin and set another linear
                // velocity than the script does.
                b->SetAngularVelocity(1);
                b->SetLinearVelocity(b->GetLinearVelocityFromLocalPoint(b2Vec2(0.5f, 0.5f)));
            }
            if (i == 200 && k == 2) b->SetFixedRotation(true);
        }
        // Done after the loop over the bodies and before the step, as in the script. It subtracts
        // the new origin from each position: (4, 6) would become (3, 5.5).
        if (i == 250) w.ShiftOrigin(b2Vec2(1, 0.5f));
        // Both worlds need the same time step and iteration counts, as the solver's result depends
        // on them.
        scripted->Step(1.0f / 60.0f, 8, 3);
        direct->Step(1.0f / 60.0f, 8, 3);
    }
    // A script call that failed would have left out the rest of its work, so this is checked
    // before the states are compared, with the log as the explanation.
    ASSERT_EQ(orvekrt::RuntimeErrorCount(), errors) << log.Text();
    ExpectSameState(*scripted, *direct);
    // The comparison is of a world that changed: every body but the ground
    // moved away from where it was made.
    auto fresh = MakeWorld();
    // Starts one past the head because the body made by Setup has no counterpart in the fresh
    // world. From there ball, heavy box and light box line up, and the loop ends at the ground,
    // which has no next body.
    b2Body* moved = scripted->GetBodyList()->GetNext();
    for (b2Body* start = fresh->GetBodyList(); start->GetNext(); start = start->GetNext(), moved = moved->GetNext())
        EXPECT_GT((moved->GetPosition() - start->GetPosition()).Length(), 0.5f);
}

TEST_F(Physics, ScriptCallbacksAreCalledByBox2D) {
    // The callback objects are created inside the script, out of the test's reach, so they leave
    // their findings in static fields that small getters read back. Writing past the end of an
    // empty array is the deliberate failure.
    ASSERT_TRUE(Compile(R"(
class NoFriction : b2ContactFilter {
    static int calls;
    bool ShouldCollide(b2Fixture a, b2Fixture b) {
        calls++;
        // The light box falls through the ground; the ball's check fails.
        if (a.Density == 3.0 || b.Density == 3.0) { int[] none = []; none[1] = 0; }
        return a.Density != 1.0 && b.Density != 1.0;
    }
}
class Counter : b2QueryCallback {
    static int found;
    static int stopAt;
    bool ReportFixture(b2Fixture f) {
        found++;
        if (found == stopAt) { int[] none = []; none[2] = 0; }
        return true;
    }
}
class Nearest : b2RayCastCallback {
    static float fraction;
    static float density;
    static float pointY;
    float ReportFixture(b2Fixture f, vec2 p, vec2 normal, float frac) {
        fraction = frac;
        density = f.Density;
        pointY = p.y;
        return frac;
    }
}
class Use {
    static void Filter(b2World w) { w.SetContactFilter(new NoFriction()); }
    static void NoFilter(b2World w) { w.SetContactFilter(null); }
    static int Query(b2World w, int stopAt) {
        Counter.found = 0;
        Counter.stopAt = stopAt;
        vec2 lower = new vec2(-30.0, -30.0);
        vec2 upper = new vec2(30.0, 30.0);
        b2AABB all = new b2AABB(lower, upper);
        w.QueryAABB(new Counter(), all);
        return Counter.found;
    }
    static float Ray(b2World w) {
        vec2 from = new vec2(-1.75, 20.0);
        vec2 to = new vec2(-1.75, -20.0);
        w.RayCast(new Nearest(), from, to);
        return Nearest.density;
    }
    static int Calls() { return NoFriction.calls; }
    static float Fraction() { return Nearest.fraction; }
    static float PointY() { return Nearest.pointY; }
}
)"));
    auto filter = Entry<void (*)(b2World*)>("Use", "Filter");
    auto noFilter = Entry<void (*)(b2World*)>("Use", "NoFilter");
    auto query = Entry<int32_t (*)(b2World*, int32_t)>("Use", "Query");
    auto ray = Entry<float (*)(b2World*)>("Use", "Ray");
    auto calls = Entry<int32_t (*)()>("Use", "Calls");
    auto fraction = Entry<float (*)()>("Use", "Fraction");
    auto pointY = Entry<float (*)()>("Use", "PointY");
    ASSERT_TRUE(filter && noFilter && query && ray && calls && fraction && pointY);
    orvektest::RuntimeLog log;
    auto world = MakeWorld();
    // Box2D asks the filter when a pair of fixtures first comes near each other, so it must be set
    // before the first step.
    RunTrapped(filter, world.get());
    const uint64_t errors = orvekrt::RuntimeErrorCount();
    // Two seconds of simulated time. The light box, refused every contact, falls about 20 units
    // from y = 2 to roughly -18, far past the limit of -1 checked below.
    for (int i = 0; i < 120; ++i) world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_GT(calls(), 0);
    // Each failing call is logged and answered as Box2D's own filter would.
    EXPECT_GT(orvekrt::RuntimeErrorCount(), errors);
    EXPECT_NE(log.Text().find("rangecheck fail"), std::string::npos);
    // List order again: the ball was created last and therefore comes first.
    b2Body* ball = world->GetBodyList();
    b2Body* heavy = ball->GetNext();
    b2Body* light = heavy->GetNext();
    EXPECT_LT(light->GetPosition().y, -1.0f);  // fell through the ground
    EXPECT_GT(heavy->GetPosition().y, 0.0f);   // stands on it
    EXPECT_GT(ball->GetPosition().y, 0.0f);    // its failing check let it collide
    RunTrapped(noFilter, world.get());

    // A query visits every fixture until its callback answers false; a
    // failing callback ends it.
    EXPECT_EQ(query(world.get(), 0), 4);
    // The second report raises the count to 2 and then fails, so the count stays at 2 although
    // four fixtures lie in the box.
    EXPECT_EQ(query(world.get(), 2), 2);
    // The ray from above meets the light box (density 1) before the ground.
    auto fresh = MakeWorld();
    // A fresh world is needed because the light box has left its place in the other one. The ray
    // at x = -1.75 enters that box, which spans -2.5 to -1.5, at its top y = 2.25: a fraction of
    // 17.75 / 40 = 0.44375, against 0.4875 for the floor.
    EXPECT_EQ(ray(fresh.get()), 1.0f);
    // The C++ twin of the script's Nearest. Returning the fraction clips the ray there, so later
    // reports can only be nearer and the last one stored is the closest hit.
    struct TClosest : b2RayCastCallback {
        float fraction = -1, y = 0;
        float ReportFixture(b2Fixture*, const b2Vec2& p, const b2Vec2&, float f) override {
            y = p.y;
            return fraction = f;
        }
    } closest;
    fresh->RayCast(&closest, b2Vec2(-1.75f, 20), b2Vec2(-1.75f, -20));
    EXPECT_EQ(fraction(), closest.fraction);
    EXPECT_EQ(pointY(), closest.y);
}

TEST_F(Physics, MouseJointSettingsBecomeStiffnessAndDamping) {
    // Make sets the target twice, first in the definition and then on the finished joint, so that
    // the check for (1, 4) can only pass if the property reached Box2D. Defaults leaves frequency
    // and damping ratio untouched.
    ASSERT_TRUE(Compile(R"(
class M {
    static b2MouseJoint Make(b2World w, b2Body ground, b2Body box) {
        b2MouseJointDef d = new b2MouseJointDef();
        d.bodyA = ground;
        d.bodyB = box;
        d.target = new vec2(0.5, 3.0);
        d.maxForce = 500.0;
        d.frequencyHz = 4.0;
        d.dampingRatio = 0.5;
        b2MouseJoint j = w.CreateJoint(d);
        vec2 moved = new vec2(1.0, 4.0);
        j.Target = moved;
        return j;
    }
    static b2MouseJoint Defaults(b2World w, b2Body ground, b2Body box) {
        b2MouseJointDef d = new b2MouseJointDef();
        d.bodyA = ground;
        d.bodyB = box;
        return w.CreateJoint(d);
    }
    static void Plain(b2World w) {
        b2JointDef d = new b2JointDef();
        w.CreateJoint(d);
    }
}
)"));
    auto make = Entry<b2Joint* (*)(b2World*, b2Body*, b2Body*)>("M", "Make");
    auto defaults = Entry<b2Joint* (*)(b2World*, b2Body*, b2Body*)>("M", "Defaults");
    auto plain = Entry<void (*)(b2World*)>("M", "Plain");
    ASSERT_TRUE(make && defaults && plain);
    auto world = MakeWorld();
    // The heavy box, second in the list; the ground is the last of the four.
    b2Body* box = world->GetBodyList()->GetNext();
    b2Body* ground = world->GetBodyList()->GetNext()->GetNext()->GetNext();
    // Guards the list walk above: another order of creation in MakeWorld would stop the test here.
    ASSERT_EQ(ground->GetType(), b2_staticBody);
    auto* joint = static_cast<b2MouseJoint*>(make(world.get(), ground, box));
    ASSERT_NE(joint, nullptr);
    ASSERT_EQ(joint->GetType(), e_mouseJoint);
    float stiffness = 0, damping = 0;
    // The ground is static and has no mass, so the box's mass alone goes into the result.
    b2LinearStiffness(stiffness, damping, 4.0f, 0.5f, ground, box);
    EXPECT_EQ(joint->GetStiffness(), stiffness);
    EXPECT_EQ(joint->GetDamping(), damping);
    // Against the formula itself: k = m w^2, c = 2 m zeta w with w = 2 pi f.
    const double omega = 2 * M_PI * 4.0, mass = box->GetMass();
    // With the box's mass of 2 and w = 25.13 this expects a stiffness near 1263 and a damping near
    // 50.3. The margins are relative, because Box2D computes in float and the test in double.
    EXPECT_NEAR(joint->GetStiffness(), mass * omega * omega, 1e-3 * mass * omega * omega);
    EXPECT_NEAR(joint->GetDamping(), 2 * mass * 0.5 * omega, 1e-4 * mass * omega);
    EXPECT_EQ(joint->GetMaxForce(), 500.0f);
    EXPECT_EQ(joint->GetTarget().x, 1.0f);
    EXPECT_EQ(joint->GetTarget().y, 4.0f);
    auto* standard = static_cast<b2MouseJoint*>(defaults(world.get(), ground, box));
    ASSERT_NE(standard, nullptr);
    // An untouched script definition is expected to act as 5 Hz with a damping ratio of 0.7. The
    // two variables are overwritten, so the earlier checks have to come before this.
    b2LinearStiffness(stiffness, damping, 5.0f, 0.7f, ground, box);
    EXPECT_EQ(standard->GetStiffness(), stiffness);
    EXPECT_EQ(standard->GetDamping(), damping);
    // A bare definition holds no joint's own settings: refused, no joint.
    EXPECT_NE(orvektest::ErrorOf([&] { plain(world.get()); }).find("lacks the joint's own settings"),
              std::string::npos);
    // One joint from Make and one from Defaults; the refused call added none.
    EXPECT_EQ(world->GetJointCount(), 2);
}

TEST_F(Physics, NullHandlesStopTheScript) {
    // The null is the object called on in Mass, Push, Make and Gravity, but an argument in Query
    // and Drop, so both places are covered.
    ASSERT_TRUE(Compile(R"(
class N {
    static float Mass(b2Body b) { return b.Mass; }
    static void Push(b2Body b) { vec2 f = new vec2(1.0, 0.0); b.ApplyForceToCenter(f, true); }
    static void Make(b2World w) { b2BodyDef d = new b2BodyDef(); w.CreateBody(d); }
    static void Query(b2World w) { b2AABB box = new b2AABB(); w.QueryAABB(null, box); }
    static void Gravity(b2World w) { w.Gravity = new vec2(0.0, 1.0); }
    static void Drop(b2World w, b2Body b) { w.DestroyBody(b); }
}
)"));
    auto mass = Entry<float (*)(b2Body*)>("N", "Mass");
    auto push = Entry<void (*)(b2Body*)>("N", "Push");
    auto make = Entry<void (*)(b2World*)>("N", "Make");
    auto query = Entry<void (*)(b2World*)>("N", "Query");
    auto gravity = Entry<void (*)(b2World*)>("N", "Gravity");
    auto drop = Entry<void (*)(b2World*, b2Body*)>("N", "Drop");
    ASSERT_TRUE(mass && push && make && query && gravity && drop);
    EXPECT_EQ(orvektest::ErrorOf([&] { mass(nullptr); }), "nullcheck fail");
    EXPECT_EQ(orvektest::ErrorOf([&] { push(nullptr); }), "nullcheck fail");
    EXPECT_EQ(orvektest::ErrorOf([&] { make(nullptr); }), "nullcheck fail");
    EXPECT_EQ(orvektest::ErrorOf([&] { gravity(nullptr); }), "nullcheck fail");
    // From here on the world is real, so the error can only come from the null callback or the
    // null body.
    auto world = MakeWorld();
    EXPECT_EQ(orvektest::ErrorOf([&] { query(world.get()); }), "nullcheck fail");
    EXPECT_EQ(orvektest::ErrorOf([&] { drop(world.get(), nullptr); }), "nullcheck fail");
    // A body of the scene's entities stays the scene's.
    b2BodyDef def;
    // A nonzero user data value is what marks the body as an entity's. The free body below leaves
    // it at zero and may be destroyed.
    def.userData.pointer = 8;
    b2Body* owned = world->CreateBody(&def);
    EXPECT_NE(orvektest::ErrorOf([&] { drop(world.get(), owned); }).find("cannot be destroyed"), std::string::npos);
    // Four bodies from MakeWorld and the refused one, which is still there.
    EXPECT_EQ(world->GetBodyCount(), 5);
    b2BodyDef free;
    // Called without ErrorOf since no error is expected. The count goes to 6 with the new body and
    // back to 5 when the script destroys it.
    drop(world.get(), world->CreateBody(&free));
    EXPECT_EQ(world->GetBodyCount(), 5);
}

TEST_F(Physics, BoxesContactsAndBodiesAnswerAsBox2D) {
    // Contact sets both mixed values to zero before resetting them, so the numbers it returns come
    // from the reset. Body reads Awake after each of the two velocity changes, and its line is
    // built in that order.
    ASSERT_TRUE(Compile(R"(
class B {
    static string Boxes() {
        b2AABB zero = new b2AABB();
        vec2 origin = new vec2(0.0, 0.0);
        vec2 two = new vec2(2.0, 4.0);
        vec2 half = new vec2(0.5, 0.5);
        vec2 low = new vec2(2.0, 1.0);
        vec2 right = new vec2(3.0, 0.0);
        vec2 one = new vec2(1.0, 1.0);
        vec2 five = new vec2(5.0, 5.0);
        vec2 six = new vec2(6.0, 7.0);
        b2AABB a = new b2AABB(origin, two);
        b2AABB inner = new b2AABB(half, low);
        b2AABB flipped = new b2AABB(right, one);
        b2AABB far = new b2AABB(five, six);
        b2AABB endless = new b2AABB(origin, two);
        endless.upperBound.x = 1.0 / 0.0;
        string line = "${zero.lowerBound.x} ${zero.upperBound.y} ${zero.IsValid()} ${a.IsValid()} ${flipped.IsValid()} ${endless.IsValid()} ";
        line += a.GetCenter().ToString() + a.GetExtents().ToString() + " ${a.GetPerimeter()} ";
        line += "${a.Contains(inner)} ${inner.Contains(a)} ${a.Contains(a)} ";
        a.Combine(far);
        line += a.upperBound.ToString();
        return line;
    }
    static string Contact(b2World w) {
        b2Contact c = w.ContactList;
        c.Restitution = 0.0;
        c.Friction = 0.0;
        c.ResetRestitution();
        c.ResetFriction();
        return "${c.Restitution} ${c.Friction} ${c.IsTouching} ${c.FixtureA.Body.EntityID} ${c.Enabled}";
    }
    static string Body(b2Body b) {
        vec2 still = new vec2(0.0, 0.0);
        vec2 up = new vec2(0.0, 1.0);
        b.LinearVelocity = still;
        string line = "${b.Awake} ";
        b.LinearVelocity = up;
        return line + "${b.Awake} ${b.EntityID} ${b.FixtureList.GetType()} ${b.World.BodyCount}";
    }
}
)"));
    // A script method that returns a string writes it through a pointer passed ahead of its own
    // parameters, so the entry is void and takes an OrvekString first.
    auto boxes = Entry<void (*)(OrvekString*)>("B", "Boxes");
    auto contact = Entry<void (*)(OrvekString*, b2World*)>("B", "Contact");
    auto body = Entry<void (*)(OrvekString*, b2Body*)>("B", "Body");
    ASSERT_TRUE(boxes && contact && body);
    OrvekString text{};
    boxes(&text);
    // Box a spans (0,0) to (2,4): centre (1,2), half sizes (1,2), perimeter 2 * (2 + 4) = 12. The
    // flipped box has its lower x of 3 above its upper x of 1 and the endless one an infinite
    // bound, so both are invalid. A box contains itself, and combining with the far box moves the
    // upper corner to (6,7).
    EXPECT_EQ(orvektest::Take(&text), "0 0 true true false false (1,2)(1,2) 12 true false true (6,7)");

    // Two fixtures resting on each other: restitutions 0.2 and 0.5, frictions
    // 0.25 and 1.
    b2World world(b2Vec2(0, -10));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape floor;
    floor.SetAsBox(5, 0.5f);
    b2FixtureDef groundFixture;
    groundFixture.shape = &floor;
    groundFixture.friction = 0.25f;
    groundFixture.restitution = 0.2f;
    ground->CreateFixture(&groundFixture);
    b2BodyDef boxDef;
    boxDef.type = b2_dynamicBody;
    // The box's lower edge is at 0.99 - 0.5 = 0.49, just inside the floor's top at 0.5, so the two
    // touch from the first step.
    boxDef.position.Set(0, 0.99f);
    b2Body* box = world.CreateBody(&boxDef);
    b2PolygonShape square;
    square.SetAsBox(0.5f, 0.5f);
    b2FixtureDef boxFixture;
    boxFixture.shape = &square;
    boxFixture.density = 1;
    boxFixture.friction = 1;
    boxFixture.restitution = 0.5f;
    box->CreateFixture(&boxFixture);
    // Box2D creates and updates contacts during a step, so one is needed before the script can
    // read the contact list.
    world.Step(1.0f / 60.0f, 8, 3);
    ASSERT_EQ(world.GetContactCount(), 1);
    contact(&text, &world);
    // Restitution mixes to the larger value, max(0.2, 0.5) = 0.5, and friction to the geometric
    // mean, sqrt(0.25 * 1) = 0.5. The entity number is 0 because the bodies carry no user data.
    EXPECT_EQ(orvektest::Take(&text), "0.5 0.5 true 0 true");

    // A sleeping body stays asleep for a zero velocity and wakes for another.
    box->SetAwake(false);
    body(&text, box);
    // The first 2 is Box2D's number for a polygon shape, the second the count of bodies in this
    // world.
    EXPECT_EQ(orvektest::Take(&text), "false true 0 2 2");
}

TEST_F(Physics, FixturesJointsAndEdgesAnswerAsBox2D) {
    // Fixture writes the filter data back as it read it, then changes friction and the sensor
    // flag. Joint goes from the joint to body B's edge list and back, so the edge must lead to the
    // same joint and to the ground as the other body.
    ASSERT_TRUE(Compile(R"(
class F {
    static string Fixture(b2Fixture f) {
        vec2 inside = new vec2(-2.0, 2.0);
        vec2 outside = new vec2(5.0, 5.0);
        b2AABB box = f.GetAABB(0);
        b2Filter filter = f.FilterData;
        f.FilterData = filter;
        f.Refilter();
        f.Friction = 0.75;
        f.IsSensor = true;
        return "${f.TestPoint(inside)} ${f.TestPoint(outside)} " + box.lowerBound.ToString() + box.upperBound.ToString() +
            " ${f.Friction} ${f.IsSensor} ${f.GetType() == b2ShapeType.Poly} ${f.Body.Mass}";
    }
    static float Child(b2Fixture f, int child) { return f.GetAABB(child).GetPerimeter(); }
    static string Joint(b2Joint j) {
        b2JointEdge edge = j.BodyB.JointList;
        return "${j.Type == b2JointType.Mouse} ${edge.Joint.Type == j.Type} ${edge.OtherBody.Type == b2BodyType.StaticBody} ${j.GetCollideConnected()} ${j.IsActive()} " +
            j.AnchorB.ToString();
    }
    static void Drop(b2World w, b2Joint j) { w.DestroyJoint(j); }
}
)"));
    auto fixture = Entry<void (*)(OrvekString*, b2Fixture*)>("F", "Fixture");
    auto child = Entry<float (*)(b2Fixture*, int32_t)>("F", "Child");
    auto joint = Entry<void (*)(OrvekString*, b2Joint*)>("F", "Joint");
    auto drop = Entry<void (*)(b2World*, b2Joint*)>("F", "Drop");
    ASSERT_TRUE(fixture && child && joint && drop);
    auto world = MakeWorld();
    b2Body* ground = world->GetBodyList()->GetNext()->GetNext()->GetNext();
    b2Body* light = world->GetBodyList()->GetNext()->GetNext();
    b2Fixture* f = light->GetFixtureList();
    // Box and mass are read before the script runs, because the script alters the fixture and the
    // expected text should not depend on that.
    const b2AABB box = f->GetAABB(0);
    const float mass = light->GetMass();
    OrvekString text{};
    fixture(&text, f);
    char bounds[128];
    // %g has to agree with how the script turns a float into text, as the two strings are compared
    // character by character.
    std::snprintf(bounds, sizeof(bounds), "(%g,%g)(%g,%g)", box.lowerBound.x, box.lowerBound.y, box.upperBound.x,
                  box.upperBound.y);
    char tail[64];
    std::snprintf(tail, sizeof(tail), " 0.75 true true %g", mass);
    EXPECT_EQ(orvektest::Take(&text), std::string("true false ") + bounds + tail);
    EXPECT_TRUE(f->IsSensor());
    // A polygon has a single child, index 0, so 1 and -1 are the nearest indices outside the range
    // on either side.
    EXPECT_EQ(orvektest::ErrorOf([&] { child(f, 1); }), "rangecheck fail");
    EXPECT_EQ(orvektest::ErrorOf([&] { child(f, -1); }), "rangecheck fail");

    b2MouseJointDef def;
    // The ground as body A and the light box as body B: the script starts from BodyB and expects
    // the other end to be static.
    def.bodyA = ground;
    def.bodyB = light;
    def.target.Set(-2, 2);
    def.maxForce = 10;
    b2Joint* j = world->CreateJoint(&def);
    joint(&text, j);
    char anchor[64];
    std::snprintf(anchor, sizeof(anchor), "(%g,%g)", j->GetAnchorB().x, j->GetAnchorB().y);
    // The false is GetCollideConnected, which the definition left at its default.
    EXPECT_EQ(orvektest::Take(&text), std::string("true true true false true ") + anchor);
    drop(world.get(), j);
    EXPECT_EQ(world->GetJointCount(), 0);
}

TEST_F(Physics, TheGamesWorldAndABehavioursBody) {
    ASSERT_TRUE(Compile(R"(
class W {
    static b2World Current() { return b2World.Instance; }
    static b2Body BodyOf(ObjectBehaviour b) { return b.Body; }
}
)"));
    auto current = Entry<b2World* (*)()>("W", "Current");
    auto bodyOf = Entry<b2Body* (*)(void*)>("W", "BodyOf");
    ASSERT_TRUE(current && bodyOf);
    // Compares addresses: the script must get the engine's own world, not one like it.
    EXPECT_EQ(current(), GetPhysics().GetWorld());

    // A behaviour as the engine makes one: table, count, owner, then its
    // entity's number.
    TEntityRegistry& registry = GetRegistry();
    const TEntity entity = registry.CreateEntity();
    b2BodyDef def;
    b2Body* body = GetPhysics().GetWorld()->CreateBody(&def);
    // The script reads this struct through a raw pointer, so order and width of the fields must
    // stay as they are. The table is borrowed from the class's default instance, which makes the
    // struct pass for an ObjectBehaviour.
    struct TBehaviour {
        void** table;
        uint64_t count;
        void* owner;
        int32_t id;
    } behaviour{static_cast<ScriptObjectHeader*>(orvekrt::BehaviourDefaultInstance("ObjectBehaviour"))->table, 1,
                nullptr, int32_t(entity)};
    EXPECT_EQ(bodyOf(&behaviour), nullptr);  // no physics component yet
    // The same behaviour is asked again after the component appears, so the body has to be looked
    // up on each call and not remembered from the first.
    registry.Emplace<EPhysicsBody>(entity).body = body;
    EXPECT_EQ(bodyOf(&behaviour), body);
    // The test destroys the body itself, whether or not a game that ran in
    // this process left its hook that destroys an entity's body with it.
    registry.Get<EPhysicsBody>(entity)->body = nullptr;
    registry.DestroyEntity(entity);
    GetPhysics().GetWorld()->DestroyBody(body);
    // An id of -1 names no entity, and the lookup must answer null for it without raising an
    // error.
    behaviour.id = -1;
    EXPECT_EQ(bodyOf(&behaviour), nullptr);
}

}  // namespace
