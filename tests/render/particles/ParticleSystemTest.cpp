// Particle curves, the text form the system writes, emission and movement.
#include <gtest/gtest.h>

#include <cmath>

#include "render/particles/ParticleSystem.h"

namespace {

// The list alternates keys and values: {0, 2, 1, 4} is 2 at 0 and 4 at 1.
ParticleCurve Curve(std::vector<float> list) {
    ParticleCurve c;
    c.SetPoints(list);
    return c;
}

// A system with a point emitter at (cx, cy) whose particles live long, keep
// still and emit `perFrame` particles each 1/60 s.
std::unique_ptr<TParticleSystem> StillSystem(float perFrame, int32_t creationRate, int32_t maximum, float life = 10) {
    auto system = std::make_unique<TParticleSystem>();
    system->creationRate = creationRate;
    system->maximum = maximum;
    system->emitter = MakeEmitter("point");
    // A curve with one pair holds its value everywhere, so the rate does not change with the
    // emitter's phase.
    system->emitter->numberOfEmitted.SetPoints({0, perFrame});
    system->emitter->life.SetRangePoints({0, life, 0, life});
    // The tests' clocks start from tick 1000: UpdateAt(1017) is a step of 17 ms, slightly more
    // than one frame of 1/60 s.
    system->lastUpdateTick = 1000;
    return system;
}

// Counts from the records themselves, as a check on GetLiveCount. A record can be dead but not yet
// freed, and neither state counts as live.
int32_t CountLive(const TParticleSystem& system) {
    int32_t n = 0;
    for (const TParticle& p : system.particles) n += (!p.IsFree() && !p.IsDead()) ? 1 : 0;
    return n;
}

}  // namespace

// Before the first key the first segment's slope carries on: 2 + 2 * -0.5 = 1. After the last key
// the last value holds. Two equal keys make a step, with the first value at the key itself and the
// second beyond it. An empty curve is 0.
TEST(ParticleCurveTest, EvaluatesSegmentsAndExtendsTheFirst) {
    struct Case {
        std::vector<float> points;
        float x, expected;
    } cases[] = {
        {{0, 2, 1, 4}, 0.5f, 3},       {{0, 2, 1, 4}, -0.5f, 1},       {{0, 2, 1, 4}, 2.0f, 4},
        {{0.5f, 1, 0.5f, 3}, 0.5f, 1}, {{0.5f, 1, 0.5f, 3}, 0.7f, 3},  {{}, 0.3f, 0},
        {{0.2f, 7}, -5.0f, 7},         {{0, 0, 1, 10, 2, 0}, 1.5f, 5},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Curve(c.points).Evaluate(c.x), c.expected) << "at " << c.x;
}

TEST(ParticleCurveTest, ColourCurveMixesTheThreeLowBytes) {
    ParticleCurve c;
    c.SetColorPoints({0, float(0xFF), 1, float(0xFF0000)});
    const uint32_t mid = c.EvaluateColor(0.5f);
    // Halfway between 255 and 0 is 127.5, and the fraction is dropped.
    EXPECT_EQ(mid & 0xFF, 127u);
    EXPECT_EQ((mid >> 8) & 0xFF, 0u);
    EXPECT_EQ((mid >> 16) & 0xFF, 127u);
    EXPECT_EQ(mid >> 24, 0u);
    ParticleCurve one;
    one.SetColorPoints({0.3f, float(0x123456)});
    EXPECT_EQ(one.EvaluateColor(9), 0x123456u);
    EXPECT_EQ(ParticleCurve().EvaluateColor(0), 0u);
}

TEST(ParticleCurveTest, RangeListsSplitAtTheMarkerOrInHalves) {
    ParticleRangeCurve r;
    // -10000 is the marker that parts the min list from the max list, so it cannot serve as an
    // ordinary key.
    r.SetRangePoints({0, 1, -10000, 0, 5});
    EXPECT_EQ(r.min.keys, std::vector<float>({0}));
    EXPECT_EQ(r.min.values, std::vector<float>({1}));
    EXPECT_EQ(r.max.values, std::vector<float>({5}));
    // The second argument blends from min to max: 1 + (5 - 1) * 0.5 = 3.
    EXPECT_FLOAT_EQ(r.EvaluateRange(0, 0.5f), 3);

    // Without a marker, four numbers split into {0, 1} for min and {1, 2} for max.
    r.SetRangePoints({0, 1, 1, 2});
    EXPECT_EQ(r.min.keys, std::vector<float>({0}));
    EXPECT_EQ(r.max.keys, std::vector<float>({1}));
    EXPECT_EQ(r.max.values, std::vector<float>({2}));

    // Nine elements with the marker fifth: two keys on each side.
    r.SetRangePoints({0, 1, 1, 2, -10000, 0, 3, 1, 4});
    EXPECT_EQ(r.min.keys.size(), 2u);
    EXPECT_EQ(r.max.keys.size(), 2u);
    // An odd list without a marker fills only min.
    r.SetRangePoints({0, 1, 1});
    // Only the pair 0, 1 becomes a key; the leftover third number has no value to go with it.
    EXPECT_EQ(r.min.keys.size(), 1u);
    EXPECT_TRUE(r.max.keys.empty());
}

// The whole text is compared, so field order, the six decimals and the trailing commas are all
// part of the format.
TEST(ParticleTextFormTest, BarePointEmitterWritesEveryDefault) {
    TParticleSystem system;
    system.emitter = MakeEmitter("point");
    std::string text;
    system.Serialize(text);
    // An empty range curve still writes its marker, while an empty plain curve writes bare braces.
    const std::string range = "-10000,";
    std::string expected =
        "{warmup=0,creationRate=0,maximum=0,transferMode=\"add\",images={},imageChoice=0,emitter={emitterType="
        "\"point\",center={0.000000,0.000000},length=0.000000,angle=0.000000,radius=0.000000,innerRadius=0.000000,"
        "sizeX=0.000000,sizeY=0.000000,duration=1.000000,directionToRotationOffset=0.000000,loops=0,"
        "directionToRotation=false,";
    for (const char* name : {"emissionDirection", "life", "velocity", "size", "weight", "spin", "angularVelocity",
                             "motionRandomness", "visibility", "rotation"})
        expected += std::string(name) + "={" + range + "},";
    for (const char* name :
         {"velocityOverLife", "sizeOverLife", "weightOverLife", "spinOverLife", "angularVelocityOverLife",
          "motionRandomnessOverLife", "visibilityOverLife", "numberOfEmitted"})
        expected += std::string(name) + "={},";
    // The last field has no comma after it; the three braces close the curve, the emitter and the
    // system.
    expected += "colorOverLife={}}}";
    EXPECT_EQ(text, expected);
}

TEST(ParticleTextFormTest, CurvesImagesAndShapesAreWrittenAsLuaValues) {
    ParticleRangeCurve r;
    r.SetRangePoints({0, 1, -10000, 0, 5});
    std::string text;
    WriteParticleRangeCurve(text, r);
    // The marker is written as a whole number, unlike the keys and values around it.
    EXPECT_EQ(text, "{0.000000,1.000000,-10000,0.000000,5.000000}");
    ParticleCurve c;
    c.SetColorPoints({0.5f, 255});
    text.clear();
    WriteParticleColorCurve(text, c);
    EXPECT_EQ(text, "{0.500000,0xff}");

    // Engine paths hold backslashes: they must stay themselves in a Lua
    // string.
    TParticleSystem system;
    // The path itself holds one backslash and two quotes. Each gets a backslash before it in the
    // Lua text, and the expected literals below escape that text once more for C++.
    system.imagePaths = {"gfx\\smoke \"1\".png"};
    system.randomImage = true;
    system.additive = false;
    auto image = std::make_unique<ImageEmitter>();
    image->imagePath = "gfx\\mask.png";
    image->imageType = 1;
    system.emitter = std::move(image);
    text.clear();
    system.Serialize(text);
    EXPECT_NE(text.find("transferMode=\"blend\",images={\"qulpath:gfx\\\\smoke \\\"1\\\".png\",},imageChoice=\"rnd\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("emitter={emitterType=\"image\",image=\"qulpath:gfx\\\\mask.png\",imageType=\"color\","),
              std::string::npos)
        << text;
}

// The curve asks for 5 particles a frame and the maximum allows 100, so the rate of 0 is the only
// thing holding emission back.
TEST(ParticleEmissionTest, CreationRateZeroNeverAppends) {
    auto system = StillSystem(5, 0, 100);
    for (int i = 1; i <= 5; ++i) system->UpdateAt(1000 + 16 * i);
    EXPECT_TRUE(system->particles.empty());
}

TEST(ParticleEmissionTest, StepsAreCappedAt50ms) {
    // 2 per frame over 50 ms is 3.0000012 frames: 6 particles and a small
    // remainder; 100 ms counts as 50 ms.
    for (int32_t step : {50, 100}) {
        auto system = StillSystem(2, 1000, 1000);
        system->UpdateAt(1000 + step);
        EXPECT_EQ(system->particles.size(), 6u) << step;
        EXPECT_EQ(system->GetLiveCount(), 6);
        // The fraction of a particle left over is kept for the next step rather than dropped.
        EXPECT_GT(system->emitter->accumulator, 0.0f);
        EXPECT_LT(system->emitter->accumulator, 0.001f);
    }
}

TEST(ParticleEmissionTest, MaximumHoldsAndDeadRecordsAreReusedFirst) {
    // The emitter wants 20 a frame against a maximum of 10, and a life of 0.03 s ends within two
    // steps of 16 ms, so records are constantly dying and being refilled.
    auto system = StillSystem(20, 1000, 10, 0.03f);
    int32_t now = 1000;
    for (int i = 0; i < 20; ++i) {
        now += 16;
        system->UpdateAt(now);
        EXPECT_LE(CountLive(*system), 10);
        EXPECT_LE(system->GetLiveCount(), 10);
    }
    // Dead records are taken up again before anything is appended, so the
    // list never grows past the maximum however long the system runs.
    for (int i = 0; i < 200; ++i) system->UpdateAt(now += 16);
    // This size counts records in any state, so it shows that dead ones were reused and not merely
    // left out of the live count.
    EXPECT_EQ(system->particles.size(), 10u);
    EXPECT_EQ(CountLive(*system), 10);
}

TEST(ParticleEmissionTest, HugeEmissionIsBoundedByMaximumAndTheLimit) {
    // 1e30 a frame does not fit an int: it still emits up to the maximum.
    auto system = StillSystem(1e30f, 1000, 10);
    system->UpdateAt(1017);
    EXPECT_EQ(system->particles.size(), 10u);
    // A maximum from game data is bounded by the process limit.
    const int32_t saved = ParticleLimits().particles;
    ParticleLimits().particles = 25;
    auto many = StillSystem(1e30f, 1000000, 2000000000);
    many->UpdateAt(1017);
    EXPECT_EQ(many->particles.size(), 25u);
    ParticleLimits().particles = saved;
}

// A particle with no life is dead by the end of the step that bore it, yet its record is only
// freed by the next update.
TEST(ParticleEmissionTest, LifeZeroDiesAtItsFirstUpdate) {
    auto system = StillSystem(1, 1, 1, 0);
    system->UpdateAt(1017);
    ASSERT_EQ(system->particles.size(), 1u);
    EXPECT_TRUE(system->particles[0].IsDead());
    // No new emission this step (the accumulator is still short of one),
    // so the dead record is freed.
    system->emitter->numberOfEmitted.SetPoints({0, 0});
    system->UpdateAt(1033);
    EXPECT_TRUE(system->particles[0].IsFree());
    EXPECT_EQ(system->GetLiveCount(), 0);
}

// Three loops of 2 s take 24 of the 100 steps, so most of the run tests the holding. A restart
// shows as the clock going back, and three loops have only two of those.
TEST(ParticleEmissionTest, LoopsRestartThenHoldThePhase) {
    PointEmitter e;
    e.duration = 2;
    e.loops = 3;
    int restarts = 0;
    for (int i = 0; i < 100; ++i) {
        const float before = e.clock;
        e.AdvanceClock(0.25f);
        if (e.clock < before) ++restarts;
    }
    EXPECT_EQ(restarts, 2);
    EXPECT_FLOAT_EQ(e.phase, 1.0f);
    EXPECT_EQ(e.loopCount, 3);
}

TEST(ParticleEmissionTest, UnknownShapeLeavesTheSystemInert) {
    EXPECT_EQ(MakeEmitter("spiral"), nullptr);
    TParticleSystem system;
    // The rate and maximum would allow particles, so it is the missing emitter that keeps the list
    // empty.
    system.creationRate = system.maximum = 100;
    system.lastUpdateTick = 0;
    system.UpdateAt(50);
    EXPECT_TRUE(system.particles.empty());
    TMatrix3 identity;
    identity.SetIdentity();
    system.Draw(identity, 1);  // no emitter, no renderer: nothing happens
}

TEST(ParticleShapeTest, CircleAndSquarePlaceWithinTheirRings) {
    SetParticleRandomState(12345);
    CircleEmitter circle;
    circle.centerX = 50;
    circle.centerY = 60;
    // Equal radii shrink the ring to a line, so each particle must lie 10 from the centre, within
    // float error.
    circle.radius = circle.innerRadius = 10;
    SquareEmitter square;
    square.radius = 10;
    square.innerRadius = 4;
    for (int i = 0; i < 200; ++i) {
        TParticle p;
        // Spawn is called directly on the shape, so the half-pixel shift that the system adds
        // plays no part in these distances.
        circle.Spawn(p);
        EXPECT_NEAR(std::hypot(p.x - 50, p.y - 60), 10.0f, 1e-3f);
        TParticle q;
        square.Spawn(q);
        // Both coordinates must clear the inner radius on their own, so particles land towards the
        // corners: (7, 5) would pass, (7, 0) would not.
        for (float o : {q.x, q.y}) {
            EXPECT_GE(std::fabs(o), 4.0f);
            EXPECT_LE(std::fabs(o), 10.0f);
        }
    }
}

TEST(ParticleShapeTest, SystemShiftsNewParticlesByHalfAPixel) {
    auto system = StillSystem(1, 10, 10);
    system->emitter->centerX = 7;
    system->emitter->centerY = 9;
    system->UpdateAt(1017);
    ASSERT_FALSE(system->particles.empty());
    EXPECT_FLOAT_EQ(system->particles[0].x, 7.5f);
    EXPECT_FLOAT_EQ(system->particles[0].y, 9.5f);
}

TEST(ParticleMovementTest, VelocityWeightAndCurvesMoveTheParticle) {
    PointEmitter e;
    // A constant 1 leaves the particle's own velocity and weight unscaled over its life.
    e.velocityOverLife.SetPoints({0, 1});
    e.weightOverLife.SetPoints({0, 1});
    e.sizeOverLife.SetPoints({0, 1, 1, 3});
    e.visibilityOverLife.SetPoints({0, 1, 1, 0});
    TParticle p;
    p.life = 2;
    p.velocity = 2;
    p.direction = 0;
    p.weight = 1;
    p.visibility = 0.5f;
    // One second is passed along with its 60 frames, and movement counts in frames: velocity 2 in
    // direction 0 gives x = 120, weight 1 gives y = 60. At age 1 of life 2 the curves are read at
    // 0.5, so the size factor is 2 and the alpha 0.5 * 0.5 = 0.25.
    e.UpdateParticle(p, 1.0f, 60.0f);
    EXPECT_FLOAT_EQ(p.x, 120.0f);
    EXPECT_FLOAT_EQ(p.y, 60.0f);
    EXPECT_FLOAT_EQ(p.sizeFactor, 2.0f);
    EXPECT_FLOAT_EQ(p.alpha, 0.25f);
}

TEST(ParticleRandomTest, SequenceIsXorshiftStar) {
    SetParticleRandomState(1);
    // One step from state 1 by hand: 1 ^ 1<<25 = 0x2000001, ^ >>27 unchanged.
    const uint64_t s = 0x2000001ull;
    // The product wraps at 64 bits by design, and dividing by 2 to the 64th brings it into the
    // unit range.
    const double expected = double(s * 0x2545F4914F6CDD1Dull) / 18446744073709551616.0;
    EXPECT_DOUBLE_EQ(ParticleRandomUnit(), expected);
    for (int i = 0; i < 1000; ++i) {
        const float f = RandomFloat(3);
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 3.0f);
    }
    SetParticleRandomState(ParticleRandomSeedState());
}

TEST(ParticleAtlasTest, SidesDoubleFrom128UntilAllFit) {
    EXPECT_EQ(TParticleSystem::AtlasSide({{100, 100}}), 128);
    // Two images of 100 need 200 side by side or stacked, which 128 cannot hold.
    EXPECT_EQ(TParticleSystem::AtlasSide({{100, 100}, {100, 100}}), 256);
    EXPECT_EQ(TParticleSystem::AtlasSide({{127, 127}}), 128);
    // An image needs a spare pixel: 127 still fits a side of 128, but 128 moves up to 256.
    EXPECT_EQ(TParticleSystem::AtlasSide({{128, 10}}), 256);
    // Nothing fits an image larger than any texture.
    EXPECT_EQ(TParticleSystem::AtlasSide({{20000, 1}}), 0);
}

TEST(ParticleWarmUpTest, TheWarmUpStopsAtItsWorkBound) {
    // A copy of all the limits, because two of them are changed below and the last line puts them
    // back together.
    const TParticleLimits saved = ParticleLimits();
    ParticleLimits().warmupWork = 5000;
    // About 100 particles a step up to 1000: 5000 moves are spent within
    // the first ten steps of the ten thousand asked for.
    std::unique_ptr<TParticleSystem> crowded = StillSystem(100, 6000, 1000);
    const int32_t steps = crowded->WarmUp(10000);
    EXPECT_GE(steps, 5);
    // With 100 more particles each step, the first nine steps cost about 4500 moves and the tenth
    // brings the total past 5000.
    EXPECT_LE(steps, 10);
    EXPECT_GT(CountLive(*crowded), 400);
    // A system asking little runs every step it asks for.
    std::unique_ptr<TParticleSystem> sparse = StillSystem(1, 60, 10);
    // At most 10 particles over 30 steps make 300 moves, far below the bound.
    EXPECT_EQ(sparse->WarmUp(30), 30);
    // The step bound holds as before.
    ParticleLimits().warmupSteps = 7;
    // An emitter that bears nothing costs no moves, so only the step bound can end this run.
    EXPECT_EQ(StillSystem(0, 0, 0)->WarmUp(1000), 7);
    ParticleLimits() = saved;
}
