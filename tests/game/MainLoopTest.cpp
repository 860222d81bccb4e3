/*
 * Checks what one tick of the game control does and in which order: its timed sections, engine
 * events, delayed code, hooks, Lua handlers and texture uploads. Most tests queue work or set
 * hooks on a harness, call MainLoop directly and compare the recorded calls. Time comes from the
 * harness's fake clock, which hooks can move to make a section appear slow. Other tests cover
 * events queued from several threads, the signals the control answers, drawing under the render
 * lock and the global pointer to the control.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "GameHarness.h"
#include "RecordingSound.h"
#include "base/EngineGlobals.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "render/Renderer.h"
#include "render/pictures/PictureTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Every participant of the tick writes its name into one list: the sections
// of other areas, the game control's own timed sections (as the profiler
// zones they open), the sound service, the engine-event handler, a delayed
// call (tweens and timers) and the mainLoop handler.
struct TickRecorder {
    // The hooks set in the constructor capture this, so a recorder must stay where it was built
    // and not be copied or moved.
    TGameHarness h;
    TRecordingSound sound;
    Calls order;

    TickRecorder() {
        sound.onUpdate = [this] { order.push_back("SoundUpdate"); };
        h.game.Services().sound = &sound;
        h.game.Hooks().pollDownloads = [this](int32_t) { order.push_back("PollDownloads"); };
        h.game.Hooks().scriptFrameCallbacks = [this](int32_t) { order.push_back("ScriptFrame"); };
        h.game.Hooks().storeClients = [this](int32_t) { order.push_back("StoreClients"); };
        h.game.Hooks().scriptUpdate = [this](int32_t) { order.push_back("ScriptUpdate"); };
        // Works without SetProfiling: the zones are reported to the hook even when section timing
        // has not been switched on.
        h.game.Hooks().profilerBegin = [this](int32_t, const char* name) {
            order.push_back(std::string("zone ") + name);
        };
        h.game.RegisterMainLoopHandler("loop");
        h.game.RegisterEngineEventHandler(L"onEvent");
        // Lua calls are told apart by function name: "loop" and "onEvent" are registered above,
        // while "tweens" is the code a test passes to AddDelayedCode.
        h.lua.onCall = [this](const std::string& f) {
            if (f == "loop") order.push_back("MainLoop");
            if (f == "onEvent") order.push_back("EngineEvent");
            if (f == "tweens") order.push_back("Tweens");
        };
    }
};

TEST(MainLoop, CallsItsParticipantsInOrder) {
    TickRecorder r;
    r.h.game.QueueEngineEvent(L"AudioEvent", L"(1,2)");
    // A delay of 0 is due in the very next tick, which puts the code into the Tweens section.
    r.h.game.AddDelayedCode(0, "tweens");
    r.h.game.MainLoop();
    // Engine events come before the first section, and a zone's name comes before the work done in
    // it, as with "zone Sound" and SoundUpdate. The three script and store hooks follow the main
    // loop handlers.
    EXPECT_EQ(r.order, (Calls{"PollDownloads", "EngineEvent", "zone Animations", "zone Texts", "zone DeleteActions",
                              "zone Sound", "SoundUpdate", "zone Tweens", "Tweens", "zone MainLoop", "MainLoop",
                              "ScriptFrame", "StoreClients", "ScriptUpdate"}));
}

TEST(MainLoop, PausedEngineUpdateStillDeliversEngineEvents) {
    TickRecorder r;
    r.h.game.Switches().pauseEngineUpdate = true;
    r.h.game.QueueEngineEvent(L"AudioEvent", L"(1,2)");
    r.h.game.AddDelayedCode(0, "tweens");
    r.h.game.MainLoop();
    // The pause cuts the tick off after the events: the delayed code does not run, and neither do
    // the sections or the later hooks.
    EXPECT_EQ(r.order, (Calls{"PollDownloads", "EngineEvent"}));
    EXPECT_EQ(r.h.lua.calls.front(), "engine onEvent AudioEvent (1,2)");
}

TEST(MainLoop, PausedMainLoopsSkipOnlyTheLuaHandlers) {
    TickRecorder r;
    r.h.game.Switches().pauseMainLoops = true;
    r.h.game.MainLoop();
    // The handler is left out while the Animations section still opens its zone, so the two pause
    // switches differ in reach.
    EXPECT_EQ(std::count(r.order.begin(), r.order.end(), "MainLoop"), 0);
    EXPECT_EQ(std::count(r.order.begin(), r.order.end(), "zone Animations"), 1);
}

TEST(MainLoop, SuspendedGameControlSkipsTheTick) {
    TickRecorder r;
    r.h.game.QueueEngineEvent(L"AudioEvent", L"");
    r.h.game.SetSuspended(true);
    r.h.game.MainLoop();
    EXPECT_TRUE(r.order.empty());
    // The event is held back, not dropped: it is still waiting after the suspended tick.
    EXPECT_EQ(r.h.game.PendingEngineEventCount(), 1u);
}

TEST(MainLoop, StepIsTheTimeSinceTheLastTickWithLongStepsCountingAsFifty) {
    struct Case {
        uint32_t elapsed;
        int32_t step;
    };
    // The limit lies at 300: a gap of 299 ms is passed on whole, while 300 and a full minute both
    // count as 50. A long stall therefore does not make the scripts jump ahead.
    const Case cases[] = {{0, 0}, {16, 16}, {299, 299}, {300, 50}, {301, 50}, {60000, 50}};
    TGameHarness h;
    std::vector<int32_t> seen;
    h.game.Hooks().scriptUpdate = [&](int32_t step) { seen.push_back(step); };
    h.game.MainLoop();  // start counting from here
    // The step of the first tick is not part of the cases, so it is thrown away.
    seen.clear();
    for (const Case& c : cases) {
        h.clock.now += c.elapsed;
        h.game.MainLoop();
        EXPECT_EQ(h.game.GetLastStep(), c.step) << c.elapsed;
    }
    // Stops the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cases[i].step);
}

// The preloader's decoded pictures get their textures at the end of a tick,
// on the game control's clock: none once the tick's sections have used the
// budget, all of them while time is left.
TEST(MainLoop, PreloadedPicturesGetTexturesOnlyWhileTheTickHasTimeLeft) {
    if (access(kGoPngSuite, R_OK) != 0) GTEST_SKIP() << "reference files missing: " << kGoPngSuite;
    TGameHarness h;
    RecordingPictureRenderer renderer(1);
    std::vector<std::unique_ptr<TPictureIO>> pictures;
    for (const char* name : {"basn0g08", "basn2c08", "basn3p08", "basn6a08"}) {
        std::wstring path;
        FromUTF8(path, (std::string(kGoPngSuite) + "/" + name + ".png").c_str());
        // The engine is given its path with backslashes, as the other paths in the tests are.
        std::replace(path.begin(), path.end(), L'/', L'\\');
        pictures.push_back(std::make_unique<TPictureIO>(TSprite(path), false));
        // The queue gets a plain pointer; the pictures vector owns the object and must keep it
        // alive while the queue works on it.
        renderer.queue->Enqueue(pictures.back().get());
    }
    renderer.queue->Resume();
    // Real time, not the fake clock: the decoding runs on its own and the test has to wait for it,
    // for ten seconds at most.
    const uint32_t start = GetTicks();
    while (renderer.queue->GetWaitingCount() > 0 && GetTicks() - start < 10000) SleepMs(2);
    // A picture that no longer waits may still be being decoded, so a little more time is given.
    SleepMs(20);

    // Moves the fake clock one millisecond past the budget inside the tick, so no time is left
    // when the uploads come up.
    h.game.Hooks().scriptUpdate = [&](int32_t) { h.clock.now += TGameControl::kTextureBudgetMs + 1; };
    h.game.MainLoop();
    EXPECT_TRUE(renderer.uploads.empty());

    h.game.Hooks().scriptUpdate = nullptr;
    // The fake clock now stands still, so each tick has its whole budget. The short real sleeps
    // let late decoding finish, and the limit of 500 ticks ends the loop if it never does.
    for (int tick = 0; tick < 500 && renderer.uploads.size() < pictures.size(); ++tick) {
        h.game.MainLoop();
        if (renderer.uploads.size() < pictures.size()) SleepMs(2);
    }
    ASSERT_EQ(renderer.uploads.size(), pictures.size());
    for (const auto& picture : pictures) EXPECT_EQ(picture->GetPreloadState(), 5);
}

// Time is spent only by moving the clock inside callbacks: 7 ms in the sound update, 2 in the Lua
// handler and 100 in storeClients. The first two must appear under their sections and the 100
// nowhere.
TEST(MainLoop, ProfilingTimesTheNamedSections) {
    TGameHarness h;
    h.game.SetProfiling(true);
    TRecordingSound sound;
    sound.onUpdate = [&] { h.clock.now += 7; };
    h.game.Services().sound = &sound;
    // The sections of other areas are not timed here; their areas time
    // themselves.
    h.game.Hooks().storeClients = [&](int32_t) { h.clock.now += 100; };
    h.game.RegisterMainLoopHandler("loop");
    h.lua.onCall = [&](const std::string&) { h.clock.now += 2; };
    std::vector<std::pair<int32_t, std::string>> zones;
    h.game.Hooks().profilerBegin = [&](int32_t c, const char* n) { zones.push_back({c, n}); };
    h.game.MainLoop();

    // Collected by name, since this check is about the times; the order is checked through the
    // zones below.
    std::map<std::string, int32_t> times;
    for (const TSectionTime& t : h.game.GetSectionTimes()) times[t.name] = t.milliseconds;
    EXPECT_EQ(
        times,
        (std::map<std::string, int32_t>{
            {"Animations", 0}, {"Texts", 0}, {"DeleteActions", 0}, {"Sound", 7}, {"Tweens", 0}, {"MainLoop", 2}}));
    // The named sections open profiler zones: the engine category, and Lua's
    // for the main-loop handlers.
    EXPECT_EQ(
        zones,
        (std::vector<std::pair<int32_t, std::string>>{
            {4, "Animations"}, {4, "Texts"}, {4, "DeleteActions"}, {4, "Sound"}, {4, "Tweens"}, {1, "MainLoop"}}));
}

// Four threads queue 500 events each while this thread runs ticks, so adding and taking overlap.
TEST(EngineEvents, QueuedFromOtherThreadsAreDeliveredOnceInOrder) {
    TGameHarness h;
    h.game.RegisterEngineEventHandler(L"onEvent");
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&h, &finished, t] {
            for (int i = 0; i < kEach; ++i) {
                h.game.QueueEngineEvent(L"T" + std::to_wstring(t), std::to_wstring(i));
            }
            ++finished;
        });
    }
    // Ticks take events while the threads still queue them.
    while (finished < kThreads) h.game.MainLoop();
    // Once the threads are joined no new events can arrive, so the loop after this empties the
    // queue for good.
    for (auto& th : threads) th.join();
    while (h.game.PendingEngineEventCount() > 0) h.game.MainLoop();

    // Exactly 2000 calls: fewer would mean lost events, more would mean some delivered twice.
    ASSERT_EQ(h.lua.calls.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : h.lua.calls) {
        // "engine onEvent T<t> <i>"
        int t = 0, i = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "engine onEvent T%d %d", &t, &i), 2) << line;
        // Order is checked within each thread only, as the threads may interleave freely. After
        // T2's event 7, the next one from T2 must be 8.
        EXPECT_EQ(i, next[t]) << "thread " << t;
        next[t] = i + 1;
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEach);
}

// The first tick delivers exactly the limit and leaves the rest. All 600 must be through after
// three ticks, with the last one queued delivered last.
TEST(EngineEvents, AFloodIsSpreadOverTicksAndBounded) {
    TGameHarness h;
    h.game.RegisterEngineEventHandler(L"onEvent");
    for (int i = 0; i < 600; ++i) h.game.QueueEngineEvent(L"E", std::to_wstring(i));
    h.game.MainLoop();
    EXPECT_EQ(h.lua.calls.size(), TGameControl::kMaxEngineEventsPerTick);
    h.game.MainLoop();
    h.game.MainLoop();
    ASSERT_EQ(h.lua.calls.size(), 600u);
    EXPECT_EQ(h.lua.calls.back(), "engine onEvent E 599");

    // A queue of its own, filled without any ticks: once full, it refuses the new event and keeps
    // those it holds.
    TEngineEventQueue queue;
    for (size_t i = 0; i < TEngineEventQueue::kMaxQueued; ++i) ASSERT_TRUE(queue.Queue(L"E", L""));
    EXPECT_FALSE(queue.Queue(L"E", L"lost"));
    EXPECT_EQ(queue.Size(), TEngineEventQueue::kMaxQueued);
}

TEST(EngineEvents, AHandlerQueueingAnEventSeesItNextTick) {
    TGameHarness h;
    h.game.RegisterEngineEventHandler(L"onEvent");
    h.lua.onCall = [&](const std::string&) {
        // The call is recorded before onCall runs, so the size is 1 only during the first event.
        // Without the check each handled event would queue another.
        if (h.lua.calls.size() == 1) h.game.QueueEngineEvent(L"Again", L"");
    };
    h.game.QueueEngineEvent(L"First", L"");
    h.game.MainLoop();
    // The first tick must not deliver the event queued during it, or a handler that queues events
    // could keep one tick busy. The blank at the end comes from the empty arguments.
    EXPECT_EQ(h.lua.calls, (Calls{"engine onEvent First "}));
    h.game.MainLoop();
    EXPECT_EQ(h.lua.calls.back(), "engine onEvent Again ");
}

// Audio arguments arrive as a pair in brackets, negative values included, and the transition index
// as a bare number.
TEST(EngineEvents, AudioAndTextTransitionEventsCarryTheirArguments) {
    TGameHarness h;
    h.game.RegisterEngineEventHandler(L"onEvent");
    h.game.QueueAudioEvent(12, 345);
    h.game.QueueAudioEvent(-1, -1);
    h.game.QueueTextTransitionIndex(7);
    h.game.MainLoop();
    EXPECT_EQ(h.lua.calls, (Calls{"engine onEvent AudioEvent (12,345)", "engine onEvent AudioEvent (-1,-1)",
                                  "engine onEvent TextTransitionIndex 7"}));
}

// The drawing and loading-screen signals reach the renderer (FrameDrawingTest);
// without one they do nothing.
TEST(Signals, TheGameControlAnswersTickDrawAndProgress) {
    TGameHarness h;
    int ticks = 0;
    h.game.Hooks().scriptUpdate = [&](int32_t) { ++ticks; };

    // Called through the slot interface, as a sender of signals would do.
    TSignalSlot& slot = h.game;
    TSignalMessage message, result;
    for (int32_t code : {kSignalRunTick, kSignalDrawFrame, kSignalLoadingProgress, 4096}) {
        message.code = code;  // 4096, a sound message, is not ours
        // Starts at a value no answer should have, so reading 0 afterwards proves that the control
        // wrote it, even for a code it does not handle.
        result.code = 99;
        slot.OnSignal(message, result);
        EXPECT_EQ(result.code, 0) << code;
    }
    // Of the four messages only the run-tick one may run a tick.
    EXPECT_EQ(ticks, 1);
}

TEST(RenderFrame, TheFullScreenMovieIsDrawnUnderTheRenderLock) {
    TGameHarness h;
    h.game.RenderFrame();  // no renderer, no movie: nothing happens

    bool lockedElsewhere = true;
    int movies = 0;
    h.game.Hooks().drawMovie = [&] {
        ++movies;
        // The attempt is made from another thread, because a lock that its own thread may take
        // again would not show that it is held.
        std::thread other([&] {
            lockedElsewhere = !RenderLock.TryLock();
            // If the attempt succeeds, the lock is given back, so a failing test does not leave it
            // held by a finished thread.
            if (!lockedElsewhere) RenderLock.Unlock();
        });
        // Joined inside the hook, so the attempt happens while RenderFrame is still drawing the
        // movie.
        other.join();
    };
    h.game.RenderFrame();
    EXPECT_EQ(movies, 0);  // no movie plays full screen

    h.game.SetFullscreenMoviePlaying(true);
    h.game.RenderFrame();
    // Also proves that the hook ran; without it the flag below would just keep its starting value
    // of true.
    EXPECT_EQ(movies, 1);
    EXPECT_TRUE(lockedElsewhere);
}

TEST(GameControl, IsReachedThroughTheGlobalWhileItLives) {
    EXPECT_EQ(GetGameControl(), nullptr);
    {
        // The inner block ends the harness's life, so the last check sees the pointer after the
        // control is gone.
        TGameHarness h;
        EXPECT_EQ(GetGameControl(), &h.game);
    }
    EXPECT_EQ(GetGameControl(), nullptr);
}

}  // namespace

// The renderer's section ticks the sprite cache: a sprite no picture has
// used for over 30 seconds leaves it.
TEST(MainLoop, RendererSectionTicksTheSpriteCache) {
    TGameHarness h;
    TRenderer renderer(false, 1, false, false, false, TPoint(64, 48));
    uint32_t now = 1000;
    // The sprite cache has a clock of its own, separate from the harness's, and the test moves it
    // through this variable.
    renderer.spriteCache.now = [&now] { return now; };
    SetRenderer(&renderer);
    auto handle = std::make_shared<TSpriteHandle>();
    handle->AddUser();
    renderer.AddToSpriteCache(L"old.png", handle);
    // The handle is left without users and the test's own reference is dropped, so nothing here
    // keeps the sprite in use while the time passes.
    handle->RemoveUser();
    handle.reset();
    // One millisecond over the 30 seconds, so the next tick must remove the sprite.
    now += 30001;
    h.game.MainLoop();
    EXPECT_EQ(renderer.GetSpriteCacheCount(), 0);
    // The renderer is a local object, so the global pointer is cleared before it is destroyed.
    SetRenderer(nullptr);
}
