// The Direct3D 9 back end on the in-memory devices: render states, colours,
// vertex declarations and adapters, with real bytes for clears, uploads and
// read-backs. Nothing is rasterised here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "D3DTestSupport.h"
#include "graphicslib/SubSystemDX9.h"

namespace {

class DeviceDX9 : public D3DWindowTest {
protected:
    std::unique_ptr<TGraphicsSubSystemDX9> device;

    void SetUp() override {
        D3DWindowTest::SetUp();
        Start();
    }
    void TearDown() override {
        device.reset();
        D3DWindowTest::TearDown();
    }
    // Also called from test bodies that have installed another configuration. A fatal failure in
    // here returns only from Start, not from its caller.
    void Start() {
        device = std::make_unique<TGraphicsSubSystemDX9>();
        ASSERT_TRUE(device->Init(64, 48));
        device->SetSurfaceSize(64, 48, false);
    }
    IDirect3DDevice9& Device() { return *device->device; }
    // at() throws for a key that is not there, so a state the device never received fails the test
    // instead of reading as zero.
    DWORD State(D3DRENDERSTATETYPE state) { return Device().renderStates.at(state); }
};

}  // namespace

TEST_F(DeviceDX9, ClearColoursAreTruncatedBytes) {
    EXPECT_TRUE(device->upsideDown);
    EXPECT_TRUE(device->halfPixelOffset);
    // The back buffer is as large as the screen.
    EXPECT_EQ(Device().parameters.BackBufferWidth, 1280u);
    EXPECT_EQ(Device().parameters.BackBufferFormat, D3DFMT_X8R8G8B8);
    // Masked because the behaviour word can carry other creation flags besides the one tested.
    EXPECT_EQ(Device().behaviour & D3DCREATE_HARDWARE_VERTEXPROCESSING, DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING));
    EXPECT_EQ(State(D3DRS_LIGHTING), 0u);
    EXPECT_EQ(State(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));

    device->BeginFrame(0, 0);
    // Each channel is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, and 0.25
    // gives 63.75 and so 63.
    device->SetClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    EXPECT_EQ(device->clearRed, 255);
    EXPECT_EQ(device->clearGreen, 127);
    EXPECT_EQ(device->clearBlue, 63);
    EXPECT_EQ(device->clearAlpha, 255);
    device->Clear(true);  // the back buffer has no depth: colour only
    ASSERT_EQ(Device().clears.size(), 1u);
    // The packed colour is alpha, red, green, blue from the highest byte down: FF, FF, 7F, 3F.
    EXPECT_EQ(Device().clears[0].color, 0xFFFF7F3Fu);
    EXPECT_EQ(Device().clears[0].flags, DWORD(D3DCLEAR_TARGET));
    // Out-of-range colours stay bytes.
    device->SetClearColor(2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.999f);
    // 2.0 is held at 255, while -1.0 and NaN both end at 0. 0.999 * 255 is 254.7, which is cut to
    // 254.
    EXPECT_EQ(device->clearRed, 255);
    EXPECT_EQ(device->clearGreen, 0);
    EXPECT_EQ(device->clearBlue, 0);
    EXPECT_EQ(device->clearAlpha, 254);

    // Mark the top-left pixel; the read-back gives RGB, the bottom row first.
    device->backBuffer->bytes[0] = 9;  // blue
    // Three bytes per pixel with no padding between rows, 9216 in all.
    std::vector<uint8_t> out(64 * 48 * 3);
    EXPECT_TRUE(device->ReadPixels(0, 0, 64, 48, out.data()));
    // The first pixel out is the bottom-left one and still has the colour of the earlier clear:
    // setting a new clear colour touches no pixels until Clear runs.
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 127);
    EXPECT_EQ(out[2], 63);
    // Row 47 is the last one written and holds the top of the screen. The mark went into byte 0 of
    // a blue-first pixel, so it comes back as the third byte of an RGB one.
    const uint8_t* top = &out[size_t(47) * 64 * 3];
    EXPECT_EQ(top[2], 9);

    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(false, true, false, 8, 8, false);
    target->Bind();
    // Together with the back buffer case above this shows that the bound target's depth decides
    // the flags: true gave colour only there, false gives both here.
    device->Clear(false);  // a target with depth: colour and depth
    EXPECT_EQ(Device().clears.back().flags, DWORD(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    EXPECT_EQ(target->TakeColorTexture(), nullptr);
    device->BindBackBuffer();
    device->Present();
    EXPECT_EQ(Device().presents, 1u);
    // Present must leave no scene open, although BeginFrame came before it.
    EXPECT_FALSE(Device().inScene);
}

TEST_F(DeviceDX9, BlendFactorsBecomeRenderStates) {
    // The four codes go in and the four Direct3D factors are expected out. Zero for both alpha
    // codes means alpha follows the colour factors, so 2, 6, 0, 0 gives ONE and INVSRCALPHA twice,
    // while 2, 6, 2, 2 gives alpha ONE and ONE. Code 11 is still known; 12 is not and becomes
    // ZERO.
    struct Case {
        int32_t src, dst, srcAlpha, dstAlpha;
        DWORD colorSrc, colorDst, alphaSrc, alphaDst;
    } cases[] = {
        {2, 6, 0, 0, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
        {2, 6, 2, 2, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_ONE},
        {12, 6, 0, 0, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
        {0, 11, 0, 0, D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT, D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        device->SetBlendFunc(c.src, c.dst, c.srcAlpha, c.dstAlpha);
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 1u);
        // Direct3D 9 ignores the two alpha factors unless this state is on, so it is expected even
        // where alpha and colour agree.
        EXPECT_EQ(State(D3DRS_SEPARATEALPHABLENDENABLE), 1u);
        EXPECT_EQ(State(D3DRS_BLENDOP), DWORD(D3DBLENDOP_ADD));
        EXPECT_EQ(State(D3DRS_SRCBLEND), c.colorSrc);
        EXPECT_EQ(State(D3DRS_DESTBLEND), c.colorDst);
        EXPECT_EQ(State(D3DRS_SRCBLENDALPHA), c.alphaSrc);
        EXPECT_EQ(State(D3DRS_DESTBLENDALPHA), c.alphaDst);
    }
}

// A plain test without the fixture: the declaration is computed from the records alone and needs
// no device.
TEST(VertexDeclarationDX9, TypesUsagesAndOffsets) {
    const std::vector<ShaderAttributeRecord> attributes = {
        {"POSITION", "position", 2, 4}, {"TEXCOORD1", "uv", 2, 4},  {"COLOR", "color", 4, 1},
        {"NORMAL", "normal", 3, 4},     {"BLENDWEIGHT", "w", 4, 4}, {"BLENDINDICES", "i", 4, 1},
        {"TEXCOORD", "t", 1, 4},        {"MYPOSITION2", "p", 4, 4}, {"SOMETHING", "s", 4, 4},
    };
    // Offsets are running sums of component count times component size: 2 * 4 puts the second
    // element at 8, another 8 puts the third at 16, and its four single bytes put the fourth at
    // 20. A trailing digit becomes the usage index, as in TEXCOORD1, but MYPOSITION2 and SOMETHING
    // match no known semantic and fall back to POSITION with index 0.
    const auto elements = MakeVertexDeclarationDX9(attributes);
    struct Expected {
        uint8_t type, usage, index;
        uint16_t offset;
    } expected[] = {
        {D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_POSITION, 0, 0},     {D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1, 8},
        {D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_COLOR, 0, 16},       {D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 20},
        {D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 0, 32}, {D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0, 48},
        {D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TEXCOORD, 0, 52},    {D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 56},
        {D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 72},
    };
    // Fatal, because the loop indexes both lists. One element per attribute also means that no end
    // marker is part of the result.
    ASSERT_EQ(elements.size(), std::size(expected));
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(elements[i].Stream, 0);
        EXPECT_EQ(elements[i].Type, expected[i].type);
        EXPECT_EQ(elements[i].Usage, expected[i].usage);
        EXPECT_EQ(elements[i].UsageIndex, expected[i].index);
        EXPECT_EQ(elements[i].Offset, expected[i].offset);
    }
}

TEST_F(DeviceDX9, AdaptersAreDescribedAndTheWindowsMonitorChoosesOne) {
    TD3DStandInConfig config;
    TD3DStandInAdapter second;
    second.description = "Second adapter";
    second.monitor = reinterpret_cast<HMONITOR>(uintptr_t(2));
    // The configuration already holds one adapter by default, so this one gets index 1.
    config.adapters.push_back(second);
    config.windowMonitor = second.monitor;
    config.hardwareTransform = false;
    device.reset();
    InstallD3DStandIns(config);
    Start();
    EXPECT_EQ(device->GetDeviceDescription(), "[0] Quillmoran in-memory adapter\n[1] Second adapter\n");
    EXPECT_EQ(Device().adapter, 1u);
    EXPECT_EQ(Device().behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING, DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
    // A window on no adapter's monitor takes adapter 0.
    D3DStandInConfig().windowMonitor = reinterpret_cast<HMONITOR>(uintptr_t(7));
    // No new installation is needed: the line above changes the configuration in place, and the
    // next Init reads it.
    device = std::make_unique<TGraphicsSubSystemDX9>();
    ASSERT_TRUE(device->Init(64, 48));
    EXPECT_EQ(Device().adapter, 0u);
}

TEST_F(DeviceDX9, ProgramsStartWhiteAndUploadTheirConstantsAtEveryDraw) {
    std::unique_ptr<TShader> program(device->CreateShader());
    ASSERT_TRUE(program->Load("textured.bin"));
    // The cast is unchecked and holds because this device makes its own kind of shader. It gives
    // access to the constants kept on the CPU side.
    auto* dx9 = static_cast<TShaderDX9*>(program.get());
    float color[4];
    std::memcpy(color, dx9->pixelConstants.data() + 0, 16);  // "color" sits in register 0
    EXPECT_EQ(color[0], 1.0f);
    EXPECT_EQ(color[3], 1.0f);

    std::unique_ptr<TBuffer> vertices(device->CreateBuffer(false, true, 64));
    std::unique_ptr<TBuffer> indices(device->CreateBuffer(true, false, 24));
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    indices->UploadIndices(24, quad);
    // Zeros will do, since only the recorded draw calls are examined.
    const float corners[16] = {};
    vertices->UploadStream(64, corners);
    device->BeginFrame(0, 0);
    program->Use();
    program->SetInt("depth", 3);  // stored as the float 3
    // Location 0, offset 0, stride 16, two components of four bytes each.
    const VertexAttributeRecord position{0, 0, 16, 2, 4};
    device->SetVertexAttributes1(&position);
    // These three calls must record no draw at all; the check for an empty list has to come before
    // the calls that do.
    device->DrawTriangles(0, 6);
    device->DrawLineLoop(0, 6);
    device->DrawIndexedLines(0, 6);
    EXPECT_TRUE(Device().draws.empty());
    // Drawn twice without setting the constant again, to show that the second draw still sees it.
    device->DrawIndexedTriangles(0, 6);
    device->DrawIndexedTriangles(0, 6);
    device->DrawLines(0, 4);
    ASSERT_EQ(Device().draws.size(), 3u);
    const TD3D9DrawRecord& draw = Device().draws[0];
    // Six indices make two triangles; further down, four vertices make two lines.
    EXPECT_EQ(draw.primitives, 2u);
    EXPECT_EQ(draw.stride, 16u);
    EXPECT_NE(draw.declaration, nullptr);
    // A register is four floats wide, so register 4 starts at float 16.
    EXPECT_EQ(draw.vertexConstants[16], 3.0f);  // "depth" at register 4
    EXPECT_EQ(Device().draws[1].vertexConstants[16], 3.0f);
    EXPECT_EQ(Device().draws[2].type, D3DPT_LINELIST);
    EXPECT_EQ(Device().draws[2].primitives, 2u);

    // Both stages are needed.
    const std::string vertexOnly =
        "QMBIN\n" + D3DEntry("hlsl3", "vs", "position;2;4;POSITION;##size;0;", D3DCode("vs_3_0"));
    std::unique_ptr<TShader> half(device->CreateShader());
    EXPECT_FALSE(half->Compile(vertexOnly, "half"));
    EXPECT_FALSE(half->IsValid());
    // Code the device refuses leaves the program invalid, and says so.
    LogCapture log;
    // Only the vertex code is bad here; the pixel stage is well formed, so the refusal must come
    // from the vertex stage.
    const std::string untagged = "QMBIN\n" + D3DEntry("hlsl3", "vs", "position;2;4;POSITION;##size;0;", "DXBC") +
                                 D3DEntry("hlsl3", "ps", "##size;0;", D3DCode("ps_3_0"));
    EXPECT_FALSE(half->Compile(untagged, "untagged"));
    EXPECT_FALSE(half->IsValid());
    EXPECT_TRUE(log.Contains("Building shader program untagged failed"));
    // This back end does not build programs from source text at run time.
    EXPECT_FALSE(half->CreateRuntime("void main() {}", "void main() {}", nullptr, nullptr));
}

TEST_F(DeviceDX9, TexturesAndBuffersHoldWhatWasUploaded) {
    std::unique_ptr<TTextureDX9> rgb(static_cast<TTextureDX9*>(device->CreateTexture()));
    rgb->Create(TTextureOptions{false, false, false, true, 3, 2, 1});
    ASSERT_TRUE(rgb->IsValid());
    const uint8_t texels[] = {1, 2, 3, 4, 5, 6};
    rgb->Upload(texels);
    // RGB is stored blue first with an opaque fourth byte: 1, 2, 3 becomes 3, 2, 1, 255.
    EXPECT_EQ(rgb->texture->surface->bytes, (std::vector<uint8_t>{3, 2, 1, 255, 6, 5, 4, 255}));

    // Float texels never write past the texture: each channel becomes a byte.
    std::unique_ptr<TTextureDX9> floats(static_cast<TTextureDX9*>(device->CreateTexture()));
    floats->CreateFloat(2, 1);
    const float values[8] = {2.0f, 0.5f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 1};
    floats->Upload(values);
    // The first texel is red 255, green 127, blue 0 and alpha 0 after clamping, with NaN as 0, and
    // is then stored blue first.
    EXPECT_EQ(floats->texture->surface->bytes, (std::vector<uint8_t>{0, 127, 255, 0, 255, 0, 0, 255}));
    // A rectangle reaching past the texture is cut.
    const uint8_t wide[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // Starting at column 1 of a texture two wide, only one of the four columns fits. Equal bytes
    // make the channel order irrelevant.
    rgb->UpdateRect(1, 0, 4, 1, wide);
    EXPECT_EQ(rgb->texture->surface->bytes[4], 9);

    rgb->SetSampler(true, kWrapRepeat, 1, 1, 1, 1);
    // Sampler states belong to a slot, and the slot is first known here, so the settings above can
    // only reach the device with this call.
    rgb->Bind(3);
    EXPECT_EQ(Device().textures[3], rgb->texture);
    EXPECT_EQ(Device().samplerStates.at({3, D3DSAMP_MINFILTER}), DWORD(D3DTEXF_POINT));
    EXPECT_EQ(Device().samplerStates.at({3, D3DSAMP_ADDRESSU}), DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(Device().samplerStates.at({3, D3DSAMP_BORDERCOLOR}), 0u);

    std::unique_ptr<TBufferDX9> buffer(static_cast<TBufferDX9*>(device->CreateBuffer(false, false, 100)));
    ASSERT_NE(buffer->vertexBuffer, nullptr);
    std::vector<uint8_t> data(150, 7);
    // Uploading more than the 100 bytes reserved must enlarge the buffer to 150 and keep every
    // byte. It also makes this the current vertex buffer.
    buffer->UploadVertices(150, data.data());
    EXPECT_EQ(buffer->capacity, 150);
    EXPECT_EQ(buffer->vertexBuffer->bytes, data);
    EXPECT_EQ(device->currentVertexBuffer, buffer.get());
}

// Each case breaks one step of the start-up, in the order the steps are taken: library, entry
// point, runtime, device.
TEST_F(DeviceDX9, InitFailuresSayWhy) {
    struct Case {
        const char* name;
        void (*configure)(TD3DStandInConfig&);
        const char* line;
    } cases[] = {
        {"no library", [](TD3DStandInConfig& c) { c.d3d9Library = false; }, "No D3D9 module found - aborting!"},
        {"no entry point", [](TD3DStandInConfig& c) { c.d3d9EntryPoint = false; },
         "No Direct3DCreate9 function found - aborting!"},
        {"no runtime", [](TD3DStandInConfig& c) { c.direct3DCreate9Fails = true; },
         "DirectX runtime library is not installed."},
        {"no device", [](TD3DStandInConfig& c) { c.createDevice9Result = D3DERR_NOTAVAILABLE; },
         "Could not create Direct3D Device: -2005530518"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh configuration for each case, so that one broken step does not carry over into
        // the next.
        TD3DStandInConfig config;
        c.configure(config);
        InstallD3DStandIns(config);
        LogCapture log;
        TGraphicsSubSystemDX9 failing;
        EXPECT_FALSE(failing.Init(64, 48));
        // The device error is logged as a signed decimal: D3DERR_NOTAVAILABLE is 0x8876086A, which
        // reads as -2005530518.
        EXPECT_TRUE(log.Contains(c.line)) << log.Text();
    }
}

TEST_F(DeviceDX9, EveryBuiltInProgramBuilds) {
    LogCapture log;
    for (const std::string& name : BuiltInShaderNames()) {
        SCOPED_TRACE(name);
        std::unique_ptr<TShader> program(device->CreateShader());
        EXPECT_TRUE(program->Load(name.c_str()));
        EXPECT_TRUE(program->IsValid());
    }
    // One capture spans the whole loop, so a failure that was only logged is caught as well.
    EXPECT_FALSE(log.Contains("failed"));
    // Direct3D 9 starts every uniform at a register.
    std::string text;
    ASSERT_TRUE(FindBuiltInShader(text, "sht_glow.bin"));
    ShaderStageData pixel;
    ASSERT_TRUE(ReadShaderContainer(text, "sht_glow.bin", "hlsl3", "ps", pixel));
    for (const ShaderUniformRecord& u : pixel.uniforms) {
        // rfind with position 0 tests for a prefix; names beginning with "_t_" are exempt from the
        // rule.
        if (u.name.rfind("_t_", 0) != 0) {
            // Offsets count floats, four to a register, so a multiple of 4 is the start of one.
            EXPECT_EQ(u.offset % 4, 0) << u.name;
        }
    }
}
