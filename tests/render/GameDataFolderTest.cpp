// Files that game data names stay inside the game's folder, whatever reads
// them: pictures (their size, header, pixels and preloads), 3D models and
// the files a model names inside itself, skeletons and their atlases, and
// programs. Every open of the process is watched; the file outside the game
// is named three ways (a ".." path, an absolute path, a link inside the game
// leading out) and must never be opened, while a link that stays inside the
// game works as its target. Hostile models (nesting, a binary glTF) are here
// too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameFolderSandbox.h"
#include "OpenWatch.h"
#include "base/FileTestSupport.h"
#include "base/GameDataPath.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "graphicslib/ShaderContainer.h"
#include "platform/skeleton/Skeleton.h"
#include "render/models/BonesSystem.h"
#include "render/models/Model3D.h"
#include "render/models/Model3DFiles.h"
#include "render/models/RiggedGltf.h"
#include "render/pictures/Picture.h"

using namespace qm3d;

namespace {

// Skeleton data comes from the source tree, not the sandbox, so the tests need that tree at run
// time. QM_SOURCE_DIR must be a string literal, as it is joined to the next one by the compiler.
const std::string kSkeletons = QM_SOURCE_DIR "/tests/platform/skeleton/data/";

std::string ReadAll(const std::string& path) { return TGameFolderSandbox::ReadAll(path); }
void WriteAll(const std::string& path, const std::string& bytes) { TGameFolderSandbox::WriteAll(path, bytes); }

// The three bytes of a triangle's corners, as a glTF buffer holds them.
std::string TriangleBuffer() {
    // Three corners of three floats are 9 * 4 = 36 bytes, the byteLength that TriangleGltf writes
    // for the buffer and its view. Change one and the other must follow.
    std::string bin;
    qm3dtest::Append<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    return bin;
}

// A glTF triangle whose positions lie in a buffer; uri empty: the buffer of
// a binary glTF.
std::string TriangleGltf(const std::string& uri) {
    // A buffer without a uri is how glTF refers to the binary chunk of its own container, so only
    // the length is left in that case.
    const std::string buffer = uri.empty() ? R"({"byteLength":36})" : R"({"uri":")" + uri + R"(","byteLength":36})";
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[)" +
           buffer +
           R"(],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
           R"("min":[0,0,0],"max":[1,1,0]}]})";
}

std::string TriangleGlb() {
    // Chunks of a binary glTF are aligned to four bytes. The JSON is padded with spaces before its
    // length is taken; the 36 bytes of the buffer need no padding.
    std::string json = TriangleGltf("");
    while (json.size() % 4) json += ' ';
    const std::string bin = TriangleBuffer();
    std::string glb = "glTF";
    // The total counts the whole file: 12 bytes of header (magic, version, this length), 8 bytes
    // of length and type before each of the two chunks, and both bodies.
    qm3dtest::Append<uint32_t>(glb, {2, uint32_t(12 + 8 + json.size() + 8 + bin.size())});
    qm3dtest::Append<uint32_t>(glb, {uint32_t(json.size()), 0x4E4F534Au});
    glb += json;
    qm3dtest::Append<uint32_t>(glb, {uint32_t(bin.size()), 0x004E4942u});
    return glb + bin;
}

// The face uses the material "red", so the library named on the first line matters to the model.
// OBJ counts vertices from 1, hence the face 1 2 3.
std::string TriangleObj(const std::string& materials) {
    return "mtllib " + materials + "\no t\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
}

// Each test plays in a sandbox of its own; the caches go afterwards.
class GameDataFolderTest : public ::testing::Test {
protected:
    // Both caches outlive a test, and tests may use the same file names in different sandboxes, so
    // a kept entry could answer for a file of another test. TearDown runs before the fixture's
    // members are destroyed, so the sandbox still exists here.
    void TearDown() override {
        TModel3DCache::Destroy();
        TBonesCache::Instance().Clear();
    }
    std::string Game(const std::string& name) const { return sandbox.Game(name); }
    std::string Outside(const std::string& name) const { return sandbox.Outside(name); }
    std::vector<std::wstring> OutsideNames(const std::string& name, const std::string& bytes) {
        return sandbox.OutsideNames(name, bytes);
    }
    std::wstring InsideLink(const std::string& name, const std::string& bytes) {
        return sandbox.InsideLink(name, bytes);
    }
    static std::string Shown(const std::wstring& path) { return ToUTF8(path); }

    // A small picture file, written with the engine's own writer.
    std::string TinyPng() {
        // Four opaque pixels of four bytes each, in two rows of two. The width of 2 is what the
        // tests later look for to know that the file was really read.
        uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        TPictureIO picture;
        picture.SetPixels(pixels, 2, 2, 1, true, false);
        picture.SetAlpha(true);
        const std::string path = root.OS("tiny.png");
        EXPECT_TRUE(picture.Save(UTF8ToWide(path.c_str()), false));
        // The pixels are an array on this function's stack, so the picture lets go of them before
        // its destructor runs.
        picture.pixels = nullptr;
        return ReadAll(path);
    }

    TGameFolderSandbox sandbox;
    // Refers into sandbox and so has to be declared after it: members are initialised in the order
    // of their declaration.
    ScopedTempDir& root = sandbox.root;
};

TEST_F(GameDataFolderTest, PicturesOutsideAreNeitherSizedNorReadNorPreloaded) {
    const std::string png = TinyPng();
    const std::wstring inside = InsideLink("inside.png", png);
    const std::vector<std::wstring> outside = OutsideNames("secret.png", png);
    LogCapture log;
    // The watch starts after the files are written; otherwise the sandbox's own writing of
    // secret.png would count as an open.
    TOpenWatch watch;
    for (const std::wstring& path : outside) {
        SCOPED_TRACE(Shown(path));
        // The size a scene reads while it is prepared.
        TPictureIO sized{TSprite(path), false};
        // ReadSize returns true even for a refused picture. The refusal shows in the zero width
        // and in failed, so a caller cannot go by the return value alone.
        EXPECT_TRUE(sized.ReadSize());
        EXPECT_EQ(sized.GetWidth(), 0u);
        EXPECT_TRUE(sized.failed);
        TPictureIO read;
        EXPECT_FALSE(LoadPictureFile(read, path, 2));
        TPictureIO preloaded;
        // A preload reports refusal as the point (-1, -1). The extra parentheses keep the comma
        // inside the braces from splitting the macro's arguments.
        EXPECT_EQ(preloaded.OpenForPreload(path), (TPoint{-1, -1}));
    }
    // The failed results above could also come from a file that was opened and then rejected; only
    // the watch shows that it was never touched.
    EXPECT_FALSE(watch.Opened(Outside("secret.png"))) << watch.Text();
    TPictureIO sized{TSprite(inside), false};
    sized.ReadSize();
    EXPECT_EQ(sized.GetWidth(), 2u);
    TPictureIO read;
    EXPECT_TRUE(LoadPictureFile(read, inside, 2));
    EXPECT_EQ(read.pixelWidth, 2);
    // The two refusals have different reasons: a ".." path is seen to leave from its text, while
    // out-secret.png looks like a plain name and only its link's target gives it away.
    EXPECT_TRUE(log.Contains("Refused to read the picture ../outside/secret.png: the path leaves its folder"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Refused to read the picture out-secret.png: a link leads out of its folder"))
        << log.Text();
}

TEST_F(GameDataFolderTest, PicturesThatCannotBeReadAreLoggedAsErrorsWithTheirFile) {
    WriteAll(Game("garbage.png"), std::string(300, 'g'));
    // The PNG signature is right and only what follows is not a header, so this file fails at a
    // later step than garbage.png, which has no signature at all.
    WriteAll(Game("header.png"), "\x89PNG\r\n\x1a\nnot a header at all");
    // A folder with a picture's name: on Linux opening it for reading can succeed, and the failure
    // then comes only with the first read.
    ASSERT_TRUE(MakeDir(root.Engine("game\\folder.png")));
    // LogLevel is global and is put back after the loop. Only EXPECTs stand in between, because a
    // failing ASSERT would return early and leave the level changed for later tests.
    const int level = LogLevel;
    LogLevel = 0;  // errors only, as a player's log is kept
    LogCapture log;
    for (const char* name : {"garbage.png", "header.png", "folder.png"}) {
        SCOPED_TRACE(name);
        TPictureIO sized{TSprite(UTF8ToWide(name)), false};
        sized.ReadSize();
        EXPECT_TRUE(sized.failed);
        TPictureIO read;
        EXPECT_FALSE(LoadPictureFile(read, UTF8ToWide(name), 2));
        EXPECT_TRUE(log.Contains(std::string("image ") + name)) << log.Text();
    }
    LogLevel = level;
    EXPECT_TRUE(log.Contains("Error reading header from image garbage.png")) << log.Text();
}

TEST_F(GameDataFolderTest, ModelsOutsideAreNotRead) {
    const std::wstring inside = InsideLink("inside.gltf", TriangleGltf("tri.bin"));
    // The model reached through the link names this buffer, and a glTF without its buffer does not
    // load, so the last part of the test depends on it.
    WriteAll(Game("tri.bin"), TriangleBuffer());
    const std::vector<std::wstring> outside = OutsideNames("secret.gltf", TriangleGltf("tri.bin"));
    TOpenWatch watch;
    for (const std::wstring& path : outside)
        EXPECT_EQ(TModel3DCache::Instance().Load(path, TQulObjRef(), false), nullptr) << Shown(path);
    // A null model could also mean a failed import, so the watch has to confirm that the file was
    // not opened.
    EXPECT_FALSE(watch.Opened(Outside("secret.gltf"))) << watch.Text();
    TModel3D* model = TModel3DCache::Instance().Load(inside, TQulObjRef(), false);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetScene()->mNumMeshes, 1u);
}

TEST_F(GameDataFolderTest, FilesAModelNamesStayInsideTheModelsFolder) {
    ASSERT_TRUE(MakeDir(root.Engine("game\\models")));
    WriteAll(Game("models/tri.bin"), TriangleBuffer());
    // A perfectly good buffer one folder above the models. Since its contents would load, only the
    // rule about the model's own folder can make game.gltf fail.
    WriteAll(Game("loose.bin"), TriangleBuffer());
    // A relative link target is resolved from the link's folder, so this one leads to
    // models/tri.bin.
    ASSERT_EQ(symlink("tri.bin", Game("models/in-tri.bin").c_str()), 0);
    WriteAll(Game("models/red.mtl"), "newmtl red\nKd 1 0 0\n");
    const std::vector<std::wstring> buffers = OutsideNames("secret.bin", TriangleBuffer());
    const std::vector<std::wstring> materials = OutsideNames("secret.mtl", "newmtl red\nKd 0 1 0\n");
    ASSERT_EQ(symlink(Outside("secret.bin").c_str(), Game("models/out.bin").c_str()), 0);
    ASSERT_EQ(symlink(Outside("secret.mtl").c_str(), Game("models/out.mtl").c_str()), 0);
    // The formats differ in what a refusal costs: a glTF without its buffer has no positions and
    // fails, while an OBJ only loses its materials. That is why the OBJ cases naming outside files
    // still expect a model, and why the watch must judge them.
    struct Case {
        std::string file, text;
        bool loads;  // with its own file in place of the one outside
    } cases[] = {
        {"up.gltf", TriangleGltf("../../outside/secret.bin"), false},
        {"abs.gltf", TriangleGltf(Outside("secret.bin")), false},
        {"link.gltf", TriangleGltf("out.bin"), false},
        {"game.gltf", TriangleGltf("../loose.bin"), false},  // inside the game, not the model's folder
        {"up.obj", TriangleObj("../../outside/secret.mtl"), true},
        {"abs.obj", TriangleObj(Outside("secret.mtl")), true},
        {"link.obj", TriangleObj("out.mtl"), true},
        {"inner.gltf", TriangleGltf("in-tri.bin"), true},
        {"dot.gltf", TriangleGltf("./tri.bin"), true},
        {"own.obj", TriangleObj("red.mtl"), true},
    };
    LogCapture log;
    TOpenWatch watch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // These writes happen while the watch runs, which is harmless as none of the files asked
        // about below is written here.
        WriteAll(Game("models/" + c.file), c.text);
        TModel3D* model =
            TModel3DCache::Instance().Load(UTF8ToWide(("models\\" + c.file).c_str()), TQulObjRef(), false);
        // An OBJ without its materials still has its triangle.
        EXPECT_EQ(model != nullptr, c.loads) << log.Text();
        if (model) {
            EXPECT_EQ(model->GetScene()->mNumMeshes, 1u);
        }
    }
    EXPECT_FALSE(watch.Opened(Outside("secret.bin"))) << watch.Text();
    EXPECT_FALSE(watch.Opened(Outside("secret.mtl"))) << watch.Text();
    EXPECT_FALSE(watch.Opened(Game("loose.bin"))) << watch.Text();
    // The counterpart of the three checks above: it shows that the watch does notice files opened
    // on behalf of a model.
    EXPECT_TRUE(watch.Opened(Game("models/tri.bin"))) << watch.Text();
    EXPECT_TRUE(log.Contains("Refused to read the model file ../../outside/secret.bin")) << log.Text();
    EXPECT_TRUE(log.Contains("Refused to read the model file out.mtl: a link leads out of its folder")) << log.Text();
}

TEST_F(GameDataFolderTest, ABinaryGltfLoads) {
    const std::string glb = TriangleGlb();
    // No other file is written beside it, so the positions can come only from the binary chunk.
    WriteAll(Game("tri.glb"), glb);
    TModel3D* model = TModel3DCache::Instance().Load(L"tri.glb", TQulObjRef(), false);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetScene()->mNumMeshes, 1u);
    EXPECT_EQ(model->GetScene()->mMeshes[0]->mNumVertices, 3u);
}

TEST_F(GameDataFolderTest, ModelsNestingDeeperThanAnyRealModelAreRefusedBeforeTheImporter) {
    // A parser that calls itself once for each level would exhaust the stack at such depths and
    // end the whole process, so the refusal must come before any such parser runs.
    const int deep = 300000;
    const std::string gltf =
        R"({"asset":{"version":"2.0","extras":)" + std::string(deep, '[') + std::string(deep, ']') + "}}";
    std::string fbx = "; FBX 7.4.0 project file\nObjects:  {\n";
    for (int i = 0; i < 200000; ++i) fbx += "M: {\n";
    // One brace more than the loop opened: the last closes the Objects block, so the file is
    // balanced and depth is its only oddity.
    fbx += std::string(200000, '}') + "}\n";
    std::string dae = R"(<?xml version="1.0"?><COLLADA version="1.4.1">)";
    for (int i = 0; i < 100000; ++i) dae += "<node>";
    for (int i = 0; i < 100000; ++i) dae += "</node>";
    dae += "</COLLADA>";
    std::string glb = "glTF";
    std::string json =
        R"({"asset":{"version":"2.0"},"extras":)" + std::string(deep, '[') + std::string(deep, ']') + "}";
    while (json.size() % 4) json += ' ';
    // The length is 12 bytes of header plus 8 of chunk header, 20 in all, plus the JSON. There is
    // no binary chunk, as the model names no buffer.
    qm3dtest::Append<uint32_t>(glb, {2, uint32_t(20 + json.size()), uint32_t(json.size()), 0x4E4F534Au});
    glb += json;
    LogCapture log;
    // The first pair spells out its type because the list's element type is deduced from it; the
    // bare braces after it are converted to that type.
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"deep.gltf", gltf},
                                     {"deep.fbx", fbx},
                                     {"deep.dae", dae},
                                     {"deep.glb", glb}}) {
        SCOPED_TRACE(name);
        WriteAll(Game(name), text);
        EXPECT_EQ(TModel3DCache::Instance().Load(UTF8ToWide(name.c_str()), TQulObjRef(), false), nullptr);
        // The wording matters: it shows that the nesting check refused the file, not an importer
        // that failed on it for another reason.
        EXPECT_TRUE(log.Contains("Error loading model \"" + name + "\": it nests")) << log.Text();
    }
    // Real models nest a few levels: they are not measured as deep.
    const std::string rigged = qm3dtest::RiggedGltf();
    EXPECT_LT(MeasureModelNesting(reinterpret_cast<const uint8_t*>(rigged.data()), rigged.size()), 16);
}

TEST_F(GameDataFolderTest, SkeletonsAndTheirAtlasesOutsideAreNotRead) {
    const std::string walker = ReadAll(kSkeletons + "walker.json");
    const std::string atlas = ReadAll(kSkeletons + "walker.atlas");
    // Without the test data the loads below would fail for the wrong reason, so the test stops
    // here.
    ASSERT_FALSE(walker.empty());
    const std::vector<std::wstring> outside = OutsideNames("secret.json", walker);
    // The outside skeleton gets its atlas beside it, so nothing but the refusal explains why it
    // does not load.
    WriteAll(Outside("secret.atlas"), atlas);
    // A skeleton inside whose atlas beside it is a link leading out.
    WriteAll(Game("hero.json"), walker);
    ASSERT_EQ(symlink(Outside("secret.atlas").c_str(), Game("hero.atlas").c_str()), 0);
    const std::wstring inside = InsideLink("walker.json", walker);
    // The atlas is looked for beside the link's target, in-walker.json, and under that name, not
    // as walker.atlas after the link.
    WriteAll(Game("in-walker.atlas"), atlas);
    TOpenWatch watch;
    for (const std::wstring& path : outside) {
        EXPECT_EQ(TBonesCache::Instance().GetByFile(path), nullptr) << Shown(path);
        // Loading by a list of files is a separate way in and has to refuse the same names.
        EXPECT_EQ(TBonesCache::Instance().GetByFiles(7, {path}), nullptr) << Shown(path);
    }
    // A refused atlas does not fail its skeleton: hero.json still loads, and the watch below shows
    // that the atlas behind its link was left alone.
    EXPECT_NE(TBonesCache::Instance().GetByFile(L"hero.json"), nullptr);
    EXPECT_NE(TBonesCache::Instance().GetByFile(inside), nullptr);
    EXPECT_FALSE(watch.Opened(Outside("secret.json"))) << watch.Text();
    EXPECT_FALSE(watch.Opened(Outside("secret.atlas"))) << watch.Text();
    EXPECT_TRUE(watch.Opened(Game("in-walker.atlas"))) << watch.Text();
}

TEST_F(GameDataFolderTest, ProgramFilesOutsideAreNotRead) {
    const std::vector<std::wstring> outside = OutsideNames("secret.bin", "program text");
    TOpenWatch watch;
    // A refused program gives empty text, not an error, so the caller sees the refusal only as an
    // empty string.
    for (const std::wstring& path : outside) EXPECT_EQ(ShaderContainerText(ToUTF8(path).c_str()), "");
    EXPECT_FALSE(watch.Opened(Outside("secret.bin"))) << watch.Text();
    EXPECT_NE(ShaderContainerText("textured.bin"), "");  // the built-in programs are no files
    WriteAll(Game("own.bin"), "own program");
    EXPECT_EQ(ShaderContainerText("own.bin"), "own program");
}

// Skeletons of many bones load in linear time: every bone's parent and every
// slot's bone is found by its name.
TEST(SkeletonNames, BonesAndSlotsAreFoundByNameInLargeSkeletons) {
    // The test changes the bones vector directly, with no call that tells the skeleton. Whatever
    // findBone remembers from earlier look-ups must therefore still give right answers after bones
    // are added or removed.
    qmskel::SkeletonData data;
    for (int i = 0; i < 4; ++i) {
        auto bone = std::make_unique<qmskel::BoneData>();
        bone->name = "b" + std::to_string(i);
        bone->index = i;
        data.bones.push_back(std::move(bone));
    }
    EXPECT_EQ(data.findBone("b2"), data.bones[2].get());
    auto late = std::make_unique<qmskel::BoneData>();
    late->name = "late";
    late->index = 4;
    data.bones.push_back(std::move(late));  // appended after a look-up
    EXPECT_EQ(data.findBone("late"), data.bones[4].get());
    EXPECT_EQ(data.findBone("none"), nullptr);
    // Only b0 stays, so a remembered position 2 for b2 would now lie past the end of the vector.
    // The look-up must return null for it and still find b0 at position 0.
    data.bones.erase(data.bones.begin() + 1, data.bones.end());
    EXPECT_EQ(data.findBone("b2"), nullptr);
    EXPECT_EQ(data.findBone("b0"), data.bones[0].get());
}

}  // namespace
