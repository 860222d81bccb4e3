/*
 * Replaces the global allocation operators of the whole binary and notes the largest size
 * requested while a probe lives. The constructor resets the maximum and starts recording, the
 * destructor stops it, and Largest reads the result. This state is shared by the process, so
 * overlapping probes would reset each other's maximum, and the first one destroyed stops recording
 * for both.
 */
#include "AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Both have constant initialisers, so they are ready for allocations made by static constructors
// before main.
std::atomic<bool> gProbing{false};
std::atomic<size_t> gLargest{0};

void Record(size_t size) {
    if (!gProbing.load(std::memory_order_relaxed)) return;
    size_t seen = gLargest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen with the current maximum, so the loop ends once this size is
    // stored or another thread has stored one at least as large.
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {
    }
}

void* Allocate(size_t size) {
    Record(size);
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t align) {
    Record(size);
    size_t alignment = static_cast<size_t>(align);
    // aligned_alloc is given a multiple of the alignment: 20 bytes at 16 become 32, though 20 is
    // what was recorded. A size of 0 takes one full alignment unit.
    size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded ? rounded : alignment)) return p;
    throw std::bad_alloc();
}
}  // namespace

AllocationProbe::AllocationProbe() {
    // Reset before recording starts, or a size noted in between would be lost.
    gLargest = 0;
    gProbing = true;
}

AllocationProbe::~AllocationProbe() { gProbing = false; }

size_t AllocationProbe::Largest() const { return gLargest.load(); }

// Every form is replaced, so that memory from any of them is released
// through the same pair (malloc and free) whichever form frees it.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    Record(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    Record(size);
    return std::malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the program, so failure becomes null
    // here.
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
