#pragma once
// Threads for short spells of work (a load spread over the machine) without
// the cost of making and ending a thread each time: a thread whose task is
// done waits a few seconds for the next one before it ends. Every task gets
// a thread of its own, as with std::thread, so tasks may wait for each
// other without starving.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Past eight threads work spread over the machine (a save's compression,
// a movie's frames) gains little wall time, while its CPU time grows by a
// sixth or more.
constexpr size_t kMostSpreadThreads = 8;

// The threads worth spreading one piece of work over: the CPUs this thread
// may run on (its affinity mask, as taskset or a cpuset sets it), fewer when
// the process's control group has a CPU quota (a container's CPU limit), at
// least one and at most kMostSpreadThreads. The mask is asked at every call and the quota
// once a second at most, so that either changed while the program runs
// counts from the next load on.
size_t SpreadThreads();

// The choice of SpreadThreads from the CPUs the affinity mask allows and the
// control group's quota in whole CPUs (0: none): the fewer of the two, at
// least one and at most kMostSpreadThreads.
size_t ChooseSpreadThreads(size_t cpus, size_t quota);

// What a project load spreads over threads: an XML text parsed in pieces,
// or a binary payload inflated ahead of the walk.
enum class ELoadInput { XMLText, QbinPayload };

// The threads a load takes: fewer than the CPUs allow, as each thread past
// the first costs CPU time the load never earns back (the threads' memory
// traffic stalls each other, and what one thread made another takes cold),
// so that a load costs at most about a fifth more CPU time than on one
// thread. An XML text of 8 MiB or more, and a payload of 4 MiB or more,
// take two (for a payload the walk and one thread inflating ahead of it),
// anything smaller one; never more than the CPUs of the affinity mask and
// the quota allow (as ChooseSpreadThreads), at least one.
size_t ChooseLoadThreads(ELoadInput input, size_t cpus, size_t quota, uint64_t bytes);

// ChooseLoadThreads on the CPUs this thread may use now; a forced count
// (TSpreadThreadsOverride) stands whatever the size.
size_t LoadThreads(ELoadInput input, uint64_t bytes);

// For tests of the spread paths, which must not depend on the machine they
// run on: SpreadThreads answers this count while the object lives, and so
// does LoadThreads whatever the size.
class TSpreadThreadsOverride {
public:
    explicit TSpreadThreadsOverride(size_t threads);
    ~TSpreadThreadsOverride();
    TSpreadThreadsOverride(const TSpreadThreadsOverride&) = delete;
    TSpreadThreadsOverride& operator=(const TSpreadThreadsOverride&) = delete;

private:
    size_t fBefore;
};

// The whole CPUs a CPU quota allows the control group that cgroupFile (the
// text of /proc/self/cgroup) names under the cgroup mount at root, rounded
// up; the smallest quota on the way from that group up to the mount counts.
// 0 when no quota limits it (or no cgroup file could be read). Both cgroup
// versions: cpu.max (v2) and cpu.cfs_quota_us with cpu.cfs_period_us (v1).
size_t CgroupCpuLimit(const std::string& root, const std::string& cgroupFile);

class TTaskGroup {
public:
    TTaskGroup() = default;
    ~TTaskGroup() { Wait(); }
    TTaskGroup(const TTaskGroup&) = delete;
    TTaskGroup& operator=(const TTaskGroup&) = delete;

    // Runs task on a waiting thread or a new one. False when no thread could
    // be had (the task does not run). The task must not throw.
    bool Start(std::function<void()> task);
    // Waits until every task started has returned.
    void Wait();
    // Tasks started since the last Wait.
    size_t GetStarted() const { return fStarted; }

private:
    friend struct TTaskThread;
    void Done();

    std::atomic<size_t> fRunning{0};
    size_t fStarted = 0;
};
