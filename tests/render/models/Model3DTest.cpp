// 3D models: importing from memory and from files, the shared cache and its
// handles, mesh conversion into the skinned vertex layout, and posing from
// the file's animations. The rigged test model is a glTF written here; the
// expected poses are computed from its keys with glm, apart from the code
// under test.
#include "render/models/Model3D.h"

#include <GL/glew.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "base/Log.h"
#include "graphicslib/GLTestSupport.h"
#include "render/models/Model3DAnimator.h"
#include "render/models/RiggedGltf.h"
#include "render/pictures/Picture.h"
#include "render/RenderTestSupport.h"

using namespace qm3d;
using qm3dtest::RiggedGltf;

namespace {

const aiNode* FindMeshNode(const aiNode* node) {
    if (node->mNumMeshes > 0) return node;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (const aiNode* found = FindMeshNode(node->mChildren[i])) return found;
    return nullptr;
}

// The skinning matrix of "Upper" at t seconds, from the file's keys.
glm::mat4 ExpectedUpper(float t) {
    const float lowerX = t / 2;
    const float turn = t <= 1 ? t : 2 - t;
    const glm::quat from(1, 0, 0, 0), to(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f));
    const glm::quat rotation = glm::slerp(from, to, turn);
    const float scale = t >= 1 ? 2.0f : 1.0f;
    const glm::mat4 lower = glm::translate(glm::mat4(1), glm::vec3(lowerX, 0, 0));
    const glm::mat4 upper = glm::translate(glm::mat4(1), glm::vec3(0, 1, 0)) * glm::mat4_cast(rotation) *
                            glm::scale(glm::mat4(1), glm::vec3(scale));
    return lower * upper * glm::translate(glm::mat4(1), glm::vec3(0, -1, 0));
}

// The importer's matrices are row-major with column vectors; glm stores
// columns: the same matrix when element (row r, column c) is glm[c][r].
void ExpectSameMatrix(const aiMatrix4x4& actual, const glm::mat4& expected, const std::string& what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[r][c], expected[c][r], 1e-4) << what << " at " << r << "," << c;
}

// Setting a model up needs the device: its targets, buffers and programs.
class Model3DTest : public GLTest {
protected:
    void TearDown() override {
        TModel3DCache::Destroy();
        GLTest::TearDown();
    }
    TModel3D* LoadRigged(const std::wstring& name = L"rig.gltf", bool withSliver = false) {
        const std::string text = RiggedGltf(withSliver);
        return TModel3DCache::Instance().LoadFromMemory(name, reinterpret_cast<const uint8_t*>(text.data()),
                                                        text.size());
    }
    // The rigged strip, set up with the settings; null when it does not set up.
    TModel3D* SetUpRigged(const std::wstring& name, const TModel3DSettings& settings) {
        TModel3D* model = LoadRigged(name);
        if (!model || !model->SetUp()) return nullptr;
        model->ApplySettings(-90, settings);
        return model;
    }
};

TEST_F(Model3DTest, EmptyAndUnknownFilesLeaveNoCacheEntry) {
    ScopedTempDir dir;
    WriteBytes(dir.OS("empty.gltf"), "");
    WriteBytes(dir.OS("noise.bin"), std::string("\x01\x02qm not a model at all\x7f", 24));
    for (const char* file : {"empty.gltf", "noise.bin"}) {
        LogCapture log;
        const std::wstring name = dir.Engine(file);
        EXPECT_EQ(TModel3DCache::Instance().Load(name, TQulObjRef(), false), nullptr) << file;
        EXPECT_FALSE(TModel3DCache::Instance().Contains(name)) << file;
        EXPECT_EQ(TModel3DCache::Instance().Find(name, 0), nullptr);
        EXPECT_TRUE(log.Contains("Error loading model \"" + dir.EngineText(file) + "\"")) << log.Text();
    }
    LogCapture log;
    EXPECT_EQ(TModel3DCache::Instance().Load(dir.Engine("missing.gltf"), TQulObjRef(), false), nullptr);
    EXPECT_EQ(TModel3DCache::Instance().Size(), 0u);
}

TEST_F(Model3DTest, ModelFileLoadsFromDiskAndIsSharedByName) {
    ScopedTempDir dir;
    WriteBytes(dir.OS("rig.gltf"), RiggedGltf());
    const std::wstring name = dir.Engine("rig.gltf");
    TModel3D* model = TModel3DCache::Instance().Load(name, TQulObjRef(), false);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(TModel3DCache::Instance().Load(name, TQulObjRef(), false), model);
    ASSERT_NE(model->GetScene(), nullptr);
    EXPECT_EQ(model->GetScene()->mNumAnimations, 1u);
    EXPECT_FALSE(model->IsLoaded());
    EXPECT_TRUE(TModel3DCache::Instance().SetUp(name));
    EXPECT_TRUE(model->IsLoaded());
    EXPECT_FALSE(TModel3DCache::Instance().SetUp(name)) << "a second set-up changes nothing";
    EXPECT_FALSE(TModel3DCache::Instance().SetUp(L"other.gltf"));
    // A reload makes a new model of the same name.
    TModel3D* again = TModel3DCache::Instance().Load(name, TQulObjRef(), true);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsLoaded());
}

TEST_F(Model3DTest, HandlesAreSharedPerAnimationIndex) {
    TModel3D* model = LoadRigged();
    ASSERT_NE(model, nullptr);
    TModel3DCache& cache = TModel3DCache::Instance();
    TModel3DHandle* a = cache.Find(L"rig.gltf", 0);
    TModel3DHandle* b = cache.Find(L"rig.gltf", 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->uses, 2);
    EXPECT_EQ(a->GetAnimationIndex(), 0);
    EXPECT_EQ(a->animationName, L"Wave");
    EXPECT_EQ(a->GetFileName(), L"rig.gltf");
    EXPECT_EQ(a->GetPicture(), model->GetPicture());
    // The importer counts glTF time in milliseconds.
    EXPECT_DOUBLE_EQ(a->ticksPerSecond, 1000.0);
    EXPECT_DOUBLE_EQ(a->duration, 2000.0);
    EXPECT_EQ(a->GetDurationMs(0), 2000);
    EXPECT_EQ(a->GetFps(0), 1000.0);
    for (int32_t index : {-1, 1, 99}) {
        TModel3DHandle* none = cache.Find(L"rig.gltf", index);
        EXPECT_EQ(none->GetAnimationIndex(), -1) << index;
        EXPECT_EQ(none->duration, 0.0);
        EXPECT_EQ(none->GetDurationMs(0), 0);
        EXPECT_EQ(none->ticksPerSecond, 15.0);
    }
    EXPECT_EQ(model->GetHandleUses(), 5);
    cache.Release(b);
    EXPECT_EQ(a->uses, 1);
    EXPECT_EQ(model->GetHandleUses(), 4);
    cache.Release(a);
    cache.Release(nullptr);
    EXPECT_EQ(model->GetHandleUses(), 3);
    EXPECT_TRUE(cache.Contains(L"rig.gltf")) << "the model stays without handles";
}

TEST(Model3DHandleTest, DurationAndRate) {
    struct Case {
        double duration, ticks, rate;
        int32_t ms;
        double fps;
    } cases[] = {
        {30, 15, 0, 2000, 15},  {30, 24, 0, 1250, 24}, {30, 0, 0, 2000, 15}, {30, 15, 30, 1000, 30},
        {30, 15, -5, 2000, 15}, {0, 15, 0, 0, 15},     {10, 3, 0, 3333, 3},
    };
    for (const Case& c : cases) {
        TModel3DHandle h;
        h.duration = c.duration;
        h.ticksPerSecond = c.ticks;
        EXPECT_EQ(h.GetDurationMs(c.rate), c.ms) << c.duration << " " << c.ticks << " " << c.rate;
        EXPECT_EQ(h.GetFps(c.rate), c.fps);
        EXPECT_EQ(h.GetFrameCount(), static_cast<int32_t>(c.duration));
    }
}

TEST_F(Model3DTest, HandlesOfADroppedModelAnswerNothing) {
    ASSERT_NE(LoadRigged(), nullptr);
    TModel3DCache& cache = TModel3DCache::Instance();
    // One holder each: the handles must stay until their holders let go.
    TModel3DHandle* held = cache.Find(L"rig.gltf", 0);
    TModel3DHandle* other = cache.Find(L"rig.gltf", -1);
    cache.Remove(L"rig.gltf");
    EXPECT_EQ(held->uses, 1);
    EXPECT_EQ(other->GetDurationMs(0), 0);
    cache.Release(other);
    EXPECT_FALSE(cache.Contains(L"rig.gltf"));
    EXPECT_FALSE(cache.Holds(held));
    EXPECT_EQ(held->GetModel(), nullptr);
    EXPECT_EQ(held->GetPicture(), nullptr);
    EXPECT_EQ(held->Advance(500, 0, 3), 3);
    EXPECT_FALSE(held->IsCurrentAnimation());
    held->SelectAnimation();
    cache.Release(held);
}

TEST_F(Model3DTest, BoneMatricesFollowTheFileKeys) {
    TModel3D* model = LoadRigged();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->SetUp());
    TModel3DAnimator* animator = model->GetAnimator();
    ASSERT_NE(animator, nullptr);
    const aiNode* body = FindMeshNode(model->GetScene()->mRootNode);
    ASSERT_NE(body, nullptr);
    const aiMesh* mesh = model->GetScene()->mMeshes[body->mMeshes[0]];
    ASSERT_EQ(mesh->mNumBones, 2u);
    const int upper = std::string(mesh->mBones[0]->mName.C_Str()) == "Upper" ? 0 : 1;
    // Forward in time, a wrap past the end, and backwards (the key search
    // starts over).
    for (float seconds : {0.0f, 0.25f, 0.5f, 0.99f, 1.0f, 1.5f, 1.9f, 2.5f, 0.3f}) {
        const int32_t ms = static_cast<int32_t>(std::lround(seconds * 1000));
        animator->Evaluate(ms, 1000);
        const std::vector<aiMatrix4x4> bones = animator->GetBoneMatrices(body, 0);
        ASSERT_EQ(bones.size(), 2u);
        const float t = std::fmod(seconds, 2.0f);
        ExpectSameMatrix(bones[upper], ExpectedUpper(t), "Upper at " + std::to_string(seconds));
        ExpectSameMatrix(bones[1 - upper], glm::translate(glm::mat4(1), glm::vec3(t / 2, 0, 0)),
                         "Lower at " + std::to_string(seconds));
    }
    // Rate 0 plays at 15 ticks per second: 1 s is 15 ms of glTF time.
    animator->Evaluate(1000, 0);
    ExpectSameMatrix(animator->GetBoneMatrices(body, 0)[upper], ExpectedUpper(0.015f), "rate 0");
    // A slot past the node's meshes leaves the list as it was.
    EXPECT_EQ(animator->GetBoneMatrices(body, 5).size(), 2u);
}

TEST_F(Model3DTest, AnimationOutsideTheFileKeepsTheFilePose) {
    TModel3D* model = LoadRigged();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->SetUp());
    TModel3DAnimator* animator = model->GetAnimator();
    const aiNode* body = FindMeshNode(model->GetScene()->mRootNode);
    animator->Evaluate(1000, 1000);
    animator->SetAnimation(3);
    animator->Evaluate(1000, 1000);
    const std::vector<aiMatrix4x4> bones = animator->GetBoneMatrices(body, 0);
    for (const aiMatrix4x4& m : bones) ExpectSameMatrix(m, glm::mat4(1), "file pose");
    animator->SetAnimation(-1);
    EXPECT_EQ(animator->Evaluate(1000, 1000), 0);
    // The handle switches the model's animation through the model.
    TModel3DHandle* none = TModel3DCache::Instance().Find(L"rig.gltf", -1);
    TModel3DHandle* wave = TModel3DCache::Instance().Find(L"rig.gltf", 0);
    EXPECT_TRUE(wave->IsCurrentAnimation());
    none->SelectAnimation();
    EXPECT_TRUE(none->IsCurrentAnimation());
    EXPECT_FALSE(wave->IsCurrentAnimation());
    wave->SelectAnimation();
    EXPECT_EQ(animator->GetCurrentIndex(), 0);
    // Advancing a handle poses the model and reports the key located last:
    // the last channel's scaling key, else its rotation or position key.
    const aiAnimation* animation = model->GetScene()->mAnimations[0];
    const aiNodeAnim* last = animation->mChannels[animation->mNumChannels - 1];
    auto expectedFrame = [&](double ticks) {
        int32_t k = 0;
        if (last->mNumScalingKeys > 0) {
            while (k + 1 < int32_t(last->mNumScalingKeys) && last->mScalingKeys[k + 1].mTime <= ticks) ++k;
        } else {
            while (k + 1 < int32_t(last->mNumRotationKeys) && last->mRotationKeys[k + 1].mTime <= ticks) ++k;
        }
        return k;
    };
    ASSERT_NE(expectedFrame(1500), expectedFrame(100)) << "the model's keys should tell the frames apart";
    EXPECT_EQ(wave->Advance(1500, 1000, -1), expectedFrame(1500));
    EXPECT_EQ(wave->Advance(100, 1000, -1), expectedFrame(100));
    EXPECT_EQ(wave->GetPreviousFrame(), expectedFrame(1500));
    const aiMesh* mesh = model->GetScene()->mMeshes[body->mMeshes[0]];
    const int lower = std::string(mesh->mBones[0]->mName.C_Str()) == "Lower" ? 0 : 1;
    ExpectSameMatrix(animator->GetBoneMatrices(body, 0)[lower], glm::translate(glm::mat4(1), glm::vec3(0.05f, 0, 0)),
                     "Lower after the handle's advance");
}

// One triangle, optionally with vertex colours and bones; the mesh owns what
// it is given and frees it with itself.
struct TTriangle {
    aiMesh mesh;
    explicit TTriangle(unsigned materialIndex) {
        mesh.mNumVertices = 3;
        mesh.mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.mNormals = new aiVector3D[3]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh.mTextureCoords[0] = new aiVector3D[3]{{0.5f, 0.25f, 0}, {0.5f, -0.25f, 0}, {1, 1, 0}};
        mesh.mNumUVComponents[0] = 2;
        mesh.mNumFaces = 1;
        mesh.mFaces = new aiFace[1];
        mesh.mFaces[0].mNumIndices = 3;
        mesh.mFaces[0].mIndices = new unsigned[3]{2, 0, 1};
        mesh.mMaterialIndex = materialIndex;
    }
    // Bone b weighs each listed vertex with the weight.
    void SetBones(unsigned count, const std::vector<std::pair<unsigned, std::vector<unsigned>>>& weights) {
        mesh.mNumBones = count;
        mesh.mBones = new aiBone*[count];
        for (unsigned b = 0; b < count; ++b) mesh.mBones[b] = new aiBone();
        for (const auto& [bone, vertices] : weights) {
            aiBone* target = mesh.mBones[bone];
            target->mNumWeights = static_cast<unsigned>(vertices.size());
            target->mWeights = new aiVertexWeight[vertices.size()];
            for (size_t i = 0; i < vertices.size(); ++i) target->mWeights[i] = aiVertexWeight(vertices[i], 0.25f);
        }
    }
};

float FloatAt(const TModel3DMesh& m, int vertex, int offset) {
    float v;
    std::memcpy(&v, m.vertices.data() + vertex * kModelVertexBytes + offset, sizeof v);
    return v;
}

uint32_t ColourAt(const TModel3DMesh& m, int vertex) {
    uint32_t c;
    std::memcpy(&c, m.vertices.data() + vertex * kModelVertexBytes + 28, sizeof c);
    return c;
}

TEST(Model3DMeshTest, VertexLayout) {
    aiScene scene;
    TTriangle plain(5);
    TModel3DMesh out;
    ASSERT_TRUE(ConvertModelMesh(&scene, &plain.mesh, out));
    ASSERT_EQ(out.vertices.size(), 3u * 72);
    EXPECT_EQ(out.indices, (std::vector<uint32_t>{2, 0, 1}));
    EXPECT_EQ(ColourAt(out, 0), 0xFF7F7F7Fu) << "no colours and no material: opaque grey 127";
    EXPECT_EQ(FloatAt(out, 1, 0), 1.0f);
    EXPECT_EQ(FloatAt(out, 1, 12), 1.0f) << "w";
    EXPECT_EQ(FloatAt(out, 1, 24), 1.0f) << "normal z";
    EXPECT_EQ(FloatAt(out, 0, 32), 0.5f);
    EXPECT_EQ(FloatAt(out, 0, 36), 0.75f);
    EXPECT_EQ(FloatAt(out, 1, 36), 0.75f) << "1 - abs(v)";
    EXPECT_EQ(FloatAt(out, 2, 36), 0.0f);
    EXPECT_EQ(out.positions, (std::vector<float>{0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1}));
    for (int offset = 40; offset < 72; offset += 4) EXPECT_EQ(FloatAt(out, 0, offset), 0.0f) << "no bones";

    auto* material = new aiMaterial();
    const aiColor4D diffuse(1.0f, 0.5f, 0.2f, 0.3f);
    material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    scene.mMaterials = new aiMaterial* [1] { material };
    scene.mNumMaterials = 1;
    TTriangle coloured(0);
    ASSERT_TRUE(ConvertModelMesh(&scene, &coloured.mesh, out));
    EXPECT_EQ(ColourAt(out, 2), 0xFF337FFFu) << "material diffuse with alpha 255";
    coloured.mesh.mColors[0] = new aiColor4D[3]{{0.1f, 0.2f, 0.3f, 0.4f}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    ASSERT_TRUE(ConvertModelMesh(&scene, &coloured.mesh, out));
    EXPECT_EQ(ColourAt(out, 0), 0x664C3319u) << "vertex colour bytes, truncated";
    EXPECT_EQ(ColourAt(out, 2), 0u);
}

TEST(Model3DMeshTest, BoneSlots) {
    aiScene scene;
    TTriangle rigged(0);
    // Vertex 0: bones 2 and 60 (60 falls back to 0 in its slot); vertex 1:
    // four bones; vertex 2: none.
    rigged.SetBones(61, {{2, {0, 1}}, {3, {1}}, {4, {1}}, {5, {1}}, {60, {0}}});
    TModel3DMesh out;
    ASSERT_TRUE(ConvertModelMesh(&scene, &rigged.mesh, out));
    EXPECT_EQ(FloatAt(out, 0, 40), 2.0f);
    EXPECT_EQ(FloatAt(out, 0, 44), 0.0f);
    EXPECT_EQ(FloatAt(out, 0, 56), 0.25f);
    EXPECT_EQ(FloatAt(out, 0, 60), 0.25f) << "the weight of bone 60 stays";
    EXPECT_EQ(FloatAt(out, 0, 64), 0.0f);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(FloatAt(out, 1, 40 + 4 * k), 2.0f + k);
        EXPECT_EQ(FloatAt(out, 1, 56 + 4 * k), 0.25f);
        EXPECT_EQ(FloatAt(out, 2, 56 + 4 * k), 0.0f);
    }
    TTriangle overweight(0);
    overweight.SetBones(5, {{0, {1}}, {1, {1}}, {2, {1}}, {3, {1}}, {4, {1}}});
    EXPECT_FALSE(ConvertModelMesh(&scene, &overweight.mesh, out)) << "five weights on one vertex";
}

// Everything the main target holds, RGBA, bottom row first.
std::vector<uint8_t> ReadTarget(TModel3D& model) {
    std::vector<uint8_t> pixels(1024 * 1024 * 4);
    model.GetMainTarget()->Bind();
    model.GetMainTarget()->ReadPixels(pixels.data());
    GetGraphicsSubSystem()->BindBackBuffer();
    return pixels;
}

struct TPixel {
    int x, y;
};

// Where the camera puts a model-space point of the rigged strip (bounds
// x -0.5..0.5, y 0..2, z 0) at scale 1, from the camera's own definition:
// an orbit at distance 2 and a 22.5-radian field of view.
TPixel ExpectedPixel(glm::vec3 p, int direction, float angle) {
    const float ex = std::sqrt(0.5f), ey = 2, ez = 0;
    const float s = 1 / std::sqrt(ex * ex + ey * ey + ez * ez);
    const float rotation = float((direction + 90) / 180.0 * M_PI);
    const glm::mat4 model = glm::scale(glm::mat4(1), glm::vec3(s, -s, s)) *
                            glm::rotate(glm::mat4(1), rotation, glm::vec3(0, 1, 0)) *
                            glm::translate(glm::mat4(1), glm::vec3(0, -ey * 0.5f, 0));
    const float r = -angle * float(M_PI) / 180;
    const glm::mat4 view =
        glm::lookAt(glm::vec3(0, 2 * std::sin(r), 2 * std::cos(r)), glm::vec3(0), glm::vec3(0, 1, 0));
    const float k = 1 / std::tan(22.5f);
    glm::mat4 projection(0);
    projection[0][0] = k, projection[1][1] = k, projection[2][2] = -2, projection[2][3] = -1, projection[3][2] = -3;
    const glm::vec4 c = projection * view * model * glm::vec4(p, 1);
    return {int((c.x / c.w + 1) * 0.5f * 1024), int((c.y / c.w + 1) * 0.5f * 1024)};
}

const uint8_t* At(const std::vector<uint8_t>& rgba, TPixel p) { return &rgba[(size_t(p.y) * 1024 + p.x) * 4]; }

TEST_F(Model3DTest, RendersTheSilhouetteWhereTheCameraPutsIt) {
    TModel3D* model = LoadRigged();
    ASSERT_TRUE(model->SetUp());
    for (float angle : {0.0f, 30.0f}) {
        TModel3DSettings s;
        s.cameraAngle = int(angle);
        s.lightZ = 1;
        model->ApplySettings(-90, s);
        int32_t frame = -1;
        model->Render(0, 1000, &frame);
        EXPECT_EQ(frame, 0);
        const std::vector<uint8_t> rgba = ReadTarget(*model);
        // The bind pose: a 1 x 2 upright strip, a trapezoid under a tilted
        // camera. Its corners, pulled 4 pixels towards the middle, are
        // covered; pushed 4 pixels away, clear.
        TPixel corners[4];
        int cx = 0, cy = 0;
        for (int i = 0; i < 4; ++i) {
            corners[i] = ExpectedPixel({i % 2 ? 0.5f : -0.5f, i / 2 ? 2.0f : 0.0f, 0}, -90, angle);
            cx += corners[i].x, cy += corners[i].y;
        }
        cx /= 4, cy /= 4;
        EXPECT_EQ(At(rgba, {cx, cy})[3], 255);
        for (const TPixel& corner : corners) {
            const int dx = corner.x < cx ? 1 : -1, dy = corner.y < cy ? 1 : -1;
            EXPECT_EQ(At(rgba, {corner.x + 4 * dx, corner.y + 4 * dy})[3], 255)
                << angle << " inside " << corner.x << "," << corner.y;
            EXPECT_EQ(At(rgba, {corner.x - 4 * dx, corner.y - 4 * dy})[3], 0)
                << angle << " outside " << corner.x << "," << corner.y;
        }
        ASSERT_GT(std::abs(corners[1].x - corners[0].x), 50);
        ASSERT_GT(std::abs(corners[2].y - corners[0].y), 100);
        // The anchor is the model origin, the strip's bottom centre.
        const TPoint anchor = model->GetScreenAnchor();
        const TPixel origin = ExpectedPixel({0, 0, 0}, -90, angle);
        EXPECT_NEAR(anchor.x, origin.x, 1);
        EXPECT_NEAR(anchor.y, origin.y, 1);
    }
}

TEST_F(Model3DTest, PosedFramesMoveThePicture) {
    TModel3D* model = LoadRigged();
    ASSERT_TRUE(model->SetUp());
    TModel3DSettings s;
    s.lightZ = 1;
    model->ApplySettings(-90, s);
    // At 1.99 s Lower has slid almost 1 to the right, and Upper has turned
    // back to upright: the lower half of the strip lies right of where it
    // started.
    model->Render(1990, 1000, nullptr);
    std::vector<uint8_t> rgba = ReadTarget(*model);
    const TPixel was = ExpectedPixel({-0.4f, 0.2f, 0}, -90, 0), now = ExpectedPixel({0.9f, 0.2f, 0}, -90, 0);
    EXPECT_EQ(At(rgba, was)[3], 0);
    EXPECT_EQ(At(rgba, now)[3], 255);
    model->Render(0, 1000, nullptr);
    rgba = ReadTarget(*model);
    EXPECT_EQ(At(rgba, was)[3], 255);
    EXPECT_EQ(At(rgba, now)[3], 0);
}

// Every mip level of the main target, RGBA, level 0 first.
std::vector<std::vector<uint8_t>> ReadLevels(TModel3D& model) {
    std::vector<std::vector<uint8_t>> levels;
    model.GetMainTarget()->BindColorTexture(0);
    for (int level = 0, side = 1024; side > 0; ++level, side /= 2) {
        levels.emplace_back(size_t(side) * side * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, levels.back().data());
    }
    return levels;
}

// The main targets of two models hold the same bytes on every level.
void ExpectSameLevels(TModel3D& model, TModel3D& reference) {
    const auto levels = ReadLevels(model), expected = ReadLevels(reference);
    ASSERT_EQ(levels.size(), 11u);
    for (size_t level = 0; level < levels.size(); ++level) {
        size_t differ = 0;
        for (size_t i = 0; i < levels[level].size(); ++i) differ += levels[level][i] != expected[level][i];
        EXPECT_EQ(differ, 0u) << "level " << level;
    }
}

// A render redraws only the pixels the posed model reaches now or reached
// last time, and the mipmaps of those: the picture of a pose reached from
// another equals, on every level, that of a model that rendered only it. A
// render whose model, pose, camera and light are those of the picture
// already there draws nothing; a changed light draws again.
TEST_F(Model3DTest, ARenderRedrawsOnlyWhatChanged) {
    TModel3DSettings s;
    s.lightZ = 1;
    TModel3D* moved = SetUpRigged(L"moved.gltf", s);
    ASSERT_NE(moved, nullptr);
    moved->Render(1990, 1000, nullptr);
    moved->Render(0, 1000, nullptr);
    TModel3D* still = SetUpRigged(L"still.gltf", s);
    ASSERT_NE(still, nullptr);
    still->Render(0, 1000, nullptr);
    ExpectSameLevels(*moved, *still);

    // Paint the picture red behind the model's back: an unchanged render
    // leaves the red, a changed light replaces it where the model stands.
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    moved->GetMainTarget()->Bind();
    device->SetClearColor(1, 0, 0, 1);
    device->Clear(false);
    device->BindBackBuffer();
    const TPixel middle = ExpectedPixel({0, 1, 0}, -90, 0);
    moved->Render(0, 1000, nullptr);
    std::vector<uint8_t> rgba = ReadTarget(*moved);
    EXPECT_EQ(At(rgba, middle)[0], 255);
    EXPECT_EQ(At(rgba, middle)[1], 0);
    s.lightX = 1;
    moved->ApplySettings(-90, s);
    moved->Render(0, 1000, nullptr);
    rgba = ReadTarget(*moved);
    EXPECT_EQ(At(rgba, middle)[3], 255);
    EXPECT_NE(At(rgba, middle)[0] == 255 && At(rgba, middle)[1] == 0, true) << "still red";
}

// The first render draws and resolves only where the model is, and clears
// the rest of the picture once: whatever a new target held (a driver need
// not clear it) is gone from every level, as from a target that was clear.
TEST_F(Model3DTest, TheFirstRenderLeavesNothingOfTheNewTarget) {
    TModel3DSettings s;
    s.lightZ = 1;
    TModel3D* painted = SetUpRigged(L"painted.gltf", s);
    ASSERT_NE(painted, nullptr);
    TGraphicsSubSystem* device = GetGraphicsSubSystem();
    painted->GetMainTarget()->Bind();
    device->SetClearColor(1, 0, 0, 1);
    device->Clear(false);
    painted->GetMainTarget()->GenerateMipmaps();
    device->BindBackBuffer();
    painted->Render(0, 1000, nullptr);
    TModel3D* fresh = SetUpRigged(L"fresh.gltf", s);
    ASSERT_NE(fresh, nullptr);
    fresh->Render(0, 1000, nullptr);
    ExpectSameLevels(*painted, *fresh);
    const std::vector<uint8_t> rgba = ReadTarget(*painted);
    EXPECT_EQ(At(rgba, ExpectedPixel({0, 1, 0}, -90, 0))[3], 255) << "the model is drawn";
    EXPECT_EQ(At(rgba, TPixel{5, 5})[3], 0);
    EXPECT_EQ(At(rgba, TPixel{1018, 1018})[3], 0);
}

TEST_F(Model3DTest, SettingsTakeTheirValidRanges) {
    TModel3D* model = LoadRigged();
    ASSERT_TRUE(model->SetUp());
    TModel3DSettings s;
    s.scaleFactor = -50;
    s.shadowVisibility = -60;
    model->ApplySettings(0, s);
    EXPECT_EQ(model->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(model->GetShadowVisibility(), 0.6f);
    struct Width {
        int32_t width, passes;
        float threshold;
    } widths[] = {{0, 5, 1.807f}, {1, 5, 1.807f}, {10, 5, 0.07f}, {11, 5, 0.07f}, {14, 7, 0.07f}, {150, 50, 0.07f}};
    for (const Width& w : widths) {
        s.outlineWidth = w.width;
        model->ApplySettings(0, s);
        EXPECT_EQ(model->GetOutlinePasses(), w.passes) << w.width;
        EXPECT_NEAR(model->GetEdgeThreshold(), w.threshold, 1e-5) << w.width;
    }
    for (auto [percent, strength] : {std::pair{100, 500.0f}, {250, 500.0f}, {40, 200.0f}, {0, 0.0f}, {-5, 0.0f}}) {
        s.ambientOcclusion = percent;
        model->ApplySettings(0, s);
        EXPECT_FLOAT_EQ(model->GetAoStrength(), strength) << percent;
        EXPECT_EQ(model->Has("3d_ao.bin"), percent > 0);
        EXPECT_EQ(model->Has("noise"), percent > 0);
    }
    // Four bands of 16 texels, black to white, then white.
    s.toonNuances = 4;
    model->ApplySettings(0, s);
    const std::vector<float>& ramp = model->GetToonRamp();
    ASSERT_EQ(ramp.size(), 128u);
    for (int t = 0; t < 128; ++t) {
        const float grey = t < 64 ? float(t / 16) / 3 : 1.0f;
        EXPECT_FLOAT_EQ(ramp[t], grey) << t;
    }
    for (int32_t bands : {0, 65}) {
        s.toonNuances = bands;
        model->ApplySettings(0, s);
        for (float texel : model->GetToonRamp()) EXPECT_EQ(texel, 1.0f) << bands;
    }
    // Programs and targets follow the settings.
    s.shadow = 2;
    model->ApplySettings(0, s);
    EXPECT_TRUE(model->Has("3d_shadowproj.bin") && model->Has("3d_geomonly.bin") && model->Has("scratchA"));
    s.shadow = 1;
    model->ApplySettings(0, s);
    EXPECT_TRUE(model->Has("3d_blobshadow.bin"));
    EXPECT_FALSE(model->Has("3d_shadowproj.bin") || model->Has("3d_geomonly.bin") || model->Has("scratchA"));
    s.outline = true;
    s.outlineWidth = 10;
    model->ApplySettings(0, s);
    EXPECT_TRUE(model->Has("3d_edge.bin") && model->Has("3d_normal.bin") && model->Has("normalTarget"));
    EXPECT_FALSE(model->Has("scratchB")) << "no dilation passes";
    s.outline = false;
    model->ApplySettings(0, s);
    EXPECT_FALSE(model->Has("3d_edge.bin") || model->Has("normalTarget") || model->Has("3d_normal.bin"));
}

TEST_F(Model3DTest, CameraAngleAndHeight) {
    TModel3D* model = LoadRigged();
    ASSERT_TRUE(model->SetUp());
    LogCapture log;
    TModel3DSettings s;
    for (auto [angle, used] : {std::pair{90, 89.0f}, {-120, -89.0f}, {45, 45.0f}}) {
        s.cameraAngle = angle;
        model->ApplySettings(0, s);
        const float r = -used * float(M_PI) / 180;
        const TVector3 eye = model->GetCamera()->GetEye();
        EXPECT_NEAR(eye.y, 2 * std::sin(r), 1e-5) << angle;
        EXPECT_NEAR(eye.z, 2 * std::cos(r), 1e-5) << angle;
    }
    EXPECT_TRUE(log.Contains("QOutfitCameraAngle is out of the valid range [-90, 90]"));
    // A new height shows at the next update's recompute, not this one's.
    s.cameraAngle = 0;
    s.cameraHeight = -100;
    model->ApplySettings(0, s);
    EXPECT_EQ(model->GetCamera()->GetEye().y, 0.0f);
    EXPECT_FLOAT_EQ(model->GetCamera()->GetHeight(), 1.0f) << "ey * scale * 0.5";
    model->ApplySettings(0, s);
    EXPECT_FLOAT_EQ(model->GetCamera()->GetEye().y, 1.0f);
    s.cameraHeight = 150;
    model->ApplySettings(0, s);
    EXPECT_TRUE(log.Contains("QOutfitCameraHeight is out of the valid range [-100, 100]"));
    // The light's y is mirrored; colours come from colour words.
    s.lightX = 1, s.lightY = 2, s.lightZ = 3;
    s.lightColour = 0x336699;
    model->ApplySettings(0, s);
    EXPECT_EQ(model->GetLight()->position[1], -2.0f);
    EXPECT_FLOAT_EQ(model->GetLight()->diffuse[0], 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(model->GetLight()->diffuse[2], 0x33 / 255.0f);
}

TEST_F(Model3DTest, ScreenRectangleAndHitTest) {
    TModel3D* model = LoadRigged();
    ASSERT_TRUE(model->SetUp());
    TModel3DSettings s;
    model->ApplySettings(-90, s);
    const TPixel low = ExpectedPixel({-0.5f, 0, 0}, -90, 0), high = ExpectedPixel({0.5f, 2, 0}, -90, 0);
    const float minX = low.x / 1024.0f, maxX = high.x / 1024.0f;
    const float minY = std::min(low.y, high.y) / 1024.0f, maxY = std::max(low.y, high.y) / 1024.0f;
    const TRect rect(100, 50, 1024, 1024);
    const TRect got = model->GetScreenRect(rect);
    // The strip stands on the origin, so the anchor fraction is one half.
    const float d = maxX - minX;
    EXPECT_NEAR(got.x, 100 + int((0.5f - d * 0.5f) * 1024) - 25, 2);
    EXPECT_NEAR(got.width, int(1024 * d + 0.5f) + 50, 2);
    EXPECT_NEAR(got.y, 50 + int((1 - maxY) * 1024) - 25, 2);
    EXPECT_NEAR(got.height, int((maxY - minY) * 1024 + 0.5f) + 50, 2);
    // Too small a rectangle on one axis comes back unchanged on that axis.
    const TRect fits = model->GetScreenRect(TRect(10, 20, 100, 1024));
    EXPECT_EQ(fits.x, 10 + int((0.5f - d * 0.5f) * 100) - 25);
    const TRect narrow = model->GetScreenRect(TRect(10, 20, 40, 1024));
    EXPECT_EQ(narrow.x, 10);
    EXPECT_EQ(narrow.width, 40);
    EXPECT_NE(narrow.height, 1024);
    EXPECT_FALSE(model->HitTest(TPoint(512, 512), rect)) << "never a hit where models render";
    TModel3D unloaded;
    EXPECT_TRUE(unloaded.HitTest(TPoint(0, 0), rect));
}

TEST_F(Model3DTest, AnchorIsTheSameOnAFlippedDevice) {
    TModel3D* plain = LoadRigged(L"plain.gltf");
    ASSERT_TRUE(plain->SetUp());
    device->upsideDown = true;
    TModel3D* flipped = LoadRigged(L"flipped.gltf");
    ASSERT_TRUE(flipped->SetUp());
    device->upsideDown = false;
    TModel3DSettings s;
    s.cameraAngle = 20;
    plain->ApplySettings(-90, s);
    flipped->ApplySettings(-90, s);
    EXPECT_EQ(plain->GetScreenAnchor(), flipped->GetScreenAnchor());
    EXPECT_NE(plain->GetScreenAnchor().y, 512);
}

// The colour at the middle of the strip under a light at 0.3 of the normal.
std::array<int, 4> LitColour(TModel3D& model, bool toon) {
    TModel3DSettings s;
    s.lightX = std::sqrt(1 - 0.09f), s.lightZ = 0.3f;
    s.lightColour = 0xFFFFFF;
    s.ambientColour = 0;
    s.toonShading = toon;
    s.toonNuances = 4;
    model.ApplySettings(-90, s);
    model.Render(0, 1000, nullptr);
    const std::vector<uint8_t> rgba = ReadTarget(model);
    const uint8_t* p = At(rgba, ExpectedPixel({0, 1, 0}, -90, 0));
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(Model3DTest, DiffuseAndToonShading) {
    TModel3D* model = LoadRigged();
    ASSERT_TRUE(model->SetUp());
    // Diffuse: material (0.2, 0.4, 0.6) times 0.3.
    const std::array<int, 4> diffuse = LitColour(*model, false);
    EXPECT_NEAR(diffuse[0], 0.2 * 0.3 * 255, 2);
    EXPECT_NEAR(diffuse[1], 0.4 * 0.3 * 255, 2);
    EXPECT_NEAR(diffuse[2], 0.6 * 0.3 * 255, 2);
    EXPECT_EQ(diffuse[3], 255);
    // Toon: 0.3 falls in the third of four bands, grey 2/3.
    const std::array<int, 4> toon = LitColour(*model, true);
    EXPECT_NEAR(toon[0], 0.2 * 2 / 3 * 255, 2);
    EXPECT_NEAR(toon[1], 0.4 * 2 / 3 * 255, 2);
    EXPECT_NEAR(toon[2], 0.6 * 2 / 3 * 255, 2);
    EXPECT_EQ(toon[3], 255);
}

TEST_F(Model3DTest, OutlineSurroundsTheSilhouette) {
    TModel3D* model = LoadRigged();
    ASSERT_TRUE(model->SetUp());
    TModel3DSettings s;
    s.lightZ = 1;
    s.outline = true;
    s.outlineColour = 0x0000FF;
    // Width 1 asks for a depth step steeper than this flat strip makes.
    for (int32_t width : {10, 14}) {
        s.outlineWidth = width;
        model->ApplySettings(-90, s);
        model->Render(0, 1000, nullptr);
        const std::vector<uint8_t> rgba = ReadTarget(*model);
        const TPixel edge = ExpectedPixel({-0.5f, 1, 0}, -90, 0);
        int red = 0;
        for (int x = edge.x - 6; x < edge.x; ++x) {
            const uint8_t* p = At(rgba, {x, edge.y});
            if (p[3] > 0 && p[0] > 2 * (p[1] + p[2])) ++red;
        }
        EXPECT_GT(red, 0) << "contour left of the strip, width " << width;
        EXPECT_EQ(At(rgba, {edge.x - 40, edge.y})[3], 0) << "nothing farther out";
    }
}

TEST_F(Model3DTest, ShadowsLieUnderTheModel) {
    TModel3D* model = LoadRigged(L"sliver.gltf", true);
    ASSERT_TRUE(model->SetUp());
    EXPECT_GT(model->GetBlobRadius(), 0.3f);
    auto darkPixels = [&](int32_t kind) {
        TModel3DSettings s;
        s.lightZ = 1;
        s.cameraAngle = 40;
        s.shadow = kind;
        s.shadowVisibility = 100;
        model->ApplySettings(-90, s);
        model->Render(0, 1000, nullptr);
        const std::vector<uint8_t> rgba = ReadTarget(*model);
        int dark = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            if (rgba[i + 3] > 0 && rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0) ++dark;
        return dark;
    };
    EXPECT_EQ(darkPixels(0), 0);
    EXPECT_GT(darkPixels(1), 500) << "blob";
    // Seen from the light above, the flat strip is a thin line.
    EXPECT_GT(darkPixels(2), 5) << "projected";
}

TEST_F(Model3DTest, AmbientOcclusionKeepsTheBackgroundClear) {
    TModel3D* model = LoadRigged();
    ASSERT_TRUE(model->SetUp());
    TModel3DSettings s;
    s.lightZ = 1;
    s.ambientOcclusion = 100;
    model->ApplySettings(-90, s);
    model->Render(0, 1000, nullptr);
    const std::vector<uint8_t> rgba = ReadTarget(*model);
    EXPECT_EQ(At(rgba, {20, 20})[3], 0);
    EXPECT_EQ(At(rgba, ExpectedPixel({0, 1, 0}, -90, 0))[3], 255);
    EXPECT_EQ(GetGraphicsSubSystem()->GetCurrentTarget(), nullptr) << "the back buffer is bound again";
}

// The scene renders a model in the middle of its own draw, right before it
// draws the model's picture like any frame: the picture must show the
// model's shape over what lies behind it, and nothing where the model is not,
// whatever background colour the scene left set for its clears.
class Model3DSceneTest : public RendererTest {
protected:
    void TearDown() override {
        TModel3DCache::Destroy();
        RendererTest::TearDown();
    }
    // The bound 256 x 256 layer against the model's target at a quarter of
    // its size: blocks the model covers show its colour, blocks it leaves
    // empty stay transparent.
    void ExpectTheModelsShape(TModel3D& model) {
        std::vector<RGBA> shown(256 * 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) shown[size_t(y) * 256 + x] = PixelAt(x, y, 256);
        TFramebuffer* layer = device->GetCurrentTarget();
        const std::vector<uint8_t> rgba = ReadTarget(model);
        if (layer) layer->Bind();
        // The picture's top row is the target's row 0.
        int covered = 0, clear = 0, wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                int opaque = 0, empty = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) {
                        const uint8_t a = At(rgba, {4 * x + dx, 4 * y + dy})[3];
                        opaque += a == 255, empty += a == 0;
                    }
                const RGBA& p = shown[size_t(y) * 256 + x];
                if (opaque == 16) {
                    ++covered;
                    const uint8_t* t = At(rgba, {4 * x + 1, 4 * y + 1});
                    if (!Near(p, {t[0], t[1], t[2], 255}, 3)) ++wrong;
                } else if (empty == 16) {
                    ++clear;
                    if (!Near(p, {0, 0, 0, 0}, 0)) ++wrong;
                }
            }
        EXPECT_GT(covered, 1000);
        EXPECT_GT(clear, 30000);
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(Model3DSceneTest, ThePictureDrawsTheModelsShapeInTheScene) {
    MakeRenderer(256, 256, false);
    const std::string text = RiggedGltf(false);
    TModel3D* model = TModel3DCache::Instance().LoadFromMemory(
        L"scene.gltf", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->SetUp());
    TModel3DSettings s;
    s.lightZ = 1;
    s.lightColour = 0xFFFFFF;
    model->ApplySettings(-90, s);
    renderer->BeginScene(true, 0);
    // What the scene leaves for the clears of its layers.
    device->SetClearColor(0.2f, 0.6f, 0.9f, 1.0f);
    TFramebuffer* layer = device->GetCurrentTarget();
    model->Render(0, 1000, nullptr);
    EXPECT_EQ(device->GetCurrentTarget(), layer) << "the scene's layer is bound again";
    TPictureIO* picture = model->GetPicture();
    ASSERT_TRUE(picture->GetSpriteHandle());
    TMatrix3 identity;
    identity.SetIdentity();
    // A quarter of the picture's size: each layer pixel stands for a 4 x 4
    // block of the model's target. The scene draws frames through the
    // renderer's sprite drawing; other callers draw the picture itself.
    for (const bool scene : {true, false}) {
        SCOPED_TRACE(scene ? "drawn as a scene frame" : "drawn by the picture");
        device->SetClearColor(0, 0, 0, 0);
        device->Clear(false);
        if (scene)
            renderer->DrawSprite(*picture->GetSpriteHandle(), identity, TRect(0, 0, 1024, 1024), 0, 0, 256, 256, 1.0f,
                                 false, 0xFFFFFF, nullptr, false);
        else
            EXPECT_TRUE(picture->Draw(identity, 1.0f, 0xFFFFFF, 0.25f, nullptr));
        ExpectTheModelsShape(*model);
    }
}

}  // namespace
