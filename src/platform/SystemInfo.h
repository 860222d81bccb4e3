#pragma once
#include <cstdint>
#include <string>

// The operating system in a few words ("Linux 6.1.0-18-amd64 x86_64"), as
// UTF-8; start-up logs it and scripts can ask for it.
std::string GetSystemDescription();

// The CPU time the whole process (all its threads) has used, in
// microseconds.
int64_t GetProcessCpuMicroseconds();
// The memory the process holds for itself alone (its anonymous resident
// pages, "RssAnon" of /proc/self/status), in bytes; -1 when unknown.
int64_t GetProcessPrivateBytes();

// Processor times of the whole system, summed over all processors, in 100 ns
// units from /proc/stat: idle, kernel (which includes the idle time) and
// user. False when they cannot be read.
bool GetSystemTimes(uint64_t& idle, uint64_t& kernel, uint64_t& user);
// Kernel and user time of this process (all its threads), in 100 ns units.
bool GetProcessTimes(uint64_t& kernel, uint64_t& user);

// Memory of the whole system in bytes from /proc/meminfo: physical memory
// (MemTotal, MemAvailable) and swap, which stands for the page file
// (SwapTotal, SwapFree). False when it cannot be read.
struct TMemoryStatus {
    int64_t totalPhysical = 0;
    int64_t availablePhysical = 0;
    int64_t totalPageFile = 0;
    int64_t availablePageFile = 0;
};
bool GetMemoryStatus(TMemoryStatus& status);
// The first processor's model name (trimmed) and clock in MHz from
// /proc/cpuinfo; false when the file has no model name. mhz stays 0 where
// the system does not tell it.
bool GetProcessorModel(std::string& model, int32_t& mhz);
// Logical processors online.
int32_t GetLogicalProcessorCount();
