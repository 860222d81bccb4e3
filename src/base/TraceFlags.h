#pragma once
// The developer trace switches: a process-wide bit set that the developer
// console turns on and off ("SET TRACE ACTION ON" and the like). The runtimes
// write their informational trace lines only while their switch is on (and
// the log level lets info through).
#include <atomic>
#include <cstdint>

enum ETraceFlag : uint32_t {
    kTraceAnimation = 1,
    kTraceAction = 2,
    kTracePicture = 4,
};

inline std::atomic<uint32_t> TraceFlags{0};

inline bool IsTraceOn(ETraceFlag flag) { return (TraceFlags.load(std::memory_order_relaxed) & flag) != 0; }
