/*
 * Setters convert their values to 32-bit slots, look the name up in the vertex and pixel offset
 * maps, and copy the slots into the matching memory blocks, raising a dirty flag when something
 * changed. Both layouts must be taken before AllocateBlocks, which uses the sizes they leave
 * behind. Textures follow another path: their names, prefixed with "_t_", are found in the pixel
 * map, and the register derived from the offset selects a picture and a sampler state. Apply binds
 * those pictures; it does not touch the constant blocks.
 */
#include "graphicslib/ShaderConstantBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/Path.h"
#include "base/Utf8.h"
#include "graphicslib/SamplerPicture.h"

namespace {

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Writes slots into one block from byte offset on; true when a slot changed.
// Floats count as changed when they compare unequal or either is not a
// number, so that a NaN written over itself still reaches the device.
bool WriteBlock(std::vector<uint8_t>& block, int32_t offset, const uint32_t* slots, int32_t count, bool floats) {
    bool changed = false;
    if (offset < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = size_t(offset) + size_t(i) * 4;
        // A value that runs over the end of the block is cut, not refused: the slots that fit stay
        // written.
        if (at + 4 > block.size()) break;
        uint32_t old;
        std::memcpy(&old, &block[at], 4);
        // Comparing as floats makes 0.0 and -0.0 equal, so a change of sign on zero alone is not
        // written.
        const bool differs = floats ? (FromBits(old) != FromBits(slots[i]) || std::isnan(FromBits(old)) ||
                                       std::isnan(FromBits(slots[i])))
                                    : old != slots[i];
        if (!differs) continue;
        std::memcpy(&block[at], &slots[i], 4);
        changed = true;
    }
    return changed;
}

// Record offsets count 4-byte slots while the maps hold bytes, so offset 5 is stored as 20.
// Sampler records go through the same scaling, which is why the texture setters divide by 4 to get
// the register back.
void TakeLayout(TStringHashMap& offsets, int32_t& size, const ShaderStageData& stage) {
    for (const ShaderUniformRecord& u : stage.uniforms) offsets.Get(u.name) = u.offset * 4;
    size = TShaderConstantBuffer::BlockSize(stage.constantSize);
}

}  // namespace

TShaderConstantBuffer::TShaderConstantBuffer() {
    vertexOffsets.Init(kOffsetBuckets);
    pixelOffsets.Init(kOffsetBuckets);
}

// The pictures are owned by this object and deleted here; the textures they show are not.
TShaderConstantBuffer::~TShaderConstantBuffer() {
    for (SamplerPicture& entry : samplerPictures) delete entry.picture;
    samplerPictures.clear();
    vertexOffsets.Clear();
    pixelOffsets.Clear();
}

int32_t TShaderConstantBuffer::BlockSize(int32_t constantSize) {
    // Negative or huge sizes from a damaged container stay within reason.
    const int64_t floats = std::clamp<int64_t>(constantSize, 0, 1 << 20);
    // Five floats take 20 bytes and round up to 32; zero floats still give 16.
    const int64_t bytes = (floats * 4 + 15) / 16 * 16;
    return int32_t(bytes < 16 ? 16 : bytes);
}

void TShaderConstantBuffer::TakeVertexLayout(const ShaderStageData& stage) {
    TakeLayout(vertexOffsets, vertexSize, stage);
}

void TShaderConstantBuffer::TakePixelLayout(const ShaderStageData& stage) {
    TakeLayout(pixelOffsets, pixelSize, stage);
}

// Until this runs the blocks are empty and setters write nothing. Running it again resets every
// constant to zero.
void TShaderConstantBuffer::AllocateBlocks() {
    vertexConstants.assign(size_t(vertexSize > 0 ? vertexSize : 0), 0);
    pixelConstants.assign(size_t(pixelSize > 0 ? pixelSize : 0), 0);
}

// The stages are handled independently: a name present in both is written to both, possibly at
// different offsets, and only the block that changed is marked. A name in neither is ignored.
void TShaderConstantBuffer::WriteSlots(const char* name, const uint32_t* slots, int32_t count, bool floats) {
    if (!name) return;
    int32_t offset = 0;
    if (LookupXMLName(vertexOffsets, name, offset) && WriteBlock(vertexConstants, offset, slots, count, floats))
        vertexDirty = true;
    if (LookupXMLName(pixelOffsets, name, offset) && WriteBlock(pixelConstants, offset, slots, count, floats))
        pixelDirty = true;
}

void TShaderConstantBuffer::SetInt(const char* name, int32_t value) {
    const uint32_t slot = uint32_t(value);
    WriteSlots(name, &slot, 1, false);
}

void TShaderConstantBuffer::SetInt(int32_t, int32_t) {}

void TShaderConstantBuffer::SetFloat(const char* name, float value) {
    const uint32_t slot = Bits(value);
    WriteSlots(name, &slot, 1, true);
}

void TShaderConstantBuffer::SetVec2(const char* name, const float* values) { SetVec2(name, values[0], values[1]); }

void TShaderConstantBuffer::SetVec2(const char* name, float x, float y) {
    const uint32_t slots[2] = {Bits(x), Bits(y)};
    WriteSlots(name, slots, 2, true);
}

void TShaderConstantBuffer::SetVec3(const char* name, const float* values) {
    SetVec3(name, values[0], values[1], values[2]);
}

void TShaderConstantBuffer::SetVec3(const char* name, float x, float y, float z) {
    const uint32_t slots[3] = {Bits(x), Bits(y), Bits(z)};
    WriteSlots(name, slots, 3, true);
}

void TShaderConstantBuffer::SetVec4(const char* name, const float* values) {
    SetVec4(name, values[0], values[1], values[2], values[3]);
}

void TShaderConstantBuffer::SetVec4(const char* name, float x, float y, float z, float w) {
    const uint32_t slots[4] = {Bits(x), Bits(y), Bits(z), Bits(w)};
    WriteSlots(name, slots, 4, true);
}

void TShaderConstantBuffer::SetMat3(const char* name, const float* values) {
    TMatrix3 m;
    std::memcpy(m.m, values, sizeof m.m);
    SetMat3(name, m);
}

void TShaderConstantBuffer::SetMat3(const char* name, const TMatrix3& m) {
    // Each of the three rows takes a register of its own, as both Direct3D
    // versions place a 3 x 3 matrix; the fourth slot of the first two rows is
    // padding that the program never reads.
    static constexpr int kOrder[11] = {0, 3, 6, -1, 1, 4, 7, -1, 2, 5, 8};
    uint32_t slots[11];
    for (int i = 0; i < 11; ++i) slots[i] = kOrder[i] < 0 ? 0u : Bits(m.m[kOrder[i]]);
    WriteSlots(name, slots, 11, true);
}

void TShaderConstantBuffer::SetMat4(const char* name, const float* values) {
    TMatrix4 m;
    std::memcpy(m.m, values, sizeof m.m);
    SetMat4(name, m);
}

namespace {

// Each group of four slots holds one column of m, so that element 12, the x translation, ends up
// in slot 3.
void Transposed4(const float* m, uint32_t* slots) {
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) slots[column * 4 + row] = Bits(m[row * 4 + column]);
}

}  // namespace

void TShaderConstantBuffer::SetMat4(const char* name, const TMatrix4& m) {
    uint32_t slots[16];
    Transposed4(m.m, slots);
    WriteSlots(name, slots, 16, true);
}

void TShaderConstantBuffer::SetMat4Array(const char* name, int32_t count, const float* values) {
    if (!name || !values || count <= 0) return;
    int32_t offset = 0;
    // An array is looked up by the name of its first element, "bones" as "bones[0]", and only in
    // the vertex stage. The elements follow one another at 64 bytes each: from offset 32 they
    // start at 32, 96 and 160.
    if (!LookupXMLName(vertexOffsets, (std::string(name) + "[0]").c_str(), offset)) return;
    bool changed = false;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t slots[16];
        Transposed4(values + size_t(i) * 16, slots);
        changed |= WriteBlock(vertexConstants, offset + i * 64, slots, 16, true);
    }
    if (changed) vertexDirty = true;
}

// Keeps one picture per register, so names that share a register share the picture. The old handle
// is released before reuse, and the returned pointer stays owned by samplerPictures.
TSamplerPicture* TShaderConstantBuffer::PictureFor(int32_t textureRegister) {
    for (SamplerPicture& entry : samplerPictures) {
        if (entry.textureRegister != textureRegister) continue;
        entry.picture->ReleaseSpriteHandle();
        return entry.picture;
    }
    samplerPictures.push_back({textureRegister, CreateSamplerPicture()});
    return samplerPictures.back().picture;
}

void TShaderConstantBuffer::SetTexture(const char* name, TTexture* texture) {
    if (!name) return;
    // Only the pixel stage is searched, and an unknown name is ignored. A location of 12 bytes
    // means register 3.
    const int32_t location = GetUniformLocation(("_t_" + std::string(name)).c_str());
    if (location == -1) return;
    PictureFor(location / 4)->CreateSpriteHandle(texture);
}

void TShaderConstantBuffer::SetTextureFile(const char* name, const char* path) {
    if (!name || !path) return;
    const int32_t location = GetUniformLocation(("_t_" + std::string(name)).c_str());
    if (location == -1) return;
    std::wstring widePath;
    FromUTF8(widePath, path);
    NormalizePath(widePath);
    PictureFor(location / 4)->LoadFile(widePath);
}

void TShaderConstantBuffer::SetSamplerState(const char* name, int32_t wrapMode, float r, float g, float b, float a) {
    if (!name) return;
    const int32_t location = GetUniformLocation(("_t_" + std::string(name)).c_str());
    if (location == -1) return;
    // The state is keyed by register and not by picture, so it can be set before the texture and
    // outlives a change of texture. Resetting it first clears fields this call does not set.
    SamplerState& state = samplerStates[location / 4];
    state = SamplerState();
    state.border[0] = r;
    state.border[1] = g;
    state.border[2] = b;
    state.border[3] = a;
    state.wrapMode = wrapMode;
}

// A render target takes precedence over a texture, and a picture with neither binds nothing. The
// sampler settings are applied to the texture again before each bind; a register without a state
// of its own gets border wrapping with an all-zero border.
void TShaderConstantBuffer::Apply() {
    for (const SamplerPicture& entry : samplerPictures) {
        if (!entry.picture) continue;
        const TSamplerPicture::BindSource source = entry.picture->GetBindSource();
        if (source.target) {
            source.target->BindColorTexture(entry.textureRegister);
        } else if (source.texture) {
            auto state = samplerStates.find(entry.textureRegister);
            if (state != samplerStates.end()) {
                const SamplerState& s = state->second;
                source.texture->SetSampler(false, s.wrapMode, s.border[0], s.border[1], s.border[2], s.border[3]);
            } else {
                source.texture->SetSampler(false, kWrapBorder, 0, 0, 0, 0);
            }
            source.texture->Bind(entry.textureRegister);
        }
    }
}

// Returns a byte offset in the pixel block; a constant that only the vertex stage has gives -1.
int32_t TShaderConstantBuffer::GetUniformLocation(const char* name) {
    int32_t offset = -1;
    if (!name || !LookupXMLName(pixelOffsets, name, offset)) return -1;
    return offset;
}

bool TShaderConstantBuffer::HasUniform(const char* name) {
    int32_t offset = 0;
    return name && (LookupXMLName(pixelOffsets, name, offset) || LookupXMLName(vertexOffsets, name, offset));
}

int32_t TShaderConstantBuffer::GetAttribLocation(const char*) { return 0; }
