/*
 * Times frames, charges memory growth to named phases, samples the CPU load and draws the figures
 * as one overlay. The timer functions write into the row of FrameTimeRing at FrameIndex, and
 * stopping kFrameSlot moves on to the next row, so that slot has to be stopped last in a frame.
 * The checkpoint functions compare the private bytes with the last reading and append to
 * MemoryReportList. DrawFrameStatistics reads both globals, and takes everything else from its
 * input structure.
 */
#include "devtools/overlays/FrameStatistics.h"

#include <SDL_timer.h>

#include <cstring>
#include <ctime>

#include "base/Format.h"
#include "platform/SystemInfo.h"

int32_t FrameTimeRing[kFrameRingSize][4] = {};
int32_t FrameIndex = 0;
std::wstring MemoryCheckpointLabel;
uint64_t MemoryCheckpointBytes = 0;
std::vector<TMemoryReportLine> MemoryReportList;

namespace {

// A negative answer becomes 0, since the plain cast would turn it into an enormous unsigned size.
uint64_t ProcessPrivateBytes() {
    const int64_t bytes = GetProcessPrivateBytes();
    return bytes < 0 ? 0 : static_cast<uint64_t>(bytes);
}
uint64_t (*gPrivateBytes)() = ProcessPrivateBytes;

// Counted from the system's start, not the program's: a last sample tick of
// 0 means "never sampled", and the first sample of a run must not wait.
uint64_t MillisecondsSinceBoot() {
    // Whole seconds and the nanosecond rest are joined: 12 s and 345678901 ns give 12345.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

constexpr uint32_t kRed = 0x0000FF, kYellow = 0x00FFFF, kGreen = 0x00FF00, kBlue = 0xFF0000;
constexpr uint32_t kMemoryReportColours[10] = {0xFF0000, 0xFFFF00, 0x00FF00, 0x0000FF, 0x00FFFF,
                                               0xFFFF00, 0x000000, 0x000000, 0x000000, 0x000000};

}  // namespace

// Until the matching stop, the cell holds a tick count and not a duration. Start and stop must
// fall in the same frame, as both address the row at FrameIndex.
void FrameTimerStart(int32_t slot) {
    if (slot < 0 || slot > 3) return;
    FrameTimeRing[FrameIndex][slot] = static_cast<int32_t>(SDL_GetTicks());
}

void FrameTimerStop(int32_t slot) {
    if (slot < 0 || slot > 3) return;
    int32_t& cell = FrameTimeRing[FrameIndex][slot];
    // The subtraction is unsigned, so it stays right when the 32-bit tick counter wraps between
    // start and stop. A start at 1000 and a stop at 1016 leave 16.
    cell = static_cast<int32_t>(SDL_GetTicks() - static_cast<uint32_t>(cell));
    if (slot != kFrameSlot) return;
    if (++FrameIndex >= kFrameRingSize) {
        // Rows 900 to 1199 move to rows 0 to 299. The two ranges do not overlap, as memcpy
        // requires; that holds while kFrameRingKept is at most half of kFrameRingSize. Moving many
        // rows at once keeps the copy down to one in 900 frames.
        std::memcpy(FrameTimeRing[0], FrameTimeRing[kFrameRingSize - kFrameRingKept],
                    sizeof(FrameTimeRing[0]) * kFrameRingKept);
        std::memset(FrameTimeRing[kFrameRingKept], 0, sizeof(FrameTimeRing[0]) * (kFrameRingSize - kFrameRingKept));
        FrameIndex = kFrameRingKept;
    }
    // FrameIndex is below kFrameRingSize again here, so the row exists. A frame that never times
    // slot 2 reads as 0 ms.
    FrameTimeRing[FrameIndex][2] = 0;
}

void ResetFrameTimes() {
    std::memset(FrameTimeRing, 0, sizeof FrameTimeRing);
    FrameIndex = 0;
}

// Passing null brings back the process's own figure, so the pointer can be called without a check.
void SetPrivateBytesSource(uint64_t (*source)()) { gPrivateBytes = source ? source : ProcessPrivateBytes; }

// An empty label means that no phase is being measured. The report has to run before the label is
// replaced, because it charges the old one. The bytes are then read again, so whatever the report
// itself allocated is not charged to the new phase.
void MemoryCheckpoint(const std::wstring& label) {
    if (!MemoryCheckpointLabel.empty()) ReportMemoryDelta();
    MemoryCheckpointBytes = gPrivateBytes();
    MemoryCheckpointLabel = label;
}

void ReportMemoryDelta() {
    const uint64_t now = gPrivateBytes();
    // The difference is taken in 32 bits and read as signed, which gives the right growth or
    // shrinkage while it stays below 2 GiB.
    const int32_t growth =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(MemoryCheckpointBytes));
    // The division truncates towards zero: 1.5 MiB less gives -1 and is listed, 0.5 MiB less gives
    // 0 and is not. The baseline moves in either case, so small changes do not add up across
    // reports.
    if (growth / 1048576 != 0) MemoryReportList.push_back({growth, MemoryCheckpointLabel});
    MemoryCheckpointBytes = now;
    MemoryCheckpointLabel = L"After " + MemoryCheckpointLabel;
}

void AddMemoryReportLine(int32_t bytes, const std::wstring& label) { MemoryReportList.push_back({bytes, label}); }

float SampleCpuLoad(TCpuLoadSampler& sampler) {
    float result = sampler.load;
    // Whoever raises the counter from 0 does the sampling; a caller arriving meanwhile returns the
    // load read above instead of waiting. Every path must reach the fetch_sub below, or no later
    // call would sample again.
    if (sampler.busy.fetch_add(1) == 0) {
        const uint64_t tick = MillisecondsSinceBoot();
        uint64_t idle = 0, kernel = 0, user = 0, processKernel = 0, processUser = 0;
        // The times are asked for only once the interval has passed. If either query fails,
        // nothing is stored and the next call tries again.
        if (tick - sampler.lastSampleTick > 500 && GetSystemTimes(idle, kernel, user) &&
            GetProcessTimes(processKernel, processUser)) {
            if (sampler.lastSampleTick != 0) {
                const uint64_t systemDelta = (kernel + user) - (sampler.systemKernel + sampler.systemUser);
                // With no system time passed, the old load is kept, which avoids a division by
                // zero. Otherwise 50 units of process time in 400 units of system time give 12.5.
                if (systemDelta != 0) {
                    const double process =
                        static_cast<double>(processKernel + processUser - sampler.processKernel - sampler.processUser);
                    sampler.load = static_cast<float>(process * 100.0) / static_cast<float>(systemDelta);
                }
            }
            sampler.systemKernel = kernel;
            sampler.systemUser = user;
            sampler.processKernel = processKernel;
            sampler.processUser = processUser;
            sampler.lastSampleTick = tick;
            result = sampler.load;
        }
    }
    sampler.busy.fetch_sub(1);
    return result;
}

// One sampler for all callers, so they also share its 500 ms interval.
TCpuLoadSampler& ProcessCpuLoadSampler() {
    static TCpuLoadSampler sampler;
    return sampler;
}

// The limits belong to the lower colour: 20 ms is still green, 21 yellow, 50 yellow, 51 red. A
// negative duration cast to unsigned lands above 400.
uint32_t FrameTimeColour(uint32_t milliseconds) {
    if (milliseconds > 400) return 0x7F00FF;
    if (milliseconds > 50) return kRed;
    if (milliseconds > 20) return kYellow;
    return kGreen;
}

void DrawFrameStatistics(IOverlayPainter& painter, const TFrameStatisticsInput& input) {
    // The font is selected before any text is drawn, and its line height spaces the labels below.
    const int32_t lh = painter.SelectFont(0);
    painter.FillRect(TRect(0, 0, 300, 30), 0x343434, 1.0f);
    painter.DrawText(Format(L"%.1f ms %dM %dM", static_cast<double>(input.averageFrameMs),
                            static_cast<int32_t>(input.videoMemory >> 20),
                            static_cast<int32_t>(input.privateBytes >> 20)),
                     TPoint(5, 0));

    for (size_t i = 0; i < input.sounds.size(); ++i) {
        const auto& s = input.sounds[i];
        const wchar_t* state = s.state == 2 ? L"Plays" : s.state == 1 ? L"Pause" : s.state == 0 ? L"Stopped" : L"";
        painter.DrawText(
            s.name + L" " + Format(L"%f %f %d %d", 0.0, static_cast<double>(s.volume), s.positionMs, s.durationMs) +
                L" " + (s.playing ? L" true" : L"") + (s.loop ? L" loop" : L"") + (*state ? L" " : L"") + state,
            TPoint(400, static_cast<int32_t>(30 * i)));
    }

    // The memory column: the report lines with Lua's heap and the sounds for
    // this frame only.
    painter.FillRect(TRect(10, 40, 30, 500), 0xCCCCCC, 0.5f);
    const size_t kept = MemoryReportList.size();
    MemoryReportList.push_back({static_cast<int32_t>(input.luaBytes), L"LUA"});
    MemoryReportList.push_back({static_cast<int32_t>(input.soundBytes), L"Sounds"});
    // With the private bytes unknown the bars have no scale: only the
    // labels are drawn.
    const float P = static_cast<float>(input.privateBytes);
    int32_t acc = 0, prev = 0;
    for (size_t k = 0; k < MemoryReportList.size(); ++k) {
        TMemoryReportLine& line = MemoryReportList[k];
        // A line for shrinkage becomes one byte, which shows as 0MB with a bar of no height. The
        // change is made in the list itself, so it lasts beyond this draw.
        if (line.bytes < 0) line.bytes = 1;
        const int32_t top = acc + 40;
        // Labels keep at least one line height apart even where bars are thin. With lh = 20, a
        // label at 40 pushes one whose bar starts at 45 down to 60.
        const int32_t labelY = top - prev >= lh ? top : prev + lh;
        prev = labelY;
        // Lines past the tenth keep the last colour.
        const uint32_t colour = kMemoryReportColours[std::min<size_t>(k, 9)];
        painter.FillRect(TRect(45, labelY + 15, 15, 20), colour, 1.0f);
        painter.DrawText(line.label + Format(L" %dMB", line.bytes / 1048576), TPoint(60, labelY));
        if (P > 0.0f) {
            painter.FillRect(TRect(10, top, 30, static_cast<int32_t>(line.bytes / P * 500)), colour, 0.8f);
            // The next bar advances by 490 parts against a height of 500, so neighbours overlap a
            // little: a first line of a quarter of P is 125 pixels high, and the next starts 122
            // below its top.
            acc = static_cast<int32_t>(line.bytes / P * 490 + acc);
        }
    }
    MemoryReportList.resize(kept);
    painter.DrawText(L"Private Bytes " + Format(L" %dMB", static_cast<int32_t>(input.privateBytes >> 20)),
                     TPoint(40, 540 - 2 * lh));

    // The video-memory column.
    const double V = static_cast<double>(input.videoMemory);
    // Pixels per byte; 0 when the total is not positive, which gives all four bars no height.
    const double s = V > 0 ? 500.0 / V : 0.0;
    const double u = static_cast<double>(input.unusedCacheBytes), w = static_cast<double>(input.usedCacheBytes);
    painter.FillRect(TRect(460, 40, 30, 500), 0xCCCCCC, 0.5f);
    painter.FillRect(TRect(460, 40, 30, static_cast<int32_t>(u * s)), kRed, 0.5f);
    painter.FillRect(TRect(460, static_cast<int32_t>(u * s + 40), 30, static_cast<int32_t>(w * s)), kYellow, 0.5f);
    // The blue bar covers 200000 * 50 = 10000000 bytes, the same amount the green bar's start adds
    // to u + w. In whole MiB that is the 9 in the legend, and 1920 * 1080 * 4 = 8294400 bytes are
    // the 7.
    painter.FillRect(TRect(460, static_cast<int32_t>((u + w) * s + 40), 30, static_cast<int32_t>(s * 200000 * 50)),
                     kBlue, 0.5f);
    painter.FillRect(
        TRect(460, static_cast<int32_t>((u + w + 10000000) * s + 40), 30, static_cast<int32_t>(s * 1920 * 1080 * 4)),
        kGreen, 0.5f);
    painter.DrawText(L"VRAM Bytes " + Format(L" %dMB", static_cast<int32_t>(input.videoMemory >> 20)), TPoint(490, 40));
    const struct {
        const wchar_t* text;
        int32_t megabytes;
        uint32_t colour;
    } legend[] = {{L"Cached ", static_cast<int32_t>(input.unusedCacheBytes / 1048576), 0x662DB0},
                  {L"Used  ", static_cast<int32_t>(input.usedCacheBytes / 1048576), 0x65ACB1},
                  {L"Draw Buffers ", 9, kBlue},
                  {L"Framebuffer ", 7, kGreen}};
    for (int32_t n = 2; n <= 5; ++n) {
        const auto& entry = legend[n - 2];
        painter.FillRect(TRect(495, n * lh + 55, 10, 20), entry.colour, 0.8f);
        painter.DrawText(entry.text + Format(L" %dMB", entry.megabytes), TPoint(510, n * lh + 40));
    }

    // The frame-time graph: one pixel per millisecond and per frame.
    painter.BeginLineBatch();
    // The row at FrameIndex is still being timed, and the graph ends one row before the newest
    // finished one: at FrameIndex 300 it draws rows 0 to 298. Slots 3 and 2 rise from y = 960,
    // slot 2 over slot 3, and slot 0 hangs below it.
    for (int32_t i = 0; i + 2 <= FrameIndex; ++i) {
        const int32_t x = 10 + i;
        const uint32_t t = static_cast<uint32_t>(FrameTimeRing[i][kFrameSlot]);
        painter.DrawLine(TPoint(x, 960 - static_cast<int32_t>(t)), TPoint(x, 960), FrameTimeColour(t), 1.0f);
        painter.DrawLine(TPoint(x, 960 - FrameTimeRing[i][2]), TPoint(x, 960), kBlue, 1.0f);
        painter.DrawLine(TPoint(x, 960 + FrameTimeRing[i][0]), TPoint(x, 960), kBlue, 1.0f);
    }
    painter.EndLineBatch();
}
