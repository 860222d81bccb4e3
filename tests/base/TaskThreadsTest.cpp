// Tasks run on threads of their own, which wait for the next task once
// theirs is done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "base/TaskThreads.h"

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
