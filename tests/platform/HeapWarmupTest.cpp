// Heap memory warmed on another core comes back from the heap with its pages
// in: the thread that takes it then writes it without page faults.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "base/TaskThreads.h"
#include "platform/HeapWarmup.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

long ThreadMinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Whether every page of [at, at + size) is present.
bool AllPresent(const char* at, size_t size) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = uintptr_t(at) & ~(page - 1);
    const size_t pages = (uintptr_t(at) + size - begin + page - 1) / page;
    std::vector<unsigned char> present(pages);
    if (mincore(reinterpret_cast<void*>(begin), pages * page, present.data()) != 0) return false;
    for (unsigned char p : present)
        if (!(p & 1)) return false;
    return true;
}

// Runs in a child of its own: the warm-up sets the heap's thresholds for the
// whole process.
void WarmedBlocksComeBackPresent() {
    THeapWarmup warmup;
    if (!warmup.Start(2 * THeapWarmup::kBlock)) std::_Exit(2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!warmup.IsWarm())
        if (std::chrono::steady_clock::now() > deadline)
            std::_Exit(3);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    warmup.Release();
    const size_t size = THeapWarmup::kBlock - 4096;
    auto* first = static_cast<char*>(std::malloc(size));
    auto* second = static_cast<char*>(std::malloc(size));
    if (!first || !second) std::_Exit(4);
    if (!AllPresent(first, size) || !AllPresent(second, size)) std::_Exit(5);
    const long before = ThreadMinorFaults();
    std::memset(first, 0x5A, size);
    std::memset(second, 0xA5, size);
    // Without the warm-up: one fault for each of their 8,190 pages.
    if (ThreadMinorFaults() - before > 64) std::_Exit(6);
    warmup.Wait();
    std::free(first);
    std::free(second);
    std::_Exit(0);
}

}  // namespace

TEST(HeapWarmup, TheHeapHandsOutWarmedPages) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator has no heap of glibc's to warm";
    if (SpreadThreads() < 2) GTEST_SKIP() << "one CPU: the warm-up does not start";
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(WarmedBlocksComeBackPresent(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(HeapWarmup, StartsOnlyOnceAndWithSomethingToWarm) {
    if (kOwnAllocator || SpreadThreads() < 2) GTEST_SKIP();
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            THeapWarmup warmup;
            const bool none = warmup.Start(0);
            const bool first = warmup.Start(THeapWarmup::kBlock);
            const bool again = warmup.Start(THeapWarmup::kBlock);
            // Released at once: the writes stop where they are.
            warmup.Release();
            const bool released = warmup.Start(THeapWarmup::kBlock);
            warmup.Wait();
            const bool afterWait = warmup.Start(THeapWarmup::kBlock);
            warmup.Wait();
            std::_Exit(!none && first && !again && !released && afterWait ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
