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

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/models/Model3DCamera.h"

namespace Assimp {
class Importer;
}
class TPictureIO;

namespace qm3d {

class TModel3D;
class TModel3DAnimator;

// Bytes per converted vertex: position and 1, normal, colour bytes, texture
// coordinates, four bone indices and four weights.
inline constexpr int32_t kModelVertexBytes = 72;
// Bone matrices the programs take; higher bone indices fall back to bone 0.
inline constexpr int32_t kModelMaxBones = 60;
// Meshes of up to this many vertices are posed on the CPU to bound the
// pixels a render changes; larger ones are bounded by their box.
inline constexpr uint32_t kModelExactBoundsVertices = 4096;

struct TModel3DMesh {
    std::vector<float> positions;  // x, y, z, 1 per vertex: the bind pose
    // The box around the bind pose, and whether every vertex's weights
    // (the fourth is what the first three leave of 1) are none below 0: then
    // each posed vertex lies inside the box as its bones carry it.
    float boxMin[3] = {0, 0, 0}, boxMax[3] = {0, 0, 0};
    bool convexWeights = true;
    // Bone indices and the four weights per vertex, kept for meshes small
    // enough that posing every vertex on the CPU costs less than the pixels
    // its box would add to a render.
    std::vector<float> skin;
    int32_t materialIndex = -1;
    int32_t faceCount = 0, vertexCount = 0, boneCount = 0;
    // What goes to the device buffers; freed once they are made.
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
    std::unique_ptr<TBuffer> indexBuffer, vertexBuffer;
};

struct TModel3DTexture {
    std::unique_ptr<TPictureIO> picture;
    std::unique_ptr<TTexture> texture;
    TModel3DTexture();
    TModel3DTexture(TModel3DTexture&&) noexcept;
    ~TModel3DTexture();
};

// What an outfit sets for its model.
struct TModel3DSettings {
    int32_t scaleFactor = 100;  // percent
    int32_t shadow = 0;         // 1 blob, 2 projected, else none
    int32_t shadowVisibility = 0;
    int32_t cameraAngle = 0;   // degrees, -90 to 90
    int32_t cameraHeight = 0;  // percent, -100 to 100
    float lightX = 0, lightY = 0, lightZ = 0;
    int32_t lightColour = 0xFFFFFF;
    int32_t ambientColour = 0;
    bool toonShading = false;
    int32_t toonNuances = 0;
    bool outline = false;
    int32_t outlineColour = 0;
    int32_t outlineWidth = 1;
    int32_t ambientOcclusion = 0;  // percent
};
TModel3DSettings ReadModelSettings(const TQulObjRef& outfit);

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
    void SetDirection(int32_t degrees);
    TPoint GetScreenAnchor() const;
    TRect GetScreenRect(const TRect& rect) const;
    bool HitTest(TPoint point, const TRect& rect) const;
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

    // Applies the outfit's settings for the direction (degrees).
    void Update(int32_t direction);
    void ApplySettings(int32_t direction, const TModel3DSettings& settings);
    // Poses the model for the time (the animator's frame goes to frame) and
    // renders it into the main target.
    void Render(int32_t timeMs, double rate, int32_t* frame);

    void ComputeScreenBounds();
    TPoint GetScreenAnchor() const;
    TRect GetScreenRect(const TRect& rect);
    bool HitTest(TPoint point, const TRect& rect) const;

    TFramebuffer* GetMainTarget() const { return mainTarget.get(); }
    const TModel3DCamera* GetCamera() const { return camera.get(); }
    const TModel3DLight* GetLight() const { return light.get(); }
    const TMatrix4& GetModelMatrix() const { return modelMatrix; }
    const float* GetScreenBounds() const { return screenBounds; }
    float GetScale() const { return scale; }
    float GetBlobRadius() const { return blobRadius; }
    int32_t GetOutlinePasses() const { return outlinePasses; }
    float GetEdgeThreshold() const { return edgeThreshold; }
    float GetAoStrength() const { return ambientOcclusion ? aoStrength : 0.0f; }
    float GetShadowVisibility() const { return shadowVisibility; }
    // The toon ramp's texels as last built (grey per texel).
    const std::vector<float>& GetToonRamp() const { return toonRampTexels; }
    // Which optional programs and targets exist now, by file name of the
    // program ("3d_toon.bin" ...) or role ("scratchA", "scratchB",
    // "normalTarget", "noise").
    bool Has(const std::string& what) const;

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
    void LoadTextures();
    void CreateQuads(TGraphicsSubSystem& device);
    bool EnsureProgram(std::unique_ptr<TShader>& program, const char* file, const wchar_t* member);
    void CreateToonRamp(int32_t bands);
    void CreateNoiseTexture();
    // One mesh as a render draws it: the scene mesh and the bone matrices
    // the programs get for it.
    struct TPosedMesh {
        uint32_t meshIndex = 0;
        float bones[kModelMaxBones * 16];
    };
    void PoseNode(const aiNode* node, std::vector<TPosedMesh>& posed) const;
    void DrawNode(const std::vector<TPosedMesh>& posed);
    // What every render leaves behind, drawn or not.
    void FinishRender(TGraphicsSubSystem& device);
    void DrawMesh(uint32_t meshIndex, int pass);
    // What decides the picture a render makes, beside the target's history.
    std::vector<float> RenderInputs(const std::vector<TPosedMesh>& posed, const TMatrix4& projection,
                                    const TMatrix4& view) const;
    // The target pixels (bottom-up, as the scissor box) the posed model and
    // its blob shadow can reach; false when they cannot be bounded (a pass
    // over the whole target, a vertex behind the camera).
    bool PosedRegion(const std::vector<TPosedMesh>& posed, const TMatrix4& mvp, TRect& region) const;
    void DrawScreenQuad(TShader& program, TFramebuffer* colourOf, bool depthOf);
    void DrawShadowQuad();

    bool deviceReady = false;
    bool loaded = false;
    int32_t handleUses = 0;
    std::unique_ptr<TPictureIO> picture;
    std::vector<std::wstring> textureNames;
    int32_t currentAnimation = 0;
    std::unique_ptr<TModel3DAnimator> animator;
    std::vector<std::unique_ptr<TModel3DHandle>> handles;
    // Owns the scene; reads the model's other files through the game's checks.
    std::unique_ptr<Assimp::Importer> importer;
    const aiScene* scene = nullptr;
    float boundsMin[3] = {0, 0, 0};
    float boundsMax[3] = {0, 0, 0};
    TQulObjRef outfit;
    std::wstring fileName;
    int32_t meshCount = 0;
    // One slot per scene mesh; skipped meshes keep an empty slot.
    std::vector<std::unique_ptr<TModel3DMesh>> meshes;
    std::vector<TModel3DTexture> textures;

    std::unique_ptr<TFramebuffer> mainTarget, sceneTarget, scratchA, scratchB, normalTarget;
    std::unique_ptr<TTexture> noiseTexture, toonRamp;
    std::vector<float> toonRampTexels;
    std::unique_ptr<TShader> diffuseProgram, toonProgram, blobProgram, projectionProgram, geometryProgram,
        normalProgram, edgeProgram, blurProgram, blurHorizontalProgram, blurVerticalProgram, dilationProgram, aoProgram;
    std::unique_ptr<TBuffer> shadowQuad, screenQuad, screenQuadIndices;
    std::unique_ptr<TModel3DLight> light;
    std::unique_ptr<TModel3DCamera> camera;

    float scale = 1, rotation = 0;
    TMatrix4 modelMatrix;
    float blobRadius = 0;
    float screenBounds[4] = {1, 0, 0, 1};  // minX, maxY, maxX, minY
    int32_t shadowKind = 0;
    float shadowVisibility = 0;
    bool toonShading = false;
    bool toonRampBuilt = false;
    int32_t toonNuances = 0;
    bool outline = false;
    float outlineColour[4] = {0, 0, 0, 1};
    int32_t outlinePasses = 5;
    float edgeThreshold = 0.07f;
    bool ambientOcclusion = false;
    float aoStrength = 0;

    // The inputs of the picture in mainTarget, empty before the first
    // render: a render with the same ones leaves it as it is.
    std::vector<float> shownInputs;
    // The pixels the last render drew in; outside them the picture and the
    // passes' targets are transparent once targetsClear is set (by the first
    // render, which clears them whole).
    TRect shownRegion{0, 0, 1024, 1024};
    bool targetsClear = false;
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
