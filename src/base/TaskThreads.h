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

// Past eight threads a load's wall time gains little on this kind of
// machine, while its CPU time grows by a sixth or more.
constexpr size_t kMostSpreadThreads = 8;

// The threads worth spreading one piece of work over: the CPUs this thread
// may run on (its affinity mask, as taskset or a cpuset sets it), fewer when
// the process's control group has a CPU quota (a container's CPU limit), at
// least one and at most kMostSpreadThreads. The mask is asked at every call and the quota
// once a second at most, so that either changed while the program runs
// counts from the next load on.
size_t SpreadThreads();

// The threads worth spreading work of the given size over (bytes or objects,
// as the caller counts it): SpreadThreads(), but no more than one for each
// workPerThread of it, so that a smaller load does not start threads that
// cost CPU time (cold caches, data handed from core to core) and save
// little wall time.
// workPerThread 0: the size does not count.
size_t SpreadThreadsFor(uint64_t work, uint64_t workPerThread);

// The choice of both, from the CPUs the affinity mask allows, the control
// group's quota in whole CPUs (0: none) and the work: the fewest of the
// three, at least one and at most kMostSpreadThreads.
size_t ChooseSpreadThreads(size_t cpus, size_t quota, uint64_t work, uint64_t workPerThread);

// For tests of the spread paths, which must not depend on the machine they
// run on: SpreadThreads and SpreadThreadsFor answer this count while the
// object lives.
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
