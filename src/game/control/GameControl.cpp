#include "game/control/GameControl.h"
#include "game/actions/CurrentObject.h"
#include "game/actions/RuntimeStatistics.h"
#include "game/scene/ActionAreas.h"
#include "game/actions/Cutscenes.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterSetup.h"
#include "game/scene/GameInput.h"
#include "game/scene/Interface.h"
#include "game/scene/Scene.h"
#include "game/scene/SceneObject.h"
#include "game/control/CursorControl.h"
#include "game/control/FrameDrawing.h"
#include "game/control/GameFontService.h"
#include "game/control/GameInterfaces.h"
#include "game/control/SceneControl.h"

#include <SDL.h>

#include <algorithm>

#include "audio/manager/SoundInterface.h"
#include "audio/movies/Movie.h"
#include "audio/soundengine/SyncBus.h"
#include "base/EngineGlobals.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/QuitRequest.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/actions/DialogState.h"
#include "game/control/ScriptHost.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRuntime.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/RunningAnimations.h"
#include "game/services/ScriptBehaviour.h"
#include "game/texts/TextRuntime.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PicturePreload.h"

TGameControl* GameControl = nullptr;

namespace {

// Profiler categories of the debug link.
constexpr int32_t kProfileLua = 1;
constexpr int32_t kProfileDraw = 3;
constexpr int32_t kProfileEngine = 4;

// The game's quit, for the waits deep in the engine and the player's quit
// watchdog (base/QuitRequest.h).
void NoteQuitOf(const TGameControl& control) {
    if (!control.IsQuitRequested()) return;
    if (control.GetExitCode() != 0)
        NoteExitRequest(control.GetExitCode());
    else
        NoteQuitRequest();
}

}  // namespace

TGameControl::TGameControl() : fTexts(std::make_unique<TTextRuntime>()) {
    if (GameControl != nullptr && LogLevel > 0) {
        LogMessage(1, L"TGameControl::TGameControl: a game control exists already; the new one replaces it");
    }
    GameControl = this;
    // A new run: the waits deep in the engine ask this control's events.
    ResetQuitRequest();
    SetQuitPoll([] { return GameControl && GameControl->PollQuitRequest(); });
    // A quit asked of an earlier game control is not this game's.
    ClearScriptQuit();
    InitEntityRuntime();
    fLastTickTime = fClock->Now();
    fServices.game = new TQuillmoranGame();
    fSceneControl = std::make_unique<TSceneControl>(*this);
    fCursorControl = std::make_unique<TCursorControl>(*this);
    fServices.sceneControl = fSceneControl.get();
    fServices.cursorControl = fCursorControl.get();
    fCurrentObject = std::make_unique<TCurrentObjectInfo>(*this);
    fServices.currentObjectInfo = fCurrentObject.get();
    fDialogState = std::make_unique<TDialogState>();
    fServices.dialogState = fDialogState.get();
    // Called on the bus thread: it only queues the event.
    fSyncMarkerListener = soundengine::AddSyncMarkerListener([this](const TQulObjRef& link) {
        const TLinkKey key = link.IsEmpty() ? TLinkKey() : link->GetObjectKey();
        QueueAudioEvent(key.tableId, key.id);
    });
}

TGameControl::~TGameControl() {
    soundengine::RemoveSyncMarkerListener(fSyncMarkerListener);
    CloseMovie();
    ClearRuntime();
    if (GameControl == this) {
        GameControl = nullptr;
        SetQuitPoll(nullptr);
    }
    delete TakeGame();
}

void TGameControl::ClearRuntime() {
    // Texts hold their speakers and their objects of the game data.
    fTexts->Clear();
    fTexts->AttachGame(nullptr);
    if (fDialogState) fDialogState->Clear();
    ClearInterfaces();
    // The scenes go before the characters they list.
    fSceneControl->DeleteScenes();
    fCurrentScene = nullptr;
    fActiveCharacter = nullptr;
    fCharacters.clear();
    fActions.ClearRunningActions();
    DeleteAllAnimations();
    DeleteActionAreaTable();
    fTweens.Clear();
    fCurrentObject->WatchGame(TQulObjRef());
    // Taken out first: a behaviour's destructor may reach the game control.
    std::vector<std::unique_ptr<TScriptBehaviour>> behaviours;
    behaviours.swap(fGameBehaviours);
}

TQuillmoranGame* TGameControl::TakeGame() {
    TQuillmoranGame* game = fServices.game;
    fServices.game = nullptr;
    return game;
}

void TGameControl::StoreAnimationState() { StoreAnimationStates(); }

void TGameControl::RestoreAnimationState() {
    if (fServices.game) RestoreAnimations(*fServices.game);
}

void TGameControl::SetLuaHost(TLuaScriptHost* host) {
    fLua = host;
    fTweens.SetHosts(fLua, fScriptObjects);
    fActions.SetScriptHosts(fLua, fScriptObjects);
}

void TGameControl::SetScriptObjectHost(TScriptObjectHost* host) {
    fScriptObjects = host;
    fTweens.SetHosts(fLua, fScriptObjects);
    fActions.SetScriptHosts(fLua, fScriptObjects);
}

void TGameControl::SetClock(TFrameClock* clock) {
    fClock = clock != nullptr ? clock : &fSystemClock;
    fLastTickTime = fClock->Now();
}

// ---------------------------------------------------------------- settings

void TGameControl::SetGameResolution(int32_t width, int32_t height) {
    fGameWidth = width;
    fGameHeight = height;
    fViewport = ComputeLetterbox(fWindowWidth, fWindowHeight, fGameWidth, fGameHeight);
}

void TGameControl::GetGameResolution(int32_t& width, int32_t& height) const {
    width = fGameWidth;
    height = fGameHeight;
}

void TGameControl::SetWindowSize(int32_t width, int32_t height) {
    fWindowWidth = width;
    fWindowHeight = height;
    fViewport = ComputeLetterbox(fWindowWidth, fWindowHeight, fGameWidth, fGameHeight);
}

void TGameControl::GetWindowSize(int32_t& width, int32_t& height) const {
    width = fWindowWidth;
    height = fWindowHeight;
}

// ---------------------------------------------------------------- engine events

bool TGameControl::QueueEngineEvent(const std::wstring& name, const std::wstring& arguments) {
    return fEngineEvents.Queue(name, arguments);
}

bool TGameControl::QueueAudioEvent(int32_t tableId, int32_t objectId) {
    return fEngineEvents.Queue(L"AudioEvent", Format(L"(%d,%d)", tableId, objectId));
}

bool TGameControl::QueueTextTransitionIndex(int32_t index) {
    return fEngineEvents.Queue(L"TextTransitionIndex", Format(L"%d", index));
}

void TGameControl::EngineEventHandler(const std::wstring& name, const std::wstring& arguments) {
    if (fLua == nullptr) return;
    fLua->SetCurrentHook("EngineEventHandler");
    fHandlers.CallEngineEvent(*fLua, name, arguments);
}

void TGameControl::DeliverEngineEvents() {
    for (const TEngineEvent& event : fEngineEvents.Take(kMaxEngineEventsPerTick)) {
        EngineEventHandler(event.name, event.arguments);
    }
}

void TGameControl::ActionAreaEvent(bool entered, const TQulObjRef& actionArea, const TQulObjRef& character) {
    if (fLua == nullptr) return;
    fLua->SetCurrentHook("ActionAreaEvent");
    fHandlers.CallActionArea(*fLua, entered, actionArea, character);
}

// ---------------------------------------------------------------- characters

void TGameControl::InitCharacters() {
    fTexts->Clear();
    // The shown scenes list the characters about to go.
    for (THScene* scene : {fSceneControl->GetCurrentScene(), fSceneControl->GetLeavingScene()})
        if (scene) scene->DetachCharacters();
    fActiveCharacter = nullptr;
    fCharacters.clear();
    if (!fServices.game) return;
    const TQulObjRef gameObject = fServices.game->GetGameObject();
    fCurrentObject->WatchGame(gameObject);
    TObjectList characters;
    gameObject.GetLinkList(NameId::GameCharacterLinks, 0, characters);
    for (const TQulObjRef& data : characters) {
        auto character = std::make_unique<THCharacter>(data, data.GetLink(NameId::CharacterScene));
        character->ApplyDataFields();
        character->UpdateCharacterInterfaces(fAllInterfaces);
        fCharacters.push_back(std::move(character));
    }
    fActiveCharacter = FindCharacter(gameObject.GetLink(NameId::GameCurrentCharacter));
    if (!fActiveCharacter) fActiveCharacter = FindCharacter(gameObject.GetLink(NameId::GameFirstCharacter));
}

TGCharacter* TGameControl::FindCharacter(const TQulObjRef& data) const {
    if (data.IsEmpty()) return nullptr;
    for (const auto& character : fCharacters)
        if (character->Equals(data)) return character.get();
    return nullptr;
}

TGCharacter* TGameControl::FindCharacterOrActive(const TQulObjRef& data) const {
    TGCharacter* character = FindCharacter(data);
    return character ? character : fActiveCharacter;
}

uint32_t TGameControl::FindEntity(const TQulObjRef& data) const {
    if (data.IsEmpty()) return kNoEntity;
    // An object whose behaviours wake while it is built is not in its scene
    // yet, but it has its entity already.
    if (const TObject* building = GetObjectUnderConstruction(); building && building->GetDataObject().Equals(data))
        return building->GetEntity();
    if (fCurrentScene) {
        if (fCurrentScene->GetDataObject().Equals(data)) return fCurrentScene->GetEntity();
        // The scene keeps the entities of objects that went: only a live one
        // counts.
        const TEntity object = fCurrentScene->FindObjectEntity(data);
        if (object != kNoEntity && GetRegistry().IsAlive(object)) return object;
    }
    if (TGCharacter* character = FindCharacter(data)) return character->GetEntity();
    for (TGInterface* shown : fActiveInterfaces) {
        if (shown->GetDataObject().Equals(data)) return shown->GetEntity();
        const TEntity part = shown->FindObjectEntity(data);
        if (part != kNoEntity) return part;
    }
    return kNoEntity;
}

void TGameControl::SetActiveCharacter(const TQulObjRef& character, bool fade, const TQulObjRef& scene) {
    if (TGCharacter* found = FindCharacter(character)) {
        fActiveCharacter = found;
        if (fServices.game)
            fServices.game->GetGameObject().SetLink(NameId::GameCurrentCharacter, found->GetDataObject(), true);
    }
    TQulObjRef shown = scene;
    if (shown.IsEmpty() && fActiveCharacter) shown = fActiveCharacter->GetLink(NameId::CharacterScene);
    if (shown.IsEmpty()) return;
    THScene* current = fSceneControl->GetCurrentScene();
    if (current && current->GetDataObject().Equals(shown)) {
        current->CreateCharacterEntities();
        fSceneControl->UpdateScrollPosition();
    } else {
        fSceneControl->RequestSceneChange(shown, fade);
    }
}

void TGameControl::AddPolledConditionHandler(TEventHandlerInterface* handler) {
    if (!handler) return;
    if (std::find(fPolledHandlers.begin(), fPolledHandlers.end(), handler) == fPolledHandlers.end())
        fPolledHandlers.push_back(handler);
}

void TGameControl::RemovePolledConditionHandler(TEventHandlerInterface* handler) {
    auto found = std::find(fPolledHandlers.begin(), fPolledHandlers.end(), handler);
    if (found != fPolledHandlers.end()) fPolledHandlers.erase(found);
}

void TGameControl::AddGameBehaviour(std::unique_ptr<TScriptBehaviour> behaviour) {
    if (behaviour) fGameBehaviours.push_back(std::move(behaviour));
}

void TGameControl::RemoveGameBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked) {
    RemoveScriptBehaviours(fGameBehaviours, picked, false);
}

// A behaviour may attach or remove behaviours while it runs: each call looks
// its receiver up again and skips the ones gone meanwhile.
void TGameControl::ForEachGameBehaviour(const std::function<void(TScriptBehaviour&)>& call) {
    const std::vector<std::unique_ptr<TScriptBehaviour>>& list = fGameBehaviours;
    std::vector<TScriptBehaviour*> receivers;
    for (const auto& behaviour : list) receivers.push_back(behaviour.get());
    for (TScriptBehaviour* b : receivers) {
        const bool present = std::any_of(list.begin(), list.end(), [b](const auto& e) { return e.get() == b; });
        if (present && b) CallUnderScriptTrap([&] { call(*b); });
    }
}

void TGameControl::RenderGameBehaviours() {
    ForEachGameBehaviour([](TScriptBehaviour& b) { b.Render(); });
}

namespace {

// The scripts' EventType values and KeyMod bits.
enum : int32_t {
    kEventMouseMove = 2,
    kEventMouseDown = 3,
    kEventMouseUp = 4,
    kEventMouseDouble = 5,
    kEventWheelUp = 6,
    kEventWheelDown = 7,
    kEventKeyDown = 9,
    kEventKeyUp = 10,
    kEventControllerDown = 11,
    kEventControllerUp = 12,
    kEventControllerAxis = 13,
    kEventTextInput = 19,
    kEventControllerConnected = 20,
    kEventControllerDisconnected = 21,
};

int32_t ScriptKeyModifiers(int32_t sdl) {
    return ((sdl & KMOD_ALT) ? 1 : 0) | ((sdl & KMOD_CTRL) ? 2 : 0) | ((sdl & KMOD_SHIFT) ? 4 : 0);
}

// A click kind as the script's mouse event: its EventType (-1: none) and
// its button.
std::pair<int32_t, int32_t> ScriptMouseEvent(int32_t kind) {
    switch (kind) {
    case kMouseMove: return {kEventMouseMove, 0};
    case kMouseLeftDown: return {kEventMouseDown, kButtonLeft};
    case kMouseLeftUp:
    case kMouseLeftHoldReleased: return {kEventMouseUp, kButtonLeft};
    case kMouseLeftDoubleClick: return {kEventMouseDouble, kButtonLeft};
    case kMouseRightDown: return {kEventMouseDown, kButtonRight};
    case kMouseRightUp: return {kEventMouseUp, kButtonRight};
    case kMouseRightDoubleClick: return {kEventMouseDouble, kButtonRight};
    case kMouseMiddleDown: return {kEventMouseDown, kButtonMiddle};
    case kMouseMiddleUp: return {kEventMouseUp, kButtonMiddle};
    case kMouseWheelUp: return {kEventWheelUp, 0};
    case kMouseWheelDown: return {kEventWheelDown, 0};
    default: return {-1, 0};
    }
}

}  // namespace

void TGameControl::TellGameBehavioursOfKey(int32_t kind, const std::wstring& text, int32_t key, int32_t modifiers) {
    if (fGameBehaviours.empty()) return;
    if (kind == kKeyDown || kind == kKeyUp || kind == kKeyTextInput) {
        TScriptKeyEvent event;
        event.type = kind == kKeyDown ? kEventKeyDown : kind == kKeyUp ? kEventKeyUp : kEventTextInput;
        event.keyCode = key;
        event.modifiers = ScriptKeyModifiers(modifiers);
        if (kind == kKeyTextInput)
            event.character = ToUTF8(text);
        else if (key >= 32 && key < 0x110000 && key != 127 && !(key >= 0xD800 && key < 0xE000))
            event.character = ToUTF8(std::wstring(1, wchar_t(key)));  // SDL names a printable key by its character
        ForEachGameBehaviour([&event](TScriptBehaviour& b) { b.KeyboardEvent(event); });
        return;
    }
    TScriptControllerEvent event;
    switch (kind) {
    case kControllerKeyDown:
    case kControllerKeyUp:
        event.type = kind == kControllerKeyDown ? kEventControllerDown : kEventControllerUp;
        event.button = key - kControllerKeyBase;
        break;
    case kControllerAxis:
        event.type = kEventControllerAxis;
        event.axis = key - kControllerKeyBase;
        event.value = float(modifiers) / 32767.0f;
        break;
    case kControllerConnected:
    case kControllerDisconnected:
        event.type = kind == kControllerConnected ? kEventControllerConnected : kEventControllerDisconnected;
        event.device = key;
        break;
    default: return;
    }
    ForEachGameBehaviour([&event](TScriptBehaviour& b) { b.ControllerEvent(event); });
}

void TGameControl::UpdateCharacters(int32_t stepMs) {
    for (const auto& character : fCharacters) character->Update(stepMs);
    ApplyCharacterScaling();
}

// ---------------------------------------------------------------- the tick

void TGameControl::RunTimed(const char* name, int32_t category, const std::function<void()>& work) {
    if (fHooks.profilerBegin) fHooks.profilerBegin(category, name);
    const uint32_t start = fProfiling ? fClock->Now() : 0;
    work();
    if (fProfiling) {
        fSectionTimes.push_back({name, static_cast<int32_t>(fClock->Now() - start)});
    }
    if (fHooks.profilerEnd) fHooks.profilerEnd(category);
}

void TGameControl::RunSection(ETickSection section, int32_t step) {
    auto hook = [step](const std::function<void(int32_t)>& slot) {
        if (slot) slot(step);
    };
    switch (section) {
    case kTickPollDownloads: hook(fHooks.pollDownloads); break;
    case kTickAnimations: RunTimed("Animations", kProfileEngine, [&] { UpdateAnimations(step); }); break;
    case kTickCharacters: UpdateCharacters(step); break;
    case kTickTexts: RunTimed("Texts", kProfileEngine, [&] { fTexts->Update(step); }); break;
    case kTickDialog:
        if (fServices.dialogState) fServices.dialogState->SetDialogOptionTime(step);
        break;
    case kTickActions: fActions.RunActions(step, false); break;
    case kTickDeleteActions:
        RunTimed("DeleteActions", kProfileEngine, [&] { fActions.DeleteFinishedActions(); });
        if (fCurrentScene) fCurrentScene->UpdateSnoop(step);
        break;
    case kTickSound:
        if (fServices.sound) RunTimed("Sound", kProfileEngine, [&] { fServices.sound->Update(); });
        break;
    case kTickRenderer:
        // Sprites no picture has used for a while leave the renderer's cache.
        if (TRenderer* renderer = GetRenderer()) renderer->UpdateSpriteCache();
        break;
    case kTickScriptFrameCallbacks: hook(fHooks.scriptFrameCallbacks); break;
    case kTickStoreClients: hook(fHooks.storeClients); break;
    case kTickScriptUpdate: hook(fHooks.scriptUpdate); break;
    case kTickPolledConditions: {
        // A handler may remove itself or another: walk a copy and skip the
        // ones gone meanwhile.
        const std::vector<TEventHandlerInterface*> handlers = fPolledHandlers;
        for (TEventHandlerInterface* handler : handlers)
            if (std::find(fPolledHandlers.begin(), fPolledHandlers.end(), handler) != fPolledHandlers.end())
                handler->OnDataChanged(NameId::ConditionValue, nullptr);
        break;
    }
    // Scrolling, the cursor, the dialog, the scene update and the screen
    // shake have no work in the tick of their own yet; the scene's entities
    // run right after their section (MainLoop).
    default: break;
    }
}

void TGameControl::MainLoop() {
    if (fSuspended) return;
    const uint32_t tickStart = fClock->Now();
    const uint32_t elapsed = tickStart - fLastTickTime;
    fLastTickTime = tickStart;
    const int32_t step = elapsed >= static_cast<uint32_t>(kMaxStepMs) ? kLongStepMs : static_cast<int32_t>(elapsed);
    fLastStep = step;
    ++fTickCount;
    fSectionTimes.clear();

    // A savegame load asked for since the last tick replaces the state
    // before anything else of the tick sees it.
    RunPendingLoad();
    // A scene change asked for during the last tick is carried out first.
    fSceneControl->Tick(step);
    RunSection(kTickPollDownloads, step);
    // Engine events reach the scripts even while the engine update is paused:
    // a paused game must still hear that a sound reached its marker.
    DeliverEngineEvents();

    if (!IsEngineUpdatePaused()) {
        for (int s = kTickScrolling; s <= kTickRenderer; ++s) {
            RunSection(static_cast<ETickSection>(s), step);
        }
        RunTimed("Tweens", kProfileEngine, [&] { fTweens.Step(step); });
        if (fLua != nullptr && !AreMainLoopsPaused()) {
            RunTimed("MainLoop", kProfileLua, [&] {
                fLua->SetCurrentHook("MainLoop");
                fHandlers.CallMainLoop(*fLua);
            });
        }
        for (int s = kTickScriptFrameCallbacks; s <= kTickPolledConditions; ++s) {
            RunSection(static_cast<ETickSection>(s), step);
            if (s != kTickSceneEntities) continue;
            UpdateSceneEntities(step, fScreenShake);
            const float seconds = static_cast<float>(step) / 1000.0f;
            ForEachGameBehaviour([](TScriptBehaviour& b) { b.FixedUpdate(); });
            ForEachGameBehaviour([seconds](TScriptBehaviour& b) { b.Update(seconds); });
        }
    }

    // Pictures the preloader has decoded get their textures while the tick
    // has time left.
    while (static_cast<int32_t>(fClock->Now() - tickStart) <= kTextureBudgetMs && MakeNextPreloadedTexture()) {
    }
}

// ---------------------------------------------------------------- drawing

void TGameControl::RenderFrame() {
    if (fMovie && fMovieFullScreen) {
        TMutexLocker lock(RenderLock);
        // Shows the next picture when it is due; false once the movie is over.
        if (!fMovie->Update()) CloseMovie();
        return;
    }
    if (fFullscreenMovie ? !fHooks.drawMovie : !fDrawing) return;
    TMutexLocker lock(RenderLock);
    if (fFullscreenMovie) {
        fHooks.drawMovie();
    } else {
        fDrawing->DrawFrame();
        UpdateFrameTimeStatistics();
    }
}

void TGameControl::SetRenderer(TRenderer* renderer) {
    fDrawing.reset(renderer ? new TFrameDrawing(*this, *renderer) : nullptr);
}

void TGameControl::DrawTexts() { fTexts->Draw(); }

bool TGameControl::IsDialogRunning() const {
    return fServices.dialogState && GetGame() && !GetGame()->GetGameObject().GetLink(NameId::GameDialog).IsEmpty();
}

void TGameControl::DrawDialogOptions() {
    if (IsDialogRunning()) fServices.dialogState->Draw();
}

void TGameControl::OnSignal(const TSignalMessage& message, TSignalMessage& result) {
    result.code = 0;
    switch (message.code) {
    case kSignalLoadingProgress:
        if (fDrawing) fDrawing->LoadingProgress(message);
        break;
    case kSignalRunTick: MainLoop(); break;
    case kSignalDrawFrame: RenderFrame(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- the frame

bool TGameControl::PollQuitRequest() {
    if (fQuitRequested) {
        NoteQuitOf(*this);
        return true;
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    SDL_PumpEvents();
    NoteEventsRead();
    SDL_Event events[64];
    if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) RequestQuit();
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i)
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) RequestQuit();
    NoteQuitOf(*this);
    return fQuitRequested;
}

bool TGameControl::RunFrame() {
    if (fQuitRequested) {
        NoteQuitOf(*this);
        return false;
    }
    const uint32_t frameStart = fClock->Now();
    ++fFrameCount;
    // Glyph atlases that filled up last frame start empty.
    if (fServices.fontManager) fServices.fontManager->ResetGlyphAtlases();
    if (fHooks.frameStart) fHooks.frameStart();

    SDL_Event event;
    NoteEventsRead();
    for (int handled = 0; handled < kMaxEventsPerFrame && SDL_PollEvent(&event) == 1; ++handled) {
        // No panel may take a quit request away from the game.
        if (event.type != SDL_QUIT && fHooks.devToolsEvent && fHooks.devToolsEvent(event)) continue;
        if (fMovie) SetMoviePauseAllowed(fSwitches.moviePauseAllowed);
        // A movie over the scene leaves the keys and the mouse to the game;
        // it hears only of the window's focus.
        if (fMovie && (fMovieFullScreen || event.type == SDL_WINDOWEVENT) && fMovie->HandleEvent(event)) continue;
        if (fFullscreenMovie && !fMovie && fHooks.movieEvent && fHooks.movieEvent(event)) continue;
        HandleEvent(event);
    }
    if (fQuitRequested) {
        NoteQuitOf(*this);
        return false;
    }

    fClicks.Update(fMouseTarget, fClock->Now());
    MouseMoveHandler();

    if (fHooks.profilerBegin) fHooks.profilerBegin(kProfileEngine, "");
    MainLoop();
    if (fHooks.profilerEnd) fHooks.profilerEnd(kProfileEngine);

    if (fHooks.profilerBegin) fHooks.profilerBegin(kProfileDraw, "");
    RenderFrame();
    if (fHooks.profilerEnd) fHooks.profilerEnd(kProfileDraw);
    if (fServices.sound) {
        fServices.sound->ResetBuses();
        fServices.sound->CollectFinishedBuses();
    }
    if (fHooks.frameEnd) fHooks.frameEnd();

    Pace(frameStart);
    NoteQuitOf(*this);
    return !fQuitRequested;
}

void TGameControl::Pace(uint32_t frameStart) {
    if (fHidden) {
        fClock->WaitForEvent();
        return;
    }
    if (fMinimised) {
        fClock->Sleep(kMinimisedSleepMs);
        return;
    }
    if (fFrameRate <= 0) return;
    const int32_t spent = static_cast<int32_t>(fClock->Now() - frameStart);
    const int32_t wait = 1000 / fFrameRate - spent;
    if (wait > 0) fClock->Sleep(wait);
}

void TGameControl::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: RequestQuit(); break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event); break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0) {
            // Held down, the keys repeat: the window changes once per press.
            if (fDrawing && event.key.repeat == 0) fDrawing->ToggleFullscreen();
            break;
        }
        KeyEventHandler(kKeyDown, std::wstring(), event.key.keysym.sym, event.key.keysym.mod, event.key.repeat != 0);
        break;
    case SDL_KEYUP: KeyEventHandler(kKeyUp, std::wstring(), event.key.keysym.sym, event.key.keysym.mod); break;
    case SDL_TEXTINPUT: {
        // SDL's buffer is a fixed array; never read past it.
        char text[sizeof(event.text.text) + 1] = {};
        SDL_memcpy(text, event.text.text, sizeof(event.text.text));
        std::wstring wide;
        FromUTF8(wide, text);
        KeyEventHandler(kKeyTextInput, wide, 0, 0);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        KeyEventHandler(kControllerKeyDown, std::wstring(), kControllerKeyBase + event.cbutton.button, 0);
        break;
    case SDL_CONTROLLERBUTTONUP:
        KeyEventHandler(kControllerKeyUp, std::wstring(), kControllerKeyBase + event.cbutton.button, 0);
        break;
    case SDL_CONTROLLERAXISMOTION:
        KeyEventHandler(kControllerAxis, std::wstring(), kControllerKeyBase + event.caxis.axis, event.caxis.value);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        KeyEventHandler(kControllerConnected, std::wstring(), event.cdevice.which, 0);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        KeyEventHandler(kControllerDisconnected, std::wstring(), event.cdevice.which, 0);
        break;
    case SDL_CONTROLLERDEVICEREMAPPED:
        KeyEventHandler(kControllerRemapped, std::wstring(), event.cdevice.which, 0);
        break;
    case SDL_MOUSEMOTION:
        fMouseTarget = WindowToGame({event.motion.x, event.motion.y}, fViewport, fGameWidth, fGameHeight);
        fMouseMoved = true;
        break;
    // Button and wheel events are placed at the last motion: events that
    // scripts create carry no position of their own.
    case SDL_MOUSEBUTTONDOWN: fClicks.ButtonDown(event.button.button, fMouseTarget, fClock->Now()); break;
    case SDL_MOUSEBUTTONUP: fClicks.ButtonUp(event.button.button, fMouseTarget, fClock->Now()); break;
    case SDL_MOUSEWHEEL: {
        int32_t y = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        fClicks.Wheel(y, fMouseTarget);
        break;
    }
    default: break;
    }
}

void TGameControl::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        SetWindowSize(event.window.data1, event.window.data2);
        if (fDrawing) fDrawing->Resize(fWindowWidth, fWindowHeight, fViewport);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: OnFocusLost(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: OnFocusGained(); break;
    case SDL_WINDOWEVENT_MINIMIZED: fMinimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: fMinimised = false; break;
    case SDL_WINDOWEVENT_HIDDEN: fHidden = true; break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED: fHidden = false; break;
    case SDL_WINDOWEVENT_CLOSE: RequestQuit(); break;
    default: break;
    }
}

// The focus pause is kept apart from the scripts' pause switch: regaining the
// focus must not undo a pause the game itself asked for.
void TGameControl::OnFocusLost() {
    fHasFocus = false;
    if (!fSwitches.pauseOnFocusLost || fFocusPaused) return;
    fFocusPaused = true;
    if (fServices.sound) fServices.sound->PauseAll(false);
    PauseEntityMovies();
}

void TGameControl::OnFocusGained() {
    fHasFocus = true;
    if (!fFocusPaused) return;
    fFocusPaused = false;
    if (fServices.sound) fServices.sound->ResumeAll(false);
    ResumeEntityMovies();
}

// ---------------------------------------------------------------- input roads

uint32_t TGameControl::HitTest(TPoint position) const {
    // The interfaces of the active character are asked before the scene; a
    // point on an interface never reaches the scene below it.
    const bool onInterface = !AreInterfacesHiddenByMenu() &&
                             std::any_of(fActiveInterfaces.begin(), fActiveInterfaces.end(),
                                         [position](TGInterface* shown) { return shown->ContainsPoint(position); });
    if (onInterface) return FindInterfaceEntityAt(position);
    THScene* scene = fSceneControl->GetCurrentScene();
    return scene ? scene->FindEntityAt(position) : kNoEntity;
}

bool TGameControl::HitTestIsStale() const {
    if (fSceneControl->GetCurrentScene() != fHitTestScene) return true;
    if (fEntityUnderMouse == kNoEntity) return false;
    const TEntityRegistry& registry = GetRegistry();
    return !registry.IsAlive(fEntityUnderMouse) || !registry.Has<EActive>(fEntityUnderMouse);
}

void TGameControl::SetMousePosition(TPoint position) {
    fMousePosition = position;
    fMousePositionKnown = true;
    fHitTestScene = fSceneControl->GetCurrentScene();
    fEntityUnderMouse = HitTest(position);
    // Leave and enter run on the objects concerned.
    fCurrentObject->SetCurrentObject(fEntityUnderMouse);
    // A pane's hovers follow the mouse; the move itself is no click.
    OfferToTextPanes(kMouseMove, position);
}

void TGameControl::MouseMoveHandler() {
    if (fLua != nullptr) fLua->SetCurrentHook("MouseMoveHandler");
    if (fMouseMoved) {
        fMouseMoved = false;
        SetMousePosition(fMouseTarget);
        OfferClick(kMouseMove, fMousePosition);
    } else if (fMousePositionKnown && HitTestIsStale() && HitTest(fMousePosition) != fEntityUnderMouse) {
        // The scene changed, or what was under the still cursor went: the
        // cursor's look follows at once, not at the next move.
        SetMousePosition(fMousePosition);
    }
    const TPendingClick click = fClicks.TakePending();
    if (click.kind != kMouseNone) OfferClick(click.kind, click.position);
}

void TGameControl::OfferClick(int32_t kind, TPoint position) {
    const std::pair<int32_t, int32_t> scripted = ScriptMouseEvent(kind);
    if (scripted.first >= 0 && !fGameBehaviours.empty())
        ForEachGameBehaviour([&](TScriptBehaviour& b) { b.MouseEvent(scripted.first, position, scripted.second); });
    if (fHooks.scriptMouseListeners && fHooks.scriptMouseListeners(kind, position)) return;
    if (fLua != nullptr) {
        fLua->SetCurrentHook("MouseEventHandler");
        fHandlers.CallMouseEvent(*fLua, kind, position);
    }
    // While a dialog runs its options take moves, clicks and wheel steps.
    if (IsDialogRunning()) {
        TDialogState& dialog = *fServices.dialogState;
        if (kind == kMouseMove)
            dialog.OnMouseMove(position);
        else if (kind == kMouseWheelUp || kind == kMouseWheelDown)
            dialog.OnWheel(kind);
        // A click soon after the one that chose the last option comes as a
        // double click: it chooses in the options shown since. An option or
        // arrow under the mouse takes the click before a shown text does.
        else if (kind == kMouseLeftUp || kind == kMouseLeftDoubleClick) {
            const bool onOption =
                dialog.HasActiveOption() || dialog.IsScrollUpHovered() || dialog.IsScrollDownHovered();
            if (onOption || !TakeClickForText(kind)) dialog.SelectDialogOption();
        }
        return;
    }
    // A move ends here: hit testing and the text panes have followed it in
    // SetMousePosition.
    if (kind == kMouseMove) return;
    if (OfferToTextPanes(kind, position)) return;
    if (TakeClickForText(kind)) return;
    HandleGameClick(*this, kind, position);
}

bool TGameControl::TakeClickForText(int32_t kind) {
    const bool left = kind == kMouseLeftDown || kind == kMouseLeftUp || kind == kMouseLeftDoubleClick ||
                      kind == kMouseLeftHolding || kind == kMouseLeftHoldReleased;
    if (!left || !fTexts->IsCurrentTextShown()) return false;
    // The action that showed the text waits for it and its speaker talks: a
    // walk or a command now would tear the scene apart, so the button is the
    // text's until it ends, whether the game's rules let this click skip it
    // or not. The release skips, as a click runs a command on the release.
    if (kind != kMouseLeftDown && kind != kMouseLeftHolding) fTexts->SkipText(false);
    return true;
}

bool TGameControl::KeyEventHandler(int32_t kind, const std::wstring& text, int32_t key, int32_t modifiers,
                                   bool repeated) {
    if (fHooks.console && fHooks.console(kind, text, key, modifiers)) return true;
    TellGameBehavioursOfKey(kind, text, key, modifiers);
    if (fLua != nullptr) {
        fLua->SetCurrentHook("KeyEventHandler");
        if (fHandlers.CallKeyEvent(*fLua, kind, text, key, modifiers)) return true;
    }
    if (kind == kKeyUp && key == SDLK_ESCAPE) {
        SkipCutscene(*this);
    } else if (kind == kKeyDown && !repeated) {
        HandleGameKey(*this, key);
    }
    return false;
}
