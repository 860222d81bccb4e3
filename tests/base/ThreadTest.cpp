#include "base/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The holder keeps the mutex until the main thread has finished trying: a
// TryLock that blocked would never return and the test would hang.
TEST(Mutex, TryLockOnMutexHeldElsewhereFailsAtOnce) {
    TMutex mutex;
    std::atomic<bool> held{false}, tried{false};
    std::thread holder([&] {
        TMutexLocker lock(mutex);
        held = true;
        while (!tried) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    EXPECT_FALSE(mutex.TryLock());
    tried = true;
    holder.join();

    ASSERT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(Mutex, LockerSerialisesWritersAndReleasesOnException) {
    TMutex mutex;
    int64_t counter = 0;  // plain on purpose: TSan flags any unlocked access
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                TMutexLocker lock(mutex);
                ++counter;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, 8 * 20000);

    EXPECT_THROW(
        {
            TMutexLocker lock(mutex);
            throw std::runtime_error("leave scope");
        },
        std::runtime_error);
    std::thread other([&] {
        bool got = mutex.TryLock();
        EXPECT_TRUE(got) << "the locker kept the mutex after an exception";
        if (got) mutex.Unlock();
    });
    other.join();
}

}  // namespace
