/*
 * Builds the Lua global `system`, an empty table whose metatable answers its reads and writes. A
 * read reaches Index, which tries the function map first and then a chain of engine values. A
 * write reaches NewIndex, which picks a handler by the Lua type of the value and acts on the
 * engine. The small getters at the top fetch the game control anew on each call and may give null,
 * so their callers test the result and then do nothing or answer with a default. One array of
 * names and functions fills both the metatable and the map used by Index.
 */
#include "lua/LuaSystemTable.h"

#include <SDL.h>

#include <string>
#include <unordered_map>

#include "audio/manager/SoundInterface.h"
#include "audio/manager/SoundBase.h"
#include "audio/movies/Movie.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/edit/GameOperations.h"
#include "data/files/MemoryFile.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "game/actions/Cutscenes.h"
#include "game/actions/DialogState.h"
#include "game/actions/RuntimeStatistics.h"
#include "game/control/CursorControl.h"
#include "game/control/GameControl.h"
#include "game/scene/Character.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SavegameSlots.h"
#include "game/texts/TextRuntime.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/LuaValues.h"
#include "platform/SystemInfo.h"
#include "render/Renderer.h"

#include <lua.hpp>

namespace {

constexpr const char* kMetatable = "Quillmoran.TSystem";
constexpr const char* kVersion = "5.3.3";
constexpr lua_Integer kBuild = 1244;

// Null without a game control, and also when the control itself returns no dialog state.
TDialogState* Dialog() {
    TGameControl* control = GetGameControl();
    return control ? control->GetDialogState() : nullptr;
}

TSavegameSlots* Slots() {
    TGameControl* control = GetGameControl();
    return control ? control->GetSceneSavegameSlots() : nullptr;
}

// The sound manager's own operations (kinds, buses, single sounds) live on
// its base class; the plain interface of a run without sound has none.
TSoundBase* SoundManager() {
    // The cast gives null both for a missing sound object and for one that is not a TSoundBase, so
    // one test in the caller covers both cases.
    TGameControl* control = GetGameControl();
    return control ? dynamic_cast<TSoundBase*>(control->GetSound()) : nullptr;
}

// Enough for operations of the plain interface, such as PauseAll or FadeBus, which need no cast to
// the base class.
TSoundInterface* Sound() {
    TGameControl* control = GetGameControl();
    return control ? control->GetSound() : nullptr;
}

// The game object of the data set the scripts serve.
TQulObjRef GameObject() {
    TQuillmoran* data = TLuaHost::GetDataSet();
    return data ? data->GetGameObject() : TQulObjRef();
}

// A number without an exact integer value counts as 0.
int32_t ToInt(lua_State* L, int index) { return static_cast<int32_t>(lua_tointegerx(L, index, nullptr)); }
// Raises a Lua error, and so does not return, when the argument has no integer value. The cast
// keeps the low 32 bits: 4294967297 becomes 1.
int32_t CheckInt32(lua_State* L, int index) { return static_cast<int32_t>(luaL_checkinteger(L, index)); }
// Only a missing or nil argument gives the fallback; another value without an integer form raises
// a Lua error.
int32_t OptInt32(lua_State* L, int index, int32_t fallback) {
    return static_cast<int32_t>(luaL_optinteger(L, index, fallback));
}

// The result can be empty, so callers that need a real object test HasObject first.
TQulObjRef ObjectArg(lua_State* L, int index) { return TQulObjRef(CheckQulObjectArg(L, index, false)->object); }

int DialogSelect(lua_State*) {
    if (TDialogState* dialog = Dialog()) {
        // Sets the current option again through the same setter that a script write to
        // `dialogActiveOption` uses, and only then selects it.
        dialog->SetActiveOption(dialog->GetDialogActiveOption());
        dialog->SelectDialogOption();
    }
    return 0;
}

int GetCondition(lua_State* L) {
    const TQulObjRef object = ObjectArg(L, 1);
    // HasObject comes first so that an empty reference gives false without being evaluated.
    lua_pushboolean(L, object.HasObject() && EvaluateConditionRef(object));
    return 1;
}

// Accepts the packed layouts with 8 bits per channel in 4 bytes, with or without alpha. A 16-bit
// format such as RGB565 or a 10-bit one such as ARGB2101010 gives false.
bool IsEightBitFourByteFormat(Uint32 format) {
    switch (format) {
    case SDL_PIXELFORMAT_XRGB8888:
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_XBGR8888:
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_BGRA8888: return true;
    default: return false;
    }
}

// Modes of one size with other refresh rates sit next to each other in the
// platform's list, so comparing with the last size taken keeps one of each.
int GetDisplayModes(lua_State* L) {
    lua_newtable(L);
    // No real mode has the size -1, so the first usable mode is always taken.
    int lastWidth = -1, lastHeight = -1;
    lua_Integer next = 1;
    // SDL reports a failure as a negative count; the loop then does not run and the script gets an
    // empty table.
    for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
        SDL_DisplayMode mode;
        // A mode skipped here leaves the last size untouched. With usable modes 1920x1080 at 60
        // Hz, 1920x1080 at 50 Hz and 1280x720, the result is {"1920x1080", "1280x720"}.
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || !IsEightBitFourByteFormat(mode.format)) continue;
        if (mode.w == lastWidth && mode.h == lastHeight) continue;
        const std::string text = WideToUTF8(Format(L"%dx%d", int32_t(mode.w), int32_t(mode.h)));
        lua_pushstring(L, text.c_str());
        // Pops the string, which leaves the result table on top for the next round.
        lua_rawseti(L, -2, next++);
        lastWidth = mode.w;
        lastHeight = mode.h;
    }
    return 1;
}

// Expects an instance id, not a device index, and gives null unless that controller is currently
// open.
SDL_GameController* OpenControllerOf(SDL_JoystickID instance) { return SDL_GameControllerFromInstanceID(instance); }

int ControllerGuid(lua_State* L) {
    SDL_GameController* controller = OpenControllerOf(CheckInt32(L, 1));
    // Returning no values makes the call read as nil in the script.
    if (!controller) return 0;
    // Room for the 32 hex digits of a GUID and the closing zero.
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), text, sizeof text);
    lua_pushstring(L, text);
    return 1;
}

int ControllerName(lua_State* L) {
    SDL_GameController* controller = OpenControllerOf(CheckInt32(L, 1));
    if (!controller) return 0;
    const char* joystick = SDL_JoystickName(SDL_GameControllerGetJoystick(controller));
    const char* name = SDL_GameControllerName(controller);
    // lua_pushstring would turn a null pointer into nil, so an unknown name is replaced by an
    // empty string and the script gets two strings.
    lua_pushstring(L, joystick ? joystick : "");
    lua_pushstring(L, name ? name : "");
    return 2;
}

// Gives the highest instance id of an open controller plus one, not the number of controllers:
// open ids 0 and 3 give 4. A script can thus loop from 0 to the count minus 1 and pass each value
// to controllerName; ids in the gaps return nothing there.
int ControllerCount(lua_State* L) {
    lua_Integer count = 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(i);
        // SDL gives a negative id when the device index is no longer valid, for example after a
        // device was unplugged during the loop.
        if (instance >= 0 && SDL_GameControllerFromInstanceID(instance) && instance + 1 > count) count = instance + 1;
    }
    lua_pushinteger(L, count);
    return 1;
}

int JoystickCount(lua_State* L) {
    const int count = SDL_NumJoysticks();
    // A negative count is SDL's error result and is reported as 0.
    lua_pushinteger(L, count > 0 ? count : 0);
    return 1;
}

int JoystickIsController(lua_State* L) {
    // Takes a device index from 0 to joystickCount minus 1, unlike controllerGuid and
    // controllerName, which take an instance id.
    lua_pushboolean(L, SDL_IsGameController(CheckInt32(L, 1)) == SDL_TRUE);
    return 1;
}

// Touches only the actions running at the moment of the call. It uses the same setter as
// setPaused, so resumeAllActions also reaches actions that were paused one by one.
void SetActionsPaused(bool paused) {
    if (TGameControl* control = GetGameControl())
        for (TGAction* action : control->Actions().GetRunningActionList()) action->SetPausedByScript(paused);
}
int PauseCurrentActions(lua_State*) {
    SetActionsPaused(true);
    return 0;
}
int ResumeAllActions(lua_State*) {
    SetActionsPaused(false);
    return 0;
}

// Works on the list of running animations directly and needs no game control.
void SetAnimationsPaused(bool paused) {
    for (TGAnimation* animation : RunningAnimations()) animation->SetPaused(paused);
}
int PauseCurrentAnimations(lua_State*) {
    SetAnimationsPaused(true);
    return 0;
}
int ResumeAllAnimations(lua_State*) {
    SetAnimationsPaused(false);
    return 0;
}

// Sound kinds besides background music that "all sounds" covers: sounds,
// speech, walking sounds and kind 5.
constexpr int32_t kAllSoundKinds[] = {1, 2, 3, 5};

int PauseBackgroundMusic(lua_State*) {
    // Kind 0 is the background music. It is absent from kAllSoundKinds, so pauseAllSounds leaves
    // the music alone and the two can be paused independently.
    if (TSoundBase* sound = SoundManager()) sound->PauseSoundsOfKind(0, true);
    return 0;
}
int ResumeBackgroundMusic(lua_State*) {
    if (TSoundBase* sound = SoundManager()) sound->ResumeSoundsOfKind(0, true);
    return 0;
}
int PauseAllSounds(lua_State*) {
    if (TSoundBase* sound = SoundManager())
        for (int32_t kind : kAllSoundKinds) sound->PauseSoundsOfKind(kind, true);
    return 0;
}
int ResumeAllSounds(lua_State*) {
    if (TSoundBase* sound = SoundManager())
        for (int32_t kind : kAllSoundKinds) sound->ResumeSoundsOfKind(kind, true);
    return 0;
}
int PauseAudio(lua_State*) {
    // Goes through the plain interface in one call instead of kind by kind, so it also reaches a
    // sound object for which SoundManager gives null.
    if (TSoundInterface* sound = Sound()) sound->PauseAll(true);
    return 0;
}
int ResumeAudio(lua_State*) {
    if (TSoundInterface* sound = Sound()) sound->ResumeAll(true);
    return 0;
}
int PauseAudiobusses(lua_State*) {
    if (TSoundBase* sound = SoundManager()) sound->PauseAllBuses(true);
    return 0;
}
int ResumeAudiobusses(lua_State*) {
    if (TSoundBase* sound = SoundManager()) sound->ResumeAllBuses(true);
    return 0;
}
// Curve and duration may be left out and are then 0 and 1000 milliseconds. They are read before
// the sound object is looked up, so a wrong type raises a Lua error even in a run without sound.
int FadeInContainer(lua_State* L) {
    const TQulObjRef bus = ObjectArg(L, 1);
    const int32_t curve = OptInt32(L, 2, 0);
    const int32_t milliseconds = OptInt32(L, 3, 1000);
    if (TSoundInterface* sound = Sound()) sound->PlayBus(bus, curve, milliseconds);
    return 0;
}
// Takes the same arguments and defaults as FadeInContainer but ends in FadeBus instead of PlayBus.
int FadeOutContainer(lua_State* L) {
    const TQulObjRef bus = ObjectArg(L, 1);
    const int32_t curve = OptInt32(L, 2, 0);
    const int32_t milliseconds = OptInt32(L, 3, 1000);
    if (TSoundInterface* sound = Sound()) sound->FadeBus(bus, curve, milliseconds);
    return 0;
}

// Needs the target table on top of the stack. The pushed value moves it to -2, and lua_setfield
// pops the value, so the table is on top again afterwards.
void SetIntegerField(lua_State* L, const char* name, lua_Integer value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
}

int SystemInfo(lua_State* L) {
    lua_newtable(L);
    std::string model;
    int32_t mhz = 0;
    // When the processor can't be identified, `cpuModel` and `cpuFreq` are not set and read as
    // nil.
    if (GetProcessorModel(model, mhz)) {
        lua_pushstring(L, model.c_str());
        lua_setfield(L, -2, "cpuModel");
        SetIntegerField(L, "cpuFreq", mhz);
    }
    const TGraphicsSubSystem* device = GetGraphicsSubSystem();
    // Without a graphics subsystem `gpu` is an empty string, not nil.
    const std::string gpu = device ? const_cast<TGraphicsSubSystem*>(device)->GetDeviceDescription() : std::string();
    lua_pushstring(L, gpu.c_str());
    lua_setfield(L, -2, "gpu");
    lua_pushstring(L, GetSystemDescription().c_str());
    lua_setfield(L, -2, "os");
    TMemoryStatus memory;
    GetMemoryStatus(memory);
    // The shift by 20 divides by 1048576 and drops the remainder: 8589934592 becomes 8192.
    SetIntegerField(L, "pagefileFree", memory.availablePageFile >> 20);
    SetIntegerField(L, "ramFree", memory.availablePhysical >> 20);
    SetIntegerField(L, "pagefile", memory.totalPageFile >> 20);
    SetIntegerField(L, "ram", memory.totalPhysical >> 20);
    SetIntegerField(L, "cpuCores", GetLogicalProcessorCount());
    return 1;
}

// The first argument chooses the target: a userdata means an action or animation by its active
// object, a number means a sound id. The second follows Lua's truth rules, so a missing or nil
// value resumes, while 0 counts as true and pauses.
int SetPaused(lua_State* L) {
    const bool paused = lua_toboolean(L, 2) != 0;
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        const TQulObjRef target = ObjectArg(L, 1);
        // GetTableId is called only on a real object; an empty reference gets -1 instead.
        const int32_t table = target.HasObject() ? target->GetTableId() : -1;
        TGameControl* control = GetGameControl();
        // The loop does not stop at the first match, so all running actions with this active
        // object are changed.
        if (table == eActiveActions) {
            if (control)
                for (TGAction* action : control->Actions().GetRunningActionList())
                    if (action->IsActiveObject(target)) action->SetPausedByScript(paused);
        } else if (table == eActiveAnimations) {
            for (TGAnimation* animation : RunningAnimations())
                if (animation->GetActiveObject().Equals(target)) animation->SetPaused(paused);
        } else {
            // Only logged, not raised as a Lua error, so the calling script goes on.
            if (LogLevel >= 0) LogMessage(0, L"setPaused: can't use object");
        }
    } else if (lua_type(L, 1) == LUA_TNUMBER) {
        // Only real Lua numbers get here; a numeric string such as "5" ends in the unknown-type
        // branch. A fractional 2.5 becomes id 0.
        const int32_t id = ToInt(L, 1);
        if (TSoundBase* sound = SoundManager()) {
            if (paused)
                sound->PauseSound(id, true);
            else
                sound->ResumeSound(id, true);
        }
    } else {
        if (LogLevel >= 0) LogMessage(0, L"setPaused: unknown type");
    }
    return 0;
}

int SkipTextFunction(lua_State*) {
    if (TGameControl* control = GetGameControl()) control->Texts().SkipText(false);
    return 0;
}
int SkipCutsceneFunction(lua_State*) {
    if (TGameControl* control = GetGameControl()) SkipCutscene(*control);
    return 0;
}
// Null when there is no game or no movie, in which case the three video functions below do
// nothing.
TMovie* Movie() {
    TGameControl* control = GetGameControl();
    return control ? control->GetMovie() : nullptr;
}
int SkipVideo(lua_State*) {
    if (TMovie* movie = Movie()) movie->Close();
    return 0;
}
int PauseVideo(lua_State*) {
    if (TMovie* movie = Movie()) movie->Pause();
    return 0;
}
int ResumeVideo(lua_State*) {
    if (TMovie* movie = Movie()) movie->Resume();
    return 0;
}

int RegisterActionPartHook(lua_State* L) {
    const int32_t command = CheckInt32(L, 1);
    const std::string name = luaL_checkstring(L, 2);
    // The hook is handed over as a name, not as a Lua function value; nothing here checks that a
    // function of that name exists.
    if (TGameControl* control = GetGameControl()) control->Actions().PartHooks().SetLuaHook(command, name);
    return 0;
}

int ReadFile(lua_State* L) {
    std::wstring path = UTF8ToWide(luaL_checkstring(L, 1));
    // Compares at most 8 characters, the length of the prefix, so a shorter path simply doesn't
    // match. "qulpath:texts/a.txt" becomes "texts/a.txt" before it is normalized.
    if (path.compare(0, 8, L"qulpath:") == 0) path.erase(0, 8);
    NormalizePath(path);
    TMemoryFile file;
    // A file that can't be opened gives nil, which a script can tell from the empty string of an
    // empty file.
    if (!file.Open(path)) return 0;
    // Passes the length explicitly, so binary content with zero bytes reaches the script whole.
    lua_pushlstring(L, reinterpret_cast<const char*>(file.GetBuffer()), static_cast<size_t>(file.GetSize()));
    return 1;
}

int ShowComment(lua_State* L) {
    TQulObjRef object;
    // With nil or no argument the reference stays empty and is passed on like that, to the link as
    // well as to the character lookup.
    if (!lua_isnoneornil(L, 1)) object = ObjectArg(L, 1);
    TGameControl* control = GetGameControl();
    if (!control) return 0;
    TQulObjRef gameObject = GameObject();
    if (gameObject.HasObject()) gameObject.SetLink(NameId::GameActiveCommand, object, true);
    if (TGCharacter* character = control->FindCharacterOrActive(object)) character->StopCommentsExcept(object);
    return 0;
}

int JavaCall(lua_State*) { return 0; }

int Collect(lua_State*) { return 0; }

// Declared ahead because Index needs the map, while the array that fills the map names Index
// itself.
const std::unordered_map<std::string, lua_CFunction>& Functions();

int Index(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const std::string key = lua_tostring(L, 2);
    const auto& functions = Functions();
    // Functions come before values, so a new function with the name of a value below would hide
    // that value.
    if (auto it = functions.find(key); it != functions.end()) {
        lua_pushcfunction(L, it->second);
        return 1;
    }
    // Any of these four can be null. The branches below answer with a default then, such as 0 for
    // a scroll position or -1 for a selection.
    TGameControl* control = GetGameControl();
    TDialogState* dialog = Dialog();
    TSavegameSlots* slots = Slots();
    TRenderer* renderer = GetRenderer();
    if (key == "screenResolution") {
        PushPointTable(L, renderer ? renderer->GetRenderSize() : TPoint{});
    } else if (key == "windowResolution") {
        PushPointTable(L, renderer ? renderer->GetWindowSize() : TPoint{});
    } else if (key == "dialogScrollPosition") {
        lua_pushinteger(L, dialog ? dialog->GetDialogScrollPosition() : 0);
    } else if (key == "dialogActiveOption") {
        lua_pushinteger(L, dialog ? dialog->GetDialogActiveOption() : -1);
    } else if (key == "isVideoPlaying") {
        lua_pushboolean(L, control && control->IsFullscreenMoviePlaying());
    } else if (key == "cursor") {
        PushQulObjectRef(L, control ? control->CursorControl().GetCurrentCursor() : TQulObjRef());
    } else if (key == "vramUsed") {
        lua_pushinteger(L, EstimateVideoMemoryUsed() >> 20);
    } else if (key == "memoryUsed") {
        lua_pushinteger(L, GetProcessMemoryUsed() >> 20);
    } else if (key == "lastFrameTime") {
        lua_pushinteger(L, GetLastFrameTime());
    } else if (key == "frameTime") {
        lua_pushinteger(L, static_cast<lua_Integer>(GetAverageFrameTime()));
    } else if (key == "cacheContents") {
        std::vector<std::wstring> lines;
        if (renderer) renderer->GetSpriteCacheReport(lines);
        std::wstring text;
        // Adds a newline after each line, the last one included; without a renderer the result is
        // an empty string.
        for (const std::wstring& line : lines) text += line + L"\n";
        lua_pushstring(L, WideToUTF8(text).c_str());
    } else if (key == "savegamesCount") {
        lua_pushinteger(L, slots ? static_cast<lua_Integer>(slots->GetSlots().size()) : 0);
    } else if (key == "selectedSavegame") {
        lua_pushinteger(L, slots ? slots->GetSelectedIndex() : -1);
    } else if (key == "savegamesScrollPos") {
        lua_pushinteger(L, slots ? slots->GetFirstVisible() : 0);
    } else if (key == "version") {
        lua_pushstring(L, kVersion);
    } else if (key == "build") {
        lua_pushinteger(L, kBuild);
    } else {
        // An unknown field reads as nil and raises no error.
        return 0;
    }
    return 1;
}

// Handles the switches that take true or false; any other key is dropped without a message.
void WriteBoolean(const std::string& key, bool value) {
    TGameControl* control = GetGameControl();
    if (!control) return;
    TEngineSwitches& switches = control->Switches();
    if (key == "moviePauseAllowed") {
        switches.moviePauseAllowed = value;
    } else if (key == "pauseOnFocusLost") {
        switches.pauseOnFocusLost = value;
    } else if (key == "pauseMainLoops") {
        switches.pauseMainLoops = value;
    } else if (key == "pauseEngineUpdate") {
        // A paused engine must not keep acting on the object it was about to
        // use once it resumes.
        TQulObjRef gameObject = GameObject();
        // Runs whether the switch is set to true or to false, and before the switch changes.
        if (gameObject.HasObject()) gameObject.ClearLink(NameId::GameCurrentObject, true);
        switches.pauseEngineUpdate = value;
    }
}

// Fields that Index reads but this chain doesn't name, such as `savegamesScrollPos`, can't be
// changed: writing a number to them does nothing.
void WriteNumber(const std::string& key, int32_t value) {
    if (key == "dialogScrollPosition") {
        if (TDialogState* dialog = Dialog()) dialog->SetScrollPosition(value);
    } else if (key == "dialogActiveOption") {
        if (TDialogState* dialog = Dialog()) dialog->SetActiveOption(value);
    } else if (key == "selectedSavegame") {
        if (TSavegameSlots* slots = Slots()) slots->SetSelectedSavegame(value);
    }
}

// Nothing is stored in the table: a written field acts and reads back as
// the engine answers it (nil for the switches).
int NewIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const std::string key = lua_tostring(L, 2);
    // The type of the value decides which keys are considered. `system.pauseMainLoops = 1` goes to
    // WriteNumber, which doesn't know that key, so it has no effect; the script must write true.
    switch (lua_type(L, 3)) {
    case LUA_TBOOLEAN: WriteBoolean(key, lua_toboolean(L, 3) != 0); break;
    case LUA_TNUMBER: WriteNumber(key, ToInt(L, 3)); break;
    case LUA_TSTRING:
        if (key == "prefixText")
            if (TGameControl* control = GetGameControl())
                control->Switches().prefixText = UTF8ToWide(lua_tostring(L, 3));
        break;
    // The cursor accepts an object only; assigning nil falls to the default case and leaves it
    // unchanged.
    case LUA_TUSERDATA: {
        const TQulObjRef object = ObjectArg(L, 3);
        if (key == "cursor")
            if (TGameControl* control = GetGameControl()) control->CursorControl().UpdateCursor(object);
        break;
    }
    default: break;
    }
    return 0;
}

struct TNamedFunction {
    const char* name;
    lua_CFunction function;
};

// The order scripts see when they walk the metatable.
constexpr TNamedFunction kSystemFunctions[] = {
    {"__index", Index},
    {"__newindex", NewIndex},
    {"__gc", Collect},
    {"getCondition", GetCondition},
    {"getDisplayModes", GetDisplayModes},
    {"controllerGuid", ControllerGuid},
    {"controllerName", ControllerName},
    {"controllerCount", ControllerCount},
    {"joystickCount", JoystickCount},
    {"joystickIsController", JoystickIsController},
    {"pauseCurrentActions", PauseCurrentActions},
    {"resumeAllActions", ResumeAllActions},
    {"pauseCurrentAnimations", PauseCurrentAnimations},
    {"resumeAllAnimations", ResumeAllAnimations},
    {"pauseBackgroundMusic", PauseBackgroundMusic},
    {"pauseAllSounds", PauseAllSounds},
    {"pauseAudio", PauseAudio},
    {"resumeAudio", ResumeAudio},
    {"pauseAudiobusses", PauseAudiobusses},
    {"resumeAudiobusses", ResumeAudiobusses},
    {"resumeBackgroundMusic", ResumeBackgroundMusic},
    {"resumeAllSounds", ResumeAllSounds},
    {"fadeInContainer", FadeInContainer},
    {"fadeOutContainer", FadeOutContainer},
    {"systemInfo", SystemInfo},
    {"setPaused", SetPaused},
    {"skipText", SkipTextFunction},
    {"skipCutscene", SkipCutsceneFunction},
    {"skipVideo", SkipVideo},
    {"pauseVideo", PauseVideo},
    {"resumeVideo", ResumeVideo},
    {"registerActionPartHook", RegisterActionPartHook},
    {"readFile", ReadFile},
    {"showComment", ShowComment},
    {"dialogSelect", DialogSelect},
    {"javaCall", JavaCall},
};

// Filled once, on first use, from the same array that RegisterSystemTable walks. A new function
// therefore needs just one row in kSystemFunctions to be found here and in the metatable.
const std::unordered_map<std::string, lua_CFunction>& Functions() {
    static const std::unordered_map<std::string, lua_CFunction> functions = [] {
        std::unordered_map<std::string, lua_CFunction> map;
        for (const TNamedFunction& entry : kSystemFunctions) map[entry.name] = entry.function;
        return map;
    }();
    return functions;
}

}  // namespace

void RegisterSystemTable(lua_State* L) {
    // Leaves the metatable on the stack, where the loop fills it; the final lua_pop removes it, so
    // the stack ends as it began.
    luaL_newmetatable(L, kMetatable);
    for (const TNamedFunction& entry : kSystemFunctions) {
        lua_pushcfunction(L, entry.function);
        lua_setfield(L, -2, entry.name);
    }
    // The table must stay empty: Lua calls `__index` and `__newindex` only for keys that are
    // absent, so a field stored with rawset would bypass the engine from then on.
    lua_newtable(L);
    // lua_setmetatable pops the metatable it sets, so it gets a copy and the original stays below
    // the new table.
    lua_pushvalue(L, -2);
    lua_setmetatable(L, -2);
    lua_setglobal(L, "system");
    lua_pop(L, 1);
}
