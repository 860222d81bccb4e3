// The frame ring, the memory checkpoints, the CPU-load sampler and what the
// performance overlay draws from them.
#include <SDL_timer.h>
#include <gtest/gtest.h>

#include <chrono>

#include "base/Format.h"
#include "devtools/OverlayRecorder.h"
#include "devtools/overlays/FrameStatistics.h"

namespace {

uint64_t gFakePrivateBytes = 0;

class FrameStatistics : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFrameTimes();
        MemoryReportList.clear();
        MemoryCheckpointLabel.clear();
        MemoryCheckpointBytes = 0;
        SetPrivateBytesSource([] { return gFakePrivateBytes; });
    }
    void TearDown() override {
        ResetFrameTimes();
        MemoryReportList.clear();
        MemoryCheckpointLabel.clear();
        MemoryCheckpointBytes = 0;
        SetPrivateBytesSource(nullptr);
    }
};

TEST_F(FrameStatistics, AFullRingKeepsItsNewest300Frames) {
    for (int32_t i = 0; i < kFrameRingSize; ++i) FrameTimeRing[i][1] = i + 1;
    FrameIndex = 1199;
    FrameTimerStart(kFrameSlot);
    FrameTimerStop(kFrameSlot);
    EXPECT_EQ(FrameIndex, 300);
    for (int32_t i = 0; i < 300; ++i) ASSERT_EQ(FrameTimeRing[i][1], 900 + i + 1) << i;
    for (int32_t i = 300; i < kFrameRingSize; ++i)
        for (int32_t slot = 0; slot < 4; ++slot) ASSERT_EQ(FrameTimeRing[i][slot], 0) << i;
    // Stopping another slot only stores its duration.
    FrameTimerStart(0);
    FrameTimerStop(0);
    EXPECT_EQ(FrameIndex, 300);
    EXPECT_GE(FrameTimeRing[300][0], 0);
    EXPECT_LT(FrameTimeRing[300][0], 1000);
}

TEST_F(FrameStatistics, MemoryGrowthIsChargedToItsPhase) {
    gFakePrivateBytes = 100 << 20;
    MemoryCheckpoint(L"GL Window");
    gFakePrivateBytes += 512 * 1024;  // under 1 MiB: no line, but the phase is renamed
    ReportMemoryDelta();
    EXPECT_TRUE(MemoryReportList.empty());
    EXPECT_EQ(MemoryCheckpointLabel, L"After GL Window");

    MemoryCheckpoint(L"Graphics Init");  // reports the small step of "After GL Window": nothing
    gFakePrivateBytes += 3 << 20;
    ReportMemoryDelta();
    gFakePrivateBytes -= 2 << 20;  // shrinking counts as well
    ReportMemoryDelta();
    AddMemoryReportLine(42, L"Texture Memory");
    ASSERT_EQ(MemoryReportList.size(), 3u);
    EXPECT_EQ(MemoryReportList[0].label, L"Graphics Init");
    EXPECT_EQ(MemoryReportList[0].bytes, 3 << 20);
    EXPECT_EQ(MemoryReportList[1].label, L"After Graphics Init");
    EXPECT_EQ(MemoryReportList[1].bytes, -(2 << 20));
    EXPECT_EQ(MemoryReportList[2].label, L"Texture Memory");
}

TEST_F(FrameStatistics, CpuLoadComesFromProcAndIsSampledEvery500Ms) {
    TCpuLoadSampler sampler;
    EXPECT_EQ(SampleCpuLoad(sampler), 0.0f);  // the first call only takes the times
    EXPECT_NE(sampler.lastSampleTick, 0u);
    EXPECT_EQ(SampleCpuLoad(sampler), 0.0f);  // within 500 ms: the stored load
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    volatile uint64_t spin = 0;
    while (std::chrono::steady_clock::now() < until) spin = spin + 1;
    const float load = SampleCpuLoad(sampler);
    EXPECT_GT(load, 0.0f);
    EXPECT_LE(load, 100.0f);
    EXPECT_EQ(SampleCpuLoad(sampler), load);
    EXPECT_EQ(sampler.busy.load(), 0);
}

TEST_F(FrameStatistics, TheGraphColoursFramesByTheirTime) {
    const struct {
        uint32_t ms, colour;
    } cases[] = {{0, 0x00FF00},  {20, 0x00FF00}, {21, 0x00FFFF},  {45, 0x00FFFF},
                 {50, 0x00FFFF}, {51, 0x0000FF}, {400, 0x0000FF}, {401, 0x7F00FF}};
    for (const auto& c : cases) EXPECT_EQ(FrameTimeColour(c.ms), c.colour) << c.ms;

    TOverlayRecorder one;
    FrameIndex = 1;
    FrameTimeRing[0][kFrameSlot] = 45;
    DrawFrameStatistics(one, TFrameStatisticsInput{});
    EXPECT_TRUE(one.Of("line").empty());  // one frame: no graph yet

    TOverlayRecorder three;
    FrameIndex = 3;
    FrameTimeRing[1][kFrameSlot] = 401;
    FrameTimeRing[1][2] = 7;
    FrameTimeRing[1][0] = 4;
    DrawFrameStatistics(three, TFrameStatisticsInput{});
    const auto lines = three.Of("line");
    ASSERT_EQ(lines.size(), 6u);  // frames 0 and 1, three lines each
    EXPECT_EQ(lines[0].points[0], TPoint(10, 915));
    EXPECT_EQ(lines[0].points[1], TPoint(10, 960));
    EXPECT_EQ(lines[0].colour, 0x00FFFFu);
    EXPECT_EQ(lines[3].points[0], TPoint(11, 559));
    EXPECT_EQ(lines[3].colour, 0x7F00FFu);
    EXPECT_EQ(lines[4].points[0], TPoint(11, 953));  // slot 2 upward
    EXPECT_EQ(lines[5].points[0], TPoint(11, 964));  // slot 0 downward
}

TEST_F(FrameStatistics, TheOverlayShowsMemorySoundsAndVideoMemory) {
    AddMemoryReportLine(-5, L"Shrunk");
    TFrameStatisticsInput input;
    input.averageFrameMs = 16.7f;
    input.videoMemory = 40 << 20;
    input.privateBytes = 200 << 20;
    input.luaBytes = 3 << 20;
    input.unusedCacheBytes = 4 << 20;
    input.sounds.push_back({L"music.ogg", 80.0f, 1500, 60000, true, true, 2});
    input.sounds.push_back({L"step.wav", 50.0f, 0, 400, false, false, 1});
    TOverlayRecorder painter;
    DrawFrameStatistics(painter, input);

    ASSERT_FALSE(painter.calls.empty());
    EXPECT_EQ(painter.calls[0].kind, "fill");
    EXPECT_EQ(painter.calls[0].rect, TRect(0, 0, 300, 30));
    EXPECT_EQ(painter.calls[0].colour, 0x343434u);
    ASSERT_NE(painter.Text(L"16.7 ms 40M 200M"), nullptr);
    const auto* sound = painter.Text(L"music.ogg ");
    ASSERT_NE(sound, nullptr);
    // The flags and the state word stand apart.
    EXPECT_EQ(sound->text, L"music.ogg " + Format(L"%f %f %d %d", 0.0, 80.0, 1500, 60000) + L"  true loop Plays");
    EXPECT_EQ(sound->points[0], TPoint(400, 0));
    const auto* paused = painter.Text(L"step.wav ");
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->text, L"step.wav " + Format(L"%f %f %d %d", 0.0, 50.0, 0, 400) + L"  Pause");
    // The Lua and sound lines are drawn for this frame only; a negative
    // line is drawn and kept as one byte.
    ASSERT_NE(painter.Text(L"LUA 3MB"), nullptr);
    ASSERT_NE(painter.Text(L"Sounds 0MB"), nullptr);
    ASSERT_EQ(MemoryReportList.size(), 1u);
    EXPECT_EQ(MemoryReportList[0].bytes, 1);
    // The Lua line is the second: blue-green swatch, a bar of 3/200 of 500.
    bool luaBar = false;
    for (const auto& c : painter.Of("fill"))
        luaBar = luaBar || (c.colour == 0xFFFF00 && c.rect.x == 10 && c.rect.height == 7);
    EXPECT_TRUE(luaBar);
    ASSERT_NE(painter.Text(L"VRAM Bytes  40MB"), nullptr);
    ASSERT_NE(painter.Text(L"Cached  4MB"), nullptr);
    ASSERT_NE(painter.Text(L"Private Bytes  200MB"), nullptr);
    EXPECT_EQ(painter.Text(L"Private Bytes")->points[0], TPoint(40, 500));

    // Unknown private bytes and video memory: labels without bars, no
    // division by zero.
    TOverlayRecorder empty;
    DrawFrameStatistics(empty, TFrameStatisticsInput{});
    ASSERT_NE(empty.Text(L"LUA 0MB"), nullptr);
}

}  // namespace
