/*
 * Pairs a game control with a hand-moved clock and a script host that logs calls, so a test can
 * push input, run frames and compare the resulting lines of text. The harness constructor hands
 * both to the control and sets an 800 by 600 resolution and window. The Push methods fill in
 * zeroed SDL events and queue them, and RunFrames then lets the control take them. SDL's queue is
 * shared by the whole process, so it is flushed at both ends of a harness's life.
 */
#pragma once
// Drives a TGameControl frame by frame without a window: SDL events are pushed
// onto SDL's own queue, time comes from a fake clock, and Lua is a recorder.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/control/FrameClock.h"
#include "game/control/GameControl.h"
#include "game/control/ScriptHost.h"

// Time stands still until a test (or the frame pump's sleep) moves it.
class TFakeClock : public TFrameClock {
public:
    // Milliseconds. Sleep and RunFrames add to it, and tests may write it directly.
    uint32_t now = 100000;
    std::vector<int32_t> sleeps;
    int waits = 0;

    uint32_t Now() override { return now; }
    // Returns at once: a sleep of 16 at 100000 is recorded and leaves the clock at 100016.
    void Sleep(int32_t ms) override {
        sleeps.push_back(ms);
        now += static_cast<uint32_t>(ms);
    }
    // Does not block or move the clock, so code that waits for time to pass needs the test to
    // advance it.
    void WaitForEvent() override { ++waits; }
};

// Records every call as one line of text, in order.
class TRecordingLuaHost : public TLuaScriptHost {
public:
    std::vector<std::string> calls;
    // Functions whose calls fail as a Lua error would.
    std::set<std::string> failing;
    // The boolean a keyEvent function answers (false when not listed).
    std::map<std::string, bool> keyResults;
    // Runs inside every call, after it is recorded: lets a test act from
    // within a handler.
    std::function<void(const std::string& function)> onCall;
    // Kept apart from calls, so releasing a reference adds no line to the ordered record.
    std::vector<int32_t> released;
    int stackClears = 0;

    bool CallMainLoopHandler(const std::string& f) override { return Record(f, "mainLoop " + f); }
    bool CallMouseEventHandler(const std::string& f, int32_t e, TPoint p) override {
        return Record(f,
                      "mouse " + f + " " + std::to_string(e) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    bool CallKeyEventHandler(const std::string& f, int32_t type, const std::wstring& character, int32_t key,
                             int32_t mods, bool& handled) override {
        std::string text;
        // Each wide character is cut to one char, so the recorded text is faithful for ASCII only.
        for (wchar_t c : character) text += static_cast<char>(c);
        bool ok = Record(f, "key " + f + " " + std::to_string(type) + " '" + text + "' " + std::to_string(key) + " " +
                                std::to_string(mods));
        // Looked up after Record, so onCall can still change the answer. A function listed in
        // failing reports handled as false, whatever keyResults holds for it.
        auto it = keyResults.find(f);
        handled = ok && it != keyResults.end() && it->second;
        return ok;
    }
    bool CallEngineEventHandler(const std::string& f, const std::string& event, const std::string& args) override {
        return Record(f, "engine " + f + " " + event + " " + args);
    }
    bool CallActionAreaHandler(const std::string& f, bool entered, const TQulObjRef&, const TQulObjRef&) override {
        return Record(f, "area " + f + (entered ? " ENTER" : " LEAVE"));
    }
    void ClearStack() override { ++stackClears; }
    // A null value means no argument: reference 3 records "run ref3", and with 0.5 "run ref3 0.5".
    // For failing and onCall its name is "ref3".
    bool RunReference(int32_t reference, const double* value) override {
        std::string name = "ref" + std::to_string(reference);
        return Record(name, "run " + name + (value ? " " + Number(*value) : std::string()));
    }
    void ReleaseReference(int32_t reference) override { released.push_back(reference); }
    bool RunString(const std::string& code) override { return Record(code, "code " + code); }
    void SetGlobalNumber(const std::string& name, double value) override {
        Record(name, "global " + name + " " + Number(value));
    }

    static std::string Number(double v) {
        char buffer[32];
        // %g keeps six significant digits: 2.0 becomes "2", and 1234567 becomes "1.23457e+06".
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }

private:
    // The line is stored before onCall runs, so calls made from inside a handler follow it in the
    // list. The failing set is read last, so onCall can still make the current call fail.
    bool Record(const std::string& function, const std::string& line) {
        calls.push_back(line);
        if (onCall) onCall(function);
        return failing.count(function) == 0;
    }
};

class TGameHarness {
public:
    // The clock and the recorder are declared before the control that is given their addresses, so
    // they are destroyed after it.
    TFakeClock clock;
    TRecordingLuaHost lua;
    TGameControl game;

    TGameHarness() {
        SDL_SetMainReady();
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        game.SetClock(&clock);
        game.SetLuaHost(&lua);
        game.SetGameResolution(800, 600);
        game.SetWindowSize(800, 600);
    }
    ~TGameHarness() {
        game.SetLuaHost(nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    void Push(SDL_Event event) { SDL_PushEvent(&event); }
    void PushButton(bool down, int button) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<Uint8>(button);
        e.button.clicks = 1;
        Push(e);
    }
    void PushMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    void PushWheel(int y, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        Push(e);
    }
    void PushKey(bool down, SDL_Keycode key, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        Push(e);
    }
    void PushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Text longer than the event's fixed buffer is cut, and the result is still terminated.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        Push(e);
    }
    void PushWindow(Uint8 windowEvent, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.data1 = data1;
        e.window.data2 = data2;
        Push(e);
    }

    // Runs n frames; the clock moves by msBefore ahead of each.
    void RunFrames(int n, uint32_t msBefore = 0) {
        for (int i = 0; i < n; ++i) {
            // RunFrames(3, 10) adds 30 ms in all, besides what the frames themselves sleep.
            clock.now += msBefore;
            game.RunFrame();
        }
    }
};
