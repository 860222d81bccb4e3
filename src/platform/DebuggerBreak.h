#pragma once
// The break into an attached debugger that scripts ask for. Linux has no
// system call for it: a process that a debugger traces stops on SIGTRAP,
// while the same signal would end a process that nobody traces, so the break
// is only raised when a tracer is there.
#include <cstdint>
#include <string_view>

namespace platform {

// The "TracerPid:" field of a /proc/<pid>/status text; 0 when it is missing
// or not a number.
int64_t TracerPidFromStatus(std::string_view status);

// True when a debugger (any tracer) is attached to this process.
bool DebuggerAttached();

// Stops in the attached debugger; does nothing without one. Answers whether
// it raised the break.
bool BreakIntoDebugger();

}  // namespace platform
