#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Geometry.h"
#include "base/SignalSlot.h"

union SDL_Event;

// Services the game control hands out. Their classes belong to other areas
// and are reached here only through pointers.
class TQuillmoranGame;
class TSceneControl;
class TCursorControl;
class TSoundInterface;
class TFontManager;
class TGameClientSDK;
class TGameController;
class TConsole;
class TDevTools;
class TMovie;
class TDialogState;
class TCurrentObjectInfo;
class THScene;
class TGCharacter;
class TGInterface;

// The objects other subsystems reach through the game control's getters. Each
// subsystem registers its object here at start-up; the registering code owns
// it and deletes it after the game control. A null entry means the service is
// not there (yet), and callers check for it.
struct TGameServices {
    TQuillmoranGame* game = nullptr;
    TSceneControl* sceneControl = nullptr;
    TCursorControl* cursorControl = nullptr;
    TSoundInterface* sound = nullptr;
    TFontManager* fontManager = nullptr;
    TGameClientSDK* gameClientSDK = nullptr;
    TGameController* gameController = nullptr;
    TConsole* console = nullptr;
    TDevTools* devTools = nullptr;
    TMovie* movie = nullptr;
    TDialogState* dialogState = nullptr;
    TCurrentObjectInfo* currentObjectInfo = nullptr;
};

// The parts of one game tick in the order the tick runs them. The game
// control runs its own parts itself; the parts of areas beside or above it
// (the store, compiled scripts) run through the tick slots of TGameHooks.
// The tweens and timers and the Lua "mainLoop" handlers sit between
// kTickRenderer and kTickScriptFrameCallbacks.
enum ETickSection : int {
    kTickPollDownloads,  // start of every tick, also while the engine update is paused
    kTickScrolling,      // the scene scrolls
    kTickAnimations,     // timed as "Animations"
    kTickCharacters,     // walking; an arriving character starts its pending action
    kTickCursor,
    kTickTexts,          // timed as "Texts"
    kTickDialog,         // option timing of the running dialog
    kTickActions,        // the action runner
    kTickDeleteActions,  // removal of finished actions, timed as "DeleteActions"
    kTickSceneUpdate,
    kTickSound,                 // the sound manager's tick, timed as "Sound"
    kTickRenderer,              // the renderer's tick (sprite cache)
    kTickScriptFrameCallbacks,  // per-frame callbacks of compiled-script objects
    kTickStoreClients,          // store SDK callbacks
    kTickScreenShake,
    kTickSceneEntities,     // entity systems: animations, particles, physics, rendering
    kTickScriptUpdate,      // compiled-script update callbacks (they want seconds)
    kTickPolledConditions,  // condition handlers polled after the engine update
    kTickSectionCount
};

// What the game control calls of areas beside or above it (scripts, the
// developer tools, the store, the movie player) that register themselves at
// start-up. What the game library does itself (drawing through the renderer,
// the text panes, clicks, key-bound actions, cutscene skips, preloaded
// textures) it calls directly. An empty
// function means nobody is there: the call is skipped, and a query answers as
// if nothing took the event.
struct TGameHooks {
    // The tick sections of those areas; the argument is the tick's step in
    // milliseconds.
    std::function<void(int32_t stepMs)> pollDownloads;         // kTickPollDownloads
    std::function<void(int32_t stepMs)> scriptFrameCallbacks;  // kTickScriptFrameCallbacks
    std::function<void(int32_t stepMs)> storeClients;          // kTickStoreClients
    std::function<void(int32_t stepMs)> scriptUpdate;          // kTickScriptUpdate

    // Start of every frame, after the glyph atlases are reset (the Lua stack,
    // the debug link's commands).
    std::function<void()> frameStart;
    // Every SDL event goes here first; true keeps it from the game. The tools
    // may rewrite the event.
    std::function<bool(SDL_Event& event)> devToolsEvent;
    // While a movie plays full screen: true when the movie player took the event.
    std::function<bool(const SDL_Event& event)> movieEvent;
    // Draws the full-screen movie instead of the frame (under the render
    // lock, as the frame).
    std::function<void()> drawMovie;
    // After the cursor, in the game's drawing coordinates: the developer
    // overlays (the frame resets the view offset they leave).
    std::function<void()> drawDebugOverlays;
    // Last of the frame's drawing, in window pixels, before it is presented:
    // the developer console.
    std::function<void()> drawDeveloperTools;
    // After drawing (and the sound's per-frame step): the profiler's frame.
    std::function<void()> frameEnd;

    // Key, text and controller events go to the console first; true takes them.
    std::function<bool(int32_t kind, const std::wstring& text, int32_t key, int32_t modifiers)> console;

    // The first stage of the click road (before the Lua mouse handlers, the
    // text panes and the game's own click handling); true ends the road.
    std::function<bool(int32_t kind, TPoint position)> scriptMouseListeners;

    // Profiler zones (category, name) around the tick's sections and the frame.
    std::function<void(int32_t category, const char* name)> profilerBegin;
    std::function<void(int32_t category)> profilerEnd;
};
