// Particle drawing read back from the headless context.
#include <cmath>

#include "render/RenderTestSupport.h"
#include "render/particles/ParticleSystem.h"
#include "render/particles/ParticleTestSupport.h"

namespace {

// Gives each test a renderer for the particle code to draw with and a fixed random state, so that
// random placement repeats from run to run. TearDown undoes both, so later tests do not inherit
// them.
class ParticleDrawTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A fatal assertion inside a called function only leaves that function, so SetUp has to
        // check for itself before going on.
        if (HasFatalFailure()) return;
        MakeRenderer(kSurfaceWidth, kSurfaceHeight);
        if (HasFatalFailure()) return;
        SetRenderer(renderer.get());
        SetParticleRandomState(0x9E3779B97F4A7C15ull);
    }
    void TearDown() override {
        // The pointer was only borrowed from the fixture's renderer, so it is withdrawn before the
        // base class tears down.
        SetRenderer(nullptr);
        SetParticleRandomState(ParticleRandomSeedState());
        RendererTest::TearDown();
    }

    // Particles that stay where they are born, fully visible, at their full
    // size, tinted white unless colour says otherwise.
    static std::unique_ptr<TParticleSystem> Still(std::unique_ptr<Emitter> emitter, float size, int32_t count,
                                                  uint32_t colour = 0xFFFFFF) {
        auto system = std::make_unique<TParticleSystem>();
        system->creationRate = system->maximum = count;
        emitter->numberOfEmitted.SetPoints({0, float(count)});
        // Range lists without a marker split in halves: min and max are both 100 here, which
        // leaves nothing to chance. The size and visibility ranges work the same way.
        emitter->life.SetRangePoints({0, 100, 0, 100});
        emitter->size.SetRangePoints({0, size, 0, size});
        emitter->visibility.SetRangePoints({0, 1, 0, 1});
        emitter->visibilityOverLife.SetPoints({0, 1});
        emitter->sizeOverLife.SetPoints({0, 1});
        // A 24-bit colour passes through float without loss.
        emitter->colorOverLife.SetColorPoints({0, float(colour)});
        system->emitter = std::move(emitter);
        // Spawn's ticks 1017 and 1034 count from this value, so they must change together.
        system->lastUpdateTick = 1000;
        return system;
    }

    // Spawns (one step of 1/60 s) and then gives every particle its colour
    // curve (one more step that moves nothing).
    static void Spawn(TParticleSystem& system) {
        // 17 ms is 1.02 frames of 1/60 s, just enough for the whole count to be born; the maximum
        // cuts off the excess, such as 2550 down to 2500.
        system.UpdateAt(1017);
        system.emitter->numberOfEmitted.SetPoints({0, 0});
        system.UpdateAt(1034);
    }

    void DrawFrame(TParticleSystem& system) {
        renderer->BeginScene(true, 0);
        TMatrix3 identity;
        identity.SetIdentity();
        system.Draw(identity, 1.0f);
    }

    ScopedTempDir dir;
};

TEST_F(ParticleDrawTest, OneImageDrawsAtThePointEmitter) {
    ASSERT_TRUE(WriteSolidPng(dir.OS("dot.png"), 8, 8, 255, 255, 255, 255));
    auto emitter = std::make_unique<PointEmitter>();
    emitter->centerX = 20;
    emitter->centerY = 15;
    // The lowest byte of the tint is red, hence the red pixels expected below.
    auto system = Still(std::move(emitter), 8, 1, 0x0000FF);
    system->SetImages({dir.EngineText("dot.png")});
    ASSERT_EQ(system->frames.size(), 1u);
    Spawn(*system);
    DrawFrame(*system);
    // The 8-pixel quad is centred on (20.5, 15.5).
    EXPECT_TRUE(Near(PixelAt(20, 15, kSurfaceHeight), {255, 0, 0, 255}));
    // The quad spans 16.5 to 24.5 across and 11.5 to 19.5 down. Pixel centre (17.5, 12.5) lies
    // inside; 14.5 across and 21.5 down lie outside.
    EXPECT_TRUE(Near(PixelAt(17, 12, kSurfaceHeight), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(14, 15, kSurfaceHeight), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(20, 21, kSurfaceHeight), {0, 0, 0, 0}));
    // Half the draw alpha halves the additive colour.
    renderer->BeginScene(true, 0);
    TMatrix3 identity;
    identity.SetIdentity();
    // This relies on BeginScene having emptied the target: added to the earlier frame, the red
    // would stay at 255 instead of reading 128.
    system->Draw(identity, 0.5f);
    EXPECT_TRUE(Near(PixelAt(20, 15, kSurfaceHeight), {128, 0, 0, 128}));
}

TEST_F(ParticleDrawTest, BoxEmitterParticlesLightTheirOwnPixelsFromTheAtlas) {
    ASSERT_TRUE(WriteSolidPng(dir.OS("red.png"), 2, 2, 255, 0, 0, 255));
    ASSERT_TRUE(WriteSolidPng(dir.OS("green.png"), 2, 2, 0, 255, 0, 255));
    auto emitter = std::make_unique<BoxEmitter>();
    emitter->centerX = 32;
    emitter->centerY = 24;
    emitter->sizeX = 40;
    emitter->sizeY = 30;
    auto system = Still(std::move(emitter), 2, 20);
    system->randomImage = true;
    system->SetImages({dir.EngineText("red.png"), dir.EngineText("missing.png"), dir.EngineText("green.png")});
    // The missing picture keeps its path but gets no frame.
    EXPECT_EQ(system->imagePaths.size(), 3u);
    // Frames are numbered without the missing picture, so imageIndex 0 is red and 1 is green.
    ASSERT_EQ(system->frames.size(), 2u);
    EXPECT_EQ(system->atlasSide, 128);
    Spawn(*system);
    ASSERT_EQ(system->particles.size(), 20u);
    DrawFrame(*system);
    int seen[2] = {0, 0};
    for (const TParticle& p : system->particles) {
        // The box reaches from 12 to 52 across and births are shifted by half a pixel, so x lies
        // between 12.5 and 52.5.
        EXPECT_GE(p.x, 12.0f);
        EXPECT_LE(p.x, 53.0f);
        // Fatal, because the index is used on seen in the next line.
        ASSERT_LT(p.imageIndex, 2u);
        ++seen[p.imageIndex];
        const RGBA pixel = PixelAt(int32_t(std::floor(p.x)), int32_t(std::floor(p.y)), kSurfaceHeight);
        // Particles may overlap, but additive drawing can only raise a channel, so the particle's
        // own colour must still show.
        EXPECT_GE(p.imageIndex == 0 ? pixel.r : pixel.g, 250) << p.x << ", " << p.y;
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    // Outside the box nothing is drawn.
    EXPECT_TRUE(Near(PixelAt(2, 2, kSurfaceHeight), {0, 0, 0, 0}));
}

TEST_F(ParticleDrawTest, ThousandsOfParticlesGoOutInBatchesOfAThousand) {
    ASSERT_TRUE(WriteSolidPng(dir.OS("dot.png"), 2, 2, 255, 255, 255, 255));
    auto emitter = std::make_unique<BoxEmitter>();
    emitter->sizeX = 60;
    emitter->sizeY = 40;
    emitter->centerX = 32;
    emitter->centerY = 24;
    auto system = Still(std::move(emitter), 1, 2500);
    system->SetImages({dir.EngineText("dot.png")});
    Spawn(*system);
    ASSERT_EQ(system->GetLiveCount(), 2500);
    // The counter runs on across draws, so the test compares differences. 2500 particles go out as
    // 1000, 1000 and 500.
    const int before = counting->indexedDraws;
    DrawFrame(*system);
    EXPECT_EQ(counting->indexedDraws - before, 3);
    // A system without frames draws nothing at all.
    system->frames.clear();
    // All 2500 particles are still alive, so only the lack of frames can stop the draw.
    const int after = counting->indexedDraws;
    DrawFrame(*system);
    EXPECT_EQ(counting->indexedDraws, after);
}

}  // namespace
