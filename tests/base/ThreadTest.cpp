#include "base/Thread.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pthread.h>
#include <set>
#include <string>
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

namespace {

class CountingThread : public wxThread {
public:
    int runs = 0;  // written on the thread, read after Wait: TSan checks the join
    std::string name;
    std::thread::id id;

protected:
    void* Entry() override {
        ++runs;
        char buf[32] = {};
        pthread_getname_np(pthread_self(), buf, sizeof buf);
        name = buf;
        id = std::this_thread::get_id();
        return reinterpret_cast<void*>(42);
    }
};

TEST(Thread, RunCallsEntryOnANamedThreadAndWaitJoins) {
    auto* t = new CountingThread;
    t->Prepare();
    ASSERT_NE(t->Run(), nullptr);
    t->Wait();
    EXPECT_EQ(t->runs, 1);
    EXPECT_EQ(t->name, "wxThread");
    EXPECT_NE(t->id, std::this_thread::get_id());
    t->Wait();  // nothing left to join
    delete t;
}

// A worker loop with its own stop flag, as the engine's preloaders are built.
class LoopThread : public wxThread {
public:
    LoopThread(TSemaphore& work, TSemaphore& ack) : fWork(work), fAck(ack) {}
    std::atomic<bool> stop{false};
    int64_t done = 0;

protected:
    void* Entry() override {
        for (;;) {
            fWork.Wait();
            if (stop) return nullptr;
            ++done;
            fAck.Post();
        }
    }

private:
    TSemaphore& fWork;
    TSemaphore& fAck;
};

// Posts made before the worker even started are counted, not lost; each Wait
// takes exactly one.
TEST(Thread, SemaphoreCountsPostsAndStopFlagEndsWorker) {
    TSemaphore work, ack;
    for (int i = 0; i < 200; ++i) work.Post();
    LoopThread t(work, ack);
    t.Prepare();
    ASSERT_NE(t.Run(), nullptr);
    for (int i = 0; i < 300; ++i) work.Post();
    for (int i = 0; i < 500; ++i) ack.Wait();
    t.stop = true;
    work.Post();
    t.Wait();
    EXPECT_EQ(t.done, 500);
}

}  // namespace

namespace {

// A counter the test moves by hand, at 10 MHz (10 000 ticks per ms).
int64_t gFakeCounter = 0;
int64_t FakeCounter() { return gFakeCounter; }

TEST(StopWatch, WholeMillisecondsOnTheCounterScale) {
    struct Case {
        int64_t start, later;
        int32_t elapsed;
    };
    const Case cases[] = {
        {12340000, 12340000 + 25000, 2},  // start on a whole ms: 2.5 ms reads 2
        {12347000, 12347000 + 25000, 3},  // start rounded down from 1234.7 ms
        {12349999, 12349999 + 1, 1},      // one tick across a ms boundary
        {0, 9999, 0},
    };
    for (const Case& c : cases) {
        gFakeCounter = c.start;
        TStopWatch sw(&FakeCounter, 10000000);
        EXPECT_EQ(sw.TicksPerMs(), 10000);
        gFakeCounter = c.later;
        EXPECT_EQ(sw.ElapsedMs(), c.elapsed) << c.start << " -> " << c.later;
    }
}

TEST(StopWatch, RestartShiftAndLow32BitWrap) {
    gFakeCounter = 50000;
    TStopWatch sw(&FakeCounter, 10000000);
    EXPECT_EQ(sw.StartMs(), 5);
    gFakeCounter = 1000000;  // 100 ms
    EXPECT_EQ(sw.ElapsedMs(), 95);
    EXPECT_EQ(sw.Shift(-5), -5);
    EXPECT_EQ(sw.ElapsedMs(), 100);
    EXPECT_EQ(sw.Restart(), 100);
    EXPECT_EQ(sw.ElapsedMs(), 0);

    gFakeCounter = (100 + (int64_t{1} << 31)) * 10000;
    EXPECT_EQ(sw.ElapsedMs(), INT32_MIN);
    gFakeCounter = (100 + (int64_t{1} << 32) + 7) * 10000;
    EXPECT_EQ(sw.ElapsedMs(), 7);
}

// Lower bounds only: a sleep lasts at least as long as asked.
TEST(StopWatch, RealCounterAndTicksAdvanceAcrossASleep) {
    TStopWatch sw;
    uint32_t t0 = GetTicks();
    SleepMs(20);
    EXPECT_GE(sw.ElapsedMs(), 20);
    EXPECT_GE(GetTicks() - t0, 20u);
}

// SDL's own tick clock restarts from 0 after SDL_Quit; ours must not.
TEST(Time, TicksDoNotRestartAfterSdlQuit) {
    SleepMs(5);
    uint32_t before = GetTicks();
    ASSERT_GE(before, 5u);
    ASSERT_EQ(SDL_Init(0), 0);
    SDL_Quit();
    EXPECT_GE(GetTicks(), before);
}

TEST(Time, LocalTimeRecordsBelongToTheirThread) {
    struct tm* mine = GetLocalTime();
    ASSERT_NE(mine, nullptr);
    EXPECT_GE(mine->tm_year, 120);
    struct tm* theirs = nullptr;
    std::thread other([&] { theirs = GetLocalTime(); });
    other.join();
    EXPECT_NE(theirs, mine);

    struct tm out;
    time_t value = GetUnixTime();
    EXPECT_EQ(GetLocalTimeOf(value, out), &out);
    EXPECT_EQ(out.tm_year, mine->tm_year);
    EXPECT_GE(GetProcessorCount(), 1);
}

// Lock files go to a private folder through $XDG_RUNTIME_DIR.
class NamedMutex : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        fHadOld = old != nullptr;
        if (old) fOld = old;
        char tmpl[] = "/tmp/qm-namedmutex-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        fDir = tmpl;
        setenv("XDG_RUNTIME_DIR", fDir.c_str(), 1);
    }
    void TearDown() override {
        if (fHadOld)
            setenv("XDG_RUNTIME_DIR", fOld.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        TNamedMutex::SetFallbackFolder("");
        std::filesystem::remove_all(fDir);
    }

    // Runs body in a child process; answers its exit status.
    template <class F> static int InChild(F body) {
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static int ChildSees(const std::wstring& name) {
        return InChild([&] {
            TNamedMutex m(name);
            if (!m.IsOpen()) return 2;
            return m.AlreadyExists() ? 1 : 0;
        });
    }

    std::string fDir, fOld;
    bool fHadOld = false;
};

TEST_F(NamedMutex, SecondHolderSeesItUntilTheFirstCloses) {
    const std::wstring name = L"Quillmoran Test \u00e9/instance";
    auto first = std::make_unique<TNamedMutex>(name);
    ASSERT_TRUE(first->IsOpen());
    EXPECT_FALSE(first->AlreadyExists());
    EXPECT_EQ(ChildSees(name), 1);
    EXPECT_EQ(ChildSees(L"Quillmoran Test \u00e9/other"), 0);
    {
        TNamedMutex sameProcess(name);
        EXPECT_TRUE(sameProcess.AlreadyExists());
    }
    first->Close();
    EXPECT_FALSE(first->IsOpen());
    EXPECT_EQ(ChildSees(name), 0);
    TNamedMutex again(name);
    EXPECT_FALSE(again.AlreadyExists());
}

TEST_F(NamedMutex, TheHolderRemovesItsLockFileWhenItCloses) {
    const std::wstring name = L"tidy";
    const std::string file = fDir + "/" + TNamedMutex::LockFileName(name);
    auto holder = std::make_unique<TNamedMutex>(name);
    ASSERT_TRUE(holder->IsOpen());
    EXPECT_EQ(access(file.c_str(), F_OK), 0);
    {
        // One that finds it held leaves the file alone.
        TNamedMutex refused(name);
        EXPECT_TRUE(refused.AlreadyExists());
    }
    EXPECT_EQ(access(file.c_str(), F_OK), 0);
    EXPECT_EQ(ChildSees(name), 1);
    holder.reset();
    EXPECT_NE(access(file.c_str(), F_OK), 0);
    EXPECT_EQ(ChildSees(name), 0);
}

TEST_F(NamedMutex, LockEndsWithTheProcessThatHeldIt) {
    const std::wstring name = L"held-by-child";
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        TNamedMutex m(name);
        char c = m.AlreadyExists() ? 'y' : 'n';
        if (write(toParent[1], &c, 1) != 1) _exit(3);
        if (read(toChild[0], &c, 1) != 1) _exit(3);
        _exit(0);  // no Close: ending the process must drop the lock
    }
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    EXPECT_EQ(c, 'n');
    {
        TNamedMutex m(name);
        EXPECT_TRUE(m.AlreadyExists());
    }
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    TNamedMutex m(name);
    EXPECT_TRUE(m.IsOpen());
    EXPECT_FALSE(m.AlreadyExists());
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
}

TEST_F(NamedMutex, NamesBecomeDistinctSafeFileNames) {
    struct Case {
        std::wstring name;
        std::string file;
    };
    // Readable: no %XXXX escapes; a name that lost characters carries a hash.
    const Case cases[] = {
        {L"Game-1.0_x", "Game-1.0_x.lock"},
        {L"caf\u00e9", "caf\xc3\xa9.lock"},
        {L"", ".lock"},
    };
    for (const Case& c : cases) EXPECT_EQ(TNamedMutex::LockFileName(c.name), c.file);
    const std::string player = TNamedMutex::LockFileName(L"Quillmoran Player-joe-\\home\\joe\\game.qzt");
    EXPECT_EQ(player.rfind("Quillmoran_Player-joe-_home_joe_game.qzt-", 0), 0u) << player;
    EXPECT_EQ(player.find('%'), std::string::npos) << player;
    EXPECT_EQ(player.size(), std::string("Quillmoran_Player-joe-_home_joe_game.qzt-").size() + 16 + 5);
    // Names that differ only where characters were replaced keep their own files.
    const std::wstring alike[] = {L"a/b", L"a_b", L"a b", L"a\\b", L"..", L"_.", L"%2f", L"_2f"};
    std::set<std::string> files;
    for (const std::wstring& name : alike) {
        const std::string file = TNamedMutex::LockFileName(name);
        EXPECT_EQ(file.find_first_of("/%\\ "), std::string::npos) << file;
        EXPECT_NE(file[0], '.') << file;
        files.insert(file);
    }
    EXPECT_EQ(files.size(), std::size(alike));

    std::wstring longA(400, L'\u4e2d'), longB = longA;
    longB.back() = L'x';
    std::string fa = TNamedMutex::LockFileName(longA), fb = TNamedMutex::LockFileName(longB);
    EXPECT_LE(fa.size(), 255u);
    EXPECT_NE(fa, fb);
    EXPECT_EQ(TNamedMutex::LockFilePath(L"a_b"), fDir + "/a_b.lock");
}

TEST_F(NamedMutex, UnusableFolderOrPlantedLinkFailsWithoutLocking) {
    // A link in place of the lock file is not followed.
    std::string target = fDir + "/target";
    ASSERT_EQ(symlink(target.c_str(), TNamedMutex::LockFilePath(L"linked").c_str()), 0);
    TNamedMutex linked(L"linked");
    EXPECT_FALSE(linked.IsOpen());
    EXPECT_EQ(linked.LastError(), ELOOP);
    EXPECT_FALSE(linked.AlreadyExists());
    EXPECT_FALSE(std::filesystem::exists(target));

    // Without a runtime folder the fallback folder is used; a missing one fails.
    unsetenv("XDG_RUNTIME_DIR");
    TNamedMutex::SetFallbackFolder(fDir + "/missing");
    TNamedMutex missing(L"x");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.LastError(), ENOENT);
    EXPECT_FALSE(missing.AlreadyExists());

    TNamedMutex::SetFallbackFolder(fDir);
    TNamedMutex fallback(L"x");
    EXPECT_TRUE(fallback.IsOpen());
    EXPECT_TRUE(std::filesystem::exists(fDir + "/x.lock"));
}

}  // namespace
