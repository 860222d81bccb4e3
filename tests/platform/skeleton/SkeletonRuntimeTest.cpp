// The skeleton runtime: atlas text, the JSON reader's checks, and poses at
// chosen times judged by an independent numpy transcription of the maths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/skeleton/Skeleton.h"

using namespace qmskel;

namespace {

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string rather than an error, so a wrong path shows up later, in the caller's own checks on the
// parsed result.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kData = QM_SOURCE_DIR "/tests/platform/skeleton/data/";

// Leaves the process-wide axis setting as it found it.
class SkeletonRuntime : public ::testing::Test {
protected:
    // TearDown runs even when an ASSERT ends a test early, so an axis direction set halfway
    // through the pose queries does not reach the tests that follow.
    void SetUp() override { savedYDown = Bone::isYDown(); }
    void TearDown() override { Bone::setYDown(savedYDown); }
    bool savedYDown = false;
};

TEST_F(SkeletonRuntime, AtlasPlacesRegionsOnTheirPages) {
    const std::string text = ReadText(kData + "walker.atlas");
    Atlas atlas(text.data(), text.size(), "pics");
    ASSERT_EQ(atlas.getError(), "");
    ASSERT_EQ(atlas.getPages().size(), 1u);
    EXPECT_EQ(atlas.getPages()[0]->name, "walker.png");
    EXPECT_EQ(atlas.getPages()[0]->width, 64);
    const AtlasRegion* body = atlas.findRegion("body");
    ASSERT_NE(body, nullptr);
    // Texture coordinates are pixel edges divided by the page size: the right edge at 20 on a page
    // 64 wide gives 0.3125.
    EXPECT_FLOAT_EQ(body->u2, 20.0f / 64);
    EXPECT_FLOAT_EQ(body->v2, 40.0f / 64);
    // A turned region covers its size with width and height swapped.
    const AtlasRegion* hand = atlas.findRegion("hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->rotate);
    EXPECT_FLOAT_EQ(hand->u, 20.0f / 64);
    // From 20 to 32 the turned region spans 12 pixels across the page, which is its own height,
    // not its width.
    EXPECT_FLOAT_EQ(hand->u2, 32.0f / 64);
    EXPECT_FLOAT_EQ(hand->v2, 10.0f / 64);
    EXPECT_EQ(atlas.findRegion("nothing"), nullptr);

    // Two pages, separated by a blank line.
    const std::string two = "a.png\nsize: 8,8\nx\nxy: 0,0\nsize: 8,8\n\nb.png\nsize: 4,4\ny\nxy: 1,1\nsize: 2,2\n";
    Atlas pair(two.data(), two.size(), "");
    ASSERT_EQ(pair.getError(), "");
    ASSERT_EQ(pair.getPages().size(), 2u);
    EXPECT_EQ(pair.findRegion("y")->page->name, "b.png");
    // The region starts at x 1, and 1/4 is 0.25. Dividing by the first page's width of 8 would
    // give 0.125, so this also proves that a region uses the size of its own page.
    EXPECT_FLOAT_EQ(pair.findRegion("y")->u, 0.25f);
}

TEST_F(SkeletonRuntime, DamagedAtlasTextGivesAnErrorAndNoPages) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"size: 8,8\n", "outside any page"},
        {"p.png\nsize: 0,8\n", "bad page size"},
        // Lines after the first fault still name the page and region.
        {"p.png\nsize: x8,8\nr\nxy: 0,0\nsize: 4,8\n", "bad page size on line 2"},
        {"p.png\nsize: 8,8\nr\nxy: 1,x\nsize: 4,8\nrotate: 45\n", "pair of numbers on line 4"},
        {"p.png\nsize: 8,8\nr\nxy: 4,4\nsize: 8,8\n", "outside its page"},
        {"p.png\nsize: 8,8\nr\nrotate: 45\n", "rotation"},
        {"p.png\nsize: 8,8\nr\nxy: 99999999999,0\n", "pair of numbers"},
        {"p.png\nr\nxy: 0,0\nsize: 2,2\n", "has no size"},
    };
    for (const auto& c : cases) {
        Atlas atlas(c.text, std::strlen(c.text), "");
        EXPECT_NE(atlas.getError().find(c.error), std::string::npos) << c.text << " -> " << atlas.getError();
        // A fault found after a page was already read must still leave no pages behind, so callers
        // never see half an atlas.
        EXPECT_TRUE(atlas.getPages().empty()) << c.text;
    }
}

// A minimal skeleton with extra members spliced in.
std::string Skeleton1(const std::string& extra) {
    // The extra text lands between the slots array and the closing brace, so it must start with
    // its own comma. Cases below rely on the indices made here: bones 0 (root) and 1 (b), and slot
    // 0 (s).
    return R"({"skeleton":{},"bones":[{"name":"root"},{"name":"b","parent":"root"}],)"
           R"("slots":[{"name":"s","bone":"b","attachment":"a"}])" +
           extra + "}";
}

// Makes plain attachments without pictures.
class PlainLoader : public AttachmentLoader {
public:
    // Skin and path are ignored and an attachment is made for any name, so with this loader a
    // refusal comes from the reader's checks on the JSON and not from a missing picture.
    RegionAttachment* newRegionAttachment(Skin&, const std::string& n, const std::string&) override {
        return new RegionAttachment(n);
    }
    MeshAttachment* newMeshAttachment(Skin&, const std::string& n, const std::string&) override {
        return new MeshAttachment(n);
    }
    void configureAttachment(Attachment*) override {}
};

TEST_F(SkeletonRuntime, DamagedSkeletonsAreRefusedWithAReason) {
    // Stops inside the attachment object. Each case that uses it adds the remaining members and
    // then closes four objects and the skins array.
    const std::string mesh = R"(,"skins":[{"name":"default","attachments":{"s":{"a":{"type":"mesh",)";
    // The uvs fix the vertex count: six numbers make three vertices, so triangle index 3 is one
    // too high. A vertices list whose length differs from the uvs is read as weighted: a bone
    // count, then bone index, x, y and weight for each bone. Thus [1,7,0,0,1] names bone 7 where
    // two exist, while [1,0,0,0,1] is valid for one vertex but ends before the second. The number
    // 1e300 is proper JSON yet too large for a float.
    const struct {
        std::string json;
        const char* error;
    } cases[] = {
        {"{\"skeleton\": [", "Invalid JSON"},
        {"[1,2]", "root is not an object"},
        {R"({"skeleton":{}})", "no bones"},
        {R"({"bones":[{"name":"a"},{"name":"b","parent":"x"}]})", "parent bone not found: x"},
        {R"({"bones":[{"name":"a"},{"name":"b"}]})", "only the first bone"},
        {R"({"bones":[{"name":"a"},{"name":"a","parent":"a"}]})", "named twice"},
        {R"({"bones":[{"name":"a","x":"far"}]})", "\"x\" is not a number"},
        {R"({"bones":[{"name":"a","x":1e300}]})", "out of range"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"q"}]})", "slot bone not found: q"},
        {R"({"bones":[{"name":"a","transform":"noScale"}]})", "not supported"},
        {Skeleton1(R"(,"skins":[{"name":"default","attachments":{"zz":{"a":{}}}}])"), "skin slot not found: zz"},
        {Skeleton1(R"(,"skins":[{"name":"default","attachments":{"s":{"a":{"type":"linkedmesh"}}}}])"),
         "not supported"},
        {Skeleton1(mesh + R"("uvs":[0,0,1,0,1,1],"triangles":[0,1,3],"vertices":[0,0,1,0,1,1]}}}}])"),
         "triangle index is out of range"},
        {Skeleton1(mesh + R"("uvs":[0,0,1,0,1,1],"triangles":[0,1],"vertices":[0,0,1,0,1,1]}}}}])"), "in threes"},
        {Skeleton1(mesh + R"("uvs":[0,0,1,0,1,1],"triangles":[0,1,2],"vertices":[1,7,0,0,1]}}}}])"),
         "bone index is out of range"},
        {Skeleton1(mesh + R"("uvs":[0,0,1,0,1,1],"triangles":[0,1,2],"vertices":[1,0,0,0,1]}}}}])"), "end early"},
        {Skeleton1(mesh + R"("uvs":[0,0,1,0,1],"triangles":[],"vertices":[]}}}}])"), "odd number"},
        {Skeleton1(R"(,"animations":{"w":{"bones":{"b":{"rotate":[{"time":1},{"time":0.5}]}}}})"), "backwards"},
        {Skeleton1(R"(,"animations":{"w":{"bones":{"b":{"spin":[]}}}})"), "not supported"},
        {Skeleton1(R"(,"animations":{"w":{"bones":{"zz":{"rotate":[]}}}})"), "bone not found: zz"},
        {Skeleton1(R"(,"animations":{"w":{"slots":{"zz":{"color":[]}}}})"), "slot not found: zz"},
        {Skeleton1(R"(,"animations":{"w":{"bones":{"b":{"rotate":[{"curve":[2,0,1,1]}]}}}})"), "outside 0..1"},
        {Skeleton1(R"(,"animations":{"w":{"slots":{"s":{"color":[{"color":"red"}]}}}})"), "rrggbbaa"},
    };
    PlainLoader loader;
    for (const auto& c : cases) {
        SkeletonJson reader(&loader);
        // The caller owns what the reader returns, so a skeleton accepted by mistake is still
        // freed when the check below fails.
        std::unique_ptr<SkeletonData> data(reader.readSkeletonData(c.json.data(), c.json.size()));
        EXPECT_EQ(data, nullptr) << c.json;
        EXPECT_NE(reader.getError().find(c.error), std::string::npos) << c.json << " -> " << reader.getError();
    }
    // The same reader reads a sound file afterwards.
    SkeletonJson reader(&loader);
    const std::string good = Skeleton1(R"(,"skins":[{"name":"default","attachments":{"s":{"a":{}}}}])");
    std::unique_ptr<SkeletonData> data(reader.readSkeletonData(good.data(), good.size()));
    ASSERT_NE(data, nullptr) << reader.getError();
    EXPECT_EQ(data->bones.size(), 2u);
}

TEST_F(SkeletonRuntime, AtlasReaderNamesTheMissingRegion) {
    const std::string text = "p.png\nsize: 8,8\nother\nxy: 0,0\nsize: 8,8\n";
    Atlas atlas(text.data(), text.size(), "");
    SkeletonJson reader(&atlas);
    // The attachment gives neither type nor path, so it is taken as a region and its key "a"
    // doubles as the region name. That is why the message holds the name twice.
    const std::string json = Skeleton1(R"(,"skins":[{"name":"default","attachments":{"s":{"a":{}}}}])");
    EXPECT_EQ(reader.readSkeletonData(json.data(), json.size()), nullptr);
    EXPECT_EQ(reader.getError(), "Region not found in atlas: a (region attachment: a)");
}

TEST_F(SkeletonRuntime, SkinsAndAttachmentsChangeOnlyByKnownNames) {
    // The width of 5 marks the red skin's "a", so the test can tell it from the default skin's
    // attachment of the same name.
    const std::string json = Skeleton1(R"(,"skins":[{"name":"default","attachments":{"s":{"a":{},"b":{}}}},)"
                                       R"({"name":"red","attachments":{"s":{"a":{"width":5}}}}]})");
    PlainLoader loader;
    SkeletonJson reader(&loader);
    std::unique_ptr<SkeletonData> data(reader.readSkeletonData(json.data(), json.size()));
    ASSERT_NE(data, nullptr) << reader.getError();
    // The skeleton is built on the loaded data, which is declared earlier and therefore destroyed
    // later.
    Skeleton skeleton(*data);
    Slot* slot = skeleton.findSlot("s");
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->getAttachment(), nullptr);
    // No skin has been chosen yet: the slot's setup attachment is found in the default skin, under
    // slot index 0.
    EXPECT_EQ(slot->getAttachment(), data->defaultSkin->getAttachment(0, "a"));
    EXPECT_TRUE(skeleton.setSkin("red"));
    // Changing the skin also swaps the attachment already showing in the slot. The cast holds
    // because an entry without a type is made by newRegionAttachment.
    EXPECT_FLOAT_EQ(static_cast<RegionAttachment*>(slot->getAttachment())->width, 5.0f);
    EXPECT_FALSE(skeleton.setSkin("blue"));
    EXPECT_EQ(skeleton.getSkin()->getName(), "red");
    // "b" lives only in the default skin, which stands behind every skin.
    EXPECT_TRUE(skeleton.setAttachment("s", "b"));
    EXPECT_EQ(slot->getAttachment()->getName(), "b");
    EXPECT_FALSE(skeleton.setAttachment("s", "c"));
    EXPECT_FALSE(skeleton.setAttachment("t", "a"));
    // Both refused calls must leave the slot as it was, not clear it.
    EXPECT_EQ(slot->getAttachment()->getName(), "b");
    EXPECT_TRUE(skeleton.setAttachment("s", ""));
    EXPECT_EQ(slot->getAttachment(), nullptr);
}

TEST_F(SkeletonRuntime, BezierCurvesEaseBetweenTheirEnds) {
    // The curve runs from (0,0) to (1,1) with two control points between. The input is the x
    // value, so the curve parameter must be found before y can be read. At parameter 0.5, x is
    // 0.375*0.42 + 0.375*0.58 + 0.125 = 0.5, and y is 0.375*0 + 0.375*1 + 0.125 = 0.5.
    Curve curve;
    curve.kind = Curve::Bezier;
    curve.cx1 = 0.42f;
    curve.cy1 = 0.0f;
    curve.cx2 = 0.58f;
    curve.cy2 = 1.0f;
    EXPECT_NEAR(curve.apply(0.0f), 0.0f, 1e-5);
    EXPECT_NEAR(curve.apply(1.0f), 1.0f, 1e-5);
    EXPECT_NEAR(curve.apply(0.5f), 0.5f, 1e-4);  // symmetric
    EXPECT_LT(curve.apply(0.25f), 0.25f);        // slow start
    EXPECT_GT(curve.apply(0.75f), 0.75f);
}

// One pose to compare. Each animation is a name, a time and whether it loops; they are applied in
// list order, so a later one overrides an earlier one where both move the same thing.
struct Query {
    bool yDown;
    float x, y, rootScaleX, rootScaleY;
    std::vector<std::tuple<std::string, float, bool>> animations;
};

std::string PythonFor(const std::string& module) {
    const std::string probe = "/usr/bin/python3 -c 'import " + module + "' >/dev/null 2>&1";
    // The exit status is zero only if the interpreter started and the import worked, so a missing
    // Python and a missing module are treated alike.
    return std::system(probe.c_str()) == 0 ? "/usr/bin/python3" : "";
}

TEST_F(SkeletonRuntime, PosesAtChosenTimesMatchAnIndependentComputation) {
    const std::string python = PythonFor("numpy");
    if (python.empty()) GTEST_SKIP() << "numpy is not installed for /usr/bin/python3";
    // The walk lasts 1.2, as checked below, so looped time 1.7 wraps to 0.5, while 5.0 without
    // looping stays on the last pose.
    const std::vector<Query> queries = {
        {false, 0, 0, 1, 1, {}},  // setup pose
        {true, 0, 0, 1, 1, {{"walk", 0.0f, true}}},
        {true, 0, 0, 1, 1, {{"walk", 0.1f, true}}},                        // scale key not reached
        {true, 0, 0, 1, 1, {{"walk", 0.3f, true}}},                        // linear rotate
        {true, 3, -4, 1, 1, {{"walk", 0.5f, true}}},                       // on the stepped key
        {true, 0, 0, 1, 1, {{"walk", 0.7f, true}}},                        // stepped hold, attachment swap
        {true, 0, 0, 1, 1, {{"walk", 0.95f, false}}},                      // stepped scale
        {false, 0, 0, 1, 1, {{"walk", 1.1f, false}}},                      // past some timelines' ends
        {true, 0, 0, 1, 1, {{"walk", 1.7f, true}}},                        // looped
        {true, 0, 0, 1, 1, {{"walk", 5.0f, false}}},                       // held at the end
        {true, 120, 80, -1.5f, 0.75f, {{"walk", 0.4f, true}}},             // placed, mirrored, scaled
        {true, 0, 0, 1, 1, {{"walk", 0.3f, true}, {"wave", 0.2f, false}}}  // wave laid over walk
    };
    const std::string dir = ::testing::TempDir();
    const std::string in = dir + "skeleton_queries.txt", out = dir + "skeleton_answers.txt";
    {
        // The enclosing block closes the file, and so flushes it, before the script reads it.
        std::ofstream q(in);
        for (const Query& query : queries) {
            q << (query.yDown ? 1 : 0) << ' ' << query.x << ' ' << query.y << ' ' << query.rootScaleX << ' '
              << query.rootScaleY;
            // Flags are written as 1 or 0. The setup pose has no animations, so its line ends
            // after the five placement numbers.
            for (const auto& [name, time, loop] : query.animations) q << ' ' << name << ' ' << time << ' ' << loop;
            q << '\n';
        }
    }
    const std::string command = python + " " QM_SOURCE_DIR "/tests/platform/skeleton/skeleton_oracle.py " + kData +
                                "walker.json < " + in + " > " + out;
    // The call waits for the script to end, so the answers are complete when opened. Going on
    // after a failure would compare against an empty or partial file.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream answers(out);

    const std::string atlasText = ReadText(kData + "walker.atlas");
    Atlas atlas(atlasText.data(), atlasText.size(), "");
    SkeletonJson reader(&atlas);
    const std::string json = ReadText(kData + "walker.json");
    std::unique_ptr<SkeletonData> data(reader.readSkeletonData(json.data(), json.size()));
    ASSERT_NE(data, nullptr) << reader.getError();
    EXPECT_NEAR(data->findAnimation("walk")->getDuration(), 1.2f, 1e-6);
    Skeleton skeleton(*data);
    AnimationStateData stateData(*data);
    for (size_t qi = 0; qi < queries.size(); ++qi) {
        const Query& query = queries[qi];
        // Order matters here. The skeleton is shared by all queries, so it is first put back to
        // its setup pose; the root's placement and scale come after that reset, which would
        // otherwise undo the scale, and the animations go on top.
        Bone::setYDown(query.yDown);
        skeleton.setToSetupPose();
        skeleton.setPosition(query.x, query.y);
        skeleton.getRootBone()->scaleX = query.rootScaleX;
        skeleton.getRootBone()->scaleY = query.rootScaleY;
        for (const auto& [name, time, loop] : query.animations) {
            // A fresh state for each animation starts at time zero and has nothing to blend from,
            // so a single update reaches the exact time asked for.
            AnimationState state(stateData);
            state.setAnimation(0, data->findAnimation(name), loop);
            state.update(time);
            state.apply(skeleton);
        }
        // Animations change local values only. The world matrices read below, and the vertices
        // computed from them, are stale until this runs.
        skeleton.updateWorldTransform();
        for (const auto& bone : skeleton.getBones()) {
            double expected[6];
            // Answers are read in step with the skeleton: six numbers per bone in bone order, then
            // a line per slot in draw order. A missing value stops the test, since everything
            // after it would be matched to the wrong item.
            for (double& e : expected) ASSERT_TRUE(answers >> e);
            const float actual[6] = {bone->a, bone->b, bone->c, bone->d, bone->worldX, bone->worldY};
            // The tolerance is absolute for small values and relative for large ones: 0.001 up to
            // a size of 1, but 0.12 for an expected 120.
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(actual[k], expected[k], 1e-3 * std::max(1.0, std::fabs(expected[k])))
                    << "query " << qi << " bone " << bone->getData().name << " value " << k;
        }
        std::string line;
        std::getline(answers, line);  // rest of the last bone line
        for (Slot* slot : skeleton.getDrawOrder()) {
            ASSERT_TRUE(std::getline(answers, line));
            std::istringstream fields(line);
            std::string slotName, attachmentName;
            fields >> slotName >> attachmentName;
            // Slots are walked in draw order, so this also checks any reordering, not just the
            // name.
            EXPECT_EQ(slotName, slot->getData().name);
            Attachment* attachment = slot->getAttachment();
            EXPECT_EQ(attachmentName, attachment ? attachment->getName() : "-") << "query " << qi;
            if (!attachment) continue;
            // Room for 32 x,y pairs; a mesh in the walker data must fit in that. A region always
            // fills eight floats, its four corners.
            std::vector<float> vertices(64);
            size_t count = 8;
            if (attachment->getType() == AttachmentType::Region) {
                // Offset 0 and stride 2 pack the x,y pairs without gaps, the layout in which the
                // answers are listed. A region needs just the slot's bone, while a mesh below is
                // given the whole slot.
                static_cast<RegionAttachment*>(attachment)
                    ->computeWorldVertices(slot->getBone(), vertices.data(), 0, 2);
            } else {
                auto* mesh = static_cast<MeshAttachment*>(attachment);
                count = mesh->getWorldVerticesLength();
                mesh->computeWorldVertices(*slot, vertices.data(), 0, 2);
            }
            for (size_t k = 0; k < count; ++k) {
                double e = 0;
                ASSERT_TRUE(fields >> e) << line;
                // Twice the tolerance used for bones, because a vertex is computed from bone
                // values and adds its own rounding to theirs.
                EXPECT_NEAR(vertices[k], e, 2e-3 * std::max(1.0, std::fabs(e)))
                    << "query " << qi << " slot " << slotName << " float " << k;
            }
        }
    }
}

}  // namespace
