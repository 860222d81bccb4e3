#pragma once
#include "base/ScriptQuit.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Easing.h"
#include "base/Geometry.h"
#include "base/SignalSlot.h"
#include "game/actions/RunningActions.h"
#include "game/control/EngineEventQueue.h"
#include "game/control/FrameClock.h"
#include "game/control/GameFileLocator.h"
#include "game/control/GamePlugins.h"
#include "game/control/GameServices.h"
#include "game/control/MouseInput.h"
#include "game/control/PlayerSettings.h"
#include "game/control/ScriptHandlers.h"
#include "game/control/Tweens.h"

class TFrameDrawing;
class TLuaScriptHost;
class TRenderer;
class TSavegameSlots;
class TScriptBehaviour;
class TScriptObjectHost;
class TTextRuntime;
class TEventHandlerInterface;
class TInterfaceLanguageWatch;
class TQulObjRef;
class TPictureIO;
struct TScriptObject;

// Event kinds handed to KeyEventHandler and to the Lua "keyEvent" handlers.
enum EKeyEventKind : int32_t {
    kKeyDown = 1,
    kKeyUp = 2,
    kKeyTextInput = 3,
    kControllerKeyDown = 4,
    kControllerKeyUp = 5,
    kControllerAxis = 6,
    kControllerConnected = 7,
    kControllerDisconnected = 8,
    kControllerRemapped = 9,
};

// Controller buttons and axes reach the key handlers as key codes above this
// base (button 1 is 1000001), clear of every keyboard code.
inline constexpr int32_t kControllerKeyBase = 1000000;

// Switches that scripts set through the `system` table; the frame pump, the
// tick and the texts read them.
struct TEngineSwitches {
    bool moviePauseAllowed = true;
    bool pauseOnFocusLost = true;
    bool pauseMainLoops = false;
    bool pauseEngineUpdate = false;
    std::wstring prefixText;
};

// Time one named section of the last tick took, kept while profiling is on.
struct TSectionTime {
    const char* name;
    int32_t milliseconds;
};

// The game control: one object, reached through the global GameControl, that
// owns the running game's runtime state, runs the game tick (MainLoop) and
// pumps a frame (RunFrame). Everything here runs on the main thread except
// QueueEngineEvent.
class TGameControl : public TSignalSlot {
public:
    // SDL events handled per frame at most; the rest wait for the next frame,
    // so a flood of events cannot stall the game.
    static constexpr int kMaxEventsPerFrame = 256;
    // Engine events handed to the handlers per tick at most.
    static constexpr size_t kMaxEngineEventsPerTick = 256;
    // A tick longer than this (a stall, a debugger stop) counts as kLongStepMs.
    static constexpr int32_t kMaxStepMs = 300;
    static constexpr int32_t kLongStepMs = 50;
    // Decoded pictures become textures until the tick has used this long.
    static constexpr int32_t kTextureBudgetMs = 12;
    static constexpr int32_t kMinimisedSleepMs = 50;

    TGameControl();
    ~TGameControl() override;
    TGameControl(const TGameControl&) = delete;
    TGameControl& operator=(const TGameControl&) = delete;

    // ---- services and runtime lists
    TGameServices& Services() { return fServices; }
    TGameHooks& Hooks() { return fHooks; }
    TQuillmoranGame* GetGame() const { return fServices.game; }
    TQuillmoranGame* GetGameData() const { return fServices.game; }
    // Hands the running game's data set to the caller, who deletes it after
    // this game control: runtime objects mirror the data until they go.
    // Without that, the destructor deletes it last.
    TQuillmoranGame* TakeGame();
    TSceneControl* GetSceneControl() const { return fServices.sceneControl; }
    TCursorControl* GetCursorControl() const { return fServices.cursorControl; }
    // The scene and cursor controls the game control owns (registered as
    // its services at construction).
    TSceneControl& SceneControl() { return *fSceneControl; }
    TCursorControl& CursorControl() { return *fCursorControl; }
    TSoundInterface* GetSound() const { return fServices.sound; }
    TFontManager* GetFontManager() const { return fServices.fontManager; }
    TGameClientSDK* GetGameClientSDK() const { return fServices.gameClientSDK; }
    TGameController* GetGameController() const { return fServices.gameController; }
    TConsole* GetConsole() const { return fServices.console; }
    TDevTools* GetDevTools() const { return fServices.devTools; }
    TMovie* GetMovie() const { return fServices.movie; }
    TDialogState* GetDialogState() const { return fServices.dialogState; }
    TCurrentObjectInfo* GetCurrentObjectInfo() const { return fServices.currentObjectInfo; }
    // The interaction state the game control owns (registered as its service).
    TCurrentObjectInfo& CurrentObject() { return *fCurrentObject; }

    THScene* GetCurrentScene() const { return fCurrentScene; }
    void SetCurrentScene(THScene* scene) { fCurrentScene = scene; }
    TGCharacter* GetActiveCharacter() const { return fActiveCharacter; }
    void SetActiveCharacterObject(TGCharacter* character) { fActiveCharacter = character; }
    // All runtime characters in creation order; the game control owns them.
    const std::vector<std::unique_ptr<TGCharacter>>& GetCharacters() const { return fCharacters; }
    // One runtime character per character of the game data (replacing any
    // made before); the first character of the game becomes the active one.
    void InitCharacters();
    // The runtime character of a data object; null when it has none.
    TGCharacter* FindCharacter(const TQulObjRef& data) const;
    // The character's runtime, or the active character for an empty object
    // or one without a runtime character.
    TGCharacter* FindCharacterOrActive(const TQulObjRef& data) const;
    // The entity of a data object: the current scene, one of its objects, a
    // character, or an active interface, one of its buttons or items;
    // kNoEntity otherwise.
    uint32_t FindEntity(const TQulObjRef& data) const;
    // Every character's tick (walking, turning, animations), then their
    // sizes by position.
    void UpdateCharacters(int32_t stepMs);
    // Makes the character (its data object; empty keeps the current one) the
    // active one, then shows the scene, or the character's scene when the
    // scene is empty: refreshed when it is the current one, else changed to.
    void SetActiveCharacter(const TQulObjRef& character, bool fade, const TQulObjRef& scene);

    // Handlers told once per tick, after the engine update, that their
    // condition may have changed (ConditionValue, no previous object).
    void AddPolledConditionHandler(TEventHandlerInterface* handler);
    void RemovePolledConditionHandler(TEventHandlerInterface* handler);
    size_t PolledConditionHandlerCount() const { return fPolledHandlers.size(); }
    // Behaviours scripts attach to the game itself: each tick after the
    // scene's entities their FixedUpdate and Update run, each frame their
    // Render after the scene, every call under the script trap. They stay
    // until removed or until the game's runtime is cleared.
    void AddGameBehaviour(std::unique_ptr<TScriptBehaviour> behaviour);
    void RemoveGameBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked);
    const std::vector<std::unique_ptr<TScriptBehaviour>>& GetGameBehaviours() const { return fGameBehaviours; }
    void RenderGameBehaviours();
    // Runs the call on each behaviour of the game in the order they were
    // attached, each under the script trap; one attached or removed by a
    // call is looked up again.
    void ForEachGameBehaviour(const std::function<void(TScriptBehaviour&)>& call);
    // The scene entity under the mouse from the last mouse move (-1: none).
    uint32_t GetEntityUnderMouse() const { return fEntityUnderMouse; }
    std::vector<TGInterface*>& GetAllInterfaces() { return fAllInterfaces; }
    // A copy: callers walk it while interfaces come and go.
    std::vector<TGInterface*> GetActiveInterfaces() const { return fActiveInterfaces; }
    std::vector<TGInterface*>& ActiveInterfaces() { return fActiveInterfaces; }
    // One runtime interface per interface of the game (replacing any made
    // before), then the active character's are laid out and placed.
    void InitInterfaces();
    // Deletes every runtime interface (they go before characters and
    // animations).
    void ClearInterfaces();
    // The interfaces' script behaviours, once the game's scripts exist.
    void LoadInterfaceComponents();
    // Hides the interfaces that leave the active list, refills it with the
    // active character's interfaces in its order and lays them out.
    void UpdateInterfacesOfActiveCharacter();
    // Hands the active interfaces the character's items and places the shown
    // ones on the screen by their displacement.
    void SyncActiveCharacterItems(bool fromShownChange, TGInterface* changed);
    // A menu scene of a game with GameAutoHideInterfacesInMenu hides the
    // interfaces: they are neither drawn nor hit-tested there.
    bool AreInterfacesHiddenByMenu() const;
    // Draws the active interfaces in list order (after the scene).
    void DrawInterfaces();
    // The entity under the point in the first active interface containing
    // it; -1 when none contains it (or the interfaces are hidden by a menu).
    uint32_t FindInterfaceEntityAt(TPoint point) const;

    // The running actions; the tick runs them and removes finished ones.
    TActionRunner& Actions() { return fActions; }
    // The shown texts; the tick runs them before the actions.
    TTextRuntime& Texts() { return *fTexts; }
    // Draws the running texts (the frame, after the interfaces).
    void DrawTexts();
    // The options of the running dialog, drawn after the texts; nothing
    // while no dialog runs.
    void DrawDialogOptions();
    bool IsDialogRunning() const;

    // The running animations around a savegame: before a save their run
    // state goes into the data set (only those an action or script started,
    // and preloaded ones); after a load they are rebuilt from it.
    void StoreAnimationState();
    void RestoreAnimationState();

    void SetLuaHost(TLuaScriptHost* host);
    TLuaScriptHost* GetLuaHost() const { return fLua; }
    void SetScriptObjectHost(TScriptObjectHost* host);
    // Null goes back to SDL's clock. The next tick's step counts from now.
    void SetClock(TFrameClock* clock);
    TFrameClock& GetClock() { return *fClock; }

    // ---- plugins
    // Reads the active plugins of the game (GamePlugins) from the game
    // folder's "plugins" folder; their action parts can then be given their
    // script functions. Answers how many plugins loaded.
    int32_t LoadPlugins(TQuillmoranGame& game, const std::wstring& gameFolder) {
        return fPlugins.Load(game, gameFolder);
    }
    TGamePlugins& Plugins() { return fPlugins; }

    // ---- switches and state
    TEngineSwitches& Switches() { return fSwitches; }
    // Paused by the scripts' switch or by a focus loss.
    bool IsEngineUpdatePaused() const { return fSwitches.pauseEngineUpdate || fFocusPaused; }
    bool AreMainLoopsPaused() const { return fSwitches.pauseMainLoops || fFocusPaused; }
    bool IsPausedByFocusLoss() const { return fFocusPaused; }
    // A suspended game control (loading) skips its ticks.
    void SetSuspended(bool suspended) { fSuspended = suspended; }
    bool IsSuspended() const { return fSuspended; }
    void SetProfiling(bool on) { fProfiling = on; }
    bool IsProfiling() const { return fProfiling; }
    const std::vector<TSectionTime>& GetSectionTimes() const { return fSectionTimes; }
    // While set, events go to the movie player first and only the movie is drawn.
    void SetFullscreenMoviePlaying(bool playing) { fFullscreenMovie = playing; }
    bool IsFullscreenMoviePlaying() const { return fFullscreenMovie; }

    // ---- movies
    // Plays a movie file (the video command, the intro). Full screen it
    // plays in place of the frame: it takes the keys first and each frame
    // waits for its next picture, so the game runs at the movie's rate until
    // it ends. Otherwise the game goes on drawing and the movie lies over the
    // scene in its own rectangle (DrawWindowedMovie); the keys stay the
    // game's. A movie that plays already is closed first. Nothing plays while
    // movies are switched off. Mode is the video command's (1, or 3 before a
    // change of scene or character); both play alike.
    void PlayMovie(const std::wstring& file, bool fullScreen, int32_t mode);
    bool IsMoviePlaying() const;
    bool IsMovieFullScreen() const { return fMovie && fMovieFullScreen; }
    // The frame drawing's step for a movie that is not full screen: its
    // picture at its own size (shrunk to fit, keeping its shape), centred on
    // the render area. It closes the movie once it is over.
    void DrawWindowedMovie();
    void CloseMovie();
    void PauseMovie();
    void ResumeMovie();
    // Plays the intro before the game starts, frame by frame until it ends,
    // a key ends it or the window is closed.
    void PlayIntroMovie(const std::wstring& file);
    // A movie opened with the game's subtitle, language and sound settings
    // for a scene object or a button (drawn by its owner); null when movies
    // are switched off and switchable is set, or when no player can be made.
    TMovie* OpenOwnedMovie(const std::wstring& file, const TQulObjRef& owner, bool switchable);
    bool AreMoviesSwitchedOff() const;

    // ---- game settings
    // Frames per second the pump paces to; 0 or less: no pacing.
    void SetFrameRate(int32_t rate) { fFrameRate = rate; }
    int32_t GetFrameRate() const { return fFrameRate; }
    void SetGameResolution(int32_t width, int32_t height);
    void GetGameResolution(int32_t& width, int32_t& height) const;
    void SetLongPressTime(int32_t ms) { fClicks.SetLongPressTime(ms); }

    // ---- window
    // Records the window's size and recomputes the letterboxed viewport.
    void SetWindowSize(int32_t width, int32_t height);
    void GetWindowSize(int32_t& width, int32_t& height) const;
    const TRect& GetViewport() const { return fViewport; }
    bool HasFocus() const { return fHasFocus; }
    bool IsMinimised() const { return fMinimised; }
    bool IsHidden() const { return fHidden; }

    // ---- mouse
    // The last mouse position in game coordinates.
    TPoint GetMousePosition() const { return fMousePosition; }
    // Stores the position and lets hit testing and text panes follow it.
    void SetMousePosition(TPoint position);
    // The entity at a game position: an interface's before the scene's.
    uint32_t HitTest(TPoint position) const;
    // Whether the last hit test may be out of date: another scene, or the
    // entity it found gone or inactive.
    bool HitTestIsStale() const;
    // Delivers the mouse move and one waiting click along the click road.
    void MouseMoveHandler();
    size_t PendingClickCount() const { return fClicks.PendingCount(); }

    // ---- keys
    // The road of a key, text or controller event: the console, the Lua
    // "keyEvent" handlers, then the engine (Escape released skips a cutscene,
    // a key down starts the action bound to the key). True when something
    // before the engine took it. A key held down repeats its key downs:
    // those still reach the console and the scripts, but the engine acts on
    // the first press alone, so a held quick save key saves once.
    bool KeyEventHandler(int32_t kind, const std::wstring& text, int32_t key, int32_t modifiers, bool repeated = false);

    // ---- script handlers
    const TScriptHandlers& GetHandlers() const { return fHandlers; }
    TScriptHandlers& Handlers() { return fHandlers; }
    bool RegisterMainLoopHandler(const std::string& name) { return fHandlers.RegisterMainLoopHandler(name); }
    bool RegisterMouseEventHandler(const std::wstring& name, const std::vector<int32_t>& events) {
        return fHandlers.RegisterMouseEventHandler(name, events);
    }
    bool RegisterKeyEventHandler(const std::wstring& name) { return fHandlers.RegisterKeyEventHandler(name); }
    bool RegisterEngineEventHandler(const std::wstring& name) { return fHandlers.RegisterEngineEventHandler(name); }
    bool RegisterActionAreaHandler(const std::string& name) { return fHandlers.RegisterActionAreaHandler(name); }
    bool UnregisterMainLoopHandler(const std::string& name) { return fHandlers.UnregisterMainLoopHandler(name); }
    bool UnregisterMouseEventHandler(const std::wstring& name) { return fHandlers.UnregisterMouseEventHandler(name); }
    bool UnregisterKeyEventHandler(const std::wstring& name) { return fHandlers.UnregisterKeyEventHandler(name); }
    bool UnregisterEngineEventHandler(const std::wstring& name) { return fHandlers.UnregisterEngineEventHandler(name); }
    bool UnregisterActionAreaHandler(const std::string& name) { return fHandlers.UnregisterActionAreaHandler(name); }
    // An action area was entered or left: the Lua "actionArea" handlers.
    void ActionAreaEvent(bool entered, const TQulObjRef& actionArea, const TQulObjRef& character);

    // ---- engine events
    // Any thread. False when the queue is full (the event is dropped).
    bool QueueEngineEvent(const std::wstring& name, const std::wstring& arguments);
    // The events the sound graph's sync markers and the text transitions
    // raise: "AudioEvent" with "(table id,object id)" of the marker's link
    // ((-1,-1) for none), "TextTransitionIndex" with the character index.
    // Any thread; their listeners are registered where those lists live.
    bool QueueAudioEvent(int32_t tableId, int32_t objectId);
    bool QueueTextTransitionIndex(int32_t index);
    // Calls the Lua "engineEvent" handlers with one event.
    void EngineEventHandler(const std::wstring& name, const std::wstring& arguments);
    size_t PendingEngineEventCount() { return fEngineEvents.Size(); }

    // ---- tweens and delayed calls
    TTweenRunner& Tweens() { return fTweens; }
    void StartTween(const TTween& tween, const std::string& target) { fTweens.StartTween(tween, target); }
    void AddFunctionTween(const TTween& tween, int32_t reference) { fTweens.AddFunctionTween(tween, reference); }
    void AddDelayedCode(double milliseconds, const std::string& code) { fTweens.AddDelayedCode(milliseconds, code); }
    void AddDelayedFunction(double milliseconds, int32_t reference) {
        fTweens.AddDelayedFunction(milliseconds, reference);
    }
    void AddObjectTween(const TObjectTween& tween) { fTweens.AddObjectTween(tween); }
    void AddNamedTween(const TTween& tween, TScriptObject* callback) { fTweens.AddNamedTween(tween, callback); }
    void AddDelayedCall(double milliseconds, TScriptObject* object) { fTweens.AddDelayedCall(milliseconds, object); }

    // ---- savegames (SavegameControl.cpp)
    // The password of the savegame files (the setting SavegamePassword).
    void SetSavegamePassword(const std::wstring& password) { fSavegamePassword = password; }
    const std::wstring& GetSavegamePassword() const { return fSavegamePassword; }
    // The bookmark slot the game's quick save and load keys (GameSaveKey,
    // GameLoadKey) use: above the slots 0 to 99 that actions reach, so a
    // quick save never overwrites a bookmark of the game's own.
    static constexpr int32_t kQuickSlot = 100;
    // Numbered slots are bookmarks; -1 is the selected savegame of the current
    // menu scene (saving into an empty area makes the next slot), -2 asks
    // about the savegame under the mouse. Saving writes at once (false, logged, when it fails: the
    // slot's previous file stays). Loading is checked at once (a missing
    // file answers false and queues "LoadingSavegameFailed") and carried
    // out at the start of the next tick, never inside a running action.
    bool SaveSavegameSlot(int32_t slot);
    bool LoadSavegameSlot(int32_t slot);
    bool DeleteSavegameSlot(int32_t slot);
    // -3 asks whether any savegame exists.
    bool SavegameExists(int32_t slot);
    // The savegame slots of the current scene (none outside a menu scene);
    // null without a current scene.
    TSavegameSlots* GetSceneSavegameSlots();
    // Stores the runtime state into the data set and writes the slot's file;
    // savegames get a thumbnail of the given size.
    bool SaveGame(bool bookmark, int32_t slot, int32_t thumbnailWidth = 0, int32_t thumbnailHeight = 0);
    // Asks for a savegame file to be loaded at the start of the next tick.
    bool RequestLoadSavegame(const std::wstring& path);
    // Loads a savegame file into the running game now: the state is read
    // into a fresh data set first and checked; only then is the runtime torn
    // down, the state read into the running data set, the runtime rebuilt and
    // the saved scene entered. Queues "LoadingSavegameSuccess" or
    // "LoadingSavegameFailed"; a failure leaves the running game unchanged.
    bool LoadSavegameNow(const std::wstring& path);
    // True while a savegame is being loaded.
    bool IsLoadingSavegame() const { return fLoadingSavegame; }
    // A savegame load asked for and not yet carried out.
    bool HasPendingLoad() const { return !fPendingLoad.empty(); }

    // ---- the frame and the tick
    // One game tick.
    void MainLoop();
    // One frame: events, the mouse, one tick, drawing, pacing. False once the
    // run should end (quit requested).
    bool RunFrame();
    // Draws one frame; nothing while no renderer is set.
    void RenderFrame();
    // The renderer the frames, the loading screen, the window's size changes
    // and Alt+Return go to; null (the default, and a run without a window)
    // draws nothing. The caller keeps the renderer alive while it is set.
    void SetRenderer(TRenderer* renderer);
    // One SDL event after the developer tools and the movie player had it.
    void HandleEvent(const SDL_Event& event);
    // Compiled game scripts stop their loops from here on as well.
    void RequestQuit() {
        fQuitRequested = true;
        RequestScriptQuit();
    }
    // A quit with the program's exit code (a script's os.exit).
    void RequestExit(int32_t code) {
        fExitCode = code;
        RequestQuit();
    }
    int32_t GetExitCode() const { return fExitCode; }
    bool IsQuitRequested() const { return fQuitRequested; }
    // Asked while a script keeps the frame from ending: looks at the system's
    // events, without taking them, for an end (SDL_QUIT, which SIGINT and
    // SIGTERM raise, or a window closed) and requests the quit when there is
    // one. Main thread only.
    bool PollQuitRequest();
    // The step of the last tick in milliseconds.
    int32_t GetLastStep() const { return fLastStep; }
    // The screen-shake offset the scene entities are moved by this tick.
    void SetScreenShake(TPoint offset) { fScreenShake = offset; }
    TPoint GetScreenShake() const { return fScreenShake; }
    uint32_t GetFrameCount() const { return fFrameCount; }
    uint32_t GetTickCount() const { return fTickCount; }

    // ---- replacing the running game
    // The game file the player runs and the settings it was read with; other
    // game files are found relative to it.
    void SetGameFile(const TGameFile& file, const TPlayerSettings& settings);
    const TGameFile& GetGameFile() const { return fGameFile; }
    // Loads the game file at path (relative to the running game's folder) in
    // place of the running game and, with start, starts it (its intro, first
    // scene and start action). The file is read in full
    // first: a missing, unreadable or unplayable one is logged and answered
    // false, and the running game goes on untouched.
    bool ReplaceGame(const std::wstring& path, bool start);
    // Deletes the running game's runtime (texts, interfaces, scenes,
    // characters, actions, animations, tweens); the data stays.
    void ClearRuntime();

    // 256 paints the loading screen, 4113 runs one tick, 8194 draws one frame.
    void OnSignal(const TSignalMessage& message, TSignalMessage& result) override;

private:
    // The game's behaviours hear every key and controller event the
    // console leaves, before the game's handlers and keys act on it.
    void TellGameBehavioursOfKey(int32_t kind, const std::wstring& text, int32_t key, int32_t modifiers);
    void RunSection(ETickSection section, int32_t step);
    void RunTimed(const char* name, int32_t category, const std::function<void()>& work);
    void DeliverEngineEvents();
    void OfferClick(int32_t kind, TPoint position);
    // While the text the game waits for is shown the left button's clicks
    // are its own: the releases skip it (not forced). True when the click
    // was the text's.
    bool TakeClickForText(int32_t kind);
    void HandleWindowEvent(const SDL_Event& event);
    void OnFocusLost();
    void OnFocusGained();
    void Pace(uint32_t frameStart);
    void RunPendingLoad();

    TGameServices fServices;
    TGameHooks fHooks;
    TGameFile fGameFile;
    TPlayerSettings fGameSettings;
    TLuaScriptHost* fLua = nullptr;
    TScriptObjectHost* fScriptObjects = nullptr;
    TSystemFrameClock fSystemClock;
    TFrameClock* fClock = &fSystemClock;
    TActionRunner fActions;
    TGamePlugins fPlugins{fActions};
    std::unique_ptr<TTextRuntime> fTexts;
    std::unique_ptr<TSceneControl> fSceneControl;
    std::unique_ptr<TCursorControl> fCursorControl;
    std::unique_ptr<TCurrentObjectInfo> fCurrentObject;
    std::unique_ptr<TDialogState> fDialogState;
    std::unique_ptr<TFrameDrawing> fDrawing;
    std::vector<TEventHandlerInterface*> fPolledHandlers;
    std::vector<std::unique_ptr<TScriptBehaviour>> fGameBehaviours;
    uint32_t fEntityUnderMouse = 0xFFFFFFFFu;

    THScene* fCurrentScene = nullptr;
    TGCharacter* fActiveCharacter = nullptr;
    std::vector<std::unique_ptr<TGCharacter>> fCharacters;
    std::vector<TGInterface*> fAllInterfaces;
    std::vector<TGInterface*> fActiveInterfaces;
    std::vector<std::unique_ptr<TGInterface>> fInterfaces;
    std::unique_ptr<TInterfaceLanguageWatch> fLanguageWatch;

    TEngineSwitches fSwitches;
    TScriptHandlers fHandlers;
    TEngineEventQueue fEngineEvents;
    // The sound graph's event-marker listener, removed with the control.
    int32_t fSyncMarkerListener = 0;
    TTweenRunner fTweens;
    TClickTracker fClicks;

    bool fFocusPaused = false;
    bool fSuspended = false;
    bool fProfiling = false;
    bool fFullscreenMovie = false;
    std::unique_ptr<TMovie> fMovie;
    bool fMovieFullScreen = true;
    // The game's pause-screen picture while a full-screen movie plays.
    std::unique_ptr<TPictureIO> fMoviePauseScreen;
    bool fQuitRequested = false;
    int32_t fExitCode = 0;
    std::wstring fSavegamePassword = kDefaultSavegamePassword;
    std::wstring fPendingLoad;
    bool fLoadingSavegame = false;
    std::vector<TSectionTime> fSectionTimes;

    int32_t fFrameRate = 0;
    int32_t fGameWidth = 0;
    int32_t fGameHeight = 0;
    int32_t fWindowWidth = 0;
    int32_t fWindowHeight = 0;
    TRect fViewport;
    bool fHasFocus = true;
    bool fMinimised = false;
    bool fHidden = false;

    TPoint fScreenShake;
    TPoint fMousePosition;
    TPoint fMouseTarget;  // where the mouse went this frame, in game coordinates
    bool fMouseMoved = false;
    bool fMousePositionKnown = false;     // a position was hit-tested
    const void* fHitTestScene = nullptr;  // the scene of the last hit test

    uint32_t fLastTickTime = 0;
    int32_t fLastStep = 0;
    uint32_t fFrameCount = 0;
    uint32_t fTickCount = 0;
};

// The one game control of the process; null while none exists.
extern TGameControl* GameControl;
inline TGameControl* GetGameControl() { return GameControl; }

// The game's intro movie plays through the game control before the game
// starts (installed by the program at start-up).
void InstallIntroMovie();

// Whether the savegame file may be loaded into the game being played: it
// exists, its state reads whole (into a data set of its own, so the running
// one is not touched) and it names the game file being played, by bare name.
// A refusal is logged with operation in front and, for a state that cannot
// be read, what happens instead (otherwise).
bool SavegameFitsTheGame(const std::wstring& path, const std::wstring& password, const wchar_t* operation,
                         const wchar_t* otherwise);
