// The frame time with its running average, the CPU load, the video memory
// estimate and the process's memory.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "game/actions/RuntimeStatistics.h"
#include "render/Renderer.h"

namespace {

TEST(RuntimeStatistics, TheAverageFollowsOnceTheFramesPassHalfASecond) {
    ResetFrameTimeStatistics();
    for (int frame = 1; frame <= 31; ++frame) AddFrameTime(16);
    EXPECT_EQ(GetLastFrameTime(), 16);
    EXPECT_EQ(GetAverageFrameTime(), 0.0f);  // 496 ms: not past 500 yet
    AddFrameTime(16);                        // 512 ms over 32 frames
    EXPECT_EQ(GetAverageFrameTime(), 16.0f);
    // A new window starts: one slow frame alone does not move the average.
    AddFrameTime(400);
    EXPECT_EQ(GetLastFrameTime(), 400);
    EXPECT_EQ(GetAverageFrameTime(), 16.0f);
    AddFrameTime(200);
    EXPECT_EQ(GetAverageFrameTime(), 300.0f);
    ResetFrameTimeStatistics();
}

TEST(RuntimeStatistics, TheVideoMemoryEstimateCountsTheUsedAtlasPages) {
    auto page = [](float width, float height, int32_t used, uint32_t bytes) {
        auto made = std::make_unique<TAtlasPage>();
        made->width = width;
        made->height = height;
        made->usedArea = used;
        made->bytesPerTexel = bytes;
        return made;
    };
    std::vector<std::unique_ptr<TAtlasPage>> pages;
    EXPECT_EQ(EstimateVideoMemoryUsed(pages), 18294400);
    pages.push_back(page(256, 256, 100, 4));  // 262144 + 256
    pages.push_back(page(512, 512, 0, 4));    // nothing placed: skipped
    pages.push_back(page(0, 0, 0, 4));        // no area: only its 256
    pages.push_back(page(10.5f, 3, 1, 1));    // 31.5 + 256, truncated
    EXPECT_EQ(EstimateVideoMemoryUsed(pages), 18294400 + 262400 + 256 + 287);
}

TEST(RuntimeStatistics, CpuLoadAndMemoryComeFromTheProcess) {
    GetCpuLoad();
    // Busy for a while on this thread: some load shows.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    volatile uint64_t spin = 0;
    while (std::chrono::steady_clock::now() < until) spin = spin + 1;
    const int32_t load = GetCpuLoad();
    EXPECT_GT(load, 0);
    EXPECT_LE(load, 100);
    EXPECT_GT(GetProcessMemoryUsed(), 0);
}

}  // namespace
