#include "base/TaskThreads.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// One thread: runs the task it was handed, then waits to be handed another.
struct TTaskThread {
    std::function<void()> task;
    TTaskGroup* group = nullptr;
    std::condition_variable handed;
    static void Run(TTaskThread* self);
};

namespace {

// How long a thread without work waits before it ends.
constexpr std::chrono::seconds kIdleWait(5);

// The threads waiting for a task. Never destroyed: threads may still wait on
// it while the process ends.
struct TWaiting {
    std::mutex lock;
    std::vector<TTaskThread*> idle;
};

TWaiting& Waiting() {
    static TWaiting* waiting = new TWaiting;
    return *waiting;
}

}  // namespace

void TTaskThread::Run(TTaskThread* self) {
    TWaiting& waiting = Waiting();
    for (;;) {
        self->task();
        TTaskGroup* group = self->group;
        std::unique_lock<std::mutex> lock(waiting.lock);
        self->task = nullptr;
        self->group = nullptr;
        waiting.idle.push_back(self);
        // Told done only once the thread is back in the list, so that a
        // group started again right away finds it.
        group->Done();
        if (!self->handed.wait_for(lock, kIdleWait, [self] { return self->group != nullptr; })) {
            for (size_t i = 0; i < waiting.idle.size(); ++i) {
                if (waiting.idle[i] == self) {
                    waiting.idle.erase(waiting.idle.begin() + std::ptrdiff_t(i));
                    break;
                }
            }
            lock.unlock();
            delete self;
            return;
        }
    }
}

namespace {

std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The CPUs one group's quota allows, rounded up; 0 for none (or unreadable).
size_t QuotaOf(const std::string& folder, bool v2) {
    double quota = -1, period = 0;
    if (v2) {
        std::istringstream max(ReadSmallFile(folder + "/cpu.max"));
        std::string first;
        if (!(max >> first) || first == "max") return 0;
        quota = std::strtod(first.c_str(), nullptr);
        max >> period;
    } else {
        quota = std::strtod(ReadSmallFile(folder + "/cpu.cfs_quota_us").c_str(), nullptr);
        period = std::strtod(ReadSmallFile(folder + "/cpu.cfs_period_us").c_str(), nullptr);
    }
    if (!(quota > 0) || !(period > 0)) return 0;
    return size_t(std::max(1.0, std::ceil(quota / period)));
}

// The smallest quota from the group's folder up to the mount's.
size_t SmallestQuota(const std::string& mount, std::string group, bool v2) {
    // Inside a container the group's path may be one of the host's, not
    // found under the container's own mount: start from the deepest folder
    // that exists.
    while (!group.empty() && group != "/" && !IsFolder(mount + group)) group.erase(group.rfind('/'));
    size_t smallest = 0;
    for (;;) {
        const std::string folder = group == "/" ? mount : mount + group;
        const size_t quota = QuotaOf(folder, v2);
        if (quota != 0 && (smallest == 0 || quota < smallest)) smallest = quota;
        if (group.empty() || group == "/") break;
        group.erase(group.rfind('/'));
    }
    return smallest;
}

}  // namespace

size_t CgroupCpuLimit(const std::string& root, const std::string& cgroupFile) {
    std::istringstream lines(cgroupFile);
    std::string line;
    size_t smallest = 0;
    auto take = [&smallest](size_t quota) {
        if (quota != 0 && (smallest == 0 || quota < smallest)) smallest = quota;
    };
    while (std::getline(lines, line)) {
        // hierarchy-id:controllers:path
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (group.empty() || group[0] != '/') continue;
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            // The unified hierarchy: the mount itself, or beside the v1
            // controllers on a hybrid system.
            take(SmallestQuota(IsFolder(root + "/unified") ? root + "/unified" : root, group, true));
            continue;
        }
        std::istringstream names(controllers);
        std::string name;
        bool cpu = false;
        while (std::getline(names, name, ',')) cpu = cpu || name == "cpu";
        if (!cpu) continue;
        // Mounted under its controller list ("cpu,cpuacct") or under "cpu".
        const std::string mount = IsFolder(root + "/" + controllers) ? root + "/" + controllers : root + "/cpu";
        take(SmallestQuota(mount, group, false));
    }
    return smallest;
}

namespace {
std::atomic<size_t> gSpreadOverride{0};
}  // namespace

TSpreadThreadsOverride::TSpreadThreadsOverride(size_t threads) : fBefore(gSpreadOverride.exchange(threads)) {}

TSpreadThreadsOverride::~TSpreadThreadsOverride() { gSpreadOverride.store(fBefore); }

namespace {

// The quota takes a few files to read, and writers ask for the thread count
// per table: it is read again once a second at most.
size_t CachedCgroupCpuLimit() {
    using Clock = std::chrono::steady_clock;
    static std::mutex lock;
    static Clock::time_point readAt;
    static bool read = false;
    static size_t limit = 0;
    std::lock_guard<std::mutex> hold(lock);
    const Clock::time_point now = Clock::now();
    if (!read || now - readAt >= std::chrono::seconds(1)) {
        limit = CgroupCpuLimit("/sys/fs/cgroup", ReadSmallFile("/proc/self/cgroup"));
        readAt = now;
        read = true;
    }
    return limit;
}

}  // namespace

size_t ChooseSpreadThreads(size_t cpus, size_t quota) {
    size_t threads = std::min(cpus, kMostSpreadThreads);
    if (quota != 0) threads = std::min(threads, quota);
    return std::max<size_t>(threads, 1);
}

namespace {

size_t AllowedCpus() {
    size_t cpus = std::thread::hardware_concurrency();
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) cpus = size_t(CPU_COUNT(&mask));
    return cpus;
}

// Measured on four cores of their own (medians of five, three runs), the
// CPU time of a load on N threads over one: the generated project's 64 MiB
// text 1.03x to 1.05x on two, 1.06x to 1.22x on three and four; the
// real-shaped project's 51 MiB text 1.05x to 1.16x on two, 1.10x to 1.24x on
// three; payloads of 37 and 24 MiB 1.01x to 1.07x on two, but 1.18x to 1.34x
// from three on, where runs of objects are loaded on threads of their own
// and taken cold by the walk. The anchors themselves (a bare parse, a bare
// inflate, each thread on its own input) cost 1.2x to 1.6x and 1.0x to 1.2x
// on two to four threads side by side: most of the growth is the cores'
// shared caches and memory, which only fewer threads avoid. Two threads
// already meet the loads' wall-time goals, whose anchors run on one.
constexpr uint64_t kLeastTwoThreadText = uint64_t(8) << 20;
constexpr uint64_t kLeastTwoThreadPayload = uint64_t(4) << 20;
constexpr size_t kMostLoadThreads = 2;

}  // namespace

size_t ChooseLoadThreads(ELoadInput input, size_t cpus, size_t quota, uint64_t bytes) {
    const uint64_t least = input == ELoadInput::XMLText ? kLeastTwoThreadText : kLeastTwoThreadPayload;
    const size_t worth = bytes >= least ? kMostLoadThreads : 1;
    return ChooseSpreadThreads(std::min(cpus, worth), quota);
}

size_t LoadThreads(ELoadInput input, uint64_t bytes) {
    if (const size_t forced = gSpreadOverride.load(std::memory_order_relaxed)) return forced;
    return ChooseLoadThreads(input, AllowedCpus(), CachedCgroupCpuLimit(), bytes);
}

size_t SpreadThreads() {
    // Forced counts stand whatever the machine, so that tests and
    // benchmarks can take any path on any machine.
    if (const size_t forced = gSpreadOverride.load(std::memory_order_relaxed)) return forced;
    return ChooseSpreadThreads(AllowedCpus(), CachedCgroupCpuLimit());
}

bool TTaskGroup::Start(std::function<void()> task) {
    TWaiting& waiting = Waiting();
    fRunning.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(waiting.lock);
        if (!waiting.idle.empty()) {
            TTaskThread* thread = waiting.idle.back();
            waiting.idle.pop_back();
            thread->task = std::move(task);
            thread->group = this;
            thread->handed.notify_one();
            ++fStarted;
            return true;
        }
    }
    auto* thread = new TTaskThread;
    thread->task = std::move(task);
    thread->group = this;
    try {
        std::thread(TTaskThread::Run, thread).detach();
    } catch (const std::system_error&) {
        delete thread;
        Done();
        return false;
    }
    ++fStarted;
    return true;
}

void TTaskGroup::Done() {
    if (fRunning.fetch_sub(1, std::memory_order_acq_rel) == 1) fRunning.notify_all();
}

void TTaskGroup::Wait() {
    size_t running;
    while ((running = fRunning.load(std::memory_order_acquire)) != 0) fRunning.wait(running, std::memory_order_acquire);
    fStarted = 0;
}
