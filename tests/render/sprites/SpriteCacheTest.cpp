/*
 * The cache keeps sprite handles by path, counts itself as one of their users, and gives back
 * those nobody else uses, either by age or when their bytes exceed a target. The tests drive it
 * through Add, RemoveUser, Update and Remove, moving a clock by hand. What leaves the cache is
 * seen in the list filled by the release callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Log.h"
#include "graphicslib/GLTestSupport.h"
#include "render/sprites/SpriteCache.h"

// The sprite cache on a fake clock, with a release that records what it gave
// back.

namespace {

class SpriteCacheTest : public ::testing::Test {
protected:
    SpriteCacheTest()
        : cache([this](TSpriteHandleRef& handle) {
              // The pointer is recorded before the reset, which would leave nothing to record.
              released.push_back(handle.get());
              handle->parts.clear();
              handle.reset();
          }) {
        // Time moves only when a test changes clock, which counts milliseconds.
        cache.now = [this] { return clock; };
    }

    // A handle as a picture holds it after loading: one user, registered.
    TSpriteHandleRef Register(const std::wstring& path, int32_t bytes) {
        auto handle = std::make_shared<TSpriteHandle>();
        handle->AddUser();
        handle->textureBytes = bytes;
        cache.Add(path, handle);
        return handle;
    }

    uint32_t clock = 1000;
    std::vector<TSpriteHandle*> released;
    // Declared last, so it is built after the clock and the list its callbacks use, and destroyed
    // before them.
    TSpriteCache cache;
};

constexpr int32_t kMiB = 1048576;

}  // namespace

TEST_F(SpriteCacheTest, UnusedHandlesLeaveAfterThirtySeconds) {
    TSpriteHandleRef handle = Register(L"pics/a.png", 100);
    // One user is the picture, added in Register, and the other is the cache. When the picture
    // lets go, the count falls to the cache's own one and the handle goes onto the unused list.
    EXPECT_EQ(handle->GetUserCount(), 2);
    EXPECT_TRUE(handle->cached);
    EXPECT_EQ(handle->name, "pics/a.png");
    handle->RemoveUser();
    ASSERT_EQ(cache.GetUnusedList().size(), 1u);
    clock += 29000;
    cache.Update();
    EXPECT_EQ(cache.Find(L"pics/a.png"), handle);

    // Taken again: its record goes; let go again: a new record with a new time.
    handle->AddUser();
    EXPECT_TRUE(cache.GetUnusedList().empty());
    handle->RemoveUser();
    ASSERT_EQ(cache.GetUnusedList().size(), 1u);
    EXPECT_EQ(cache.GetUnusedList()[0].time, clock);

    // The second release was at 30000, so the clock now reads 60001, just over thirty seconds
    // later. Counting from the first release would have dropped the handle too early.
    clock += 30001;
    cache.Update();
    EXPECT_FALSE(cache.Find(L"pics/a.png"));
    // The test's own reference keeps the object alive, so its address and flag can still be read
    // after the release.
    EXPECT_EQ(released, std::vector<TSpriteHandle*>{handle.get()});
    EXPECT_FALSE(handle->cached);
}

TEST_F(SpriteCacheTest, EveryTwentiethUpdateTrimsToTheTarget) {
    cache.SetSize(20);
    // The target is nine tenths of the limit: 18 of 20 MiB.
    EXPECT_EQ(cache.trimTarget, 18 * kMiB);
    std::vector<TSpriteHandleRef> handles;
    for (int i = 0; i < 25; ++i) {
        handles.push_back(Register(L"p" + std::to_wstring(i), kMiB));
        handles.back()->RemoveUser();
    }
    // The clock stands still, so age removes nothing and 25 MiB stay through 19 updates. The
    // twentieth drops the seven oldest, p0 to p6, and returns true.
    for (int i = 0; i < 19; ++i) EXPECT_FALSE(cache.Update()) << i;
    EXPECT_TRUE(cache.Update());
    EXPECT_EQ(cache.GetCount(), 18);
    EXPECT_EQ(cache.GetUnusedBytes(), 18 * kMiB);
    // The oldest went first.
    EXPECT_FALSE(cache.Find(L"p0"));
    EXPECT_TRUE(cache.Find(L"p24"));
}

TEST_F(SpriteCacheTest, SizeIsClampedWithAWarning) {
    GLLogCapture log;
    // SetSize takes megabytes, clamps them to 20 to 500 and returns the trim target in bytes, not
    // the limit.
    EXPECT_EQ(cache.SetSize(10), 18 * kMiB);
    EXPECT_EQ(cache.sizeLimit, 20 * kMiB);
    EXPECT_EQ(cache.SetSize(1000), 450 * kMiB);
    EXPECT_EQ(cache.sizeLimit, 500 * kMiB);
    EXPECT_EQ(cache.SetSize(40), 36 * kMiB);
    EXPECT_EQ(log.Count("Invalid cache size. Cache size set to minimum size of 20 MB."), 1);
    EXPECT_EQ(log.Count("Invalid cache size. Cache size set to maximum size of 500 MB."), 1);
}

TEST_F(SpriteCacheTest, RemoveReleasesAnUnusedHandleAndClearsItsFlag) {
    TSpriteHandleRef lone = Register(L"lone", 10);
    lone->RemoveUser();
    EXPECT_TRUE(cache.Remove(L"lone"));
    EXPECT_EQ(released, std::vector<TSpriteHandle*>{lone.get()});
    EXPECT_FALSE(cache.Remove(L"lone"));
    EXPECT_TRUE(cache.GetUnusedList().empty());

    // Still used by a picture: it stays alive, and once out of the cache it
    // never comes back onto the unused list.
    TSpriteHandleRef shared = Register(L"shared", 10);
    shared->AddUser();
    // Three users become two: Remove takes only the cache's share, so the handle is not released.
    EXPECT_TRUE(cache.Remove(L"shared"));
    EXPECT_FALSE(shared->cached);
    shared->RemoveUser();
    EXPECT_TRUE(cache.GetUnusedList().empty());
    EXPECT_EQ(released.size(), 1u);

    // A known path keeps its entry and takes no user on the newcomer.
    TSpriteHandleRef first = Register(L"twice", 10);
    auto second = std::make_shared<TSpriteHandle>();
    cache.Add(L"twice", second);
    EXPECT_EQ(cache.Find(L"twice"), first);
    // Add counts the cache as a user only when it really stores the handle.
    EXPECT_EQ(second->GetUserCount(), 0);
}

TEST_F(SpriteCacheTest, ReportLines) {
    std::vector<std::wstring> lines;
    cache.GetReport(lines);
    const std::vector<std::wstring> empty{
        L"Total number of sprites in cache: 0",      L"", L"Sprites which are not used anymore but still in cache:",
        L"Unused: 0 KB, Free: 40960 KB, Used: 0 KB", L"", L"Sprites which are currently used:"};
    EXPECT_EQ(lines, empty);

    TSpriteHandleRef idle = Register(L"idle.png", 4096);
    idle->RemoveUser();
    TSpriteHandleRef busy = Register(L"busy.png", 2048);
    lines.clear();
    cache.GetReport(lines);
    const std::vector<std::wstring> full{L"Total number of sprites in cache: 2",
                                         L"",
                                         L"Sprites which are not used anymore but still in cache:",
                                         L"Unused: 4 KB, Free: 40956 KB, Used: 2 KB",
                                         L"idle.png (4 KB)",
                                         L"",
                                         L"Sprites which are currently used:",
                                         L"busy.png (2 KB)"};
    EXPECT_EQ(lines, full);
}
