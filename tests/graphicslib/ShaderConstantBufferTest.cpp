// Named uniforms over the memory blocks of the Direct3D programs: offsets,
// dirty flags, matrix order and textures by sampler register.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "graphicslib/ShaderConstantBuffer.h"

namespace {

// The constant-buffer part alone, with the layouts filled as a back end
// fills them from a container.
class TTestProgram : public TShaderConstantBuffer {
public:
    // The container text holds a vertex part and a pixel part, each with its own layout. The
    // vertex block runs mvp in slots 0 to 15, color in 16 to 19 and three bone matrices in 20 to
    // 67, which gives the size 68. color also sits at slot 0 of the pixel block, so one name has
    // two offsets. Tests below rely on these numbers.
    TTestProgram() {
        ShaderStageData vertex, pixel;
        const std::string text = "QMBIN\n"
                                 "hlsl4;vs;" +
                                 Sized("position;2;4;POSITION;#mvp;0;color;16;boneMatrices[0];20;#size;68;") + "1;x" +
                                 "hlsl4;ps;" + Sized("#color;0;tint;4;count;8;_t_texel;2;#size;9;") + "1;x";
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // permit.
        EXPECT_TRUE(ReadShaderContainer(text, "test", "hlsl4", "vs", vertex));
        EXPECT_TRUE(ReadShaderContainer(text, "test", "hlsl4", "ps", pixel));
        TakeVertexLayout(vertex);
        TakePixelLayout(pixel);
        // Comes after both layouts are taken, since the block sizes follow from them.
        AllocateBlocks();
    }
    bool Load(const char*) override { return false; }
    bool Compile(const std::string&, const char*) override { return false; }
    void Use() override {}
    bool IsValid() override { return true; }

    // A new program starts with both flags set, so a test calls this before it watches for a
    // change.
    void Clean() { vertexDirty = pixelDirty = false; }
    float VertexFloat(int32_t slot) const { return Float(vertexConstants, slot); }
    float PixelFloat(int32_t slot) const { return Float(pixelConstants, slot); }
    // Returns the raw 32 bits, so an integer uniform can be checked without passing through a
    // float.
    uint32_t PixelBits(int32_t slot) const {
        uint32_t v;
        std::memcpy(&v, &pixelConstants[size_t(slot) * 4], 4);
        return v;
    }

private:
    // The layout contains semicolons itself, so its length goes in front; computing it here keeps
    // it right when a layout is edited.
    static std::string Sized(const std::string& layout) { return std::to_string(layout.size()) + ";" + layout; }
    // Slots count 32-bit values while the block is a byte vector, hence the factor of four. memcpy
    // avoids reading the bytes through a float pointer. The slot is not range checked.
    static float Float(const std::vector<uint8_t>& block, int32_t slot) {
        float v;
        std::memcpy(&v, &block[size_t(slot) * 4], 4);
        return v;
    }
};

// A texture that records how it was bound.
class TRecordingTexture : public TTexture {
public:
    // Starts at -1 so that a texture that was never bound differs from one bound to unit 0.
    int32_t boundUnit = -1;
    int32_t wrapMode = -1;
    float border[4] = {};
    void Create(const TTextureOptions&) override {}
    void CreateFloat(int32_t, int32_t) override {}
    void Bind(int32_t unit) override { boundUnit = unit; }
    void UpdateRect(int32_t, int32_t, int32_t, int32_t, const uint8_t*) override {}
    void Upload(const void*) override {}
    void SetSampler(bool, int32_t wrap, float r, float g, float b, float a) override {
        wrapMode = wrap;
        border[0] = r;
        border[1] = g;
        border[2] = b;
        border[3] = a;
    }
    void EnableMipmapFilter(bool) override {}
    void GenerateMipmaps() override {}
    bool IsValid() override { return true; }
};

}  // namespace

TEST(ShaderConstantBuffer, BlocksAreSizedInWholeRegisters) {
    // Sizes go in as 4-byte slots and come out as bytes in 16-byte registers: 5 slots need two
    // registers, so 32. Zero and negative sizes still give one register.
    const struct { int32_t constantSize, bytes; } cases[] = {{0, 16}, {1, 16}, {4, 16}, {5, 32}, {17, 80}, {-3, 16}};
    for (const auto& c : cases) EXPECT_EQ(TShaderConstantBuffer::BlockSize(c.constantSize), c.bytes) << c.constantSize;
    TTestProgram p;
    // 68 slots of 4 bytes fill exactly 17 registers; the 9 pixel slots round up to three
    // registers, 48 bytes.
    EXPECT_EQ(p.vertexSize, 272);
    EXPECT_EQ(p.pixelSize, 48);
    EXPECT_EQ(p.vertexConstants.size(), 272u);
    EXPECT_TRUE(p.vertexDirty && p.pixelDirty);  // a new program uploads at its first draw
}

TEST(ShaderConstantBuffer, OnlyChangedSlotsMarkTheirBlockDirty) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*set)(TShader&);
        bool vertexDirty, pixelDirty;
    };
    const Case cases[] = {
        {"a uniform of both stages", [](TShader& s) { s.SetVec4("color", 1, 2, 3, 4); }, true, true},
        {"a pixel-only uniform", [](TShader& s) { s.SetVec4("tint", 1, 1, 1, 1); }, false, true},
        {"a vertex-only uniform", [](TShader& s) { s.SetFloat("mvp", 5); }, true, false},
        {"an unknown name", [](TShader& s) { s.SetVec4("nothing", 1, 2, 3, 4); }, false, false},
        {"the value it already has", [](TShader& s) { s.SetVec4("color", 0, 0, 0, 0); }, false, false},
        {"bone matrices touch the vertex block only",
         [](TShader& s) {
             float m[48];
             // Counts from 1 so that no element equals the zeros already in the block.
             for (int i = 0; i < 48; ++i) m[i] = float(i + 1);
             s.SetMat4Array("boneMatrices", 3, m);
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh program for each case keeps values and flags from carrying over; its zeroed
        // blocks are what makes the all-zero color case a write without change.
        TTestProgram p;
        p.Clean();
        c.set(p);
        EXPECT_EQ(p.vertexDirty, c.vertexDirty);
        EXPECT_EQ(p.pixelDirty, c.pixelDirty);
    }

    // A NaN written over itself still reaches the device.
    TTestProgram p;
    // NaN compares unequal to itself, so comparing as floats marks the block dirty again, where
    // comparing bytes would see no change.
    p.SetFloat("tint", nan);
    p.Clean();
    p.SetFloat("tint", nan);
    EXPECT_TRUE(p.pixelDirty);
    EXPECT_TRUE(std::isnan(p.PixelFloat(4)));
    // Both stages get one call's values at their own offsets.
    p.SetVec4("color", 1, 2, 3, 4);
    EXPECT_EQ(p.VertexFloat(16), 1);
    EXPECT_EQ(p.VertexFloat(19), 4);
    EXPECT_EQ(p.PixelFloat(0), 1);
    EXPECT_EQ(p.PixelFloat(3), 4);
}

TEST(ShaderConstantBuffer, IntegersKeepTheirBitsAndMatricesArriveTransposed) {
    TTestProgram p;
    p.SetInt("count", 1);
    EXPECT_EQ(p.PixelBits(8), 1u);  // not the pattern of 1.0f
    p.SetInt("count", -2);
    EXPECT_EQ(p.PixelBits(8), 0xFFFFFFFEu);

    TMatrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = float(i);
    p.SetMat4("mvp", m);
    // Slot k receives element (k % 4) * 4 + k / 4, so slot 1 holds element 4 and slot 4 holds
    // element 1.
    const int order[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(p.VertexFloat(k), float(order[k])) << k;

    TMatrix3 m3;
    for (int i = 0; i < 9; ++i) m3.m[i] = float(50 + i);
    p.SetMat3("mvp", m3);  // transposed, a register (four slots) a row
    // The -1 entries are the fourth slot of a row, which the 3x3 matrix has no value for; they are
    // not compared.
    const int order3[11] = {0, 3, 6, -1, 1, 4, 7, -1, 2, 5, 8};
    for (int k = 0; k < 11; ++k)
        if (order3[k] >= 0) {
            EXPECT_EQ(p.VertexFloat(k), float(50 + order3[k])) << k;
        }
    // Slot 11 still holds 14 from the SetMat4 call above, so the write ends with the last element
    // of the third row.
    EXPECT_EQ(p.VertexFloat(11), float(order[11]));

    float bones[48];
    for (int i = 0; i < 48; ++i) bones[i] = float(100 + i);
    p.SetMat4Array("boneMatrices", 3, bones);
    // Each bone is transposed on its own: slot 37 is bone 1 at k = 1 and holds 100 + 16 + 4 = 120.
    for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 16; ++k) EXPECT_EQ(p.VertexFloat(20 + b * 16 + k), float(100 + b * 16 + order[k]));
    // A count past the block stops at its end.
    float many[64 * 16] = {};
    // 64 matrices are 1024 floats, but only 48 slots remain from slot 20. Slot 67, the last one,
    // held 147 before, so reading zero shows that the write was cut at the end and not dropped.
    p.SetMat4Array("boneMatrices", 64, many);
    EXPECT_EQ(p.VertexFloat(67), 0.0f);
}

TEST(ShaderConstantBuffer, LocationsAndTexturesComeFromThePixelStage) {
    TTestProgram p;
    // A location is a byte offset, the layout number times four: tint at slot 4 gives 16. The same
    // scaling turns register 2 of _t_texel into 8.
    EXPECT_EQ(p.GetUniformLocation("tint"), 16);
    EXPECT_EQ(p.GetUniformLocation("_t_texel"), 8);
    EXPECT_EQ(p.GetUniformLocation("mvp"), -1);  // only the vertex stage has it
    EXPECT_TRUE(p.HasUniform("mvp"));
    EXPECT_TRUE(p.HasUniform("tint"));
    EXPECT_FALSE(p.HasUniform("nothing"));
    EXPECT_EQ(p.GetAttribLocation("position"), 0);

    TRecordingTexture texture, other;
    p.SetTexture("missing", &texture);
    EXPECT_TRUE(p.samplerPictures.empty());
    // The caller passes the plain name; the layout lists it with the _t_ prefix.
    p.SetTexture("texel", &texture);
    ASSERT_EQ(p.samplerPictures.size(), 1u);
    EXPECT_EQ(p.samplerPictures[0].textureRegister, 2);
    // Binding happens here, with the layout's register as the unit. No sampler state has been set
    // yet, so the wrap mode seen is the default.
    p.Apply();
    EXPECT_EQ(texture.boundUnit, 2);
    EXPECT_EQ(texture.wrapMode, kWrapBorder);

    // Set before the texture is swapped, to show that sampler state belongs to the register and
    // not to the texture: the other texture receives the repeat mode and border color at the next
    // Apply.
    p.SetSamplerState("texel", kWrapRepeat, 0.25f, 0.5f, 0.75f, 1.0f);
    p.SetTexture("texel", &other);  // replaces the picture of the register
    ASSERT_EQ(p.samplerPictures.size(), 1u);
    p.Apply();
    EXPECT_EQ(other.boundUnit, 2);
    EXPECT_EQ(other.wrapMode, kWrapRepeat);
    EXPECT_EQ(other.border[2], 0.75f);
}
