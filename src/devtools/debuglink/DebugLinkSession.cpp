/*
 * Runs the conversation between the player and an external debugger tool over the debug link.
 * Installing chains functions onto the player's hooks: a start-up wait that collects breakpoints,
 * a poll at each frame start that hands messages to the console or the Lua debugger, and a
 * profiler record at each frame end. Every wrapper calls the hook it replaced before doing its own
 * work. Messages are told apart by integer codes, with -1 standing for nothing received. The poll
 * holds the same mutex as the debugger's stop loop, so the two do not read the link at once.
 */
#include "devtools/debuglink/DebugLinkSession.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <lua.hpp>

#include "base/QuitRequest.h"
#include "base/ByteText.h"
#include "base/DebugLink.h"
#include "base/Log.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "devtools/Console.h"
#include "devtools/debuglink/LuaDebugger.h"
#include "devtools/debuglink/Profiler.h"
#include "game/control/GameControl.h"
#include "game/control/Player.h"
#include "lua/LuaDebugHooks.h"
#include "lua/LuaHost.h"

namespace {

const int32_t kInitCode = DebugLinkCode("INIT");
const int32_t kStartCode = DebugLinkCode("STRT");
const int32_t kSetCode = DebugLinkCode("LSET");
const int32_t kDeleteCode = DebugLinkCode("LDEL");
const int32_t kConsoleCode = DebugLinkCode("CONS");
const int32_t kPauseCode = DebugLinkCode("LPAU");
const int32_t kExitCode = DebugLinkCode("EXIT");

const int kStartWaitMs = 2;
const int kDefaultStartLimitMs = 60 * 1000;
const int kDefaultSilentStopLimitMs = 10 * 60 * 1000;

// Also steers the debugger: while it is true, DebugLinkBreakOnError records a Lua error without
// stopping the game on it.
bool gRemoteConsole = false;
int gStartLimitMs = kDefaultStartLimitMs;
int gSilentStopLimitMs = kDefaultSilentStopLimitMs;

// Missing fields read as empty text.
std::string Field(const std::vector<std::string>& fields, size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

// Keeps empty fields, including a last one: "a;b;" gives "a", "b" and "", and an empty text gives
// one empty field. The debugger's SplitFields drops that last field, so the two are not
// interchangeable.
std::vector<std::string> SplitAtSemicolons(const std::string& text) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        const size_t end = text.find(';', at);
        fields.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return fields;
}

TConsole* GameConsole() {
    TGameControl* control = GetGameControl();
    return control ? control->GetConsole() : nullptr;
}

// What the Lua host asks of the developer tools.
class TDevToolsLuaHooks : public ILuaDebugHooks {
public:
    void BreakOnError(lua_State* L, const char* message) override {
        // The record reads the error from the top of the stack.
        if (message)
            lua_pushstring(L, message);
        else
            lua_pushnil(L);
        // This may hold the game in the break loop before the error is recorded, so the pushed
        // value must stay on the stack until the call returns. The pop then leaves the stack as
        // the Lua host had it.
        DebugLinkBreakOnError(L, message);
        lua_pop(L, 1);
    }
    void ProfilerBeginZone(int32_t kind, const char* name, int32_t thread) override {
        ::ProfilerBeginZone(kind, name ? name : "", thread);
    }
    void ProfilerEndZone(int32_t kind, int32_t thread) override { ::ProfilerEndZone(kind, thread); }
    void ProfilerCloseSample() override { ::ProfilerCloseSample(); }
};

// SetLuaDebugHooks is given the address of this object, so it has static lifetime and not that of
// the installing call.
TDevToolsLuaHooks gLuaHooks;

}  // namespace

bool RemoteConsoleOn() { return gRemoteConsole; }

void DebugLinkExit() {
    // _Exit runs no destructors or exit handlers and need not flush open streams, so buffered
    // output such as the end of a log would be lost without this.
    std::fflush(nullptr);
    std::_Exit(0);
}

bool DebugLinkQuitRequested() {
    if (QuitNoted()) return true;
    if (TGameControl* control = GetGameControl()) return control->PollQuitRequest();
    // Before a game control exists SDL is asked directly, but only once its event system is
    // running; until then just the noted quit above counts.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    // Pumping also turns a pending SIGINT or SIGTERM into SDL_QUIT.
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

void SetDebugLinkWaitLimits(int startMs, int silentStopMs) {
    gStartLimitMs = startMs;
    gSilentStopLimitMs = silentStopMs;
}

int DebugLinkSilentStopLimit() { return gSilentStopLimitMs; }

void HandleRemoteConsole(const std::string& payload, TConsole* console) {
    const std::vector<std::string> fields = SplitAtSemicolons(payload);
    const std::string event = Field(fields, 0);
    if (event == "Console") {
        const bool shown = ParseDecimalInt(Field(fields, 1).c_str()) == 1;
        // The flag is set before the null test below, so it follows the tool even while there is
        // no console to show.
        gRemoteConsole = shown;
        if (console) console->SetVisible(shown);
        return;
    }
    if (!console) return;
    if (event == "Down") {
        const int32_t key = ParseDecimalInt(Field(fields, 1).c_str());
        // Only the low 16 bits count as modifiers: 65537 (0x10001) becomes 1.
        const int32_t modifiers = ParseDecimalInt(Field(fields, 2).c_str()) & 0xFFFF;
        console->HandleKeyEvent(TConsole::kKeyDown, std::wstring(), key, modifiers);
    } else if (event == "Char") {
        // Typed text travels as a key-down event with key 0, so the console tells it from a real
        // key by the text.
        console->HandleKeyEvent(TConsole::kKeyDown, UTF8StringToWide(Field(fields, 1)), 0, 0);
    } else if (event == "Diag") {
        console->SetStatisticsVisible(ParseDecimalInt(Field(fields, 1).c_str()) == 1);
    }
}

void DebugLinkWaitForStart() {
    TDebugLink& link = TDebugLink::Get();
    // Drops everything on the main state's stack, so this must not be called from within a running
    // Lua function.
    if (lua_State* L = TLuaHost::GetState()) lua_settop(L, 0);
    if (!FrameProfilingOn()) InstallDebugLinkLineHook();
    link.SendCode(kInitCode);
    // The steady clock keeps the limit right when the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gStartLimitMs);
    for (;;) {
        std::string payload;
        const int32_t code = link.ReceiveMessage(payload);
        if (code == kStartCode) return;
        if (code == kSetCode) AddBreakpoints(payload);
        // A link dropped for a malformed message never brings the start.
        if (!link.IsConnected()) return;
        // Any message, even one of an unknown code, goes straight back to reading. The quit test,
        // the deadline and the sleep are reached only when nothing is waiting, so a long list of
        // breakpoints is taken in without pauses.
        if (code != -1) continue;
        if (DebugLinkQuitRequested()) {
            if (LogLevel > 0) LogMessage(1, L"Debug link: the player ends before the debugger tool said start");
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            if (LogLevel >= 0)
                LogMessage(0, L"Debug link: no start from the debugger tool within %d s; the game starts without it",
                           gStartLimitMs / 1000);
            // After this the command poll and the debugger's stop loop return at once, so a tool
            // that answers late cannot hold the game.
            link.Disconnect();
            return;
        }
        SleepMs(kStartWaitMs);
    }
}

void DebugLinkPollCommands() {
    TDebugLink& link = TDebugLink::Get();
    if (!link.IsConnected()) return;
    TMutexLocker lock(LinkExchangeMutex());
    // The connection is tested again for each message, since receiving a malformed one can drop
    // the link.
    while (link.IsConnected()) {
        std::string payload;
        const int32_t code = link.ReceiveMessage(payload);
        if (code == -1) break;
        if (code == kConsoleCode)
            HandleRemoteConsole(payload, GameConsole());
        else if (code == kExitCode)
            DebugLinkExit();
        else if (code == kDeleteCode)
            RemoveBreakpoints(payload);
        else if (code == kSetCode)
            AddBreakpoints(payload);
        else if (code == kPauseCode)
            SetStepInto();
    }
}

void InstallDebugLink() {
    TPlayerHooks& player = PlayerHooks();
    auto startBefore = player.startServices;
    player.startServices = [startBefore](TGameControl& control, const TPlayerSettings& settings) {
        if (startBefore) startBefore(control, settings);
        // Lua errors are recorded (and the debugger stops on them) with or
        // without a tool.
        SetLuaDebugHooks(&gLuaHooks);
        // Tested once per start of the services: without a link at this point no frame or profiler
        // hooks are added, and only the error entry above is in place.
        if (!TDebugLink::Get().IsConnected()) return;
        // The profilers report to the tool only: without one they stay off.
        SetProfilingMode(settings.frameProfiling ? EProfiling::kFrame
                         : settings.luaProfiling ? EProfiling::kLua
                                                 : EProfiling::kOff);
        TGameHooks& hooks = control.Hooks();
        auto frameStartBefore = hooks.frameStart;
        hooks.frameStart = [frameStartBefore] {
            if (frameStartBefore) frameStartBefore();
            // Values left behind by the previous frame are cleared, so they cannot pile up on the
            // stack from frame to frame.
            if (lua_State* L = TLuaHost::GetState()) lua_settop(L, 0);
            DebugLinkPollCommands();
        };
        auto frameEndBefore = hooks.frameEnd;
        hooks.frameEnd = [frameEndBefore] {
            if (frameEndBefore) frameEndBefore();
            ProfilerSendFrame(TDebugLink::Get());
        };
        auto beginBefore = hooks.profilerBegin;
        hooks.profilerBegin = [beginBefore](int32_t category, const char* name) {
            if (beginBefore) beginBefore(category, name);
            ProfilerBeginZone(category, name ? name : "", -1);
        };
        auto endBefore = hooks.profilerEnd;
        hooks.profilerEnd = [endBefore](int32_t category) {
            if (endBefore) endBefore(category);
            ProfilerEndZone(category, -1);
        };
    };
    auto waitBefore = player.debuggerStart;
    player.debuggerStart = [waitBefore] {
        if (waitBefore) waitBefore();
        // The connection is tested when the hook runs, not when it is installed, as the link may
        // have come or gone in between.
        if (TDebugLink::Get().IsConnected()) DebugLinkWaitForStart();
    };
    auto shutdownBefore = player.shutdownStart;
    player.shutdownStart = [shutdownBefore] {
        if (shutdownBefore) shutdownBefore();
        // Has to come before the stop hook below, which switches profiling off.
        ProfilerSendFlush();
    };
    auto stopBefore = player.stopServices;
    player.stopServices = [stopBefore] {
        if (stopBefore) stopBefore();
        // Undoes the line hook and the error entry after the earlier stop hooks have run, so Lua
        // code run by those is still covered by the debugger.
        TLuaHost::SetDebugHook(nullptr, 0);
        SetLuaDebugHooks(nullptr);
        SetProfilingMode(EProfiling::kOff);
    };
}

// Puts back both wait limits as well, so values set by one test do not reach the next. Installed
// hooks and the connection itself are left alone.
void ResetDebugLinkSession() {
    gRemoteConsole = false;
    SetDebugLinkWaitLimits(kDefaultStartLimitMs, kDefaultSilentStopLimitMs);
    ResetLuaDebugger();
    ResetProfiler();
}
