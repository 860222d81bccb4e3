#pragma once
// 3D models shown by outfit animations: one imported model file per name in
// the process-wide TModel3DCache, and per animation index of a file one
// TModel3DHandle shared by every animation that plays that index. The model
// is imported when an animation object is built (Load) and its meshes are
// converted for skinned drawing when the runtime animation is built (SetUp).
#include <assimp/scene.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/model/QulObjRef.h"

struct aiPropertyStore;
class TPictureIO;

namespace qm3d {

class TModel3D;
class TModel3DAnimator;

// Bytes per converted vertex: position and 1, normal, colour bytes, texture
// coordinates, four bone indices and four weights.
inline constexpr int32_t kModelVertexBytes = 72;
// Bone matrices the programs take; higher bone indices fall back to bone 0.
inline constexpr int32_t kModelMaxBones = 60;

struct TModel3DMesh {
    std::vector<float> positions;  // x, y, z, 1 per vertex: the bind pose
    int32_t materialIndex = -1;
    int32_t faceCount = 0, vertexCount = 0, boneCount = 0;
    // What goes to the device buffers.
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
};

// Converts one imported mesh into the vertex and index layout the programs
// read. False when a vertex has more than four bone weights.
bool ConvertModelMesh(const aiScene* scene, const aiMesh* mesh, TModel3DMesh& out);

class TModel3DHandle {
public:
    TPictureIO* picture = nullptr;
    bool hasTarget = false;
    int32_t animationIndex = -1;
    double duration = 0;
    int32_t uses = 0;
    int32_t frame = 0, previousFrame = 0;
    double ticksPerSecond = 15.0;
    std::wstring animationName;
    std::wstring fileName;
    TModel3D* model = nullptr;

    int32_t Advance(int32_t timeMs, double rate, int32_t frameIn);
    void SelectAnimation();
    bool IsCurrentAnimation() const;
    double GetFps(double rate) const;
    int32_t GetDurationMs(double rate) const;
    int32_t GetFrameCount() const { return static_cast<int32_t>(duration); }
    int32_t GetFrame() const { return frame; }
    int32_t GetPreviousFrame() const { return previousFrame; }
    int32_t GetAnimationIndex() const { return animationIndex; }
    TModel3D* GetModel() const { return model; }
    std::wstring GetFileName() const { return fileName; }
    TPictureIO* GetPicture() const { return picture; }
};

class TModel3D {
public:
    TModel3D();
    ~TModel3D();
    TModel3D(const TModel3D&) = delete;
    TModel3D& operator=(const TModel3D&) = delete;

    // Reads and imports the file; false (logged) when it cannot be read or
    // imported.
    bool Load(const std::wstring& fileName, const TQulObjRef& outfit);
    // Imports bytes already in memory; the name is for messages and the
    // cache. Zero bytes are refused before they reach the importer.
    bool LoadFromMemory(const std::wstring& fileName, const uint8_t* data, size_t size);
    void SetTextureFiles(const std::vector<std::wstring>& names) { textureNames = names; }
    bool SetUp();
    bool IsLoaded() const { return loaded; }

    TModel3DHandle* GetHandle(int32_t index);
    int32_t ReleaseHandle(TModel3DHandle* handle);
    void SelectAnimation(int32_t index);

    // Poses the model for the time (the animator's frame goes to frame).
    void Render(int32_t timeMs, double rate, int32_t* frame);

    const aiScene* GetScene() const { return scene; }
    TModel3DAnimator* GetAnimator() const { return animator.get(); }
    // By scene mesh index: null for a mesh that was skipped.
    const TModel3DMesh* GetMesh(uint32_t sceneIndex) const;
    int32_t GetHandleUses() const { return handleUses; }
    int32_t GetCurrentAnimation() const { return currentAnimation; }
    const std::wstring& GetFileName() const { return fileName; }
    const float* GetBoundsMin() const { return boundsMin; }
    const float* GetBoundsMax() const { return boundsMax; }
    TPictureIO* GetPicture() const { return picture.get(); }
    // Hands the handle list over (the cache, when it drops the model).
    std::vector<std::unique_ptr<TModel3DHandle>> TakeHandles();

private:
    void ComputeBounds(const aiNode* node);

    bool deviceReady = false;
    bool loaded = false;
    int32_t handleUses = 0;
    std::unique_ptr<TPictureIO> picture;
    std::vector<std::wstring> textureNames;
    int32_t currentAnimation = 0;
    std::unique_ptr<TModel3DAnimator> animator;
    std::vector<std::unique_ptr<TModel3DHandle>> handles;
    const aiScene* scene = nullptr;
    aiPropertyStore* properties = nullptr;
    float boundsMin[3] = {0, 0, 0};
    float boundsMax[3] = {0, 0, 0};
    TQulObjRef outfit;
    std::wstring fileName;
    int32_t meshCount = 0;
    // One slot per scene mesh; skipped meshes keep an empty slot.
    std::vector<std::unique_ptr<TModel3DMesh>> meshes;
};

// The process-wide models by file name.
class TModel3DCache {
public:
    static TModel3DCache& Instance();
    bool Contains(const std::wstring& fileName) const;
    TModel3D* Load(const std::wstring& fileName, const TQulObjRef& outfit, bool reload);
    // Caches a model imported from memory (tests and composed data).
    TModel3D* LoadFromMemory(const std::wstring& fileName, const uint8_t* data, size_t size);
    TModel3DHandle* Find(const std::wstring& fileName, int32_t index);
    bool SetUp(const std::wstring& fileName);
    void Release(TModel3DHandle* handle);
    void Remove(const std::wstring& fileName);
    // Deletes every model and the cache itself.
    static void Destroy();
    size_t Size() const { return models.size(); }
    // Whether the handle still belongs to a cached model: handles of a model
    // dropped after a failed set-up are gone with it.
    bool Holds(const TModel3DHandle* handle) const;

private:
    std::map<std::wstring, std::unique_ptr<TModel3D>> models;
};

}  // namespace qm3d
