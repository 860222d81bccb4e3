#pragma once
// The two profilers that feed the developer tool over the debug link.
//
// The frame profiler times named zones: main-thread zones nest into one tree
// per frame, zones of other threads form one flat list per frame. Each frame
// the record goes out as "PFFR" and is dropped.
//
// The Lua profiler samples at every Lua call and return into a call-path
// tree that grows over the whole run and goes out once, as "PFLU", at
// shutdown. At most one of the two is on, chosen at start-up.
#include <cstdint>
#include <string>

class TDebugLink;
struct lua_State;
struct lua_Debug;

enum class EProfiling { kOff, kFrame, kLua };
void SetProfilingMode(EProfiling mode);
EProfiling ProfilingMode();
inline bool FrameProfilingOn() { return ProfilingMode() == EProfiling::kFrame; }
inline bool LuaProfilingOn() { return ProfilingMode() == EProfiling::kLua; }

// The high-resolution counter and the milliseconds elapsed since a reading.
int64_t ProfilerCounter();
double ProfilerElapsedMs(int64_t counter);

// Zones: thread is negative for the main thread, else the caller's thread
// number. A close on another thread goes to that thread's newest zone.
void ProfilerBeginZone(int32_t category, const std::string& name, int32_t thread);
void ProfilerEndZone(int32_t category, int32_t thread);

// The frame record of the zones so far ("PFFR" payload); the zones are
// dropped and the next frame starts now.
std::string TakeFrameRecord();
// Sends the frame record (nothing goes out without a connection). Called
// once per frame, outside every zone.
void ProfilerSendFrame(TDebugLink& link);

// The Lua profiler's sampling step at a call or return event of ar.
void ProfilerLuaSample(lua_State* L, lua_Debug* ar);
// Closes the running sample: the engine's time between calls into Lua is
// never counted.
void ProfilerCloseSample();
// The Lua profile record ("PFLU" payload); roots is the number of root
// nodes. Finishes the tree: call once.
std::string TakeLuaProfileRecord(int32_t& roots);
// Sends the Lua profile when it holds anything, then pauses so that the tool
// receives it before the process ends. First in the shutdown.
void ProfilerSendFlush();
// The pause after "PFLU" (5000 ms unless a test shortens it).
void SetLuaProfileFlushPause(int milliseconds);

// Drops both profiles and switches profiling off (tests).
void ResetProfiler();
