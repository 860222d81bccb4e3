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
