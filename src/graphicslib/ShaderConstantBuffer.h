#pragma once
// Named uniforms for programs whose constants live in one memory block per
// stage (the Direct3D back ends). The back end fills the name-to-offset maps
// and sizes the blocks when it compiles a container; the setters write the
// memory copies and mark a block dirty only when a slot really changed; the
// back end uploads the blocks when it draws.

#include <cstdint>
#include <map>
#include <vector>

#include "base/HashMap.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/ShaderContainer.h"

class TSamplerPicture;

class TShaderConstantBuffer : public TShader {
public:
    struct SamplerState {
        float border[4] = {0, 0, 0, 0};
        int32_t wrapMode = 0;
        int32_t nearest = 0;
    };
    struct SamplerPicture {
        int32_t textureRegister;
        TSamplerPicture* picture;
    };

    static constexpr int32_t kOffsetBuckets = 512;

    std::map<int32_t, SamplerState> samplerStates;
    std::vector<SamplerPicture> samplerPictures;
    TStringHashMap vertexOffsets;
    TStringHashMap pixelOffsets;
    std::vector<uint8_t> pixelConstants;
    std::vector<uint8_t> vertexConstants;
    int32_t vertexSize = 0;
    int32_t pixelSize = 0;
    bool pixelDirty = true;
    bool vertexDirty = true;

    TShaderConstantBuffer();
    ~TShaderConstantBuffer() override;

    // The block size of a stage: constantSize floats rounded up to whole
    // 16-byte registers, at least one register.
    static int32_t BlockSize(int32_t constantSize);
    // Fills a stage's offsets (name to byte offset) and size from its entry.
    void TakeVertexLayout(const ShaderStageData& stage);
    void TakePixelLayout(const ShaderStageData& stage);
    // Allocates both blocks at their sizes, zero-filled.
    void AllocateBlocks();

    void Apply() override;
    void SetInt(const char* name, int32_t value) override;
    void SetInt(int32_t location, int32_t value) override;
    void SetFloat(const char* name, float value) override;
    void SetVec2(const char* name, const float* values) override;
    void SetVec2(const char* name, float x, float y) override;
    void SetVec3(const char* name, const float* values) override;
    void SetVec3(const char* name, float x, float y, float z) override;
    void SetVec4(const char* name, const float* values) override;
    void SetVec4(const char* name, float x, float y, float z, float w) override;
    void SetMat3(const char* name, const float* values) override;
    void SetMat3(const char* name, const TMatrix3& m) override;
    void SetMat4(const char* name, const float* values) override;
    void SetMat4Array(const char* name, int32_t count, const float* values) override;
    void SetMat4(const char* name, const TMatrix4& m) override;
    void SetTexture(const char* name, TTexture* texture) override;
    void SetTextureFile(const char* name, const char* path) override;
    void SetSamplerState(const char* name, int32_t wrapMode, float r, float g, float b, float a) override;
    int32_t GetUniformLocation(const char* name) override;
    int32_t GetAttribLocation(const char* name) override;
    // Either stage's constants count, unlike GetUniformLocation.
    bool HasUniform(const char* name) override;

protected:
    // Writes count 32-bit slots at the name's offset in each block that has
    // the name; slots beyond a block's end are not written.
    void WriteSlots(const char* name, const uint32_t* slots, int32_t count, bool floats);

private:
    TSamplerPicture* PictureFor(int32_t textureRegister);
};
