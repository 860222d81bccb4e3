#pragma once
// Heap memory made present on another core while the main thread waits for
// something else (the graphics driver's start). The software rasteriser
// clears every texture and render target it allocates, on the drawing thread:
// on fresh memory each 4 KiB of those is a page fault there first, which
// costs more than the clearing itself (a 1024x1024 four-sample colour and
// depth target is 8,192 of them). Warmed memory goes back to the heap as
// free space, where those allocations find it with its pages in.
//
// Only with two CPUs or more allowed to the process: with one, the faults
// cost the same wherever they are taken.
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

class THeapWarmup {
public:
    THeapWarmup() = default;
    ~THeapWarmup();
    THeapWarmup(const THeapWarmup&) = delete;
    THeapWarmup& operator=(const THeapWarmup&) = delete;

    // Takes bytes (rounded up to whole blocks) from the heap and starts
    // writing their pages on a thread of its own. False when nothing was
    // started: one CPU allowed, or a warm-up already held.
    bool Start(size_t bytes);
    // True once every page is in.
    bool IsWarm() const;
    // Ends the warm-up where it is (at most one page fault away) and hands
    // the memory back to the heap.
    void Release();
    // Releases, and lets the heap give its free space back to the system
    // from then on.
    void Wait();

    // The largest block that the heap serves itself (larger ones get
    // mappings of their own, which no warm-up reaches): glibc's own upper
    // bound for its adaptive threshold.
    static constexpr size_t kLargestFromHeap = size_t(32) << 20;
    static constexpr size_t kBlock = size_t(16) << 20;

private:
    std::vector<void*> fBlocks;
    void* fFence = nullptr;
    std::thread fThread;
    std::atomic<bool> fStop{false};
    std::atomic<bool> fWarmed{false};
};
