// The Direct3D 11 back end on the in-memory devices: what it asks of the
// device, with real bytes for clears, uploads and read-backs. Nothing is
// rasterised here, so what a draw would show is not checked.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "D3DTestSupport.h"
#include "graphicslib/SubSystemDX11.h"
#include "graphicslib/crosscompiler/CrossCompiler.h"

namespace {

// Gives each test its own hidden window and an initialised device bound to it. The back end's
// objects are reached directly through device and Context(), so a test can compare states, buffer
// bytes and recorded draws after calling the engine-level methods. Buffers, textures, shaders and
// targets are locals of the test body, so they are destroyed before TearDown releases the device
// that made them.
class DeviceDX11 : public D3DWindowTest {
protected:
    std::unique_ptr<TGraphicsSubSystemDX11> device;

    void SetUp() override {
        // The window and the in-memory devices have to be in place first, since Init in Start()
        // works on them.
        D3DWindowTest::SetUp();
        Start();
    }
    void TearDown() override {
        device.reset();
        D3DWindowTest::TearDown();
    }
    // May be called again from a test body to replace the device with one of another surface size;
    // the window keeps its size. A failed ASSERT returns only from Start(), not from the test that
    // called it.
    void Start(int32_t width = 64, int32_t height = 48) {
        device = std::make_unique<TGraphicsSubSystemDX11>();
        ASSERT_TRUE(device->Init(width, height));
        device->SetSurfaceSize(width, height, false);
    }
    // Looked up through device on each call, so it follows a device replaced by Start(). Don't
    // keep the reference across such a restart.
    ID3D11DeviceContext& Context() { return *device->context; }
};

// A container of "hlsl4" entries whose vertex code names the inputs.
std::string Container(const std::string& vertexCode, const std::string& inputs) {
    // A layout is the inputs, then a '#' with name and offset pairs, then "#size;" with the
    // block's size. Offsets and sizes count floats: mvp at 0 fills 16, color at 0 fills 4. The
    // pixel layout has no inputs and so begins with '#'. The pixel stage is always valid here,
    // which leaves the vertex stage as the only thing a caller can break.
    return "QMBIN\n" + D3DEntry("hlsl4", "vs", inputs + "#mvp;0;#size;16;", vertexCode) +
           D3DEntry("hlsl4", "ps", "#color;0;#size;4;", D3DCode("ps_4_0"));
}

}  // namespace

TEST_F(DeviceDX11, AClearedBackBufferReadsBackBottomRowFirst) {
    EXPECT_TRUE(device->upsideDown);
    EXPECT_FALSE(device->halfPixelOffset);
    EXPECT_EQ(device->GetMaxTextureSize(), 16384);
    EXPECT_EQ(device->GetDeviceDescription(), "Quillmoran in-memory adapter 256MB dedicated");
    device->BeginFrame(0, 0);
    // Opaque blue: each pixel has red 0 and blue 255, so a red byte written later stands out while
    // blue stays as it was.
    device->SetClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    device->Clear(false);
    // Mark the top row of the back buffer red, behind the device's back.
    std::vector<uint8_t>& pixels = device->swapChain->buffer->bytes;
    // The buffer is stored top row first with four bytes a pixel, so its first 64 pixels are the
    // top row. Only the red byte is changed.
    for (int x = 0; x < 64; ++x) pixels[size_t(x) * 4] = 255;
    // ReadPixels delivers three bytes a pixel without padding, here 64 * 48 * 3 = 9216 bytes.
    std::vector<uint8_t> out(64 * 48 * 3);
    EXPECT_TRUE(device->ReadPixels(0, 0, 64, 48, out.data()));
    for (int row = 0; row < 48; ++row) {
        // One sample per row, at column 10: row 47 starts at byte 47 * 192 = 9024 and its sample
        // lies 30 bytes further.
        const uint8_t* p = &out[size_t(row) * 64 * 3 + 10 * 3];
        SCOPED_TRACE(row);
        EXPECT_EQ(p[0], row == 47 ? 255 : 0);  // the window's top row comes last
        EXPECT_EQ(p[2], 255);
    }
    device->Present();
    EXPECT_EQ(device->swapChain->presents, 1u);
}

TEST_F(DeviceDX11, ScissorRectanglesCountFromTheTop) {
    Start(800, 600);
    // The engine gives x, y, width and height with y counted from the bottom; D3D11_RECT holds
    // left, top, right and bottom from the top. For 10, 20, 100, 50 on a height of 600, the top is
    // 600 - 20 - 50 = 530 and the bottom 580. Negative positions end up as 0 and negative sizes as
    // 1, hence 599 to 600 in the second row.
    struct Case {
        int32_t x, y, width, height;
        D3D11_RECT expected;
    } cases[] = {
        {10, 20, 100, 50, {10, 530, 110, 580}},
        {-5, -5, -1, -1, {0, 599, 1, 600}},
        {0, 0, 800, 600, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        device->EnableScissor(c.x, c.y, c.width, c.height);
        EXPECT_EQ(Context().scissor, c.expected) << c.x << " " << c.y;
    }
    // Against the height of the bound target, and back to the whole of it.
    std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
    target->Create(false, false, false, 200, 100, false);
    target->Bind();
    device->EnableScissor(10, 20, 100, 50);
    // The same rectangle as the first case, now flipped against a height of 100: the top is 100 -
    // 20 - 50 = 30.
    EXPECT_EQ(Context().scissor, (D3D11_RECT{10, 30, 110, 80}));
    // Disabling sets the rectangle to the whole bound target; it does not leave the last one in
    // place.
    device->DisableScissor();
    EXPECT_EQ(Context().scissor, (D3D11_RECT{0, 0, 200, 100}));
    device->BindBackBuffer();
    EXPECT_EQ(device->GetCurrentTarget(), nullptr);
    // Binding the back buffer alone resets the rectangle to the surface size, so one set for the
    // 200 by 100 target cannot clip later drawing.
    EXPECT_EQ(Context().scissor, (D3D11_RECT{0, 0, 800, 600}));
}

TEST_F(DeviceDX11, BlendStatesAreMadeOnlyWhenTheFactorsChange) {
    device->SetBlendFunc(1, 1, 1, 1);  // the remembered codes at start-up
    // Since the factors equal the remembered ones, the call returns without making a state, and
    // the context still has none.
    EXPECT_EQ(Context().blendState, nullptr);
    // Alpha codes 0, 0 mean that alpha takes the colour factors, as in the first and last rows;
    // otherwise alpha has its own pair. The first two rows differ only in their alpha codes, so
    // the comparison with the remembered factors must include those. Each row differs from the one
    // before it, or no new state would be set.
    struct Case {
        int32_t src, dst, srcAlpha, dstAlpha;
        D3D11_BLEND colorSrc, colorDst, alphaSrc, alphaDst;
    } cases[] = {
        {2, 6, 0, 0, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA},
        {2, 6, 2, 2, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_ONE},
        {12, 0, 11, 5, D3D11_BLEND_ZERO, D3D11_BLEND_ZERO, D3D11_BLEND_SRC_ALPHA_SAT, D3D11_BLEND_SRC_ALPHA},
        {5, 6, 0, 0, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_SRC_ALPHA,
         D3D11_BLEND_INV_SRC_ALPHA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        device->SetBlendFunc(c.src, c.dst, c.srcAlpha, c.dstAlpha);
        ID3D11BlendState* state = Context().blendState;
        ASSERT_NE(state, nullptr);
        const D3D11_RENDER_TARGET_BLEND_DESC& t = state->desc.RenderTarget[0];
        EXPECT_TRUE(t.BlendEnable);
        EXPECT_EQ(t.SrcBlend, c.colorSrc);
        EXPECT_EQ(t.DestBlend, c.colorDst);
        EXPECT_EQ(t.SrcBlendAlpha, c.alphaSrc);
        EXPECT_EQ(t.DestBlendAlpha, c.alphaDst);
        device->SetBlendFunc(c.src, c.dst, c.srcAlpha, c.dstAlpha);
        EXPECT_EQ(Context().blendState, state);  // the same call again changes nothing
    }
    device->SetAdditiveBlend(true);
    EXPECT_EQ(Context().blendState->desc.RenderTarget[0].DestBlend, D3D11_BLEND_ONE);
    // The additive state leaves the remembered factors alone.
    device->SetBlendFunc(5, 6, 0, 0);
    // 5, 6, 0, 0 are still the remembered factors from the last case, so this call is skipped and
    // the additive state stays bound. Had it been applied, SrcBlend would be
    // D3D11_BLEND_SRC_ALPHA.
    EXPECT_EQ(Context().blendState->desc.RenderTarget[0].SrcBlend, D3D11_BLEND_ONE);
}

// Needs no device, as the layout is computed from the attribute records alone. Trailing digits of
// a semantic become its index, with none meaning 0, and each offset is the sum of components times
// bytes before it: 0, 12, 12 + 8 = 20, 24, 28, 44.
TEST(InputLayoutDX11, SemanticsIndicesFormatsAndOffsets) {
    // The records cover one to four floats, four unsigned bytes, and a count of five, which has no
    // format and gives DXGI_FORMAT_UNKNOWN while still getting its offset.
    const std::vector<ShaderAttributeRecord> attributes = {
        {"POSITION", "position", 3, 4}, {"TEXCOORD3", "uv", 2, 4},   {"TEXCOORD10", "far", 1, 4},
        {"COLOR", "color", 4, 1},       {"TEXCOORD", "plain", 4, 4}, {"NORMAL", "odd", 5, 4},
    };
    // An element description holds only a pointer to its semantic name, so names stays alive here
    // for as long as elements is read.
    std::vector<std::string> names;
    const auto elements = MakeInputLayoutDX11(attributes, names);
    struct Expected {
        const char* semantic;
        UINT index;
        DXGI_FORMAT format;
        UINT offset;
    } expected[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0},     {"TEXCOORD", 3, DXGI_FORMAT_R32G32_FLOAT, 12},
        {"TEXCOORD", 10, DXGI_FORMAT_R32_FLOAT, 20},         {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UINT, 24},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 28}, {"NORMAL", 0, DXGI_FORMAT_UNKNOWN, 44},
    };
    ASSERT_EQ(elements.size(), std::size(expected));
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(elements[i].SemanticName, expected[i].semantic);
        EXPECT_EQ(elements[i].SemanticIndex, expected[i].index);
        EXPECT_EQ(elements[i].Format, expected[i].format);
        EXPECT_EQ(elements[i].AlignedByteOffset, expected[i].offset);
    }
}

TEST_F(DeviceDX11, DynamicBuffersGrowAndStaticOnesKeepTheirFirstContents) {
    // The first flag asks for an index buffer, the second for a dynamic one. A dynamic buffer
    // exists from creation on at the size asked for.
    std::unique_ptr<TBufferDX11> stream(static_cast<TBufferDX11*>(device->CreateBuffer(false, true, 200)));
    ASSERT_NE(stream->buffer, nullptr);
    EXPECT_EQ(stream->buffer->desc.ByteWidth, 200u);
    std::vector<uint8_t> data(310);
    // The pattern wraps after 255, so byte 256 is 0 again; neighbouring bytes still differ, which
    // would show a shifted copy.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    // 300 bytes do not fit into 200, so the buffer is replaced by one of 316, with 16 bytes to
    // spare. The following 310 bytes fit into that and must not cause another replacement.
    stream->UploadStream(300, data.data());
    EXPECT_EQ(stream->capacity, 316);
    ID3D11Buffer* grown = stream->buffer;
    EXPECT_EQ(grown->desc.ByteWidth, 316u);
    stream->UploadStream(310, data.data());
    EXPECT_EQ(stream->buffer, grown);  // reused
    EXPECT_TRUE(std::equal(data.begin(), data.end(), grown->bytes.begin()));
    EXPECT_EQ(device->currentVertexBuffer, stream.get());

    std::unique_ptr<TBufferDX11> fixed(static_cast<TBufferDX11*>(device->CreateBuffer(false, false, 96)));
    EXPECT_EQ(fixed->buffer, nullptr);  // made by its first upload
    const std::vector<uint8_t> first(96, 1), second(96, 2);
    fixed->UploadVertices(96, first.data());
    ASSERT_NE(fixed->buffer, nullptr);
    fixed->UploadVertices(96, second.data());
    // The second upload is ignored: the bytes are still the ones from first. Changing contents
    // need a dynamic buffer.
    EXPECT_EQ(fixed->buffer->bytes, first);
    EXPECT_EQ(fixed->buffer->desc.Usage, D3D11_USAGE_DEFAULT);
    EXPECT_EQ(device->currentVertexBuffer, stream.get());  // a static upload does not bind
}

TEST_F(DeviceDX11, TexturesExpandRGBAndTakenColourTexturesOutliveTheirTarget) {
    std::unique_ptr<TTextureDX11> rgb(static_cast<TTextureDX11*>(device->CreateTexture()));
    // Three channels at 2 by 2. The texture is stored with four bytes a texel, so each upload has
    // to be widened.
    rgb->Create(TTextureOptions{true, false, false, false, 3, 2, 2});
    ASSERT_TRUE(rgb->IsValid());
    EXPECT_EQ(rgb->texture->desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(rgb->sampler->desc.Filter, D3D11_FILTER_MIN_MAG_MIP_POINT);
    EXPECT_EQ(rgb->sampler->desc.AddressU, D3D11_TEXTURE_ADDRESS_BORDER);
    const uint8_t texels[] = {1, 2, 3, 4, 5, 6};
    rgb->UpdateRect(0, 1, 2, 1, texels);
    // Only row 1 was updated, so the first eight bytes stay 0. The two RGB texels follow, each
    // with an alpha of 255 added.
    EXPECT_EQ(rgb->texture->bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 255, 4, 5, 6, 255}));

    std::unique_ptr<TTexture> floats(device->CreateTexture());
    floats->CreateFloat(2, 1);
    const float values[8] = {0.5f, 1, 2, 3, 4, 5, 6, 7};
    floats->Upload(values);
    // Two texels of four floats are 32 bytes, stored without any conversion.
    EXPECT_EQ(std::memcmp(static_cast<TTextureDX11*>(floats.get())->texture->bytes.data(), values, 32), 0);

    // Handed out of the inner block as a plain pointer; the caller owns a taken texture, and the
    // unique_ptr after the block takes it over once the target is gone.
    TTexture* taken = nullptr;
    {
        std::unique_ptr<TFramebuffer> target(device->CreateFramebuffer());
        EXPECT_FALSE(target->IsValid());
        target->Create(false, true, false, 4, 2, false);
        ASSERT_TRUE(target->IsValid());
        target->Bind();
        device->SetClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        device->Clear(true);
        // The target keeps using its colour texture after giving it away, since the reads below
        // still go through the target.
        taken = target->TakeColorTexture();
        // Mark the top row's last pixel blue: a rectangle counts rows from the
        // top, the whole target comes bottom row first.
        std::vector<uint8_t>& texels = static_cast<TFramebufferDX11*>(target.get())->colorTexture->bytes;
        // Pixel 3 of the top row starts at byte 12; clearing red and setting blue turns it from
        // red to blue.
        texels[3 * 4 + 0] = 0;
        texels[3 * 4 + 2] = 255;
        uint8_t pixel[4] = {};
        target->ReadPixelsRect(pixel, 3, 0, 1, 1);
        EXPECT_EQ(pixel[2], 255);
        target->ReadPixelsRect(pixel, 3, 1, 1, 1);
        EXPECT_EQ(pixel[2], 0);
        EXPECT_EQ(pixel[0], 255);
        // A rectangle reaching past the target reads what lies inside it.
        std::vector<uint8_t> wide(8 * 4, 7);
        // Eight pixels are asked for from column 2 of a target four wide, so only columns 2 and 3
        // are written. The blue pixel is the second of them, at bytes 4 to 7, and from byte 8 on
        // the filler 7 must survive.
        target->ReadPixelsRect(wide.data(), 2, 0, 8, 1);
        EXPECT_EQ(wide[4 + 2], 255);
        EXPECT_EQ(wide[8], 7);
        std::vector<uint8_t> rgba(4 * 2 * 4);
        target->ReadPixels(rgba.data());
        EXPECT_EQ(rgba[0], 255);
        EXPECT_EQ(rgba[3], 255);
        EXPECT_EQ(rgba[(4 + 3) * 4 + 2], 255);  // the top row last
    }
    std::unique_ptr<TTexture> texture(taken);
    ASSERT_TRUE(texture->IsValid());
    EXPECT_EQ(texture->width, 4);
    // The red clear colour is still there although the target has been destroyed.
    EXPECT_EQ(static_cast<TTextureDX11*>(texture.get())->texture->bytes[0], 255);
    texture->Bind(1);
    EXPECT_EQ(Context().psResources[1], static_cast<TTextureDX11*>(texture.get())->view);
}

TEST_F(DeviceDX11, ConstantsReachTheDeviceOnlyWhenChanged) {
    std::unique_ptr<TShader> program(device->CreateShader());
    ASSERT_TRUE(program->Load("textured.bin"));
    ASSERT_TRUE(program->IsValid());
    std::unique_ptr<TBuffer> vertices(device->CreateBuffer(false, true, 64));
    // 24 bytes hold six 32-bit indices: two triangles that share corners 0 and 2 of the quad.
    std::unique_ptr<TBuffer> indices(device->CreateBuffer(true, false, 24));
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    indices->UploadIndices(24, quad);
    indices->Bind();
    const float corners[16] = {};
    vertices->UploadStream(64, corners);

    program->Use();
    program->SetVec4("color", 0.25f, 0.5f, 0.75f, 1.0f);
    // Both attributes are interleaved in one 16-byte vertex, two floats of position at 0 and two
    // of uv at 8, so the 64 bytes hold four corners.
    const VertexAttributeRecord position{0, 0, 16, 2, 4}, uv{1, 8, 16, 2, 4};
    device->SetVertexAttributes2(&position, &uv);
    // Taken after the buffers have been filled, so that the differences below count only what the
    // draws upload.
    const UINT before = Context().uploads;
    device->DrawIndexedTriangles(0, 6);
    EXPECT_EQ(Context().uploads, before + 2);  // both blocks start dirty
    device->DrawIndexedTriangles(0, 6);
    EXPECT_EQ(Context().uploads, before + 2);
    // depth lies in the vertex stage's block, which leaves the pixel block with color unchanged.
    program->SetFloat("depth", 0.5f);
    device->DrawIndexedTriangles(0, 6);
    EXPECT_EQ(Context().uploads, before + 3);  // the vertex block alone

    // This refers into the list of recorded draws, so read it before any call that could add to
    // the list.
    const TD3D11DrawRecord& draw = Context().draws.back();
    EXPECT_TRUE(draw.indexed);
    EXPECT_EQ(draw.count, 6u);
    EXPECT_EQ(draw.stride, 16u);
    EXPECT_EQ(draw.topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    float color[4];
    // Four floats are 16 bytes; checked with ASSERT because the memcpy below would read past a
    // shorter block.
    ASSERT_GE(draw.pixelConstants.size(), 16u);
    std::memcpy(color, draw.pixelConstants.data(), 16);
    EXPECT_EQ(color[2], 0.75f);
    device->DrawLineLoop(0, 4);
    // These are the three indexed draws; DrawLineLoop records nothing on this back end.
    EXPECT_EQ(Context().draws.size(), 3u);
}

TEST_F(DeviceDX11, RefusedShaderCodeGivesTheGuardedCallReport) {
    // Each input reads name, components, bytes per component, semantic. The colour has one byte
    // per component, which the input layout turns into an unsigned integer format.
    const std::string inputs = "position;2;4;POSITION;color;4;1;COLOR;";
    // The third field marks an unsigned integer input, so this signature matches the layout above:
    // a float pair and four unsigned integers.
    const std::vector<TD3DShaderInput> signature = {{"POSITION", 0, false, 2}, {"COLOR", 0, true, 4}};
    // Each row breaks one thing: the tag of the code, its stage, an input missing from the layout,
    // or the type of an input. The last gives the colour four bytes per component, a float format
    // where the signature wants integers.
    struct Case {
        const char* name;
        std::string container;
    } cases[] = {
        {"code without the tag", Container("DXBC not ours", inputs)},
        {"pixel code for the vertex stage", Container(D3DCode("ps_4_0"), inputs)},
        {"a layout without the colour", Container(D3DCode("vs_4_0", signature), "position;2;4;POSITION;")},
        {"float colour for a uint input",
         Container(D3DCode("vs_4_0", signature), "position;2;4;POSITION;color;4;4;COLOR;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes pile up across the cases, and the check below expects exactly one from this case.
        D3DMessageBoxes().clear();
        LogCapture log;
        std::unique_ptr<TShader> program(device->CreateShader());
        try {
            program->Compile(c.container, "test");
            // Reached only if Compile returns normally; it records the failure without throwing,
            // so the checks after the handler still run.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "d3d error");
        }
        EXPECT_TRUE(log.Contains("src\\graphicslib\\subsystemDX11 ")) << log.Text();
        // 80070057 is E_INVALIDARG in hexadecimal.
        EXPECT_TRUE(log.Contains(" 80070057"));
        ASSERT_EQ(D3DMessageBoxes().size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(D3DMessageBoxes()[0].text.rfind("DX Error src\\graphicslib\\subsystemDX11 in ", 0), 0u);
        EXPECT_NE(D3DMessageBoxes()[0].text.find(" result: 80070057"), std::string::npos);
        EXPECT_EQ(D3DMessageBoxes()[0].caption, "");
    }
    // A vertex stage without inputs is never drawn with: not built.
    std::unique_ptr<TShader> bare(device->CreateShader());
    // This is an ordinary false result, not a guarded call: no exception is thrown.
    EXPECT_FALSE(bare->Compile(Container(D3DCode("vs_4_0"), ""), "bare"));
    EXPECT_FALSE(bare->IsValid());
    // The same program with matching code builds.
    std::unique_ptr<TShader> program(device->CreateShader());
    // The control for the cases above: with signature and layout both intact the same container is
    // accepted, so the refusals come from the part each case changed.
    EXPECT_TRUE(program->Compile(Container(D3DCode("vs_4_0", signature), inputs), "test"));
    EXPECT_TRUE(program->IsValid());
    // A failing map of a dynamic buffer is reported the same way.
    D3DStandInConfig().failingCalls["Map"] = E_OUTOFMEMORY;
    std::unique_ptr<TBuffer> buffer(device->CreateBuffer(false, true, 16));
    // Eight bytes fit into the 16 allocated, so the buffer need not grow and the failure comes
    // from Map.
    EXPECT_THROW(buffer->UploadStream(8, "12345678"), std::runtime_error);
}

TEST_F(DeviceDX11, InitFailuresSayWhy) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*configure)(TD3DStandInConfig&);
        const char* line;
    } cases[] = {
        {"no library", [](TD3DStandInConfig& c) { c.d3d11Library = false; }, "No D3D11 module found - aborting!"},
        {"no entry point", [](TD3DStandInConfig& c) { c.d3d11EntryPoint = false; },
         "No D3D11CreateDeviceAndSwapChain function found - aborting!"},
        {"feature level 9 only", [](TD3DStandInConfig& c) { c.createDevice11Result = DXGI_ERROR_UNSUPPORTED; },
         "D3D_FEATURE_LEVEL_10_0 needs to be supported for DX11. HRESULT: 887a0004\nYou can start with OpenGL or "
         "DX9 by adding \"-dev gl\" or \"-dev dx9\" to the command line."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the defaults for every case, so that one case's fault does not carry over
        // into the next.
        TD3DStandInConfig config;
        c.configure(config);
        InstallD3DStandIns(config);
        LogCapture log;
        // A separate object, as the fixture's device has already been through Init. Init reports
        // these failures by returning false and logging the reason, not by throwing.
        TGraphicsSubSystemDX11 failing;
        EXPECT_FALSE(failing.Init(64, 48));
        EXPECT_TRUE(log.Contains(c.line)) << log.Text();
    }
}

TEST_F(DeviceDX11, ALostDeviceShowsWhyAndEndsTheProgram) {
    // In this style the child process starts the test program again and runs this test from its
    // beginning, including SetUp, up to the statement that should exit. Whatever comes before that
    // statement must therefore be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // When Present reports a removed device, the message is titled with the reason asked of the
    // device, not with Present's own result. A reason without a known name appears as lower-case
    // hexadecimal, as in the last row.
    struct Case {
        HRESULT present, reason;
        const char* name;
    } cases[] = {
        {DXGI_ERROR_DEVICE_RESET, DXGI_ERROR_DEVICE_RESET, "DXGI_ERROR_DEVICE_RESET"},
        {DXGI_ERROR_DEVICE_REMOVED, DXGI_ERROR_DEVICE_HUNG, "DXGI_ERROR_DEVICE_HUNG"},
        {DXGI_ERROR_DEVICE_REMOVED, static_cast<HRESULT>(0x887A0099u), "887a0099"},
    };
    for (const Case& c : cases) {
        D3DStandInConfig().presentResult = c.present;
        D3DStandInConfig().removedReason = c.reason;
        // Present runs in the child, which has to end with exit code 0, so this process keeps its
        // device for the next case. The text is a regular expression matched against the child's
        // error output, hence the escaped brackets.
        EXPECT_EXIT(device->Present(), ::testing::ExitedWithCode(0),
                    std::string("Message box \\[") + c.name + "\\]: DX11 Device lost\\.");
    }
    // Any other failure of Present is a guarded call.
    D3DStandInConfig().presentResult = E_FAIL;
    EXPECT_THROW(device->Present(), std::runtime_error);
}

TEST_F(DeviceDX11, EveryBuiltInProgramBuilds) {
    for (const std::string& name : BuiltInShaderNames()) {
        SCOPED_TRACE(name);
        std::unique_ptr<TShader> program(device->CreateShader());
        EXPECT_TRUE(program->Load(name.c_str()));
        EXPECT_TRUE(program->IsValid());
    }
    EXPECT_TRUE(D3DMessageBoxes().empty());

    // The packed layouts: Direct3D 11 packs a float after a matrix into the
    // next register, colours are four unsigned bytes.
    std::string text;
    ASSERT_TRUE(FindBuiltInShader(text, "textured.bin"));
    // One container text holds several variants of the same program, and ReadShaderContainer picks
    // one stage of one variant.
    ShaderStageData vertex, pixel;
    ASSERT_TRUE(ReadShaderContainer(text, "textured.bin", "hlsl4", "vs", vertex));
    ASSERT_EQ(vertex.uniforms.size(), 2u);
    EXPECT_EQ(vertex.uniforms[1].name, "depth");
    EXPECT_EQ(vertex.uniforms[1].offset, 16);
    // Counted in floats: the matrix takes 0 to 15 and depth takes 16, making 17 without padding at
    // the end.
    EXPECT_EQ(vertex.constantSize, 17);
    ASSERT_TRUE(ReadShaderContainer(text, "textured.bin", "hlsl3", "ps", pixel));
    EXPECT_EQ(pixel.uniforms[0].name, "_t_texel");
    EXPECT_TRUE(pixel.attributes.empty());
    ASSERT_TRUE(FindBuiltInShader(text, "color2.bin"));
    ASSERT_TRUE(ReadShaderContainer(text, "color2.bin", "hlsl4", "vs", vertex));
    ASSERT_EQ(vertex.attributes.size(), 2u);
    EXPECT_EQ(vertex.attributes[1].bytesPerComponent, 1);
    // The same input differs by variant: the colour is four single bytes for Direct3D 11 but four
    // 4-byte floats in GLSL. Reading into vertex again replaces what the hlsl4 variant left there.
    ASSERT_TRUE(ReadShaderContainer(text, "color2.bin", "glsl", "vs", vertex));
    EXPECT_EQ(vertex.attributes[1].bytesPerComponent, 4);
}

TEST_F(DeviceDX11, RuntimeShadersBuildFromGlslAndFailCleanly) {
    const char* vertex = "attribute vec2 position;\nattribute vec2 uv;\nuniform mat4 mvp_mat;\nvarying vec2 v_uv;\n"
                         "void main() { v_uv = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n";
    const char* fragment = "uniform sampler2D texel;\nuniform vec4 color;\nvarying vec2 v_uv;\n"
                           "void main() { gl_FragColor = texture2D(texel, v_uv) * color; }\n";
    std::unique_ptr<TShader> program(device->CreateShader());
    // The fragment source comes first, then the vertex source.
    ASSERT_TRUE(program->CreateRuntime(fragment, vertex, nullptr, nullptr));
    ASSERT_TRUE(program->IsValid());
    // The constants are found by name in the translated layout.
    program->Use();
    program->SetVec4("color", 0.25f, 0.5f, 0.75f, 1.0f);
    std::unique_ptr<TBuffer> vertices(device->CreateBuffer(false, true, 64));
    const float corners[16] = {};
    vertices->UploadStream(64, corners);
    const VertexAttributeRecord position{0, 0, 16, 2, 4}, uv{1, 8, 16, 2, 4};
    device->SetVertexAttributes2(&position, &uv);
    device->DrawTriangles(0, 3);
    ASSERT_FALSE(Context().draws.empty());
    float color[4];
    ASSERT_GE(Context().draws.back().pixelConstants.size(), 16u);
    std::memcpy(color, Context().draws.back().pixelConstants.data(), 16);
    // The second component of color arrived in the pixel block, so the name from the GLSL source
    // was resolved to the right offset.
    EXPECT_EQ(color[1], 0.5f);

    // Each fragment source is paired with the good vertex source, so the fragment alone causes the
    // failure. The last one is valid GLSL that fails only in translation.
    struct {
        const char* what;
        const char* fragment;
        const char* expectedLog;
    } const failures[] = {
        {"syntax error", "void main() { gl_FragColor = ; }\n", "ERROR"},
        {"include", "#include \"lib.glsl\"\nvoid main() { gl_FragColor = vec4(1.0); }\n", "include"},
        {"no translation", "uniform vec4 v;\nvoid main() { gl_FragColor = v * gl_FragCoord.x; }\n",
         "cannot translate gl_FragCoord"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        std::unique_ptr<TShader> bad(device->CreateShader());
        // Bad source gives false and an invalid program, without the exception and message box
        // that refused shader code causes in Compile.
        EXPECT_FALSE(bad->CreateRuntime(f.fragment, vertex, nullptr, nullptr));
        EXPECT_FALSE(bad->IsValid());
        std::string log;
        // CreateRuntime returns only success or failure, so the container is built directly as
        // well to get at the text that explains it.
        EXPECT_FALSE(BuildRuntimeShaderContainer(f.fragment, vertex, log));
        EXPECT_NE(log.find(f.expectedLog), std::string::npos) << log;
    }
    EXPECT_TRUE(D3DMessageBoxes().empty());
}

TEST_F(DeviceDX11, RuntimeShaderWithElevenTextureCoordinateInputsBuilds) {
    // Past the tenth input the translation numbers the semantic with two digits, which the input layout must
    // split into name and index like the one-digit ones.
    std::string vertex = "attribute vec2 position;\n";
    // Begins with a number so that each input can be appended as " + aN". Summing all of them into
    // the varying keeps every input in use; an unused one could be dropped, and the two-digit
    // index with it.
    std::string sum = "0.0";
    // Eleven inputs, a0 to a10, are the fewest that go past the tenth.
    for (int i = 0; i < 11; ++i) {
        vertex += "attribute float a" + std::to_string(i) + ";\n";
        sum += " + a" + std::to_string(i);
    }
    vertex += "varying float v_sum;\nvoid main() { v_sum = " + sum + "; gl_Position = vec4(position, 0.0, 1.0); }\n";
    const char* fragment = "varying float v_sum;\nvoid main() { gl_FragColor = vec4(v_sum); }\n";
    std::unique_ptr<TShader> program(device->CreateShader());
    ASSERT_TRUE(program->CreateRuntime(fragment, vertex.c_str(), nullptr, nullptr));
    EXPECT_TRUE(program->IsValid());
    EXPECT_TRUE(D3DMessageBoxes().empty());
}
