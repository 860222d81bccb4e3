/*
 * Imports 3D models through Assimp, turns their meshes into device buffers and keeps the results
 * in a cache that hands out counted handles. TModel3DCache::Load creates a TModel3D and imports
 * its scene; SetUp later builds targets, buffers, animator, textures and the diffuse program from
 * that scene. Texture names have to be set before SetUp, which reads them. A handle points back at
 * its model and forwards calls to it, so Remove detaches the handles still in use before the model
 * is destroyed. Each use handed out by Find is paired with one Release.
 */
#include "render/models/Model3D.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "data/files/MemoryFile.h"
#include "render/Renderer.h"
#include "render/models/Model3DAnimator.h"
#include "render/models/Model3DFiles.h"
#include "render/pictures/Picture.h"

namespace qm3d {

namespace {

// Side in pixels of the square main and scene targets; the 1024 in the initial shownRegion has to
// agree with it.
constexpr int32_t kTargetSize = 1024;

// The conversion leans on these steps: triangulation gives three indices per face, smooth normals
// fill in where a file has none, and the weight limit keeps a vertex to the four bones its layout
// has room for.
constexpr unsigned kImportFlags =
    aiProcess_JoinIdenticalVertices | aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_SplitLargeMeshes |
    aiProcess_LimitBoneWeights | aiProcess_ValidateDataStructure | aiProcess_ImproveCacheLocality |
    aiProcess_RemoveRedundantMaterials | aiProcess_SortByPType | aiProcess_FindDegenerates | aiProcess_FindInvalidData |
    aiProcess_GenUVCoords | aiProcess_TransformUVCoords | aiProcess_FindInstances | aiProcess_OptimizeMeshes;
// Pins the combined value, so that a changed flag stops the build instead of quietly altering how
// models are imported.
static_assert(kImportFlags == 0x3F9ECA);

// Without a renderer the answer is false, so an import can go ahead; SetUp tests for the device on
// its own.
bool ModelProcsMissing() {
    TRenderer* renderer = GetRenderer();
    return renderer && renderer->ModelProcsMissing(0);
}

void LogLoadError(const std::wstring& fileName, const char* reason) {
    if (LogLevel <= 0) return;
    std::wstring why;
    FromUTF8(why, reason);
    LogMessage(1, L"Error loading model \"%s\" \"%s\".", fileName.c_str(), why.c_str());
}

// Truncates, then clamps: 0.5 gives 127.5 and so 127, 1.5 gives 382 and so 255, and a negative
// value gives 0.
uint8_t ColourByte(float value) {
    const int32_t v = static_cast<int32_t>(value * 255);
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

void PutFloats(uint8_t* to, const float* values, int count) { std::memcpy(to, values, sizeof(float) * count); }

}  // namespace

// Fills one 72-byte record per vertex: position at 0, normal at 16, colour at 28, texture
// coordinates at 32, bone indices at 40, weights at 56. The mesh must have vertices, normals and
// faces, which SetUp checks before calling.
bool ConvertModelMesh(const aiScene* scene, const aiMesh* mesh, TModel3DMesh& out) {
    const uint32_t vertexCount = mesh->mNumVertices;
    // Assimp lists vertices per bone, while the layout needs bones per vertex, so the lists are
    // turned around first.
    std::vector<std::vector<std::pair<uint32_t, float>>> weights(vertexCount);
    for (uint32_t b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        for (uint32_t w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& weight = bone->mWeights[w];
            if (weight.mVertexId < vertexCount) weights[weight.mVertexId].emplace_back(b, weight.mWeight);
        }
    }
    // The grey used without a material, equal to what ColourByte makes of 0.5. Alpha stays 255,
    // since only red, green and blue are taken from the material.
    uint8_t materialColour[4] = {127, 127, 127, 255};
    if (mesh->mMaterialIndex < scene->mNumMaterials && scene->mMaterials[mesh->mMaterialIndex]) {
        aiColor4D colour(0.5f, 0.5f, 0.5f, 1.0f);
        aiGetMaterialColor(scene->mMaterials[mesh->mMaterialIndex], AI_MATKEY_COLOR_DIFFUSE, &colour);
        materialColour[0] = ColourByte(colour.r);
        materialColour[1] = ColourByte(colour.g);
        materialColour[2] = ColourByte(colour.b);
    }
    // The box starts inside out so that the first vertex sets both corners; a mesh without
    // vertices gets an empty box at the origin.
    for (int a = 0; a < 3; ++a) out.boxMin[a] = vertexCount ? 1e30f : 0, out.boxMax[a] = vertexCount ? -1e30f : 0;
    out.convexWeights = true;
    out.vertices.assign(static_cast<size_t>(vertexCount) * kModelVertexBytes, 0);
    out.positions.resize(static_cast<size_t>(vertexCount) * 4);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        uint8_t* to = out.vertices.data() + static_cast<size_t>(v) * kModelVertexBytes;
        const aiVector3D& p = mesh->mVertices[v];
        const float position[4] = {p.x, p.y, p.z, 1.0f};
        PutFloats(to, position, 4);
        std::copy(position, position + 4, out.positions.begin() + v * 4);
        for (int a = 0; a < 3; ++a)
            out.boxMin[a] = std::min(out.boxMin[a], position[a]), out.boxMax[a] = std::max(out.boxMax[a], position[a]);
        const aiVector3D& n = mesh->mNormals[v];
        const float normal[3] = {n.x, n.y, n.z};
        PutFloats(to + 16, normal, 3);
        // Colours stored per vertex win over the material's diffuse colour.
        if (mesh->mColors[0]) {
            const aiColor4D& c = mesh->mColors[0][v];
            to[28] = ColourByte(c.r), to[29] = ColourByte(c.g), to[30] = ColourByte(c.b), to[31] = ColourByte(c.a);
        } else {
            std::memcpy(to + 28, materialColour, 4);
        }
        if (mesh->mTextureCoords[0]) {
            const aiVector3D& t = mesh->mTextureCoords[0][v];
            // Turns the vertical coordinate over after dropping its sign: 0.25 and -0.25 both
            // become 0.75. Without texture coordinates the pair stays 0, 0 from the zeroed buffer.
            const float uv[2] = {t.x, 1.0f - std::fabs(t.y)};
            PutFloats(to + 32, uv, 2);
        }
        // A mesh without bones keeps zero indices and weights in its records, and its skin stays
        // empty.
        if (mesh->mNumBones > 0) {
            const auto& list = weights[v];
            // One such vertex fails the whole mesh, and SetUp then gives up the whole model.
            if (list.size() > 4) return false;
            float indices[4] = {0, 0, 0, 0}, values[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < list.size(); ++k) {
                indices[k] =
                    list[k].first < static_cast<uint32_t>(kModelMaxBones) ? static_cast<float>(list[k].first) : 0.0f;
                values[k] = list[k].second;
            }
            PutFloats(to + 40, indices, 4);
            PutFloats(to + 56, values, 4);
            // Only three weights are tested because the fourth is taken as their remainder: 0.5,
            // 0.3 and 0.2 leave 0. A sum above 1 would make the remainder negative and let a
            // vertex leave the box; the extra 0.0001 allows for rounding.
            if (values[0] < 0 || values[1] < 0 || values[2] < 0 || values[0] + values[1] + values[2] > 1.0001f)
                out.convexWeights = false;
            if (vertexCount <= kModelExactBoundsVertices) {
                // As the programs read them: the fourth weight is what the
                // first three leave.
                values[3] = 1 - (values[0] + values[1] + values[2]);
                // Eight floats per vertex in vertex order, so vertex v starts at v * 8. A vertex
                // no bone lists has weights 0, 0, 0 and a remainder of 1 with index 0, so it
                // follows bone 0 entirely.
                out.skin.insert(out.skin.end(), indices, indices + 4);
                out.skin.insert(out.skin.end(), values, values + 4);
            }
        }
    }
    out.indices.assign(static_cast<size_t>(mesh->mNumFaces) * 3, 0);
    for (uint32_t f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        // A face with fewer than three indices keeps 0 in the remaining places, and indices past
        // the third are ignored.
        for (uint32_t k = 0; k < 3 && k < face.mNumIndices; ++k) out.indices[f * 3 + k] = face.mIndices[k];
    }
    return true;
}

// ---------------------------------------------------------------- handles

int32_t TModel3DHandle::Advance(int32_t timeMs, double rate, int32_t frameIn) {
    // Without a model the frame passed in becomes the current one, so a detached handle still
    // moves previousFrame and frame along.
    int32_t rendered = frameIn;
    // A handle with no animation of its own is always posed at time 0.
    if (model) model->Render(animationIndex < 0 ? 0 : timeMs, rate, &rendered);
    previousFrame = frame;
    frame = rendered;
    return frame;
}

void TModel3DHandle::SetDirection(int32_t degrees) {
    if (model) model->Update(degrees);
}

TPoint TModel3DHandle::GetScreenAnchor() const { return model ? model->GetScreenAnchor() : TPoint(); }

// A detached handle returns the rectangle unchanged, so callers can go on using the result.
TRect TModel3DHandle::GetScreenRect(const TRect& rect) const { return model ? model->GetScreenRect(rect) : rect; }

bool TModel3DHandle::HitTest(TPoint point, const TRect& rect) const {
    return model ? model->HitTest(point, rect) : false;
}

void TModel3DHandle::SelectAnimation() {
    if (model) model->SelectAnimation(animationIndex);
}

// The model has one current animation for all its handles, so selecting through one handle can
// make this false for another.
bool TModel3DHandle::IsCurrentAnimation() const { return model && animationIndex == model->GetCurrentAnimation(); }

// A positive rate overrides the file. Assimp reports 0 ticks per second when a file gives none,
// and 15 then also keeps GetDurationMs from dividing by zero.
double TModel3DHandle::GetFps(double rate) const {
    if (rate > 0) return rate;
    return ticksPerSecond != 0 ? ticksPerSecond : 15.0;
}

int32_t TModel3DHandle::GetDurationMs(double rate) const {
    // Ticks count as frames here: 30 ticks at 15 per second last 2000 ms. Adding 0.5 rounds to the
    // nearest, so 20 ticks at 30 per second give 667 rather than 666.
    return static_cast<int32_t>(duration / GetFps(rate) * 1000 + 0.5);
}

// ---------------------------------------------------------------- model

TModel3DTexture::TModel3DTexture() = default;
// Defined here because the header only forward-declares TPictureIO, and unique_ptr needs the full
// type to delete it.
TModel3DTexture::TModel3DTexture(TModel3DTexture&&) noexcept = default;
TModel3DTexture::~TModel3DTexture() = default;

TModel3D::TModel3D() { modelMatrix.SetIdentity(); }

TModel3D::~TModel3D() {
    // The animator was built on the scene and the importer owns the scene, so they go in this
    // order.
    animator.reset();
    scene = nullptr;
    importer.reset();
    handles.clear();
    // The picture's sprite handle refers to the main target: it goes first.
    picture.reset();
}

// The normalized path is used only for reading; messages keep the name as given. The outfit is
// stored once the file is open, for SetUp to take its interpolation setting from.
bool TModel3D::Load(const std::wstring& name, const TQulObjRef& owner) {
    deviceReady = true;
    if (ModelProcsMissing()) return false;
    std::wstring path = name;
    NormalizePath(path);
    TMemoryFile file;
    if (!file.OpenGameData(path, L"read the model")) return false;
    outfit = owner;
    return LoadFromMemory(name, file.GetBuffer(), static_cast<size_t>(file.GetSize()));
}

bool TModel3D::LoadFromMemory(const std::wstring& name, const uint8_t* data, size_t size) {
    // SetUp refuses to run until a load has set this.
    deviceReady = true;
    if (ModelProcsMissing()) return false;
    fileName = name;
    // Handles copy this raw pointer, so a model that has given out handles must not be loaded
    // again.
    picture = std::make_unique<TPictureIO>();
    // An empty buffer is refused here: the importer has nothing to guess a
    // format from, and its answer to zero bytes is not one to rely on.
    if (!data || size == 0) {
        LogLoadError(fileName, "The file is empty.");
        return false;
    }
    // Measured on the raw bytes before the importer walks them. A model exactly at the limit
    // passes; ComputeBounds, for one, recurses once per node level.
    const int32_t nesting = MeasureModelNesting(data, size);
    if (nesting > kMaxModelNesting) {
        if (LogLevel >= 0)
            LogMessage(0, L"Error loading model \"%s\": it nests %d levels deep, more than the %d a model may.",
                       ShownPath(fileName).c_str(), nesting, kMaxModelNesting);
        return false;
    }
    // Cleared first, because replacing the importer frees the scene it owns.
    scene = nullptr;
    importer = std::make_unique<Assimp::Importer>();
    importer->SetPropertyInteger(AI_CONFIG_IMPORT_TER_MAKE_UVS, 1);
    // Normals are smoothed only across faces that meet at less than 80 degrees; sharper edges stay
    // hard. Like the other properties, this has to be set before the import.
    importer->SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 80.0f);
    // Sorting by primitive type splits points and lines into meshes of their own, and this setting
    // then drops them, leaving triangles.
    importer->SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    importer->SetPropertyInteger(AI_CONFIG_GLOB_MEASURE_TIME, 1);
    // Files the model names (buffers, material libraries) are read through
    // the model's own file system, never through the importer's access to
    // the disk; a quit request stops the wait for a long import.
    TModelImport import = ImportModel(std::move(importer), name, data, size, kImportFlags);
    importer = std::move(import.importer);
    scene = import.scene;
    // Tested before the missing scene, so that quitting is not reported as a broken model.
    if (import.abandoned) {
        if (LogLevel > 0)
            LogMessage(1, L"Loading model \"%s\" abandoned: the game is ending.", ShownPath(fileName).c_str());
        return false;
    }
    if (!scene) {
        // The error text belongs to the importer, so it is logged before the importer is released.
        LogLoadError(fileName, importer->GetErrorString());
        importer.reset();
        return false;
    }
    if (ModelProcsMissing()) {
        if (LogLevel > 0) LogMessage(1, L"Error retrieving OpenGL procs for model \"%s\".", fileName.c_str());
        return false;
    }
    return true;
}

// Widens the box by the vertices of this node's meshes, then of its children. Coordinates are
// taken as stored, without node transforms, and a mesh no node refers to does not count. SetUp has
// to reset the box first.
void TModel3D::ComputeBounds(const aiNode* node) {
    for (uint32_t i = 0; i < node->mNumMeshes; ++i) {
        if (node->mMeshes[i] >= scene->mNumMeshes) continue;
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
        for (uint32_t v = 0; v < mesh->mNumVertices; ++v) {
            const float p[3] = {mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z};
            for (int a = 0; a < 3; ++a) {
                boundsMin[a] = std::min(boundsMin[a], p[a]);
                boundsMax[a] = std::max(boundsMax[a], p[a]);
            }
        }
    }
    for (uint32_t c = 0; c < node->mNumChildren; ++c) ComputeBounds(node->mChildren[c]);
}

// Does its work once; later calls return true at the first test. A failure part way leaves loaded
// false and may leave some resources made, and TModel3DCache::SetUp then drops the model.
bool TModel3D::SetUp() {
    if (loaded) return true;
    if (!deviceReady) return false;
    if (!scene) {
        if (LogLevel > 1) LogMessage(2, L"Error reading model \"%s\".", fileName.c_str());
        return false;
    }
    // A model loaded from memory has no outfit and keeps this default.
    bool nearest = false;
    if (outfit.HasObject())
        if (TQuillmoran* data = outfit.GetDataSet())
            nearest = data->GetGameObject().GetBool(NameId::GameNearestNeighborInterpolation);
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    if (device) {
        mainTarget.reset(device->CreateFramebuffer());
        targetsClear = false;
        mainTarget->Create(nearest, false, false, kTargetSize, kTargetSize, false);
        if (mainTarget->IsValid()) picture->CreateSpriteHandle(*mainTarget);
    }
    // The device test comes first because mainTarget is only created when there is a device.
    if (!device || !mainTarget->IsValid() || ModelProcsMissing()) {
        mainTarget.reset();
        if (LogLevel > 0)
            LogMessage(1, L"Error setting up the main rendering buffer for model \"%s\".", fileName.c_str());
        return false;
    }
    if (!screenQuad) CreateQuads(*device);
    // Inside out, so the first vertex ComputeBounds meets sets both corners.
    for (int a = 0; a < 3; ++a) boundsMin[a] = 1e10f, boundsMax[a] = -1e10f;
    if (scene->mRootNode) ComputeBounds(scene->mRootNode);
    meshCount = static_cast<int32_t>(scene->mNumMeshes);
    meshes.clear();
    // Sized up front so that a slot number is always the scene's mesh index; a skipped mesh leaves
    // null there, which GetMesh passes on.
    meshes.resize(scene->mNumMeshes);
    for (uint32_t i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* mesh = scene->mMeshes[i];
        auto record = std::make_unique<TModel3DMesh>();
        record->materialIndex = static_cast<int32_t>(mesh->mMaterialIndex);
        record->faceCount = static_cast<int32_t>(mesh->mNumFaces);
        record->vertexCount = static_cast<int32_t>(mesh->mNumVertices);
        record->boneCount = static_cast<int32_t>(mesh->mNumBones);
        if (mesh->mNumFaces == 0 || mesh->mNumVertices == 0) continue;
        const wchar_t* missing = !mesh->mVertices  ? L"vertices"
                                 : !mesh->mNormals ? L"normals"
                                 : !mesh->mFaces   ? L"polygon faces"
                                                   : nullptr;
        if (missing) {
            if (LogLevel > 0)
                LogMessage(1, L"Mesh %i of model \"%s\" has no %s and is not loaded.", static_cast<int32_t>(i),
                           fileName.c_str(), missing);
            continue;
        }
        if (!ConvertModelMesh(scene, mesh, *record)) {
            if (LogLevel > 0)
                LogMessage(1, L"Model \"%s\" has invalid bone weights and is not loaded.", fileName.c_str());
            meshes.clear();
            return false;
        }
        // Twelve bytes per face are three 32-bit indices, so 100 faces take 1200 bytes.
        record->indexBuffer.reset(device->CreateBuffer(true, false, record->faceCount * 12));
        record->indexBuffer->UploadIndices(record->faceCount * 12, record->indices.data());
        record->vertexBuffer.reset(device->CreateBuffer(false, false, record->vertexCount * kModelVertexBytes));
        record->vertexBuffer->UploadVertices(record->vertexCount * kModelVertexBytes, record->vertices.data());
        // Swapping with an empty vector gives the memory back, where clear would keep the
        // capacity. Positions and skin stay for work on the CPU.
        std::vector<uint8_t>().swap(record->vertices);
        std::vector<uint32_t>().swap(record->indices);
        meshes[i] = std::move(record);
    }
    // A model without animations has no animator, which SelectAnimation allows for.
    if (scene->mNumAnimations > 0 && scene->mAnimations) animator = std::make_unique<TModel3DAnimator>(scene, 0);
    sceneTarget.reset(device->CreateFramebuffer());
    sceneTarget->CreateMultisampled(nearest, true, kTargetSize, kTargetSize);
    if (ModelProcsMissing() || !sceneTarget->IsValid()) {
        if (LogLevel > 0) LogMessage(1, L"Error setting up rendering targets for model \"%s\".", fileName.c_str());
        return false;
    }
    // A missing texture is logged but does not fail the set-up, unlike the program after it.
    LoadTextures();
    if (!EnsureProgram(diffuseProgram, "3d_diffuse.bin", L"m_pDiffuseShader")) return false;
    loaded = true;
    if (LogLevel > 1) LogMessage(2, L"Model \"%s\" loaded successfully.", fileName.c_str());
    // Gives the model its settings for direction 0, so it can be rendered before a handle sets
    // another.
    Update(0);
    return true;
}

void TModel3D::CreateQuads(TGraphicsSubSystem& device) {
    // Four corners of six floats each, x, y, z, 1, u, v, running round from the lower left: 4 * 24
    // bytes make the 96 below.
    float quad[24] = {-1, -1, 0, 1, 0, 0, 1, -1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, -1, 1, 0, 1, 0, 1};
    // Swaps 0 and 1 in the last float of each corner, turning the picture over for devices that
    // keep it upside down.
    if (device.upsideDown)
        for (int v = 0; v < 4; ++v) quad[v * 6 + 5] = 1 - quad[v * 6 + 5];
    const uint32_t indices[6] = {1, 2, 0, 2, 3, 0};
    // Only sized here; unlike the screen quad it gets no contents yet.
    shadowQuad.reset(device.CreateBuffer(false, true, 96));
    screenQuad.reset(device.CreateBuffer(false, false, 96));
    screenQuad->UploadVertices(96, quad);
    screenQuadIndices.reset(device.CreateBuffer(true, false, 24));
    screenQuadIndices->UploadIndices(24, indices);
}

void TModel3D::LoadTextures() {
    if (!deviceReady || !scene) return;
    textures.clear();
    // Fewer names than materials are accepted, but three names for two materials load no textures
    // at all.
    if (textureNames.size() > scene->mNumMaterials) {
        if (LogLevel > 0)
            LogMessage(1, L"The number of textures in the QZT file and the model file \"%s\" differ.",
                       fileName.c_str());
        return;
    }
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    // One slot per name, loaded or not, so that texture i stays the texture
    // of material i even when an earlier file is missing.
    textures.resize(textureNames.size());
    for (size_t i = 0; i < textureNames.size(); ++i) {
        auto picture = std::make_unique<TPictureIO>();
        if (!device || !LoadPictureFile(*picture, textureNames[i], 2) || !picture->GetPixels()) {
            if (LogLevel > 0)
                LogMessage(1, L"The texture file \"%s\" of model \"%s\" was not found.", textureNames[i].c_str(),
                           fileName.c_str());
            continue;
        }
        std::unique_ptr<TTexture> texture(device->CreateTexture());
        TTextureOptions options;
        options.mipmaps = true;
        options.bytesPerTexel = picture->bytesPerPixel;
        options.width = picture->pixelWidth;
        options.height = picture->pixelHeight;
        texture->Create(options);
        texture->Upload(picture->GetPixels());
        texture->EnableMipmapFilter(false);
        // The smaller levels are computed from the uploaded texels, so this has to follow Upload.
        texture->GenerateMipmaps();
        textures[i].picture = std::move(picture);
        textures[i].texture = std::move(texture);
    }
}

const TModel3DMesh* TModel3D::GetMesh(uint32_t sceneIndex) const {
    return sceneIndex < meshes.size() ? meshes[sceneIndex].get() : nullptr;
}

// Each call adds a use, to the handle and to the model's total. An index outside the scene's
// animations yields a handle that keeps animationIndex -1 and hasTarget false.
TModel3DHandle* TModel3D::GetHandle(int32_t index) {
    ++handleUses;
    for (auto& handle : handles)
        if (handle->animationIndex == index) {
            ++handle->uses;
            return handle.get();
        }
    auto handle = std::make_unique<TModel3DHandle>();
    if (scene && scene->mNumAnimations > 0 && index >= 0 && index < static_cast<int32_t>(scene->mNumAnimations)) {
        const aiAnimation* animation = scene->mAnimations[index];
        handle->animationIndex = index;
        FromUTF8(handle->animationName, animation->mName.C_Str());
        handle->duration = animation->mDuration;
        handle->ticksPerSecond = animation->mTicksPerSecond;
        handle->hasTarget = true;
    }
    handle->picture = picture.get();
    handle->fileName = fileName;
    handle->model = this;
    handle->uses = 1;
    // The list holds pointers, so handles given out earlier stay where they are when it grows.
    handles.push_back(std::move(handle));
    return handles.back().get();
}

// Returns the uses left over all handles. After two requests for index 0 and one for index 1 the
// total is 3; releasing index 0 once leaves 2, and that handle stays with one use. A handle not in
// the list changes nothing.
int32_t TModel3D::ReleaseHandle(TModel3DHandle* handle) {
    auto it = std::find_if(handles.begin(), handles.end(), [&](const auto& h) { return h.get() == handle; });
    if (it == handles.end()) return handleUses;
    if (--(*it)->uses <= 0) handles.erase(it);
    --handleUses;
    return handleUses;
}

void TModel3D::SelectAnimation(int32_t index) {
    if (index == currentAnimation) return;
    // Remembered even when the index is past the last animation and the animator keeps the one it
    // had; IsCurrentAnimation compares against this value.
    currentAnimation = index;
    if (animator && scene && index < static_cast<int32_t>(scene->mNumAnimations)) animator->SetAnimation(index);
}

std::vector<std::unique_ptr<TModel3DHandle>> TModel3D::TakeHandles() { return std::exchange(handles, {}); }

// ---------------------------------------------------------------- cache

namespace {
TModel3DCache* gCache = nullptr;
// Handles whose model went away while animations still held them: they
// answer nothing until their holders give them back.
std::vector<std::unique_ptr<TModel3DHandle>> gOrphans;
}  // namespace

// Created on first use, so a call after Destroy starts a new, empty cache.
TModel3DCache& TModel3DCache::Instance() {
    if (!gCache) gCache = new TModel3DCache();
    return *gCache;
}

bool TModel3DCache::Contains(const std::wstring& name) const { return models.count(name) > 0; }

TModel3D* TModel3DCache::Load(const std::wstring& name, const TQulObjRef& outfit, bool reload) {
    // The old model goes before the new one is read, so a failed reload leaves none under this
    // name.
    if (reload) Remove(name);
    auto it = models.find(name);
    // A model already cached is returned as it is, and the outfit passed in is not applied to it.
    if (it != models.end()) return it->second.get();
    auto model = std::make_unique<TModel3D>();
    // A failed model is not stored, so the next call tries the file again.
    if (!model->Load(name, outfit)) return nullptr;
    return models.emplace(name, std::move(model)).first->second.get();
}

TModel3D* TModel3DCache::LoadFromMemory(const std::wstring& name, const uint8_t* data, size_t size) {
    auto it = models.find(name);
    if (it != models.end()) return it->second.get();
    auto model = std::make_unique<TModel3D>();
    if (!model->LoadFromMemory(name, data, size)) return nullptr;
    return models.emplace(name, std::move(model)).first->second.get();
}

// Never loads: an unknown name gives null. Otherwise the caller gets a counted use.
TModel3DHandle* TModel3DCache::Find(const std::wstring& name, int32_t index) {
    auto it = models.find(name);
    return it == models.end() ? nullptr : it->second->GetHandle(index);
}

// True only when this call did the set-up; an unknown name and a model already set up both give
// false. After a failure the model is removed, and handles still held are detached.
bool TModel3DCache::SetUp(const std::wstring& name) {
    auto it = models.find(name);
    if (it == models.end() || it->second->IsLoaded()) return false;
    if (it->second->SetUp()) return true;
    Remove(name);
    return false;
}

// The handle is read to find its model, so it must still have a use left. One without a model is
// counted down among the orphans and freed at its last use.
void TModel3DCache::Release(TModel3DHandle* handle) {
    if (!handle) return;
    if (!handle->model) {
        auto it = std::find_if(gOrphans.begin(), gOrphans.end(), [&](const auto& h) { return h.get() == handle; });
        if (it != gOrphans.end() && --(*it)->uses <= 0) gOrphans.erase(it);
        return;
    }
    handle->model->ReleaseHandle(handle);
}

void TModel3DCache::Remove(const std::wstring& name) {
    auto it = models.find(name);
    if (it == models.end()) return;
    // Holders keep their handles until they give them back: a handle of a
    // dropped model stays, without model or picture, until its last use.
    for (auto& handle : it->second->TakeHandles()) {
        if (handle->uses <= 0) continue;
        // The null model is what makes the handle's methods fall back to their defaults and sends
        // Release to the orphan list.
        handle->model = nullptr;
        handle->picture = nullptr;
        handle->hasTarget = false;
        gOrphans.push_back(std::move(handle));
    }
    // Comes last, after the handles are moved out, since the model's destructor deletes those it
    // still owns.
    models.erase(it);
}

// Reads the handle, so it must not have been freed; a detached one has a null model and matches no
// entry.
bool TModel3DCache::Holds(const TModel3DHandle* handle) const {
    for (const auto& entry : models)
        if (handle && handle->model == entry.second.get()) return true;
    return false;
}

void TModel3DCache::Destroy() {
    if (gCache) {
        // Names are copied first because Remove erases from the map, which would break a loop
        // running over it.
        std::vector<std::wstring> names;
        for (const auto& entry : gCache->models) names.push_back(entry.first);
        for (const auto& name : names) gCache->Remove(name);
    }
    delete gCache;
    gCache = nullptr;
    // Orphans are freed whatever uses they have left, so no handle may be used after this.
    gOrphans.clear();
}

}  // namespace qm3d
