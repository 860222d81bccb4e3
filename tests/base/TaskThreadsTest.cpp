// Tasks run on threads of their own, which wait for the next task once
// theirs is done.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "base/TaskThreads.h"
#include "FileTestSupport.h"

TEST(TaskThreads, WaitReturnsOnceEveryTaskHasAndThreadsAreUsedAgain) {
    constexpr int kTasks = 6;
    std::mutex lock;
    std::set<std::thread::id> first, second;
    std::atomic<int> done{0};
    std::atomic<bool> go{false};
    TTaskGroup group;
    for (int i = 0; i < kTasks; ++i) {
        // Held until all are started, so that none can take over another's
        // thread in this round.
        ASSERT_TRUE(group.Start([&, i] {
            while (!go.load()) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * i));
            std::lock_guard<std::mutex> hold(lock);
            first.insert(std::this_thread::get_id());
            ++done;
        }));
    }
    EXPECT_EQ(group.GetStarted(), size_t(kTasks));
    go = true;
    group.Wait();
    EXPECT_EQ(done.load(), kTasks);
    EXPECT_EQ(first.size(), size_t(kTasks));
    EXPECT_EQ(first.count(std::this_thread::get_id()), 0u);
    // The threads of the first round wait for work: the second round runs on
    // them, and no other is made.
    for (int i = 0; i < kTasks; ++i) {
        ASSERT_TRUE(group.Start([&] {
            std::lock_guard<std::mutex> hold(lock);
            second.insert(std::this_thread::get_id());
        }));
    }
    group.Wait();
    EXPECT_FALSE(second.empty());
    for (const std::thread::id& id : second) EXPECT_EQ(first.count(id), 1u);
}

// Every task has a thread of its own, so tasks that wait for one another
// all get to run.
TEST(TaskThreads, TasksThatWaitForEachOtherDoNotStarve) {
    constexpr int kTasks = 24;
    std::atomic<int> arrived{0};
    TTaskGroup group;
    for (int i = 0; i < kTasks; ++i) {
        ASSERT_TRUE(group.Start([&] {
            arrived.fetch_add(1);
            while (arrived.load() < kTasks) std::this_thread::yield();
        }));
    }
    group.Wait();
    EXPECT_EQ(arrived.load(), kTasks);
}

// The thread count follows the CPUs the thread may run on, not the
// machine's: under a one-CPU mask (taskset -c 0) no load spreads.
TEST(SpreadThreads, FollowsTheAffinityMask) {
    cpu_set_t old;
    ASSERT_EQ(sched_getaffinity(0, sizeof old, &old), 0);
    int first = 0;
    while (!CPU_ISSET(first, &old)) ++first;
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &old)) allowed.push_back(cpu);
    const size_t before = SpreadThreads();
    EXPECT_LE(before, std::min<size_t>(allowed.size(), kMostSpreadThreads));
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const size_t underOne = SpreadThreads();
    size_t underTwo = 0;
    if (allowed.size() >= 2) {
        CPU_SET(allowed[1], &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        underTwo = SpreadThreads();
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof old, &old), 0);
    EXPECT_EQ(underOne, 1u);
    EXPECT_LE(underTwo, 2u);
    EXPECT_EQ(SpreadThreads(), before);
    {
        // Tests of the spread paths fix the count while they run.
        TSpreadThreadsOverride fixed(3);
        EXPECT_EQ(SpreadThreads(), 3u);
    }
    EXPECT_EQ(SpreadThreads(), before);
}

// The spread over the machine: the fewer of the CPUs and the quota, never
// none, never past the ceiling.
TEST(SpreadThreads, ChosenFromCoresAndQuota) {
    struct TCase {
        size_t cpus, quota, threads;
    } cases[] = {
        {1, 0, 1},  {2, 0, 2}, {15, 0, kMostSpreadThreads},    {64, 0, kMostSpreadThreads},
        {15, 3, 3}, {2, 6, 2}, {0, 0, 1} /* no count known */,
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChooseSpreadThreads(c.cpus, c.quota), c.threads) << "cpus " << c.cpus << " quota " << c.quota;
}

// A load's threads from its input's size and the CPUs: two for a text from
// 8 MiB on and for a payload from 4 MiB on, whatever the size past that and
// however many cores there are; never more than the CPUs or the quota allow.
TEST(SpreadThreads, LoadThreadsFromSizeAndCores) {
    constexpr uint64_t kMiB = uint64_t(1) << 20;
    constexpr ELoadInput kText = ELoadInput::XMLText, kPayload = ELoadInput::QbinPayload;
    struct TCase {
        ELoadInput input;
        size_t cpus, quota;
        uint64_t bytes;
        size_t threads;
    } cases[] = {
        // Small inputs load on one thread however many cores there are.
        {kText, 15, 0, 0, 1},
        {kText, 15, 0, 8 * kMiB - 1, 1},
        {kText, 15, 0, 5 * kMiB, 1},  // a payload's threshold, not a text's
        {kPayload, 15, 0, 0, 1},
        {kPayload, 15, 0, 4 * kMiB - 1, 1},
        // Past the threshold two, and no more however large.
        {kText, 15, 0, 8 * kMiB, 2},
        {kText, 15, 0, 51 * kMiB, 2},  // the real-shaped project
        {kText, 15, 0, 64 * kMiB, 2},  // the generated project
        {kText, 64, 0, 512 * kMiB, 2},
        {kText, 15, 0, UINT64_MAX, 2},
        {kPayload, 15, 0, 4 * kMiB, 2},
        {kPayload, 15, 0, 37 * kMiB, 2},
        {kPayload, 64, 0, UINT64_MAX, 2},
        // The CPUs and the quota bound the choice.
        {kText, 1, 0, 64 * kMiB, 1},
        {kText, 2, 0, 64 * kMiB, 2},
        {kText, 4, 0, 64 * kMiB, 2},
        {kText, 15, 2, 64 * kMiB, 2},
        {kText, 15, 1, 8 * kMiB, 1},
        {kPayload, 1, 0, 37 * kMiB, 1},
        {kPayload, 2, 0, 37 * kMiB, 2},
        {kPayload, 15, 1, 37 * kMiB, 1},
        {kText, 0, 0, 64 * kMiB, 1},  // no count known
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChooseLoadThreads(c.input, c.cpus, c.quota, c.bytes), c.threads)
            << (c.input == kText ? "text" : "payload") << " cpus " << c.cpus << " quota " << c.quota << " bytes "
            << c.bytes;
}

// The machine's answer follows the same rule, and a forced count stands
// whatever the size, so that tests take the spread paths on any machine.
TEST(SpreadThreads, LoadThreadsOnThisMachine) {
    const size_t all = SpreadThreads();
    EXPECT_EQ(LoadThreads(ELoadInput::XMLText, 100), 1u);
    EXPECT_EQ(LoadThreads(ELoadInput::XMLText, uint64_t(1) << 40), std::min<size_t>(all, 2));
    EXPECT_EQ(LoadThreads(ELoadInput::QbinPayload, uint64_t(1) << 40), std::min<size_t>(all, 2));
    TSpreadThreadsOverride fixed(5);
    EXPECT_EQ(LoadThreads(ELoadInput::XMLText, 100), 5u);
    EXPECT_EQ(LoadThreads(ELoadInput::QbinPayload, 100), 5u);
    EXPECT_EQ(SpreadThreads(), 5u);
}

namespace {

void MakeFolders(const std::string& path) {
    for (size_t at = 1; at != std::string::npos; at = path.find('/', at + 1)) mkdir(path.substr(0, at).c_str(), 0700);
    mkdir(path.c_str(), 0700);
}

}  // namespace

// A container's CPU limit: the quota of the process's group, or of a group
// above it when that one is smaller, in whole CPUs rounded up.
TEST(SpreadThreads, CgroupQuotaInBothVersions) {
    ScopedTempDir root;
    // Version 2: cpu.max of the group and of its parents.
    MakeFolders(root.OS("a/b/c"));
    WriteBytes(root.OS("cpu.max"), "max 100000\n");
    WriteBytes(root.OS("a/cpu.max"), "300000 100000\n");
    WriteBytes(root.OS("a/b/cpu.max"), "max 100000\n");
    WriteBytes(root.OS("a/b/c/cpu.max"), "150000 100000\n");
    EXPECT_EQ(CgroupCpuLimit(root.OS(), "0::/a/b/c\n"), 2u);
    EXPECT_EQ(CgroupCpuLimit(root.OS(), "0::/a/b\n"), 3u);
    WriteBytes(root.OS("a/cpu.max"), "max 100000\n");
    EXPECT_EQ(CgroupCpuLimit(root.OS(), "0::/a/b\n"), 0u);
    // Less than one CPU still gets one thread.
    WriteBytes(root.OS("a/b/c/cpu.max"), "20000 100000\n");
    EXPECT_EQ(CgroupCpuLimit(root.OS(), "0::/a/b/c\n"), 1u);
    // A group path of the host that the container's mount does not have:
    // the deepest folder that exists counts.
    EXPECT_EQ(CgroupCpuLimit(root.OS(), "0::/a/b/c/host/only\n"), 1u);

    // Version 1: the cpu controller's own mount, -1 for no quota.
    ScopedTempDir v1;
    MakeFolders(v1.OS("cpu,cpuacct/docker/x"));
    MakeFolders(v1.OS("memory/docker/x"));
    WriteBytes(v1.OS("cpu,cpuacct/cpu.cfs_quota_us"), "-1\n");
    WriteBytes(v1.OS("cpu,cpuacct/cpu.cfs_period_us"), "100000\n");
    WriteBytes(v1.OS("cpu,cpuacct/docker/x/cpu.cfs_quota_us"), "400000\n");
    WriteBytes(v1.OS("cpu,cpuacct/docker/x/cpu.cfs_period_us"), "100000\n");
    WriteBytes(v1.OS("memory/docker/x/cpu.cfs_quota_us"), "100000\n");
    WriteBytes(v1.OS("memory/docker/x/cpu.cfs_period_us"), "100000\n");
    const std::string cgroup = "5:memory:/docker/x\n4:cpu,cpuacct:/docker/x\n0::/\n";
    EXPECT_EQ(CgroupCpuLimit(v1.OS(), cgroup), 4u);
    WriteBytes(v1.OS("cpu,cpuacct/docker/x/cpu.cfs_quota_us"), "-1\n");
    EXPECT_EQ(CgroupCpuLimit(v1.OS(), cgroup), 0u);

    // Nothing readable: no limit.
    EXPECT_EQ(CgroupCpuLimit(v1.OS("missing"), cgroup), 0u);
    EXPECT_EQ(CgroupCpuLimit(root.OS(), ""), 0u);
    EXPECT_EQ(CgroupCpuLimit(root.OS(), "garbage without colons\n"), 0u);
}
