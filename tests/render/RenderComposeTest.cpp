#include "render/RenderTestSupport.h"

// Scene transitions and compose passes, sampled on the back buffer. The
// render size 32x24 fills the 64x48 window at twice the size.

namespace {

const char* kScriptVertex = R"(
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
varying vec2 v_uv;
void main() { v_uv = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }
)";

// A script transition: the two scenes mixed by the progress.
const char* kMixFragment = R"(
uniform sampler2D composite;
uniform sampler2D tex2;
uniform float progress;
varying vec2 v_uv;
void main() { gl_FragColor = mix(texture2D(composite, v_uv), texture2D(tex2, v_uv), progress); }
)";

// A post pass that inverts the colours, but only when it runs as pass 1.
const char* kInvertFragment = R"(
uniform sampler2D composite;
uniform int renderpass;
varying vec2 v_uv;
void main() {
    vec4 c = texture2D(composite, v_uv);
    gl_FragColor = renderpass == 1 ? vec4(vec3(1.0) - c.rgb, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
)";

RGBA Opaque(RGBA c) { return {c.r, c.g, c.b, 255}; }

}  // namespace

class ComposeTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        MakeRenderer(32, 24);
    }

    // The old scene red, the new one green, as the scene control draws them.
    void DrawSources() {
        renderer->BeginScene(false, 1);
        renderer->FillRect(TRect(0, 0, 32, 24), 0x000000FF, 1.0f);
        renderer->BeginScene(false, 2);
        renderer->FillRect(TRect(0, 0, 32, 24), 0x0000FF00, 1.0f);
        renderer->BeginScene(false, 0);
    }

    // The window pixel showing render pixel (x, y).
    RGBA Shown(int32_t x, int32_t y) { return Opaque(WindowPixel(2 * x + 1, 2 * y + 1)); }

    // A pass with the script defaults (one, zero, clear) but these numbers.
    static TRenderPass Pass(int32_t source, int32_t target, int32_t shader) {
        TRenderPass pass;
        pass.source = source;
        pass.target = target;
        pass.shader = shader;
        return pass;
    }

    TShader* ScriptProgram(const char* fragment) {
        TShader* program = device->CreateShader();
        EXPECT_TRUE(program->CreateRuntime(fragment, kScriptVertex, nullptr, nullptr));
        renderer->scriptShaders.push_back(program);
        return program;
    }
};

TEST_F(ComposeTest, CrossfadeMixesTheScenes) {
    DrawSources();
    renderer->transitionKind = 4;
    renderer->transitionProgress = 0.25f;
    renderer->EndScene(false, false);
    EXPECT_TRUE(Near(Shown(5, 5), {191, 64, 0, 255}, 3));
    EXPECT_TRUE(Near(Shown(30, 20), {191, 64, 0, 255}, 3));
}

TEST_F(ComposeTest, CommitShiftSlidesTheOldSceneAway) {
    const RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255};
    const struct {
        int32_t kind;
        TPoint oldAt, newAt;
    } cases[] = {
        {5, {4, 12}, {30, 12}},   // new scene comes in from the right
        {6, {20, 12}, {2, 12}},   // from the left: progress reversed, sources swapped
        {10, {16, 20}, {16, 2}},  // from the top
        {9, {16, 2}, {16, 20}},   // from the bottom
    };
    for (const auto& c : cases) {
        DrawSources();
        renderer->transitionKind = c.kind;
        renderer->transitionProgress = 0.25f;
        renderer->EndScene(false, false);
        EXPECT_TRUE(Near(Shown(c.oldAt.x, c.oldAt.y), red)) << "kind " << c.kind;
        EXPECT_TRUE(Near(Shown(c.newAt.x, c.newAt.y), green)) << "kind " << c.kind;
    }
    EXPECT_TRUE(renderer->commitShiftProgram->IsValid());
}

TEST_F(ComposeTest, TunnelClosesOnTheOldAndOpensOnTheNew) {
    const RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    // Closing: a circle of radius (1 - 0.4)^2 * 32 = 11.5 about the centre.
    DrawSources();
    renderer->transitionKind = 11;
    renderer->transitionProgress = 0.2f;
    renderer->EndScene(false, true);
    EXPECT_TRUE(Near(Shown(16, 12), red));
    EXPECT_TRUE(Near(Shown(0, 0), black));

    // Opening about the entering centre once past half way.
    renderer->transitionCenterIn = TPoint(2, 2);
    DrawSources();
    renderer->transitionKind = 12;
    renderer->transitionProgress = 0.9f;
    renderer->EndScene(false, true);
    EXPECT_TRUE(Near(Shown(2, 2), green));
    EXPECT_TRUE(Near(Shown(14, 10), green));
    EXPECT_TRUE(Near(Shown(31, 23), black));

    // Exactly half way is black.
    DrawSources();
    renderer->transitionProgress = 0.5f;
    renderer->EndScene(false, true);
    EXPECT_TRUE(Near(Shown(2, 2), black));
}

TEST_F(ComposeTest, ScriptTransitionUsesTheGamesProgram) {
    ScriptProgram(kMixFragment);
    renderer->transitionShaderIndex = 1;
    DrawSources();
    renderer->transitionKind = 8;
    renderer->transitionProgress = 0.5f;
    renderer->EndScene(false, false);
    EXPECT_TRUE(Near(Shown(10, 10), {128, 128, 0, 255}, 3));

    // Without a valid program no transition is drawn.
    renderer->transitionShaderIndex = 2;
    renderer->BeginScene(true, 0);
    renderer->EndScene(false, true);  // black frame
    DrawSources();
    renderer->EndScene(false, false);
    EXPECT_TRUE(Near(Shown(10, 10), {0, 0, 0, 255}));
}

TEST_F(ComposeTest, PassesRunThroughExtraTargets) {
    ScriptProgram(kInvertFragment);
    renderer->renderBufferCount = 1;
    renderer->renderPassLists = {{Pass(0, 1, 0), Pass(1, 0, 1)}};

    renderer->BeginScene(true, 0);
    renderer->FillRect(TRect(0, 0, 32, 24), 0x000000FF, 1.0f);
    renderer->FillRect(TRect(0, 0, 4, 4), 0x00FFFFFF, 1.0f);
    renderer->EndScene(false, true);
    EXPECT_TRUE(Near(Shown(10, 10), {0, 255, 255, 255}));
    EXPECT_TRUE(Near(Shown(1, 1), {0, 0, 0, 255}));
    EXPECT_TRUE(renderer->composedThisFrame);

    // A pass naming a missing program or target falls back to the textured
    // program and the back buffer.
    renderer->renderPassLists = {{Pass(7, 5, 9)}};
    renderer->BeginScene(true, 0);
    renderer->FillRect(TRect(0, 0, 32, 24), 0x0000FF00, 1.0f);
    renderer->EndScene(false, true);
    EXPECT_TRUE(Near(Shown(10, 10), {0, 255, 0, 255}));
}

TEST_F(ComposeTest, EmptyPassListGetsTheBuiltInPass) {
    renderer->BeginScene(true, 0);
    renderer->FillRect(TRect(0, 0, 32, 24), 0x00FF0000, 1.0f);
    renderer->EndScene(false, true);
    ASSERT_EQ(renderer->renderPassLists.size(), 1u);
    ASSERT_EQ(renderer->renderPassLists[0].size(), 1u);
    const TRenderPass& pass = renderer->renderPassLists[0][0];
    EXPECT_EQ(pass.compSrc, kBlendSrcAlpha);
    EXPECT_EQ(pass.compDst, kBlendInvSrcAlpha);
    EXPECT_TRUE(Near(Shown(10, 10), {0, 0, 255, 255}));
    renderer->Present();
    EXPECT_FALSE(renderer->composedThisFrame);
}

TEST_F(ComposeTest, MultiPassGlowReducesAndExposes) {
    TShader* glow = device->CreateShader();
    ASSERT_TRUE(glow->Load("sht_glow.bin"));
    renderer->scriptShaders.push_back(glow);
    glow->SetFloat("exposure", 0.5f);
    glow->SetFloat("down", 2.0f);
    glow->SetInt("upsideDown", device->upsideDown ? 1 : 0);
    glow->SetVec2("resolution", 32, 24);
    glow->SetVec2("weights", 0.25f, 0.0f);

    auto drawScene = [&] {
        renderer->BeginScene(true, 0);
        renderer->FillRect(TRect(0, 0, 16, 24), 0x000000FF, 1.0f);
        renderer->FillRect(TRect(16, 0, 16, 24), 0x0000FF00, 1.0f);
        renderer->EndScene(false, true);
    };

    // A single pass is the last pass: exposure times the picture.
    glow->SetInt("firstpass", 0);
    glow->SetInt("lastpass", 0);
    renderer->renderPassLists = {{Pass(0, 0, 1)}};
    drawScene();
    EXPECT_TRUE(Near(Shown(4, 12), {128, 0, 0, 255}, 3));
    EXPECT_TRUE(Near(Shown(28, 12), {0, 128, 0, 255}, 3));

    // Two passes: the first copies the picture into the reduced corner of
    // extra target 1, the last reads that corner back at full size.
    glow->SetInt("lastpass", 1);
    renderer->renderBufferCount = 1;
    renderer->renderPassLists = {{Pass(0, 1, 1), Pass(1, 0, 1)}};
    drawScene();
    EXPECT_TRUE(Near(Shown(4, 12), {128, 0, 0, 255}, 3));
    EXPECT_TRUE(Near(Shown(28, 12), {0, 128, 0, 255}, 3));
    EXPECT_TRUE(Near(Shown(4, 2), {128, 0, 0, 255}, 3));
    EXPECT_TRUE(Near(Shown(28, 21), {0, 128, 0, 255}, 3));
}

TEST_F(ComposeTest, SinglePassEffectRunsAsAComposePass) {
    TShader* pearls = device->CreateShader();
    ASSERT_TRUE(pearls->Load("sht_pearls.bin"));
    renderer->scriptShaders.push_back(pearls);
    pearls->SetVec2("resolution", 32, 24);
    renderer->renderPassLists = {{Pass(0, 0, 1)}};
    renderer->BeginScene(true, 0);
    renderer->FillRect(TRect(0, 0, 32, 24), 0x000000FF, 1.0f);
    renderer->EndScene(false, true);
    // Beads on a 7-pixel grid: the cell's colour near its centre, a quarter
    // grey between the beads. The grid counts from the picture's first row,
    // which is the bottom one on this device.
    auto shown = [&](int32_t x, int32_t y) { return Shown(x, device->upsideDown ? y : 23 - y); };
    EXPECT_TRUE(Near(shown(3, 3), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(shown(10, 17), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(shown(0, 0), {64, 64, 64, 255}));
    EXPECT_TRUE(Near(shown(13, 17), {64, 64, 64, 255}));
}
