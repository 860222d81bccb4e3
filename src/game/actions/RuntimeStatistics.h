#pragma once
// Four small measurements for the scripts' `system` table and the developer
// tools' statistics overlay: the time of the last frame with a running
// average, the process's CPU load, an estimate of the video memory in use and
// the process's own memory. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

struct TAtlasPage;

// Once per drawn frame: the milliseconds since the previous call (the first
// call measures from the first use of the statistics) become the last frame
// time. Every time the frames summed pass 500 ms the average becomes their
// sum / count and the sum starts again.
void UpdateFrameTimeStatistics();
// The same step with a measured time (tests, a caller with its own clock).
void AddFrameTime(int32_t milliseconds);
int32_t GetLastFrameTime();
float GetAverageFrameTime();
// Back to the state before the first frame.
void ResetFrameTimeStatistics();

// The process's CPU load in percent of all cores since the previous call
// (the first call measures from the first use); 0 when no time has passed.
int32_t GetCpuLoad();

// Bytes of video memory in use: per atlas page width x height x bytes per
// texel + 256 (in float, truncated per page; pages with nothing placed on
// them while they have an area are skipped), plus 18294400 for what the
// renderer itself holds.
int64_t EstimateVideoMemoryUsed(const std::vector<std::unique_ptr<TAtlasPage>>& pages);
// The same for the renderer's atlas; 18294400 without a renderer.
int64_t EstimateVideoMemoryUsed();

// The process's private bytes (0 when the system does not tell).
int64_t GetProcessMemoryUsed();
