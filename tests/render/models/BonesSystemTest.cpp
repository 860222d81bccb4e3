// Skeletal animations on the skeleton runtime: recognising and loading
// skeleton files (with an atlas, without one, from a container entry), the
// shared cache, instances that play, loop and mix, bounds, and drawing read
// back from the headless context.
#include "render/models/BonesSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "base/FileTestSupport.h"
#include "base/Log.h"
#include "base/StandardPaths.h"
#include "render/RenderTestSupport.h"
#include "render/particles/ParticleTestSupport.h"

using namespace qmskel;

namespace {

// QM_SOURCE_DIR has to be a string literal, since the compiler joins it with the literal after it.
const std::string kData = QM_SOURCE_DIR "/tests/platform/skeleton/data/";

// Reads in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string and no error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Three slots: a 10 x 10 region on bone "b", a mesh triangle on the root and
// a region whose picture may be missing ("gone", drawn last).
std::string FlatSkeleton(bool withGone) {
    // The y values are negative because the file's axis points up. Loading turns the axis
    // downward, so bone "b" at y -15 is drawn at 15 and the mesh corner (40, -26) at (40, 26).
    std::string json = R"({"skeleton":{"width":64},"bones":[{"name":"root"},)"
                       R"({"name":"b","parent":"root","x":20,"y":-15}],"slots":[)"
                       R"({"name":"r","bone":"b","attachment":"red"},{"name":"m","bone":"root","attachment":"tri"})";
    if (withGone) json += R"(,{"name":"g","bone":"root","attachment":"gone"})";
    json += R"(],"skins":[{"name":"default","attachments":{"r":{"red":{"width":10,"height":10}},)"
            R"("m":{"tri":{"type":"mesh","uvs":[0,0,1,0,0,1],"triangles":[0,1,2],)"
            R"("vertices":[40,-10,56,-10,40,-26]}})";
    if (withGone) json += R"(,"g":{"gone":{"x":5,"y":-40,"width":6,"height":6}})";
    // "idle" moves bone "b" 10 to the right over one second, which makes 5 at half a second.
    json += R"(}}],"animations":{"idle":{"bones":{"b":{"translate":[{"time":0},{"time":1,"x":10}]}}}}})";
    return json;
}

// The atlas of the flat skeleton: red and green 8 x 8 on a 16 x 16 page.
const char kFlatAtlas[] = "flat.png\nsize: 16,16\nformat: RGBA8888\nred\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n"
                          "tri\n  rotate: false\n  xy: 8, 0\n  size: 8, 8\n";

// Writes the page that kFlatAtlas describes: the top eight rows are red in columns 0 to 7 and
// green in columns 8 to 15, and the lower half stays transparent.
bool WriteFlatPage(const std::string& osPath) {
    std::vector<uint8_t> pixels(16 * 16 * 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &pixels[size_t(y * 16 + x) * 4];
            p[x < 8 ? 0 : 1] = 255;
            p[3] = 255;
        }
    TPictureIO picture;
    picture.SetPixels(pixels.data(), 16, 16, 1, true, false);
    picture.SetAlpha(true);
    // Widens the path byte by byte, which holds for ASCII paths only.
    std::wstring path(osPath.begin(), osPath.end());
    const bool ok = picture.Save(path, false);
    // The memory belongs to the vector, so the picture lets go of it before it is destroyed.
    picture.pixels = nullptr;
    return ok;
}

// Leaves the cache, the axis setting and the container switch as they were.
class BonesTest : public ::testing::Test {
protected:
    // The axis is a static setting of the runtime, and loading a skeleton turns it downward, so it
    // is saved before each test.
    void SetUp() override { savedYDown = Bone::isYDown(); }
    void TearDown() override {
        // The cache is shared by the whole process. A system left in it could be found by a later
        // test that asks for the same file or id.
        TBonesCache::Instance().Clear();
        Bone::setYDown(savedYDown);
        SetContainersEnabled(false);
    }
    // Copies the walker skeleton (and its atlas) into the folder.
    void CopyWalker(const std::string& name = "walker", bool atlas = true) {
        // The skeleton and its atlas must share a base name, as the atlas is looked up beside the
        // skeleton under that name.
        WriteText(dir.OS(name + ".json"), ReadText(kData + "walker.json"));
        if (atlas) WriteText(dir.OS(name + ".atlas"), ReadText(kData + "walker.atlas"));
    }
    // Gives a skeleton with the single animation "a". Its last key lies at the given time, and
    // that key sets the animation's duration.
    std::string WalkerDuration(float seconds) {
        std::ostringstream s;
        s << R"({"skeleton":{},"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[)"
          << R"({"time":0},{"time":)" << seconds << R"(,"angle":5}]}}}}})";
        return s.str();
    }
    bool savedYDown = false;
    ScopedTempDir dir;
};

// The quoted token counts when it begins at byte 19 or earlier. In the two cases that start with
// "bones" it would begin at byte 22, so the parsed root object decides there, and only a member
// named exactly "skeleton" will do.
TEST_F(BonesTest, SkeletonFilesAreRecognisedByTheirTokenOrTheirRoot) {
    const struct {
        std::string data;
        bool skeleton;
    } cases[] = {
        // The token at byte 19 is enough; the rest need not even be JSON.
        {std::string(19, ' ').append("\"skeleton\" broken"), true},
        {std::string(20, ' ').append("\"skeleton\" broken"), false},
        {R"({"bones": [], "x": 1, "skeleton": {}})", true},
        {R"({"bones": [], "x": 1, "notskeleton": {}})", false},
        // The token alone decides, whatever the root.
        {R"(["skeleton"])", true},
        {"\x89PNG\r\n\x1a\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateBonesSystemForData(c.data.data(), c.data.size()) != nullptr, c.skeleton) << c.data;
}

TEST_F(BonesTest, ACachedFileLoadsWithItsAtlasAndIsSharedUntilTheLastRelease) {
    CopyWalker();
    TBonesCache& cache = TBonesCache::Instance();
    BonesSystem_Spine* first = cache.GetByFile(dir.Engine("walker.json"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->HasAtlas());
    EXPECT_EQ(first->GetSkeletonCount(), 1u);
    const std::vector<TBonesAnimationName> names = first->GetAnimationNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].id, 0);
    EXPECT_EQ(names[0].name, "walk");
    EXPECT_EQ(names[1].id, 1);
    EXPECT_EQ(first->GetFileAnimationNames(0), (std::vector<std::string>{"walk", "wave"}));
    EXPECT_TRUE(first->GetFileAnimationNames(1).empty());
    EXPECT_FLOAT_EQ(first->GetAnimationDuration(0), 1.2f);
    // Only the ids 0 and 1 exist; an id on either side of them gives a duration of zero.
    EXPECT_FLOAT_EQ(first->GetAnimationDuration(2), 0.0f);
    EXPECT_FLOAT_EQ(first->GetAnimationDuration(-1), 0.0f);
    // The loaded skeleton shows the y axis downward from now on.
    EXPECT_TRUE(Bone::isYDown());

    BonesSystem_Spine* second = cache.GetByFile(dir.Engine("walker.json"));
    EXPECT_EQ(second, first);
    // The count holds the users beyond the first: 0 after loading and 1 after the second request.
    // The first release therefore only lowers it, and the second one, which finds it at 0, removes
    // the system.
    EXPECT_EQ(first->referenceCount, 1);
    cache.Release(first);
    EXPECT_EQ(cache.Size(), 1u);
    cache.Release(second);
    EXPECT_EQ(cache.Size(), 0u);
    // A system the cache does not hold is left alone.
    auto stray = CreateBonesSystemForData("{\"skeleton\":1}", 14);
    // The local smart pointer still owns this system, so a Release that deleted it would lead to a
    // second deletion at the end of the test.
    cache.Release(stray.get());
}

TEST_F(BonesTest, FilesThatAreNotSkeletonsOrMissingGiveNoSystem) {
    WriteText(dir.OS("note.json"), R"({"sound": 1})");
    TBonesCache& cache = TBonesCache::Instance();
    EXPECT_EQ(cache.GetByFile(dir.Engine("note.json")), nullptr);
    EXPECT_EQ(cache.GetByFile(dir.Engine("absent.json")), nullptr);
    // An empty list gives null just as a list without one usable file does. A list needs only one
    // recognised skeleton file to give a system.
    EXPECT_EQ(cache.GetByFiles(5, {}), nullptr);
    EXPECT_EQ(cache.GetByFiles(5, {dir.Engine("absent.json")}), nullptr);
    // None of the failed requests may leave an entry behind under its path or id.
    EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(BonesTest, MalformedSkeletonPrintsTheReaderErrorAndAddsNothing) {
    // The file starts with the token, so it is recognised, but its bone names a parent that is not
    // declared and the reader gives up.
    WriteText(dir.OS("bad.json"), R"({"skeleton":{},"bones":[{"name":"a","parent":"nobody"}]})");
    // Two outputs are watched: the reader prints its own error to standard output, while the bones
    // system reports through the log.
    LogCapture log;
    ::testing::internal::CaptureStdout();
    BonesSystem_Spine* system = TBonesCache::Instance().GetByFile(dir.Engine("bad.json"));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: parent bone not found: nobody\n"), std::string::npos) << out;
    // The log names the file the reader's message does not.
    EXPECT_TRUE(log.Contains("spine: the skeleton " + dir.OS("bad.json") + " cannot be read")) << log.Text();
    // The file is a skeleton file, so a system exists, but it holds nothing.
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetSkeletonCount(), 0u);
    EXPECT_TRUE(system->GetAnimationNames().empty());
    // Without a skeleton no instance can be created. The calls below still use number 0 and have
    // to cope with it; Update and Draw pass simply by returning.
    EXPECT_EQ(system->CreateInstance("walk", true), -1);
    EXPECT_EQ(system->GetBounds(0).width, 0);
    system->Update(0, 1.0f, true);
    system->Draw(0, TMatrix3(), 1, 1, 1, 1);
}

TEST_F(BonesTest, FileListsLoadEachFileAndNameTheirFailures) {
    CopyWalker("a");
    CopyWalker("b", false);
    // The token stands at byte 1, so this counts as a skeleton file and fails later, in the JSON
    // reader.
    WriteText(dir.OS("broken.json"), "{\"skeleton\": {], ");
    TBonesCache& cache = TBonesCache::Instance();
    LogCapture log;
    ::testing::internal::CaptureStdout();
    BonesSystem_Spine* system = cache.GetByFiles(
        7, {dir.Engine("a.json"), dir.Engine("missing.json"), dir.Engine("b.json"), dir.Engine("broken.json")});
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(log.Contains("spine: missing file " + dir.OS("missing.json"))) << log.Text();
    EXPECT_NE(out.find("Error: Invalid JSON"), std::string::npos) << out;
    EXPECT_TRUE(log.Contains("spine: the skeleton " + dir.OS("broken.json") + " cannot be read")) << log.Text();
    EXPECT_FALSE(log.Contains("spine: the skeleton " + dir.OS("b.json"))) << log.Text();
    // a and b loaded; b came without an atlas, which then holds for all.
    EXPECT_EQ(system->GetSkeletonCount(), 2u);
    EXPECT_FALSE(system->HasAtlas());
    // Files that failed keep their places in the list, so a file's index is its position in the
    // request.
    ASSERT_EQ(system->GetFiles().size(), 4u);
    const std::string b = dir.OS("b.json");
    // The request used engine paths, but the list holds the system's paths as wide strings.
    EXPECT_EQ(system->GetFiles()[2], std::wstring(b.begin(), b.end()));
    // Ids count by file: b is file 2 although file 1 is missing.
    EXPECT_EQ(system->GetAnimationNames().back().id, 2001);
    EXPECT_EQ(system->GetFileAnimationNames(1).size(), 0u);
    EXPECT_EQ(system->GetFileAnimationNames(2).size(), 2u);

    // File names are found without their container key.
    EXPECT_EQ(system->CreateInstanceInFile(b + "#other", "wave", true), 0);
    // After the creation, the skeleton of the instance's file is the current one.
    EXPECT_EQ(system->GetInstanceSkeleton(0), system->GetCurrentSkeleton());
    EXPECT_EQ(system->GetInstanceSkeleton(0)->getData().findAnimation("wave")->getName(), "wave");
    // Each kind of failure gives -1: a listed file that is missing, one that could not be read, a
    // path that was not in the list, and an animation the file does not have.
    EXPECT_EQ(system->CreateInstanceInFile(dir.OS("missing.json"), "walk", true), -1);
    EXPECT_TRUE(log.Contains("File " + dir.OS("missing.json") + " is not in container")) << log.Text();
    EXPECT_EQ(system->CreateInstanceInFile(dir.OS("broken.json"), "walk", true), -1);
    EXPECT_EQ(system->CreateInstanceInFile(dir.OS("nowhere.json"), "walk", true), -1);
    EXPECT_EQ(system->CreateInstanceInFile(b, "run", true), -1);
    EXPECT_TRUE(log.Contains("Animation run is not in spine file")) << log.Text();
    EXPECT_EQ(system->CreateInstance("missing", true), -1);

    // The same id and list share; another list replaces the system.
    EXPECT_EQ(cache.GetByFiles(7, {dir.Engine("a.json"), dir.Engine("missing.json"), dir.Engine("b.json"),
                                   dir.Engine("broken.json")}),
              system);
    EXPECT_EQ(system->referenceCount, 1);
    // The id alone does not make a match. The old system leaves the cache although it still had
    // two users (a count of 1), so nothing below touches `system` again, and the new one starts
    // with a count of 0.
    BonesSystem_Spine* other = cache.GetByFiles(7, {dir.Engine("a.json")});
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetFiles().size(), 1u);
    EXPECT_TRUE(other->HasAtlas());
    EXPECT_EQ(other->referenceCount, 0);
    EXPECT_EQ(cache.Size(), 1u);
}

TEST_F(BonesTest, ContainerEntriesCarryTheirAtlasAfterAMarkByte) {
    SetContainersEnabled(true);
    const std::string skeleton = FlatSkeleton(false);
    // The layout of a container entry: the skeleton's JSON, one byte of value 1, then the atlas
    // text.
    const std::string joined = skeleton + '\x01' + kFlatAtlas;
    auto withAtlas = CreateBonesSystemForData(joined.data(), joined.size());
    ASSERT_NE(withAtlas, nullptr);
    // The last pointer and size are empty, so the atlas can only come from behind the mark byte in
    // the joined data.
    withAtlas->Load(L"flat.json", L"pics", joined.data(), joined.size(), nullptr, 0);
    EXPECT_EQ(withAtlas->GetSkeletonCount(), 1u);
    EXPECT_TRUE(withAtlas->HasAtlas());

    auto without = CreateBonesSystemForData(skeleton.data(), skeleton.size());
    ASSERT_NE(without, nullptr);
    without->Load(L"flat.json", L"pics", skeleton.data(), skeleton.size(), nullptr, 0);
    EXPECT_EQ(without->GetSkeletonCount(), 1u);
    EXPECT_FALSE(without->HasAtlas());
    // Each attachment is its own picture beside the skeleton.
    const Slot* slot = without->GetCurrentSkeleton()->findSlot("r");
    // The cast is not checked at run time, so it must name the type that the bones system stores
    // with its attachments.
    auto* object = static_cast<TBonesRenderObject*>(slot->getAttachment()->getRendererObject());
    ASSERT_NE(object, nullptr);
    // The path is made of the folder, the attachment's name "red" and ".png"; the slot's name "r"
    // plays no part in it.
    EXPECT_EQ(object->picture->GetPath().PathToWide(), L"pics\\red.png");
}

TEST_F(BonesTest, InstancesPlayLoopAndAreReusedOnceFreed) {
    CopyWalker();
    BonesSystem_Spine* system = TBonesCache::Instance().GetByFile(dir.Engine("walker.json"));
    ASSERT_NE(system, nullptr);
    int32_t n[4];
    for (int32_t& i : n) i = system->CreateInstance("walk", true);
    EXPECT_EQ(n[3], 3);
    system->Update(2, 0.7f, true);
    EXPECT_FLOAT_EQ(system->GetInstanceTime(2), 0.7f);
    // Freeing leaves the other instances' numbers as they are and opens number 2 for the next
    // creation. Numbers that are out of range are ignored.
    system->FreeInstance(2);
    system->FreeInstance(-1);
    system->FreeInstance(99);
    EXPECT_EQ(system->CreateInstance("wave", false), 2);
    // The reused number starts at 0 and does not keep the 0.7 s of the instance that had it
    // before.
    EXPECT_FLOAT_EQ(system->GetInstanceTime(2), 0.0f);
    EXPECT_FLOAT_EQ(system->GetInstanceTime(17), 0.0f);
    // Instance durations are 0.002 s shorter than the animation, so the 1.2 s of "walk" become
    // 1.198 s. Invalid numbers give 0.001 and not zero, so a caller can divide by the result.
    EXPECT_NEAR(system->GetInstanceDuration(2), 0.498f, 1e-6);
    EXPECT_NEAR(system->GetInstanceDuration(0), 1.198f, 1e-6);
    EXPECT_FLOAT_EQ(system->GetInstanceDuration(-1), 0.001f);
    EXPECT_FLOAT_EQ(system->GetInstanceDuration(9), 0.001f);

    Skeleton& skeleton = *system->GetCurrentSkeleton();
    // The instances of a file share one skeleton, so this bone shows the pose of the instance that
    // was updated last.
    Bone& torso = *skeleton.findBone("torso");
    // Posing from the setup pose at 0.3 s: 18 degrees of 30 on the torso.
    system->Update(0, 0.3f, true);
    EXPECT_NEAR(torso.rotation, 80.0f + 18.0f, 1e-4);
    // Update takes an absolute time and starts from the setup pose. If poses added up, the second
    // call would give 116 degrees.
    system->Update(0, 0.3f, true);
    EXPECT_NEAR(torso.rotation, 98.0f, 1e-4);
    // Past the end a looping instance starts over: 1.5 s is 0.3 s.
    system->Update(0, 1.5f, false);
    EXPECT_NEAR(torso.rotation, 98.0f, 1e-3);
    // Only the pose wraps; the instance keeps the time it was given. The wrap uses the full 1.2 s
    // of the animation, as the shortened 1.198 s would land at 0.302 s.
    EXPECT_FLOAT_EQ(system->GetInstanceTime(0), 1.5f);
    // The stepped key holds 30 degrees until the next key.
    system->Advance(0, 0.9f);
    EXPECT_NEAR(torso.rotation, 110.0f, 1e-4);
    // Another instance re-poses the shared skeleton from the setup pose.
    system->Update(2, 0.0f, false);
    EXPECT_NEAR(torso.rotation, 80.0f, 1e-4);
    // Unknown numbers must be ignored by both calls; the test passes if they return.
    system->Update(-1, 1.0f, true);
    system->Advance(42, 1.0f);
}

TEST_F(BonesTest, MixingLaysAnAnimationOverThePoseOfTheSameSkeletonOnly) {
    CopyWalker("a");
    CopyWalker("b");
    BonesSystem_Spine* system = TBonesCache::Instance().GetByFiles(1, {dir.Engine("a.json"), dir.Engine("b.json")});
    ASSERT_NE(system, nullptr);
    const int32_t walk = system->CreateInstanceInFile(dir.OS("a.json"), "walk", true);
    const int32_t wave = system->CreateInstanceInFile(dir.OS("a.json"), "wave", true);
    // Both files have the same content, but each one has its own skeleton object, and it is the
    // object that counts for mixing.
    const int32_t elsewhere = system->CreateInstanceInFile(dir.OS("b.json"), "wave", true);
    ASSERT_EQ(elsewhere, 2);
    Skeleton& skeleton = *system->GetInstanceSkeleton(walk);
    Bone& torso = *skeleton.findBone("torso");
    Bone& arm = *skeleton.findBone("arm");
    system->Update(walk, 0.3f, true);
    // Unlike Update, mixing does not return to the setup pose first, or the torso would fall back
    // from 98 to 80 degrees. The base animation must therefore be updated first, since its Update
    // would wipe out anything mixed in earlier.
    system->MixAnimation(wave, 0.2f);
    EXPECT_NEAR(torso.rotation, 98.0f, 1e-4);         // walk's pose stays
    EXPECT_NEAR(arm.rotation, -45.0f + 36.0f, 1e-4);  // wave laid over
    EXPECT_FLOAT_EQ(system->GetInstanceTime(wave), 0.2f);

    LogCapture log;
    const float before = arm.rotation;
    system->MixAnimation(elsewhere, 0.4f);
    EXPECT_TRUE(log.Contains("Cannot mix in spine animation because it's not the same skeleton"));
    EXPECT_FLOAT_EQ(arm.rotation, before);
    // A refused mix changes neither the pose nor the instance's own time.
    EXPECT_FLOAT_EQ(system->GetInstanceTime(elsewhere), 0.0f);
    system->MixAnimation(-1, 0.4f);
}

TEST_F(BonesTest, InstanceDurationsKeepAMarginAndAFloor) {
    // The margin is 0.002 s and the floor 0.001 s: 0.5 gives 0.498, 0.002 would give 0 and 0 would
    // give -0.002, so the last two are raised to 0.001.
    for (const auto& [seconds, expected] : {std::pair{0.5f, 0.498f}, {0.002f, 0.001f}, {0.0f, 0.001f}}) {
        const std::string json = WalkerDuration(seconds);
        auto system = CreateBonesSystemForData(json.data(), json.size());
        ASSERT_NE(system, nullptr);
        system->Load(L"d.json", L".", json.data(), json.size(), nullptr, 0);
        const int32_t n = system->CreateInstance("a", false);
        ASSERT_EQ(n, 0);
        EXPECT_NEAR(system->GetInstanceDuration(n), expected, 1e-6) << seconds;
    }
}

TEST_F(BonesTest, BoundsTruncateVerticesTowardZero) {
    const std::string json =
        R"({"skeleton":{},"bones":[{"name":"root"}],"slots":[{"name":"m","bone":"root","attachment":"m"}],)"
        R"("skins":[{"name":"default","attachments":{"m":{"m":{"type":"mesh","uvs":[0,0,1,0,0,1],)"
        R"("triangles":[0,1,2],"vertices":[-0.7,-2.9,10.2,-5.5,5,-4]}}}}],"animations":{"a":{}}})";
    auto system = CreateBonesSystemForData(json.data(), json.size());
    ASSERT_NE(system, nullptr);
    system->Load(L"m.json", L".", json.data(), json.size(), nullptr, 0);
    // There is no Update before the bounds are read, so a new instance must already have a usable
    // pose.
    const int32_t n = system->CreateInstance("a", true);
    // With the axis downward the corners are (-0.7, 2.9), (10.2, 5.5) and (5, 4). Cut toward zero
    // they are (0, 2), (10, 5) and (5, 4), which makes a box 10 wide and 3 high. Rounding down
    // would put x at -1.
    const TRect bounds = system->GetBounds(n);
    EXPECT_EQ(bounds.x, 0);
    EXPECT_EQ(bounds.y, 2);
    EXPECT_EQ(bounds.width, 10);
    EXPECT_EQ(bounds.height, 3);
    EXPECT_EQ(system->GetBounds(-1).width, 0);
    // Placed elsewhere the box follows.
    system->SetPosition(n, 100, 50);
    // The position is added before the cut: -0.7 + 100 = 99.3 gives 99, where moving the finished
    // box would give 100. In the same way 2.9 + 50 gives 52.
    EXPECT_EQ(system->GetBounds(n).x, 99);
    EXPECT_EQ(system->GetBounds(n).y, 52);
}

// --------------------------------------------------------------- drawing

class BonesDrawTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A failed ASSERT leaves only the function it stands in, so SetUp has to check for it and
        // stop by itself.
        if (HasFatalFailure()) return;
        MakeRenderer(kSurfaceWidth, kSurfaceHeight);
        if (HasFatalFailure()) return;
        SetRenderer(renderer.get());
        savedYDown = Bone::isYDown();
    }
    void TearDown() override {
        // The cache goes first, while the renderer its pictures were drawn with is still set.
        TBonesCache::Instance().Clear();
        Bone::setYDown(savedYDown);
        SetRenderer(nullptr);
        RendererTest::TearDown();
    }
    // Draws one frame of the instance at time 0 into a new scene, without any transform. The
    // Update comes before the Draw because the skeleton is shared and may still hold another pose.
    void DrawFrame(BonesSystem& system, int32_t n, float r = 1, float g = 1, float b = 1, float a = 1) {
        renderer->BeginScene(true, 0);
        TMatrix3 identity;
        identity.SetIdentity();
        system.Update(n, 0.0f, true);
        system.Draw(n, identity, r, g, b, a);
    }
    bool savedYDown = false;
    ScopedTempDir dir;
};

TEST_F(BonesDrawTest, PicturesBesideTheSkeletonDrawRegionsAndMeshes) {
    // The pictures are named after the attachments "red" and "tri". They are 4 x 4 and are
    // stretched to the size the skeleton gives.
    ASSERT_TRUE(WriteSolidPng(dir.OS("red.png"), 4, 4, 255, 0, 0, 255));
    ASSERT_TRUE(WriteSolidPng(dir.OS("tri.png"), 4, 4, 0, 255, 0, 255));
    WriteText(dir.OS("flat.json"), FlatSkeleton(true));  // gone.png never exists
    BonesSystem_Spine* system = TBonesCache::Instance().GetByFile(dir.Engine("flat.json"));
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->HasAtlas());
    const int32_t n = system->CreateInstance("idle", true);
    ASSERT_EQ(n, 0);
    DrawFrame(*system, n);
    // The region: 10 x 10 around (20, 15).
    EXPECT_TRUE(Near(PixelAt(20, 15, kSurfaceHeight), {255, 0, 0, 255}));
    // The region spans 15 to 25 across and 10 to 20 down, so this pixel is just inside its corner
    // and the next one just beyond its right edge.
    EXPECT_TRUE(Near(PixelAt(16, 11, kSurfaceHeight), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(27, 15, kSurfaceHeight), {0, 0, 0, 0}));
    // The mesh: the triangle (40, 10), (56, 10), (40, 26).
    EXPECT_TRUE(Near(PixelAt(43, 13, kSurfaceHeight), {0, 255, 0, 255}));
    // This pixel is inside the mesh's bounding box but beyond the slanted edge x + y = 66, so it
    // would be green if a whole rectangle were drawn.
    EXPECT_TRUE(Near(PixelAt(54, 24, kSurfaceHeight), {0, 0, 0, 0}));
    // The slot whose picture cannot be read is skipped, not the frame.
    EXPECT_TRUE(Near(PixelAt(5, 40, kSurfaceHeight), {0, 0, 0, 0}));

    // Tint and alpha multiply the stored colours.
    DrawFrame(*system, n, 0.5f, 1.0f, 1.0f, 0.5f);
    // Red is 255 x 0.5 from the tint, and alpha is 255 x 0.5. Alpha does not scale red a second
    // time, which would give 64.
    EXPECT_TRUE(Near(PixelAt(20, 15, kSurfaceHeight), {128, 0, 0, 128}));
    // Placed and mirrored through the root bone.
    renderer->BeginScene(true, 0);
    system->Update(n, 0.0f, true);
    // The position and scale are set after the Update, and Draw must take them up without another
    // one.
    system->SetPosition(n, 64, 0);
    system->SetScale(n, -1, 1);
    TMatrix3 identity;
    identity.SetIdentity();
    system->Draw(n, identity, 1, 1, 1, 1);
    // Mirroring takes x to 64 - x, so the region now spans 39 to 49.
    EXPECT_TRUE(Near(PixelAt(64 - 21, 15, kSurfaceHeight), {255, 0, 0, 255}));
    // The unmirrored region covered this pixel. The mirrored mesh ends at y = x + 2, which is 18
    // in this column, so row 19 must be empty.
    EXPECT_TRUE(Near(PixelAt(16, 19, kSurfaceHeight), {0, 0, 0, 0}));
    // The mesh mirrored: (24, 10), (8, 10), (24, 26).
    EXPECT_TRUE(Near(PixelAt(22, 12, kSurfaceHeight), {0, 255, 0, 255}));
    // Nothing to draw for no instance.
    renderer->BeginScene(true, 0);
    system->Draw(-1, identity, 1, 1, 1, 1);
    EXPECT_TRUE(Near(PixelAt(20, 15, kSurfaceHeight), {0, 0, 0, 0}));
}

TEST_F(BonesDrawTest, AtlasPagesDrawTheirRegionsAndTheBoundsMatch) {
    ASSERT_TRUE(WriteFlatPage(dir.OS("flat.png")));
    WriteText(dir.OS("flat.json"), FlatSkeleton(false));
    WriteText(dir.OS("flat.atlas"), kFlatAtlas);
    BonesSystem_Spine* system = TBonesCache::Instance().GetByFile(dir.Engine("flat.json"));
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->HasAtlas());
    const int32_t n = system->CreateInstance("idle", true);
    DrawFrame(*system, n);
    EXPECT_TRUE(Near(PixelAt(20, 15, kSurfaceHeight), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(43, 13, kSurfaceHeight), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(30, 30, kSurfaceHeight), {0, 0, 0, 0}));
    // The box spans the region's left edge to the mesh's far corner.
    const TRect bounds = system->GetBounds(n);
    // The left edge is the region's, 20 - 5. The top edge at 10 belongs to both shapes: 15 - 5 for
    // the region and the mesh's upper side.
    EXPECT_EQ(bounds.x, 15);
    EXPECT_EQ(bounds.y, 10);
    EXPECT_EQ(bounds.width, 56 - 15);
    EXPECT_EQ(bounds.height, 26 - 10);
    // Half a second into "idle" the region has moved 5 pixels right.
    renderer->BeginScene(true, 0);
    system->Update(n, 0.5f, true);
    TMatrix3 identity;
    identity.SetIdentity();
    system->Draw(n, identity, 1, 1, 1, 1);
    // The region now spans 20 to 30, so this pixel is covered only after the move, and the one at
    // 16 is free again.
    EXPECT_TRUE(Near(PixelAt(28, 15, kSurfaceHeight), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(16, 15, kSurfaceHeight), {0, 0, 0, 0}));
}

}  // namespace
