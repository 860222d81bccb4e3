#pragma once
// The performance overlay and what feeds it: a ring of frame timings with
// four timer slots per frame, memory checkpoints that charge private-memory
// growth to named phases, and a sampler of the process's CPU load.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "devtools/overlays/OverlayPainter.h"

inline constexpr int32_t kFrameRingSize = 1200;
inline constexpr int32_t kFrameRingKept = 300;
// Slot 3 times whole frames: stopping it completes the frame.
inline constexpr int32_t kFrameSlot = 3;

extern int32_t FrameTimeRing[kFrameRingSize][4];
extern int32_t FrameIndex;

// The slot of the current frame takes the tick count.
void FrameTimerStart(int32_t slot);
// The slot takes the milliseconds since its start; slot 3 completes the
// frame. A full ring keeps its newest 300 frames at its start.
void FrameTimerStop(int32_t slot);
// Empties the ring (tests).
void ResetFrameTimes();

struct TMemoryReportLine {
    int32_t bytes = 0;
    std::wstring label;
};
extern std::wstring MemoryCheckpointLabel;
extern uint64_t MemoryCheckpointBytes;
extern std::vector<TMemoryReportLine> MemoryReportList;

// Ends the phase being measured (when there is one) and starts the next.
void MemoryCheckpoint(const std::wstring& label);
// Charges the growth since the phase began to it when it is at least 1 MiB
// either way; later growth goes to "After " and the phase's name.
void ReportMemoryDelta();
void AddMemoryReportLine(int32_t bytes, const std::wstring& label);
// The private bytes the checkpoints read (the process's own by default).
void SetPrivateBytesSource(uint64_t (*source)());

struct TCpuLoadSampler {
    uint64_t systemKernel = 0;
    uint64_t systemUser = 0;
    uint64_t processKernel = 0;
    uint64_t processUser = 0;
    float load = 0.0f;
    uint64_t lastSampleTick = 0;
    std::atomic<int32_t> busy{0};
};
// The process's share of all processors' time in percent since the last
// sample, sampled at most every 500 ms (the first call only takes the times
// and answers 0). Any thread; only one samples at a time.
float SampleCpuLoad(TCpuLoadSampler& sampler);
TCpuLoadSampler& ProcessCpuLoadSampler();

// What the overlay shows besides the ring and the memory lines.
struct TFrameStatisticsInput {
    float averageFrameMs = 0.0f;
    int64_t videoMemory = 0;  // the estimate, with the renderer's own share
    int64_t privateBytes = 0;
    int64_t luaBytes = 0;
    int64_t soundBytes = 0;
    int64_t unusedCacheBytes = 0;
    int64_t usedCacheBytes = 0;
    struct Sound {
        std::wstring name;
        float volume = 0.0f;
        int32_t positionMs = 0;
        int32_t durationMs = 0;
        bool playing = false;
        bool loop = false;
        int32_t state = 0;  // 2 plays, 1 paused, 0 stopped
    };
    std::vector<Sound> sounds;
};

// The colour of a frame of that many milliseconds in the graph.
uint32_t FrameTimeColour(uint32_t milliseconds);
void DrawFrameStatistics(IOverlayPainter& painter, const TFrameStatisticsInput& input);
// The overlay over the running game: renderer, fonts, sounds and Lua of the
// player.
class TGameControl;
void DrawFrameStatistics(TGameControl& control);
