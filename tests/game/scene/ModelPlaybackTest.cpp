// Playback's model cache over the renderer's: loading for an outfit, shared
// handles, and a model whose set-up fails (no device here) leaving its
// holders with a handle that answers nothing.
#include "game/scene/ModelPlayback.h"

#include <gtest/gtest.h>

#include "base/FileTestSupport.h"
#include "game/scene/AnimationModels.h"
#include "render/models/Model3D.h"

namespace {

// Installs the model animations around each test, which provides the cache that GetModel3DCache
// returns. The test loads a small model, takes two handles, forces the set-up to fail and keeps
// using the handles after the model has been dropped.
class ModelPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override { InstallModelAnimations(); }
    void TearDown() override { UninstallModelAnimations(); }
};

TEST_F(ModelPlaybackTest, HandlesOutliveAFailedSetUp) {
    ScopedTempDir dir;
    WriteBytes(dir.OS("tri.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n");
    const std::wstring file = dir.Engine("tri.obj");
    TModel3DCache* cache = GetModel3DCache();
    ASSERT_NE(cache, nullptr);
    LogCapture log;
    cache->Load(file, TQulObjRef(), {});
    ASSERT_TRUE(cache->Contains(file));
    TModel3DHandle* a = cache->Find(file, 0);
    TModel3DHandle* b = cache->Find(file, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b) << "one view per holder";
    EXPECT_EQ(a->GetFps(0), 15) << "no animation in the file";
    EXPECT_EQ(a->GetDurationMs(0), 0);
    EXPECT_NE(a->GetPicture(), nullptr);
    // Load only puts the model into the cache; the rendering set-up runs here, and its failure
    // removes the entry while a and b are still held.
    cache->EnsureLoaded(file);
    EXPECT_TRUE(log.Contains("Error setting up the main rendering buffer for model")) << log.Text();
    EXPECT_FALSE(cache->Contains(file)) << "a model that cannot be set up is dropped";
    EXPECT_EQ(a->GetPicture(), nullptr);
    EXPECT_EQ(a->Advance(100, 0), 0);
    a->SetDirection(90);
    EXPECT_FALSE(a->IsCurrentAnimation());
    // Each handle from Find is given back by its holder, even when its model is already gone.
    cache->Release(a);
    cache->Release(b);
    cache->Load(dir.Engine("missing.obj"), TQulObjRef(), {});
    EXPECT_FALSE(cache->Contains(dir.Engine("missing.obj")));
}

}  // namespace
