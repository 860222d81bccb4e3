// particleSystem:new{...}: every key of the parameter table, the text form
// read back, errors, and the methods of the script type.
#include "lua/LuaParticles.h"

#include <cmath>

#include "game/scene/Components.h"
#include "game/scene/ParticleComponents.h"
#include "lua/LuaTestSupport.h"
#include "render/particles/ParticleSystem.h"
#include "render/particles/ParticleTestSupport.h"

namespace {

// The round-trip tests rest on the two helpers: Make turns a settings table written in Lua into a
// system, and Text writes a system as such a table again. Where settings are compared as a whole,
// the texts are compared, so a setting that Serialize leaves out needs its own check on the
// fields.
class LuaParticlesTest : public testlua::THostTest {
protected:
    // The system a chunk's result holds, taken over from Lua.
    std::unique_ptr<TParticleSystem> Make(const std::string& settings) { return ParticleSystemFromText(L, settings); }
    // Serialize fills the string passed in; returning it lets a test compare two systems in one
    // expression.
    static std::string Text(const TParticleSystem& system) {
        std::string text;
        system.Serialize(text);
        return text;
    }
};

// Shows the list forms. A range may carry -10000 between its halves: {0, -1.5, -10000, 0, -1.6} is
// min (0, -1.5) and max (0, -1.6). Without it the list is cut in the middle: life {0, 1, 1, 2} is
// min (0, 1) and max (1, 2). The OverLife lists and numberOfEmitted are single curves of key and
// value pairs, with colours as the values in colorOverLife.
const char* const kEveryKey = R"({
    warmup = 0, creationRate = 40, maximum = 300, transferMode = "blend", imageChoice = 0.25,
    emitter = {
        emitterType = "circle", center = {12, -7}, length = 3, angle = 0.5, radius = 20, innerRadius = 4,
        sizeX = 6, sizeY = 8, duration = 2.5, loops = 3, directionToRotation = true,
        directionToRotationOffset = 1.5,
        emissionDirection = {0, -1.5, -10000, 0, -1.6}, life = {0, 1, 1, 2}, velocity = {0, 0.5, -10000, 1, 0.7},
        size = {0, 4, 0, 6}, weight = {0, 0.1, 0, 0.2}, spin = {0, 0.01, 0, 0.02},
        angularVelocity = {0, 0.3, 0, 0.4}, motionRandomness = {0, 0.05, 0, 0.06}, visibility = {0, 1, 0, 1},
        rotation = {0, 0, 0, 3},
        velocityOverLife = {0, 1, 1, 0}, sizeOverLife = {0, 1, 1, 2}, weightOverLife = {0, 1},
        spinOverLife = {0, 1}, angularVelocityOverLife = {0, 1}, motionRandomnessOverLife = {0, 1},
        visibilityOverLife = {0, 0, 0.5, 1, 1, 0}, numberOfEmitted = {0, 2, 1, 0},
        colorOverLife = {0, 0xff8040, 1, 0x102030},
    },
})";

TEST_F(LuaParticlesTest, EveryKeyIsReadAndTheTextFormReadsBackTheSame) {
    std::unique_ptr<TParticleSystem> system = Make(kEveryKey);
    ASSERT_TRUE(system);
    EXPECT_EQ(system->creationRate, 40);
    EXPECT_EQ(system->maximum, 300);
    // The transfer mode "blend" is stored as additive being off.
    EXPECT_FALSE(system->additive);
    // A number as imageChoice is a frame time and leaves random choice off; a string such as "x"
    // turns random choice on, as the shape test below checks.
    EXPECT_FALSE(system->randomImage);
    EXPECT_DOUBLE_EQ(system->imageFrameTime, 0.25);
    ASSERT_TRUE(system->emitter);
    const Emitter& e = *system->emitter;
    EXPECT_EQ(e.Shape(), EEmitterShape::Circle);
    EXPECT_FLOAT_EQ(e.centerX, 12);
    EXPECT_FLOAT_EQ(e.centerY, -7);
    EXPECT_FLOAT_EQ(e.length, 3);
    EXPECT_FLOAT_EQ(e.angle, 0.5f);
    EXPECT_FLOAT_EQ(e.radius, 20);
    EXPECT_FLOAT_EQ(e.innerRadius, 4);
    EXPECT_FLOAT_EQ(e.sizeX, 6);
    EXPECT_FLOAT_EQ(e.sizeY, 8);
    EXPECT_FLOAT_EQ(e.duration, 2.5f);
    EXPECT_EQ(e.loops, 3);
    EXPECT_TRUE(e.directionToRotation);
    EXPECT_FLOAT_EQ(e.directionToRotationOffset, 1.5f);
    EXPECT_FLOAT_EQ(e.emissionDirection.max.values.at(0), -1.6f);
    // Reads the key, not the value: the 1 is the third number of {0, 1, 1, 2}, which proves that
    // the list was cut in the middle.
    EXPECT_FLOAT_EQ(e.life.max.keys.at(0), 1);
    EXPECT_FLOAT_EQ(e.velocity.min.values.at(0), 0.5f);
    EXPECT_FLOAT_EQ(e.size.max.values.at(0), 6);
    EXPECT_FLOAT_EQ(e.weight.max.values.at(0), 0.2f);
    EXPECT_FLOAT_EQ(e.spin.max.values.at(0), 0.02f);
    EXPECT_FLOAT_EQ(e.angularVelocity.max.values.at(0), 0.4f);
    EXPECT_FLOAT_EQ(e.motionRandomness.max.values.at(0), 0.06f);
    EXPECT_FLOAT_EQ(e.visibility.min.values.at(0), 1);
    EXPECT_FLOAT_EQ(e.rotation.max.values.at(0), 3);
    // Curves are interpolated between their points: halfway from (0, 1) to (1, 0) gives 0.5.
    EXPECT_FLOAT_EQ(e.velocityOverLife.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(e.sizeOverLife.Evaluate(1), 2);
    // These curves have the single point (0, 1), whose value also holds away from its key, here at
    // 0.3.
    for (const ParticleCurve* c :
         {&e.weightOverLife, &e.spinOverLife, &e.angularVelocityOverLife, &e.motionRandomnessOverLife})
        EXPECT_FLOAT_EQ(c->Evaluate(0.3f), 1);
    EXPECT_FLOAT_EQ(e.visibilityOverLife.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(e.numberOfEmitted.Evaluate(0), 2);
    // The colours are kept as plain 0xRRGGBB numbers in list order, apart from their keys 0 and 1.
    EXPECT_EQ(e.colorOverLife.colours, std::vector<uint32_t>({0xff8040u, 0x102030u}));

    // Written and read again, the settings are the same.
    const std::string text = Text(*system);
    std::unique_ptr<TParticleSystem> again = Make(text);
    ASSERT_TRUE(again);
    // Comparing the texts covers all written settings at once, also those without a check of their
    // own above.
    EXPECT_EQ(Text(*again), text);
    // The log has collected both reads by now, so this covers the names in the table above and the
    // names that Serialize writes.
    EXPECT_FALSE(fLog.Contains("no field"));
}

// The circle is missing from the list because the test above reads it back. All shapes are given
// the image keys, so shapes other than "image" must get through them as well.
TEST_F(LuaParticlesTest, EveryShapeAndImageChoiceRoundTrips) {
    for (const char* shape : {"basic", "point", "line", "square", "box", "image"}) {
        std::unique_ptr<TParticleSystem> system = Make(std::string("{imageChoice=\"x\",emitter={emitterType=\"") +
                                                       shape + "\",image=\"qulpath:none.png\",imageType=\"alpha\"}}");
        ASSERT_TRUE(system && system->emitter) << shape;
        EXPECT_TRUE(system->randomImage);
        const std::string text = Text(*system);
        std::unique_ptr<TParticleSystem> again = Make(text);
        ASSERT_TRUE(again && again->emitter) << text;
        // Checked apart from the text, so that a shape lost in reading shows up as a shape and not
        // just as a difference between two long strings.
        EXPECT_EQ(again->emitter->Shape(), system->emitter->Shape());
        EXPECT_EQ(Text(*again), text);
    }
}

// Lua has no literal for these values: a bare inf or nan in the text would be read as an undefined
// global, which is nil. The life list is cut into min (0, NaN) and max (1, infinity).
TEST_F(LuaParticlesTest, InfinitiesAndNaNReadBackAsThemselves) {
    std::unique_ptr<TParticleSystem> system =
        Make("{imageChoice=1/0, emitter={emitterType='point', radius=-1/0, life={0, 0/0, 1, 1/0}}}");
    ASSERT_TRUE(system);
    const std::string text = Text(*system);
    std::unique_ptr<TParticleSystem> again = Make(text);
    ASSERT_TRUE(again && again->emitter) << text;
    // isinf accepts both signs, so the sign is checked separately.
    EXPECT_TRUE(std::isinf(again->emitter->radius) && again->emitter->radius < 0) << text;
    ASSERT_EQ(again->emitter->life.max.values.size(), 1u) << text;
    EXPECT_TRUE(std::isinf(again->emitter->life.max.values[0]));
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(again->emitter->life.min.values.at(0)));
    EXPECT_EQ(Text(*again), text);
}

// The particle_text fuzz input: its emissionDirection is an even list whose
// min half is {0, -1.5, -10000, 0}, so a key of min is the marker value.
const char* const kMarkerInMinHalf =
    R"({warmup=4,creationRate=40,maximum=300,transferMode="blend",imageChoice=0.25,emitter={emitterType="circle",erLife={0,1,1,2},weightOverLife={0,1},spinO3,directionToRotation=true,directionToRotationOffset=1.5,emissionDirection={0,-1.5,-10000,0,1.5,-10000,0,-1.6},life={0,1,1,2},velocity={0,0.5,-10000,1,0.7},size={0,4,06,},weight={0,0.1,0,0.2},spin={0,0.01,0,0.02},angularVelocity={0},weightOverLife={0,1},spinOverLife={0,1},angularVelocityOverLif2e={0,1},motionRLife={0,1},visibilityOverLife={0,0,0.5,1,1,0},numberOfEmitted={0,20,1,0},colorOverLife={0,0xCf8040,1,0x102030}}})";

// The input is garbled but still a valid Lua table: the bare name spinO3 is an undefined global
// and gives nil, and 06 is the number 6. Reading must get past such entries and still fill the
// emitter.
TEST_F(LuaParticlesTest, ARangeHalfHoldingTheMarkerValueReadsBackTheSame) {
    std::unique_ptr<TParticleSystem> system = Make(kMarkerInMinHalf);
    ASSERT_TRUE(system && system->emitter);
    const ParticleRangeCurve& read = system->emitter->emissionDirection;
    // The eight numbers are cut after the fourth: min has the points (0, -1.5) and (-10000, 0),
    // max has (1.5, -10000) and (0, -1.6). Taking the first -10000 as the separator would leave
    // min with the single point (0, -1.5).
    ASSERT_EQ(read.min.keys, std::vector<float>({0, -10000}));
    ASSERT_EQ(read.max.keys, std::vector<float>({1.5f, 0}));

    const std::string text = Text(*system);
    std::unique_ptr<TParticleSystem> again = Make(text);
    ASSERT_TRUE(again && again->emitter) << text;
    // Both halves have two points, so the points themselves must come back, which is stricter than
    // comparing evaluated values.
    const ParticleRangeCurve& back = again->emitter->emissionDirection;
    EXPECT_EQ(back.min.keys, read.min.keys) << text;
    EXPECT_EQ(back.min.values, read.min.values) << text;
    EXPECT_EQ(back.max.keys, read.max.keys) << text;
    EXPECT_EQ(back.max.values, read.max.values) << text;
    EXPECT_EQ(Text(*again), text);
}

// Halves of different lengths cannot be told apart by position alone when
// min holds the marker value; what is read back must still evaluate as the
// curve that was written, and write the same text again.
TEST_F(LuaParticlesTest, UnevenRangeHalvesWithTheMarkerValueEvaluateTheSameWhenReadBack) {
    // The curves are set directly on an otherwise plain emitter, so the halves are exactly as
    // given and do not depend on how a list is cut.
    std::unique_ptr<TParticleSystem> system = Make("{emitter={emitterType='point'}}");
    ASSERT_TRUE(system && system->emitter);
    Emitter& e = *system->emitter;
    // Here -10000 is a value, at the keys 0 and 1. The halves have six and two numbers; a cut in
    // the middle of the eight would move the point (1, -10000) into max.
    e.velocity.min.SetPoints({0, -10000, 0.5f, 2, 1, -10000});
    e.velocity.max.SetPoints({0.25f, 3});
    // Here -10000 is the very first key. With four and six numbers the middle of the ten falls
    // inside a pair, so a cut there would swap keys and values in the rest.
    e.size.min.SetPoints({-10000, 1, 1, 4});
    e.size.max.SetPoints({0, 8, 0.5f, 9, 0.75f, 10});
    // Only min is set, so a range with an untouched max is covered too.
    e.weight.min.SetPoints({0, -10000});

    const std::string text = Text(*system);
    std::unique_ptr<TParticleSystem> again = Make(text);
    ASSERT_TRUE(again && again->emitter) << text;
    const Emitter& b = *again->emitter;
    for (const auto& [written, read] :
         {std::pair{&e.velocity, &b.velocity}, std::pair{&e.size, &b.size}, std::pair{&e.weight, &b.weight}}) {
        // The samples lie before the first ordinary key, on the keys, between them and past the
        // last one. Evaluated values are compared, not points, because the curve read back may
        // hold other points that describe the same course.
        for (float x : {-1.0f, 0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f, 2.0f}) {
            EXPECT_FLOAT_EQ(read->min.Evaluate(x), written->min.Evaluate(x)) << x << ' ' << text;
            EXPECT_FLOAT_EQ(read->max.Evaluate(x), written->max.Evaluate(x)) << x << ' ' << text;
        }
    }
    EXPECT_EQ(Text(*again), text);
}

TEST_F(LuaParticlesTest, UnknownShapeAndKeysAreLoggedAndTheRestIsRead) {
    std::unique_ptr<TParticleSystem> system =
        Make("{maximum=5, colour=3, flag=true, emitter={emitterType=\"spiral\", radius=3, life={0,1}}}");
    ASSERT_TRUE(system);
    // An unknown shape leaves the system without an emitter, yet the system is still made and its
    // other settings are kept.
    EXPECT_FALSE(system->emitter);
    EXPECT_EQ(system->maximum, 5);
    EXPECT_TRUE(fLog.Contains("no emittertype spiral"));
    EXPECT_TRUE(fLog.Contains("no field colour in particle system"));
    // Without an emitter its keys are unknown; booleans at the top and
    // tables without an emitter are passed over.
    EXPECT_TRUE(fLog.Contains("no field radius in particle system"));
    EXPECT_FALSE(fLog.Contains("no field flag"));
    EXPECT_FALSE(fLog.Contains("no field life"));
    system->creationRate = 10;
    // Setting the last tick back gives Update elapsed time to work on, so the empty list is due to
    // the missing emitter and not to a step of no length.
    system->lastUpdateTick -= 50;
    system->Update();
    EXPECT_TRUE(system->particles.empty());
}

// The emitter's duration of 100 and the life of 5 in both halves are far longer than the warmup,
// so neither the emitter nor a particle ends before the count is taken.
TEST_F(LuaParticlesTest, WarmupRunsItsSteps) {
    std::unique_ptr<TParticleSystem> system =
        Make("{warmup=3, creationRate=100, maximum=100, emitter={emitterType=\"point\", duration=100,"
             " numberOfEmitted={0,10}, life={0,5,0,5}}}");
    ASSERT_TRUE(system);
    // Three steps of 16 ms (a slow machine may add a millisecond to each).
    EXPECT_GE(system->emitter->clock, 0.048f - 1e-6f);
    EXPECT_LE(system->emitter->clock, 0.06f);
    EXPECT_GE(system->GetLiveCount(), 27);
}

TEST_F(LuaParticlesTest, WarmupIsBounded) {
    // The limit is shared state. It is put back directly after Make, before the first assertion
    // that could leave the test early.
    const int32_t saved = ParticleLimits().warmupSteps;
    ParticleLimits().warmupSteps = 5;
    std::unique_ptr<TParticleSystem> system = Make("{warmup=1e9, emitter={emitterType=\"point\", duration=1000}}");
    ParticleLimits().warmupSteps = saved;
    ASSERT_TRUE(system);
    // The setting keeps its full value; just the steps that are run are limited. Five steps of at
    // most 17 ms give a clock of no more than 0.085.
    EXPECT_EQ(system->warmup, 1000000000);
    EXPECT_LE(system->emitter->clock, 5 * 0.017f);
}

TEST_F(LuaParticlesTest, TwoImagesGetAnAtlasAndTheirCentres) {
    ScopedTempDir dir;
    ASSERT_TRUE(WriteSolidPng(dir.OS("a.png"), 100, 100, 255, 0, 0, 255));
    ASSERT_TRUE(WriteSolidPng(dir.OS("b.png"), 100, 50, 0, 255, 0, 255));
    const std::string a = dir.EngineText("a.png"), b = dir.EngineText("b.png");
    std::string escapedA, escapedB;
    // The paths go into Lua string literals, where a single backslash would start an escape
    // sequence.
    for (char c : a) escapedA += c == '\\' ? std::string("\\\\") : std::string(1, c);
    for (char c : b) escapedB += c == '\\' ? std::string("\\\\") : std::string(1, c);
    std::unique_ptr<TParticleSystem> system =
        Make("{images={\"qulpath:" + escapedA + "\",\"" + escapedB + "\"}, imageCenter={{0.25,0.75}, 7, {1,2,3}}}");
    ASSERT_TRUE(system);
    // The first path was given with the qulpath: prefix and the second without; both are stored
    // without it.
    EXPECT_EQ(system->imagePaths, std::vector<std::string>({a, b}));
    // A square of 128 could not hold both pictures, which need 200 pixels side by side or 150
    // stacked.
    EXPECT_EQ(system->atlasSide, 256);
    ASSERT_EQ(system->frames.size(), 2u);
    EXPECT_FLOAT_EQ(system->frames[0].anchorX, 0.25f);
    EXPECT_FLOAT_EQ(system->frames[0].anchorY, 0.75f);
    // The second table entry holds three numbers: that frame keeps 0.5.
    EXPECT_FLOAT_EQ(system->frames[1].anchorX, 0.5f);
    // The aspect is height over width, 50 / 100, and uExtent is the picture's share of the atlas
    // width.
    EXPECT_FLOAT_EQ(system->frames[1].aspect, 0.5f);
    EXPECT_FLOAT_EQ(system->frames[1].uExtent, 100.0f / 256.0f);
}

TEST_F(LuaParticlesTest, ScriptMethodsAndKeyAssignment) {
    Run("ps = particleSystem:new{creationRate=10, maximum=10, emitter={emitterType=\"point\"}}\n"
        "ps.velocity = {0, 2, -10000, 0, 3}\n"
        "ps.transferMode = 'blend'\n"
        "ps:update() ps:draw() ps:updateDraw(0.5)");
    lua_getglobal(L, "ps");
    // Ownership moves to the test, while the script object stays on the stack and in the global
    // ps; hence the pop, and the calls on ps further down.
    std::unique_ptr<TParticleSystem> system = TakeParticleSystem(L, -1);
    lua_pop(L, 1);
    ASSERT_TRUE(system);
    EXPECT_FLOAT_EQ(system->emitter->velocity.max.values.at(0), 3);
    EXPECT_FALSE(system->additive);
    // A list under a name that is no curve is logged once an emitter exists.
    Run("ps2 = particleSystem:new{emitter={emitterType=\"point\"}} ps2.images = {'a.png'}");
    EXPECT_TRUE(fLog.Contains("no field images in particle system"));
    // The methods of a taken system do nothing.
    Run("ps:update() ps.maximum = 3");

    EXPECT_EQ(Eval("type(particleSystem.update)"), "function");
    EXPECT_EQ(Eval("particleSystem.nothing"), "nil");
    // particleSystem itself stands for no system: its methods can be looked up, but assigning a
    // key or calling a method on it is an error, unlike on an object whose system was taken.
    EXPECT_FALSE(TLuaHost::RunString("particleSystem.maximum = 3", "=test"));
    EXPECT_FALSE(TLuaHost::RunString("particleSystem:update()", "=test"));
}

TEST_F(LuaParticlesTest, CollectionDeletesOnlyOwnSystems) {
    // This system lives on the C++ stack, so a collector that deleted it would corrupt memory.
    TParticleSystem borrowed;
    borrowed.maximum = 7;
    PushBorrowedParticles(L, &borrowed);
    lua_setglobal(L, "borrowed");
    // The first collection runs the finalizer and the second frees the object. The 9 read
    // afterwards shows that the assignment reached the borrowed system itself.
    Run("borrowed.maximum = 9 borrowed = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(borrowed.maximum, 9);
    lua_pushnumber(L, 1);
    // A value that is no particle system gives null and raises no Lua error.
    EXPECT_EQ(TakeParticleSystem(L, -1), nullptr);
    lua_pop(L, 1);
    // A chunk that fails makes none and says why.
    EXPECT_EQ(Make("{"), nullptr);
    EXPECT_TRUE(fLog.Contains("particle system:"));
}

TEST_F(LuaParticlesTest, AnEntitysParticleObjectLetsGoWhenTheEntityGoes) {
    InstallParticleAndTileMapHooks();
    TEntityRegistry& registry = GetRegistry();
    const TEntity e = registry.CreateEntity();
    std::unique_ptr<TParticleSystem> system = Make("{maximum=3}");
    ASSERT_TRUE(system);
    // Kept because release() hands the system to the entity's component; the pointer is valid
    // until the entity is destroyed.
    TParticleSystem* raw = system.get();
    registry.Emplace<RParticles>(e, RParticles{system.release()});
    PushBorrowedParticles(L, raw);
    // Setting the global and taking the reference each pop one value, so the object is pushed
    // twice to keep the stack balanced.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "fire");
    registry.Emplace<RParticlesLuaIndex>(e, RParticlesLuaIndex{luaL_ref(L, LUA_REGISTRYINDEX)});
    Run("fire.maximum = 4");
    EXPECT_EQ(raw->maximum, 4);
    // From here raw dangles and must not be read. What remains to be checked is that the script
    // below runs without an error.
    registry.DestroyEntity(e);
    // The system went with the entity; the script object reaches nothing.
    Run("fire.maximum = 5 fire:update() fire = nil collectgarbage()");
}

}  // namespace
