/*
 * Drives the game control frame by frame through a harness, with queued SDL events and a clock
 * that the tests set, and checks what comes out: Lua call records, running actions, sleeps, sound
 * calls and hook calls. A test registers its handlers and hooks first, then pushes input, then
 * runs frames, since input reaches the scripts when a frame takes it from the queue. Waiting
 * clicks are handed on one per frame, so a test with several clicks runs several frames.
 * Table-driven tests build a new harness for each case, so that no queue, clock or game state
 * carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "audio/manager/SoundInterface.h"

#include "GameHarness.h"
#include "RecordingSound.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/ActionCommand.h"
#include "game/control/GameFontService.h"
#include "render/fonts/TextScrollPane.h"

namespace {

using Calls = std::vector<std::string>;

// An action of the game with one long pause, so that it keeps running once
// started: what reached the game's own click and key handling shows as the
// actions that run.
TQulObjRef GameAction(TGameControl& control, int32_t executionType) {
    TQuillmoranGame& game = *control.GetGame();
    TQulObjRef action, pause;
    // The action hangs under the game object and the pause under the action. Creating them starts
    // nothing, so a later IsActionRunning is true because some input triggered the action.
    game.CreateObject(action, eActions, game.GetGameObject(), NameId::GameActions, false);
    // For a key-bound action this is the key code (SDLK_a in the Keys test). The click and
    // cutscene actions pass 0 and are reached through a link on the game object instead.
    action.SetInt(NameId::ActionExecutionType, executionType);
    game.CreateObject(pause, eActionParts, action, NameId::ActionActionParts, false);
    pause.SetInt(NameId::ActionPartCommand, MakePause);
    pause.SetInt(NameId::ActionPartInt, 100000);
    return action;
}

// ---------------------------------------------------------------- clicks

struct ClickStep {
    // Counted from the start of the case, not from the step before, so the steps must be listed in
    // rising order. Steps with the same time keep their listed order.
    uint32_t at;       // ms after the start
    const char* what;  // an input, or "frame"
};

struct ClickCase {
    const char* name;
    std::vector<ClickStep> steps;
    std::vector<int32_t> expected;  // mouse numbers delivered, in order
};

// Plays the steps on a new harness and collects the number of each Lua mouse call. An input step
// just queues an event; a "frame" step makes the game take what is queued, at the clock time of
// that step.
std::vector<int32_t> RunClickCase(const ClickCase& c) {
    TGameHarness h;
    std::vector<int32_t> seen;
    // Number 1, the mouse move, is left out, so the result holds presses, releases and wheel steps
    // alone.
    h.game.RegisterMouseEventHandler(L"m", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    h.lua.onCall = [&](const std::string&) {
        // Stays 0 if the record does not have the form "mouse m <number>". No case expects a 0, so
        // a changed record format fails the comparison instead of passing unnoticed.
        int number = 0;
        std::sscanf(h.lua.calls.back().c_str(), "mouse m %d", &number);
        seen.push_back(number);
    };
    const uint32_t start = h.clock.now;
    for (const ClickStep& s : c.steps) {
        h.clock.now = start + s.at;
        std::string what = s.what;
        if (what == "frame")
            h.game.RunFrame();
        else if (what == "down")
            h.PushButton(true, SDL_BUTTON_LEFT);
        else if (what == "up")
            h.PushButton(false, SDL_BUTTON_LEFT);
        else if (what == "rdown")
            h.PushButton(true, SDL_BUTTON_RIGHT);
        else if (what == "rup")
            h.PushButton(false, SDL_BUTTON_RIGHT);
        else if (what == "mdown")
            h.PushButton(true, SDL_BUTTON_MIDDLE);
        else if (what == "mup")
            h.PushButton(false, SDL_BUTTON_MIDDLE);
        else if (what == "wheel+")
            h.PushWheel(1);
        else if (what == "wheel-")
            h.PushWheel(-2);
        else if (what == "flipped+")
            h.PushWheel(1, true);
        else
            ADD_FAILURE() << "unknown step " << what;
    }
    // One frame can yield several clicks but hands on one. The longest case expects six numbers
    // after a single frame step, so five are still waiting here and 20 frames are ample.
    h.RunFrames(20);  // hand on whatever still waits, one per frame
    return seen;
}

TEST(Clicks, EventSequencesGiveTheirClickKinds) {
    // As the cases show, a left press gives 3 and its release 4, or 2 when it completes a double
    // click. A press held for 1000 ms gives 6, and its release then gives 5. The double click
    // limit includes 450 ms: a second click at 450 gives 3, 2 and one at 451 gives 3, 4. A wheel
    // event counts as one step whatever its size, so the -2 of "wheel-" gives one 13, and a
    // flipped +1 gives 13 as well.
    const ClickCase cases[] = {
        {"press and release in one frame", {{0, "down"}, {0, "up"}, {0, "frame"}}, {3, 4}},
        {"double click at 449 ms",
         {{0, "down"}, {0, "up"}, {0, "frame"}, {449, "down"}, {449, "up"}, {449, "frame"}},
         {3, 4, 3, 2}},
        {"double click at 450 ms",
         {{0, "down"}, {0, "up"}, {0, "frame"}, {450, "down"}, {450, "up"}, {450, "frame"}},
         {3, 4, 3, 2}},
        {"two clicks at 451 ms",
         {{0, "down"}, {0, "up"}, {0, "frame"}, {451, "down"}, {451, "up"}, {451, "frame"}},
         {3, 4, 3, 4}},
        {"the click after a double click is a click again",
         {{0, "down"}, {0, "up"}, {100, "down"}, {100, "up"}, {200, "down"}, {200, "up"}, {200, "frame"}},
         {3, 4, 3, 2, 3, 4}},
        {"long press fires once and its release is 5",
         {{0, "down"}, {0, "frame"}, {999, "frame"}, {1000, "frame"}, {2000, "frame"}, {2500, "up"}, {2500, "frame"}},
         {3, 6, 5}},
        {"release just before the long press is a click",
         {{0, "down"}, {0, "frame"}, {999, "up"}, {999, "frame"}},
         {3, 4}},
        // Inputs are seen at the time of the frame that takes them.
        {"long press due in the frame of its release",
         {{0, "down"}, {0, "frame"}, {1200, "up"}, {1200, "frame"}},
         {3, 6, 5}},
        {"a long press does not start a double click",
         {{0, "down"}, {0, "frame"}, {1000, "frame"}, {1000, "up"}, {1100, "down"}, {1100, "up"}, {1100, "frame"}},
         {3, 6, 5, 3, 4}},
        {"right and middle buttons",
         {{0, "rdown"}, {0, "rup"}, {0, "mdown"}, {0, "mup"}, {0, "frame"}},
         {8, 9, 10, 11}},
        {"wheel steps", {{0, "wheel+"}, {0, "wheel-"}, {0, "flipped+"}, {0, "frame"}}, {12, 13, 13}},
    };
    for (const ClickCase& c : cases) {
        EXPECT_EQ(RunClickCase(c), c.expected) << c.name;
    }
}

// Both button events are queued before the first frame, yet the release is heard one frame later
// than the press. The position is 0,0 because no motion was pushed.
TEST(Clicks, OneClickIsHandedOnPerFrame) {
    TGameHarness h;
    h.game.RegisterMouseEventHandler(L"m", {8, 9});
    h.PushButton(true, SDL_BUTTON_RIGHT);
    h.PushButton(false, SDL_BUTTON_RIGHT);
    h.RunFrames(1);
    EXPECT_EQ(h.lua.calls, (Calls{"mouse m 8 0,0"}));
    h.RunFrames(1);
    EXPECT_EQ(h.lua.calls, (Calls{"mouse m 8 0,0", "mouse m 9 0,0"}));
}

TEST(Clicks, AFloodOfWheelStepsIsBounded) {
    TGameHarness h;
    for (int i = 0; i < 200; ++i) h.PushWheel(1);
    h.RunFrames(1);
    // The tracker stops storing at kMaxPending, and the same frame hands one step on, which leaves
    // one less. The 200 steps have to reach that limit for this to hold.
    EXPECT_EQ(h.game.PendingClickCount(), TClickTracker::kMaxPending - 1);
}

// ---------------------------------------------------------------- positions

TEST(MousePosition, WindowPositionsAreScaledToTheGame) {
    // The game picture is scaled evenly to fit the window and centred; the viewport is the
    // rectangle it covers. For a 400x600 window the scale is 400/800 = 0.5, so the picture is
    // 400x300 with bars of (600 - 300) / 2 = 150 above and below. Window point (200, 225) is then
    // game point (200 / 0.5, (225 - 150) / 0.5) = (400, 150).
    struct Case {
        int32_t windowW, windowH;
        TPoint window;
        TRect viewport;
        TPoint game;
    };
    // The game is 800 x 600.
    const Case cases[] = {
        {800, 600, {10, 20}, {0, 0, 800, 600}, {10, 20}},
        {1600, 1200, {800, 600}, {0, 0, 1600, 1200}, {400, 300}},
        // Wider window: bars left and right.
        {1000, 600, {100, 0}, {100, 0, 800, 600}, {0, 0}},
        {1000, 600, {500, 300}, {100, 0, 800, 600}, {400, 300}},
        // Taller window: bars above and below.
        {400, 600, {200, 225}, {0, 150, 400, 300}, {400, 150}},
        // A zero-sized (minimised) window divides by nothing.
        {0, 0, {30, 40}, {0, 0, 0, 0}, {30, 40}},
        {0, 600, {30, 40}, {0, 0, 0, 600}, {30, 40}},
    };
    for (const Case& c : cases) {
        TGameHarness h;
        h.game.RegisterMouseEventHandler(L"m", {kMouseMove});
        // The size change is queued ahead of the motion, so that the position is worked out for
        // the new window and not for the one before it.
        h.PushWindow(SDL_WINDOWEVENT_SIZE_CHANGED, c.windowW, c.windowH);
        h.PushMotion(c.window.x, c.window.y);
        h.RunFrames(1);
        EXPECT_EQ(h.game.GetViewport(), c.viewport) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(h.game.GetMousePosition(), c.game) << c.windowW << "x" << c.windowH;
        // The scripts hear the move once, at the game position.
        EXPECT_EQ(h.lua.calls, (Calls{"mouse m 1 " + std::to_string(c.game.x) + "," + std::to_string(c.game.y)}));
    }
}

// ---------------------------------------------------------------- the click road

// The road of a click: the scripts' mouse listeners, the Lua mouse handlers,
// the shown text panes, then the game's own click handling (here the game's
// global actions for a right and a left click show what reached it).
TEST(ClickRoad, StagesInOrderAndTheFirstTakerEndsTheRoad) {
    TGameHarness h;
    // The pane is built on the font manager, so the service has to be started first.
    StartFontService(h.game);
    TextScrollPane pane(GetGameFontManager());
    pane.rect = TRect(0, 0, 50, 50);
    pane.Show();
    TQulObjRef root = h.game.GetGame()->GetGameObject();
    const TQulObjRef rightClick = GameAction(h.game, 0), leftClick = GameAction(h.game, 0);
    root.SetLink(NameId::GameRightClickAction, rightClick, false);
    root.SetLink(NameId::GameLeftClickAction, leftClick, false);
    Calls road;
    h.game.RegisterMouseEventHandler(L"lua", {1, 3, 4, 8, 9});
    h.lua.onCall = [&](const std::string&) { road.push_back(h.lua.calls.back()); };
    h.game.Hooks().scriptMouseListeners = [&](int32_t kind, TPoint) {
        road.push_back("listeners " + std::to_string(kind));
        // The listeners claim the right press and let everything else pass. That is why the first
        // expected road has "listeners 8" without a "mouse lua 8" after it.
        return kind == 8;
    };

    // Over the pane: the listeners take the right press; the right release
    // passes the pane, which takes no right button, and reaches the game.
    h.PushMotion(5, 6);
    h.PushButton(true, SDL_BUTTON_RIGHT);
    h.PushButton(false, SDL_BUTTON_RIGHT);
    h.RunFrames(3);
    EXPECT_EQ(road, (Calls{"listeners 1", "mouse lua 1 5,6", "listeners 8", "listeners 9", "mouse lua 9 5,6"}));
    // The press ended with the listeners, so it was the release that started this action.
    EXPECT_TRUE(h.game.Actions().IsActionRunning(rightClick));
    // A left click over the pane ends with the pane.
    h.clock.now += 1000;
    h.PushButton(true, SDL_BUTTON_LEFT);
    h.PushButton(false, SDL_BUTTON_LEFT);
    h.RunFrames(2);
    // The pane stage lies between the Lua handlers and the game, so a click it takes leaves the
    // linked action idle.
    EXPECT_FALSE(h.game.Actions().IsActionRunning(leftClick));
    // Beside it the game has it.
    road.clear();
    // More than the 450 ms double click limit, so the second left click is not joined to the first
    // and its release arrives as 4, not 2.
    h.clock.now += 1000;
    // x = 60 lies outside the pane, which spans 0 to 50.
    h.PushMotion(60, 6);
    h.PushButton(true, SDL_BUTTON_LEFT);
    h.PushButton(false, SDL_BUTTON_LEFT);
    h.RunFrames(3);
    EXPECT_EQ(road, (Calls{"listeners 1", "mouse lua 1 60,6", "listeners 3", "mouse lua 3 60,6", "listeners 4",
                           "mouse lua 4 60,6"}));
    EXPECT_TRUE(h.game.Actions().IsActionRunning(leftClick));
    // The pane goes before the font service whose manager it was given.
    pane.Destroy();
    StopFontService();
}

// ---------------------------------------------------------------- keys

TEST(Keys, HandlersCutscenesAndKeyBoundActions) {
    struct Case {
        const char* name;
        bool down;
        SDL_Keycode key;
        bool handlerTakesIt;
        bool consoleTakesIt;
        Calls engine;  // what reached the engine's own key handling
    };
    const Case cases[] = {
        {"key down starts the bound action", true, SDLK_a, false, false, {"action"}},
        {"a handler answering true blocks the action", true, SDLK_a, true, false, {}},
        {"Escape released skips the cutscene", false, SDLK_ESCAPE, false, false, {"skip"}},
        {"a handler answering true keeps the cutscene", false, SDLK_ESCAPE, true, false, {}},
        {"other releases do nothing", false, SDLK_a, false, false, {}},
        {"the console takes keys before everyone", true, SDLK_a, false, true, {}},
    };
    for (const Case& c : cases) {
        TGameHarness h;
        // The game's action bound to "a", and a cutscene action that a skip
        // clears while no cutscene runs.
        const TQulObjRef bound = GameAction(h.game, SDLK_a);
        TQulObjRef root = h.game.GetGame()->GetGameObject();
        // Skipping is read from this link: it is set here, and an empty link after the frame means
        // that the skip reached the game.
        root.SetLink(NameId::GameCutsceneAction, GameAction(h.game, 0), false);
        h.game.RegisterKeyEventHandler(L"onKey");
        h.lua.keyResults["onKey"] = c.handlerTakesIt;
        h.game.Hooks().console = [&](int32_t, const std::wstring&, int32_t, int32_t) { return c.consoleTakesIt; };
        h.PushKey(c.down, c.key, KMOD_LSHIFT);
        h.RunFrames(1);
        // Built from the state the game is left in, not from calls, so it shows what the key
        // brought about. The actions are tested in the same order as the table lists them.
        Calls engine;
        if (h.game.Actions().IsActionRunning(bound)) engine.push_back("action");
        if (root.GetLink(NameId::GameCutsceneAction).IsEmpty()) engine.push_back("skip");
        EXPECT_EQ(engine, c.engine) << c.name;
        if (c.consoleTakesIt) {
            // The console comes before the Lua handlers, so a key it takes leaves no record at
            // all.
            EXPECT_TRUE(h.lua.calls.empty()) << c.name;
        } else {
            ASSERT_EQ(h.lua.calls.size(), 1u) << c.name;
            // A record holds the handler, the kind (1 for a press, 2 for a release), the text, the
            // key code and the modifiers. Pressing "a" with left Shift gives "key onKey 1 '' 97
            // 1".
            EXPECT_EQ(h.lua.calls[0], "key onKey " + std::to_string(c.down ? 1 : 2) + " '' " + std::to_string(c.key) +
                                          " " + std::to_string(KMOD_LSHIFT))
                << c.name;
        }
    }
}

// Alt+Return toggles full screen (FrameDrawingTest) and is no key for the
// scripts.
TEST(Keys, TextControllerAndFullscreenToggle) {
    TGameHarness h;
    h.game.RegisterKeyEventHandler(L"onKey");
    h.PushText("\xc3\xa9");  // é
    h.PushKey(true, SDLK_RETURN, KMOD_LALT);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = 1;
    h.Push(button);
    h.RunFrames(1);
    // Three events were pushed but two calls are expected, because Alt+Return is kept from the
    // handler.
    ASSERT_EQ(h.lua.calls.size(), 2u);
    // Text comes as kind 3 with key code and modifiers 0. The two UTF-8 bytes C3 A9 reach the
    // script as the single byte E9.
    EXPECT_EQ(h.lua.calls[0], std::string("key onKey 3 '") + char(0xE9) + "' 0 0");
    // A controller button is kind 4 without text; button 1 appears as key code 1000001.
    EXPECT_EQ(h.lua.calls[1], "key onKey 4 '' 1000001 0");
}

// ---------------------------------------------------------------- window

TEST(Window, FocusLossPausesAndFocusGainResumes) {
    TGameHarness h;
    int updates = 0;
    TRecordingSound sound;
    h.game.Services().sound = &sound;
    h.game.Hooks().scriptUpdate = [&](int32_t) { ++updates; };
    h.game.RegisterMainLoopHandler("loop");

    h.PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    // Several frames, so that the check below also proves that the pause is sent to the sound once
    // and not again in each paused frame.
    h.RunFrames(3);
    EXPECT_TRUE(h.game.IsEngineUpdatePaused());
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(h.lua.calls.empty());

    h.PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    h.RunFrames(1);
    EXPECT_FALSE(h.game.IsEngineUpdatePaused());
    // The frame that takes the focus gain already updates again; it is not lost to resuming.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(h.lua.calls, Calls{"mainLoop loop"});
    EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "pause"), 1);
    EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "resume"), 1);
}

TEST(Window, AScriptThatNeverReturnsStillSeesTheEndOfTheGame) {
    // While a script runs no frame takes events: the poll looks at them
    // without taking them and keeps everything else for the next frame.
    struct Case {
        const char* name;
        std::function<void(TGameHarness&)> push;
        bool ends;
    };
    const Case cases[] = {
        {"nothing", [](TGameHarness&) {}, false},
        {"a key", [](TGameHarness& h) { h.PushKey(true, SDLK_a); }, false},
        {"focus lost", [](TGameHarness& h) { h.PushWindow(SDL_WINDOWEVENT_FOCUS_LOST); }, false},
        {"SDL_QUIT (SIGINT, SIGTERM)",
         [](TGameHarness& h) {
             SDL_Event e{};
             e.type = SDL_QUIT;
             h.Push(e);
         },
         true},
        {"window closed", [](TGameHarness& h) { h.PushWindow(SDL_WINDOWEVENT_CLOSE); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGameHarness h;
        c.push(h);
        // Without a buffer the peek returns the number of queued events and removes none.
        // Comparing it before and after the poll shows that the poll took nothing, not even the
        // quit event.
        const int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        EXPECT_EQ(h.game.PollQuitRequest(), c.ends);
        EXPECT_EQ(h.game.IsQuitRequested(), c.ends);
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), queued);
    }
}

TEST(Window, FocusPauseFollowsTheSwitchAndKeepsTheScriptsPause) {
    TGameHarness h;
    TRecordingSound sound;
    h.game.Services().sound = &sound;
    // With the switch off, a focus loss must reach neither the engine's pause nor the sound.
    h.game.Switches().pauseOnFocusLost = false;
    h.PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    h.RunFrames(1);
    EXPECT_FALSE(h.game.IsEngineUpdatePaused());
    h.PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    h.RunFrames(1);
    EXPECT_EQ(std::count(sound.calls.begin(), sound.calls.end(), "pause"), 0);

    // The game paused itself; losing and regaining the focus must leave it
    // paused.
    h.game.Switches().pauseOnFocusLost = true;
    h.game.Switches().pauseEngineUpdate = true;
    // Both events fall into one frame. Regaining the focus may undo the pause that the focus loss
    // made, but not the one that was set before it.
    h.PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    h.PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    h.RunFrames(1);
    EXPECT_TRUE(h.game.IsEngineUpdatePaused());
}

// ---------------------------------------------------------------- pacing

TEST(Pacing, SleepsWhatIsLeftOfTheFrame) {
    struct Case {
        const char* name;
        int32_t rate;
        uint32_t frameCost;
        Uint8 windowEvent;  // 0: none
        std::vector<int32_t> sleeps;
        int waits;
    };
    // A frame lasts 1000 / rate ms in whole numbers, and the sleep is what remains after the
    // frame's cost: 1000 / 50 - 5 = 15, and 1000 / 60 = 16 with nothing spent. With nothing left,
    // or with no rate, there is no sleep call, not even one of 0. A minimised window sleeps 50 in
    // place of the 15 left, and a hidden one waits instead of sleeping.
    const Case cases[] = {
        {"50 fps, 5 ms spent", 50, 5, 0, {15}, 0},
        {"50 fps, exactly 20 ms spent", 50, 20, 0, {}, 0},
        {"50 fps, over time", 50, 35, 0, {}, 0},
        {"60 fps, nothing spent", 60, 0, 0, {16}, 0},
        {"no frame rate", 0, 5, 0, {}, 0},
        {"minimised", 50, 5, SDL_WINDOWEVENT_MINIMIZED, {50}, 0},
        {"hidden", 50, 5, SDL_WINDOWEVENT_HIDDEN, {}, 1},
    };
    for (const Case& c : cases) {
        TGameHarness h;
        h.game.SetFrameRate(c.rate);
        // The cost is simulated by moving the fake clock inside the script update, so the time
        // passes within the frame being measured.
        h.game.Hooks().scriptUpdate = [&](int32_t) { h.clock.now += c.frameCost; };
        if (c.windowEvent != 0) h.PushWindow(c.windowEvent);
        h.RunFrames(1);
        EXPECT_EQ(h.clock.sleeps, c.sleeps) << c.name;
        EXPECT_EQ(h.clock.waits, c.waits) << c.name;
    }
}

TEST(Pacing, RestoredWindowPacesNormallyAgain) {
    TGameHarness h;
    h.game.SetFrameRate(50);
    h.PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    h.RunFrames(1);
    h.PushWindow(SDL_WINDOWEVENT_RESTORED);
    h.RunFrames(1);
    // The restore is taken before its frame is paced, so that very frame sleeps the normal 1000 /
    // 50 = 20 again.
    EXPECT_EQ(h.clock.sleeps, (std::vector<int32_t>{50, 20}));
}

// ---------------------------------------------------------------- the pump

TEST(FramePump, AnEventFloodIsHandledInBoundedSteps) {
    TGameHarness h;
    h.game.RegisterKeyEventHandler(L"onKey");
    for (int i = 0; i < 600; ++i) h.PushKey(true, SDLK_a);
    int ticksBefore = static_cast<int>(h.game.GetTickCount());
    h.RunFrames(1);
    EXPECT_EQ(h.lua.calls.size(), static_cast<size_t>(TGameControl::kMaxEventsPerFrame));
    // A full batch of events still leads to one tick, so a flood cannot hold up the game's
    // progress.
    EXPECT_EQ(static_cast<int>(h.game.GetTickCount()), ticksBefore + 1);
    h.RunFrames(2);
    // No key is dropped; the rest waits in the queue. For 600 keys to be through after three
    // frames, kMaxEventsPerFrame has to be at least 200.
    EXPECT_EQ(h.lua.calls.size(), 600u);
}

TEST(FramePump, DeveloperToolsAndTheMovieTakeEventsFirst) {
    TGameHarness h;
    h.game.RegisterKeyEventHandler(L"onKey");
    int tools = 0, movie = 0;
    h.game.Hooks().devToolsEvent = [&](SDL_Event& e) {
        ++tools;
        return e.type == SDL_KEYUP;
    };
    // Would take whatever it is offered, so the first key getting through to the script shows that
    // it is not asked while no movie plays.
    h.game.Hooks().movieEvent = [&](const SDL_Event&) {
        ++movie;
        return true;
    };
    h.PushKey(false, SDLK_b);  // the tools keep it
    h.PushKey(true, SDLK_a);   // no movie plays: the game has it
    h.RunFrames(1);
    EXPECT_EQ(h.lua.calls.size(), 1u);
    h.game.SetFullscreenMoviePlaying(true);
    h.PushKey(true, SDLK_a);
    h.RunFrames(1);
    EXPECT_EQ(h.lua.calls.size(), 1u);
    // The tools were shown all three keys and kept just the release; the movie was offered the one
    // key pushed while it was playing.
    EXPECT_EQ(tools, 3);
    EXPECT_EQ(movie, 1);
}

TEST(FramePump, QuitEndsTheRun) {
    for (Uint32 type : {Uint32(SDL_QUIT), Uint32(SDL_WINDOWEVENT)}) {
        TGameHarness h;
        int ticks = 0;
        // Runs as part of the tick, so it counts the frames that got as far as updating the game.
        h.game.Hooks().pollDownloads = [&](int32_t) { ++ticks; };
        EXPECT_TRUE(h.game.RunFrame());
        if (type == SDL_QUIT) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            h.Push(e);
        } else {
            h.PushWindow(SDL_WINDOWEVENT_CLOSE);
        }
        EXPECT_FALSE(h.game.RunFrame());
        // No new event was pushed, so the request to quit is remembered. The count below stays at
        // 1 because neither ending frame ticks.
        EXPECT_FALSE(h.game.RunFrame());
        EXPECT_EQ(ticks, 1);
    }
}

TEST(FramePump, AFrameRunsItsStepsInOrder) {
    TGameHarness h;
    Calls order;
    h.game.Hooks().frameStart = [&] { order.push_back("start"); };
    h.game.Hooks().scriptMouseListeners = [&](int32_t, TPoint) {
        order.push_back("click");
        return false;
    };
    h.game.Hooks().pollDownloads = [&](int32_t) { order.push_back("tick"); };
    h.game.Hooks().drawMovie = [&] { order.push_back("draw"); };
    h.game.Hooks().frameEnd = [&] { order.push_back("end"); };
    // The draw step shows itself through the drawMovie hook, which needs a movie to be playing
    // full screen.
    h.game.SetFullscreenMoviePlaying(true);
    h.PushButton(true, SDL_BUTTON_RIGHT);
    h.RunFrames(1);
    EXPECT_EQ(order, (Calls{"start", "click", "tick", "draw", "end"}));
}

// The game control calls its sound service itself: the tick's update, the
// bus steps after drawing, and the focus pause.
TEST(FramePump, TheSoundServiceRunsWithTheFrame) {
    TGameHarness h;
    TRecordingSound sound;
    h.game.Services().sound = &sound;
    h.game.Hooks().drawMovie = [&] { sound.calls.push_back("draw"); };
    h.game.SetFullscreenMoviePlaying(true);
    h.RunFrames(1);
    // The two bus steps, "reset" and "collect", must follow the drawing.
    EXPECT_EQ(sound.calls, (Calls{"update", "draw", "reset", "collect"}));

    sound.calls.clear();
    h.PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    h.RunFrames(1);
    h.PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    h.RunFrames(1);
    // The frame that loses the focus drops the "update" but still draws and runs the bus steps. In
    // the frame that regains it, "resume" comes before the "update".
    EXPECT_EQ(sound.calls,
              (Calls{"pause", "draw", "reset", "collect", "resume", "update", "draw", "reset", "collect"}));
    // The recorder is declared after the harness and so is destroyed before it; clearing the
    // service leaves the game no pointer to it.
    h.game.Services().sound = nullptr;
}

}  // namespace
