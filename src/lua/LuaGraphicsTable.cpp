/*
 * Publishes the global graphics object to scripts, along with hashing, delay and tween functions,
 * and keeps the state that scripts set for drawing. The global is an empty table whose metatable
 * sends reads to a name index of C functions and assignments to a few known settings. Some
 * settings are also copied into variables used by the font and scene code, so assignment and reset
 * have to change both places. Scripts queue pieces of code in three draw lists, which
 * RunScriptDrawList runs by position. Registration resets all of this first, then creates the
 * metatables before the globals that depend on them.
 */
#include "lua/LuaGraphicsTable.h"
#include "lua/LuaNetworkFiles.h"
#include "base/BaseFile.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "base/Easing.h"
#include "base/Hash.h"
#include "base/Log.h"
#include "base/Noise.h"
#include "game/control/GameControl.h"
#include "game/scene/Components.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/Scene.h"
#include "graphicslib/Matrix.h"
#include "lua/LuaGraphicsFunctions.h"
#include "lua/LuaHost.h"
#include "lua/LuaObject.h"
#include "lua/LuaTextScrollPane.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"
#include "render/fonts/TextDraw.h"

namespace {

constexpr const char* kGraphicsType = "Quillmoran.TGraphics";

struct TDrawLists {
    std::vector<std::string> before, middle, after;
};

// Created at first use. A reset assigns empty lists to the same object, so references to it stay
// valid.
TDrawLists& DrawLists() {
    static TDrawLists lists;
    return lists;
}

// Null for a position other than -1, 0 or 1; callers that take the position from outside must
// check it.
std::vector<std::string>* DrawListOf(int64_t position) {
    switch (position) {
    case -1: return &DrawLists().before;
    case 0: return &DrawLists().middle;
    case 1: return &DrawLists().after;
    default: return nullptr;
    }
}

int AddDrawFunc(lua_State* L) {
    size_t length = 0;
    const char* code = luaL_checklstring(L, 1, &length);
    std::vector<std::string>* list = DrawListOf(luaL_optinteger(L, 2, 0));
    if (!list) return 0;
    std::string entry(code, length);
    // The same text is kept once per list, so adding it twice runs it once; it may still stand in
    // two different lists.
    if (std::find(list->begin(), list->end(), entry) == list->end()) list->push_back(std::move(entry));
    return 0;
}

// Matches the exact text and clears it from all three lists, so the script gives no position.
int RemoveDrawFunc(lua_State* L) {
    size_t length = 0;
    const char* code = luaL_checklstring(L, 1, &length);
    const std::string entry(code, length);
    for (int position : {1, 0, -1}) {
        std::vector<std::string>& list = *DrawListOf(position);
        list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    }
    return 0;
}

int Clipboard(lua_State* L) {
    // SDL hands over a buffer that must go back through SDL_free, which happens after Lua has
    // copied the text.
    char* text = SDL_GetClipboardText();
    lua_pushstring(L, text ? text : "");
    SDL_free(text);
    return 1;
}

int IsUpsideDown(lua_State* L) {
    TRenderer* renderer = GetRenderer();
    // A missing renderer or device gives false.
    lua_pushboolean(L, renderer && renderer->GetDevice() && renderer->GetDevice()->upsideDown);
    return 1;
}

// The viewport is recomputed from a size-changed event, as after a real
// resize of the window.
bool PushSizeChanged() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // SDL returns 0 when an event filter drops the event and a negative number on error, so a
    // dropped event does not count as a failure.
    return SDL_PushEvent(&event) >= 0;
}

void SetAspectUnlocked(bool unlocked) {
    if (TRenderer* renderer = GetRenderer()) renderer->widescreenUnlocked = unlocked;
}

int UnlockAspectRatio(lua_State*) {
    // The flag is set before the event is queued, so the handling of that event already sees the
    // new value.
    SetAspectUnlocked(true);
    if (!PushSizeChanged() && LogLevel > 0) LogMessageUTF8Arg(1, L"Event can't be pushed: %s", SDL_GetError());
    return 0;
}

int LockAspectRatio(lua_State*) {
    SetAspectUnlocked(false);
    PushSizeChanged();
    return 0;
}

TEaseFunction EaseArgument(lua_State* L, int index) {
    return GetEaseFunction(static_cast<int>(luaL_checkinteger(L, index)));
}

int EvalTween(lua_State* L) {
    const double from = luaL_checknumber(L, 1);
    const double to = luaL_checknumber(L, 2);
    // Values outside the range stop at the ends: 1.5 counts as 1.
    const double t = std::clamp(luaL_checknumber(L, 3), 0.0, 1.0);
    TTween tween;
    // The tween lasts 1, so a single advance by t lands on that fraction of the way: from 10 to 20
    // with t 0.25 and a linear ease gives 12.5.
    tween.Init(from, to, 1, EaseArgument(L, 4), false, false);
    tween.Advance(static_cast<float>(t));
    lua_pushnumber(L, tween.value);
    return 1;
}

int Noise(lua_State* L) {
    // The number of arguments picks the one- or two-dimensional noise, and an explicit nil counts:
    // noise(1, nil) is two-dimensional with y 0. Three or more arguments return nothing.
    const int count = lua_gettop(L);
    const float x = static_cast<float>(luaL_checknumber(L, 1));
    const float y = static_cast<float>(luaL_optnumber(L, 2, 0));
    if (count == 1)
        lua_pushnumber(L, SimplexNoise1(x));
    else if (count == 2)
        lua_pushnumber(L, SimplexNoise2(x, y));
    else
        return 0;
    return 1;
}

int Noise2(lua_State* L) {
    // Works as in Noise, with one to four dimensions; no fallback value reaches a smaller variant,
    // since the count alone decides.
    const int count = lua_gettop(L);
    const float x = static_cast<float>(luaL_checknumber(L, 1));
    const float y = static_cast<float>(luaL_optnumber(L, 2, 0));
    const float z = static_cast<float>(luaL_optnumber(L, 3, 0));
    const float w = static_cast<float>(luaL_optnumber(L, 4, 0));
    switch (count) {
    case 1: lua_pushnumber(L, PerlinNoise1(x)); break;
    case 2: lua_pushnumber(L, PerlinNoise2(x, y)); break;
    case 3: lua_pushnumber(L, PerlinNoise3(x, y, z)); break;
    case 4: lua_pushnumber(L, PerlinNoise4(x, y, z, w)); break;
    default: return 0;
    }
    return 1;
}

// The scene's scroll pair, which the entity update clamps into the scene and
// turns into its transform.
RSceneScroll* CurrentSceneScroll() {
    // Null when there is no game control, no current scene or no scroll component on the scene's
    // entity.
    TGameControl* control = GetGameControl();
    THScene* scene = control ? control->GetCurrentScene() : nullptr;
    return scene ? GetRegistry().Get<RSceneScroll>(scene->GetEntity()) : nullptr;
}

int SetScrollPosition(lua_State* L) {
    const double x = luaL_checknumber(L, 1);
    const double y = luaL_checknumber(L, 2);
    // Both numbers have been checked by now; without a scene they are dropped.
    if (RSceneScroll* scroll = CurrentSceneScroll()) {
        scroll->scrollX = static_cast<float>(x);
        scroll->scrollY = static_cast<float>(y);
    }
    return 0;
}

int GetScrollPosition(lua_State* L) {
    const RSceneScroll* scroll = CurrentSceneScroll();
    // Without a scene the script still gets two numbers, both 0.
    lua_pushnumber(L, scroll ? scroll->scrollX : 0);
    lua_pushnumber(L, scroll ? scroll->scrollY : 0);
    return 2;
}

int GetMatrix1Properties(lua_State* L) {
    const std::vector<float>& m = ScriptGraphicsSettings().sceneMatrix;
    // A list of any length but nine counts as unset and reports the identity's values 1, 1, 0, 0.
    // Entries 0 and 4 are on the diagonal.
    const bool set = m.size() == 9;
    lua_pushnumber(L, set ? m[0] : 1);
    lua_pushnumber(L, set ? m[4] : 1);
    lua_pushnumber(L, set ? m[6] : 0);
    lua_pushnumber(L, set ? m[7] : 0);
    return 4;
}

void PushMatrix(lua_State* L, const TMatrix4& matrix) {
    lua_createtable(L, 16, 0);
    for (int i = 0; i < 16; ++i) {
        lua_pushnumber(L, matrix.m[i]);
        // Lua arrays start at 1, so entry 0 goes to index 1. The call pops the number and leaves
        // the table at the top for the next round.
        lua_rawseti(L, -2, i + 1);
    }
}

int Orthogonal(lua_State* L) {
    const lua_Integer a = luaL_optinteger(L, 1, -1);
    const lua_Integer b = luaL_optinteger(L, 2, -1);
    const lua_Integer c = luaL_optinteger(L, 3, -1);
    const lua_Integer d = luaL_optinteger(L, 4, -1);
    TMatrix4 matrix{};
    // The first argument alone decides whether bounds were given, so an explicit -1 there also
    // returns the renderer's current matrix.
    if (a == -1) {
        if (TRenderer* renderer = GetRenderer())
            matrix = renderer->viewProjection;
        else
            matrix.SetIdentity();
    } else {
        // The second and third arguments change places: orthogonal(0, 0, 800, 600) passes 0, 800,
        // 0, 600.
        MakeOrthoMatrix(matrix, float(a), float(c), float(b), float(d));
    }
    PushMatrix(L, matrix);
    return 1;
}

int RegisterRenderHook(lua_State* L) {
    CheckQulObjectArg(L, 1, true);
    luaL_checkstring(L, 1);
    return luaL_error(L, "registerRenderHook: object type not supported, supports button, object");
}

// Declared ahead because the list below names both, and GraphicsIndex reads that list through
// NameIndex.
int GraphicsIndex(lua_State* L);
int GraphicsNewIndex(lua_State* L);
int GraphicsGc(lua_State*) { return 0; }

// In the order scripts have always seen them; the name index serves lookups.
const luaL_Reg kGraphicsFunctions[] = {
    {"drawTextObject", GraphicsDrawTextObject},
    {"drawFont", GraphicsDrawFont},
    {"drawSprite", GraphicsDrawSprite},
    {"drawSpriteWithNineRect", GraphicsDrawSpriteWithNineRect},
    {"drawBox", GraphicsDrawBox},
    {"drawGradient", GraphicsDrawGradient},
    {"drawLine", GraphicsDrawLine},
    {"addDrawFunc", AddDrawFunc},
    {"removeDrawFunc", RemoveDrawFunc},
    {"clipboard", Clipboard},
    {"loadFromFile", GraphicsLoadFromFile},
    {"loadMemoryJPG", GraphicsLoadMemoryJpg},
    {"loadMemoryPNG", GraphicsLoadMemoryPng},
    {"loadMemoryWEBP", GraphicsLoadMemoryWebp},
    {"isUpsideDown", IsUpsideDown},
    {"unlockAspectRatio", UnlockAspectRatio},
    {"lockAspectRatio", LockAspectRatio},
    {"evalTween", EvalTween},
    {"noise", Noise},
    {"noise2", Noise2},
    {"performLinebreaks", GraphicsPerformLinebreaks},
    {"fontDimension", GraphicsFontDimension},
    {"fontLineHeight", GraphicsFontLineHeight},
    {"fontColor", GraphicsFontColor},
    {"lightmapCallback", GraphicsLightmapCallback},
    {"transferMode", GraphicsTransferMode},
    {"shaderUniform", GraphicsShaderUniform},
    {"shaderAddressHandling", GraphicsShaderAddressHandling},
    {"bindCurrentTexture", GraphicsBindCurrentTexture},
    {"shaderCallback", GraphicsShaderCallback},
    {"shaderDrawCallback", GraphicsShaderDrawCallback},
    {"shaderUse", GraphicsShaderUse},
    {"shaderAttrib", GraphicsShaderAttrib},
    {"setScrollPosition", SetScrollPosition},
    {"getScrollPosition", GetScrollPosition},
    {"drawIndexed", GraphicsDrawIndexed},
    {"setupOffsets", GraphicsSetupOffsets},
    {"createIndexBuffer", GraphicsCreateIndexBuffer},
    {"createBuffer", GraphicsCreateBuffer},
    {"createFramebuffer", GraphicsCreateFramebuffer},
    {"bindFramebuffer", GraphicsBindFramebuffer},
    {"instantiateAnimation", GraphicsInstantiateAnimation},
    {"drawAnimation", GraphicsDrawAnimation},
    {"getCurrentSpritePath", GraphicsGetCurrentSpritePath},
    {"getAnimationSize", GraphicsGetAnimationSize},
    {"getAnimationInnerSize", GraphicsGetAnimationInnerSize},
    {"getCurrentAnimation", GraphicsGetCurrentAnimation},
    {"getCurrentSprite", GraphicsGetCurrentSpritePath},
    {"getCharacterTextPosition", GraphicsGetCharacterTextPosition},
    {"getMatrix1Properties", GetMatrix1Properties},
    {"clear", GraphicsClear},
    {"orthogonal", Orthogonal},
    {"createTextScrollPane", CreateTextScrollPane},
    {"setSpineTime", GraphicsSetSpineTime},
    {"setSpineSlot", GraphicsSetSpineSlot},
    {"getParticles", GraphicsGetParticles},
    {"registerRenderHook", RegisterRenderHook},
    {"movieOpen", GraphicsMovieOpen},
    {"openedVideos", GraphicsOpenedVideos},
    {"playObjectMovie", GraphicsPlayObjectMovie},
    {"__index", GraphicsIndex},
    {"__newindex", GraphicsNewIndex},
    {"__gc", GraphicsGc},
    {nullptr, nullptr},
};

// Built from the list at the first call and never changed afterwards. If a name stood in the list
// twice, the later entry would win.
const std::unordered_map<std::string, lua_CFunction>& NameIndex() {
    static const std::unordered_map<std::string, lua_CFunction> index = [] {
        std::unordered_map<std::string, lua_CFunction> map;
        for (const luaL_Reg* entry = kGraphicsFunctions; entry->name; ++entry) map[entry->name] = entry->func;
        return map;
    }();
    return index;
}

int GraphicsIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const auto& index = NameIndex();
    auto it = index.find(lua_tostring(L, 2));
    // An unknown name reads as nil and raises no error by itself.
    if (it == index.end()) return 0;
    lua_pushcfunction(L, it->second);
    return 1;
}

// Nothing is stored in the table: only the keys below act.
int GraphicsNewIndex(lua_State* L) {
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const std::string key = lua_tostring(L, 2);
    TScriptGraphicsSettings& settings = ScriptGraphicsSettings();
    // The value's type selects the group of keys, so a known key with another type is ignored:
    // fontShader = "2" does nothing.
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
        if (key == "fontShader") {
            settings.fontShader = static_cast<int32_t>(lua_tointegerx(L, 3, nullptr));
            SetFontShader(settings.fontShader);
        }
        break;
    case LUA_TSTRING:
        // Assigning sets the clipboard text, but reading the same key gives the function that
        // fetches it.
        if (key == "clipboard") SDL_SetClipboardText(lua_tostring(L, 3));
        break;
    case LUA_TTABLE:
        // Each list is replaced as a whole, so an empty table clears it; for matrix1,
        // getMatrix1Properties then reports the identity again. textMatrix has no second copy and
        // is looked up in the settings.
        if (key == "matrix1")
            SceneMatrixList() = settings.sceneMatrix = ReadLuaNumbers<float>(L, 3);
        else if (key == "textMatrix")
            settings.textMatrix = ReadLuaNumbers<float>(L, 3);
        else if (key == "fontShaderIndizes")
            FontShaderIndizes() = settings.fontShaderIndices = ReadLuaNumbers<int32_t>(L, 3);
        break;
    case LUA_TUSERDATA:
        if (key == "font") SelectScriptFont(L, 3);
        break;
    default: break;
    }
    return 0;
}

int Sha1(lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    uint8_t digest[20];
    ComputeSha1(text, static_cast<int32_t>(std::strlen(text)), digest);
    // Twenty digest bytes make 40 hex digits, plus the closing zero.
    char hex[41];
    Sha1ToHex(digest, hex);
    lua_pushstring(L, hex);
    return 1;
}

int Md5(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    // The explicit length keeps zero bytes inside the string in the hash.
    lua_pushstring(L, Md5Hex(text, static_cast<int32_t>(length)).c_str());
    return 1;
}

int SetDelay(lua_State* L) {
    const lua_Integer milliseconds = luaL_checkinteger(L, 1);
    TGameControl* control = GetGameControl();
    // The exact type is tested, so a number is refused instead of being converted to code. A wrong
    // type raises an error even without a game control.
    if (lua_type(L, 2) == LUA_TSTRING) {
        if (control) control->AddDelayedCode(double(milliseconds), lua_tostring(L, 2));
    } else if (lua_type(L, 2) == LUA_TFUNCTION) {
        // Leaves before a registry reference is made, since nobody would hold it.
        if (!control) return 0;
        // Extra arguments are cut off so that the function is on top, where luaL_ref takes it.
        lua_settop(L, 2);
        control->AddDelayedFunction(double(milliseconds), luaL_ref(L, LUA_REGISTRYINDEX));
    } else {
        lua_pushstring(L, "param 2 should be string or function");
        return lua_error(L);
    }
    return 0;
}

int StartCallbackTween(lua_State* L) {
    const double duration = luaL_checknumber(L, 1);
    if (lua_type(L, 2) != LUA_TFUNCTION) return luaL_error(L, "function expected at #2");
    const int count = lua_gettop(L);
    // Left-out arguments mean a linear ease, no loop and no ping-pong. A third argument that is
    // present must be an integer, so nil cannot be used to skip it.
    const TEaseFunction ease = count < 3 ? GetEaseFunction(kEaseLinearInOut) : EaseArgument(L, 3);
    const bool loop = count >= 4 && lua_toboolean(L, 4);
    const bool pingPong = count >= 5 && lua_toboolean(L, 5);
    TGameControl* control = GetGameControl();
    // Leaves the duration and the function. Both branches below remove the function, luaL_ref by
    // popping it into the registry, so the one value returned to the script is the duration.
    lua_settop(L, 2);
    if (control) {
        TTween tween;
        // The tween runs from 0 to 1, whatever the duration.
        tween.Init(0, 1, duration, ease, loop, pingPong);
        control->AddFunctionTween(tween, luaL_ref(L, LUA_REGISTRYINDEX));
    } else {
        lua_pop(L, 1);
    }
    return 1;
}

}  // namespace

TScriptGraphicsSettings& ScriptGraphicsSettings() {
    static TScriptGraphicsSettings settings;
    return settings;
}

// Gives the live list, which changes when scripts add or remove code, or a shared empty one for an
// unknown position.
const std::vector<std::string>& ScriptDrawList(int32_t position) {
    static const std::vector<std::string> none;
    const std::vector<std::string>* list = DrawListOf(position);
    return list ? *list : none;
}

// Callbacks are switched off before the state behind them is cleared. The Lua globals themselves
// are left alone.
void ResetGraphicsBindings() {
    InstallScriptDrawCallbacks(false);
    SetScriptTextMatrixQuery(nullptr);
    DrawLists() = TDrawLists();
    ScriptGraphicsSettings() = TScriptGraphicsSettings();
    SceneMatrixList().clear();
    SetFontShader(0);
    FontShaderIndizes().clear();
}

void RunScriptDrawList(int32_t position) {
    lua_State* L = TLuaHost::GetState();
    std::vector<std::string>* list = DrawListOf(position);
    if (!L || !list) return;
    // Read the list afresh at each step: an entry may add or remove others.
    for (size_t i = 0; i < list->size(); ++i) {
        // A copy is needed because the running code may change the list and move or destroy the
        // stored string.
        const std::string code = (*list)[i];
        const int top = lua_gettop(L);
        TLuaHost::RunStringWithResult(code);
        // Drops whatever the code left on the stack, so results do not pile up from entry to
        // entry.
        lua_settop(L, top);
    }
}

void RegisterGraphicsBindings(lua_State* L) {
    // Discards everything on the stack, so the caller must not keep values there across this call.
    lua_settop(L, 0);
    ResetGraphicsBindings();
    // Builds the index now instead of at a script's first lookup.
    NameIndex();
    lua_pushcfunction(L, Sha1);
    lua_setglobal(L, "sha1");
    lua_pushcfunction(L, Md5);
    lua_setglobal(L, "md5");
    RegisterScriptSpriteType(L);
    RegisterScriptDeviceTypes(L);
    RegisterScriptMovieType(L);
    luaL_newmetatable(L, kGraphicsType);
    luaL_setfuncs(L, kGraphicsFunctions, 0);
    // The metatable stays in the registry under its name, where luaL_setmetatable finds it for the
    // new table.
    lua_pop(L, 1);
    lua_newtable(L);
    luaL_setmetatable(L, kGraphicsType);
    lua_setglobal(L, "graphics");
    lua_pushcfunction(L, StartCallbackTween);
    lua_setglobal(L, "startCallbackTween");
    lua_pushcfunction(L, SetDelay);
    lua_setglobal(L, "setDelay");
    InstallScriptDrawCallbacks(true);
    // The settings are looked up at each query, so a later assignment or reset takes effect at
    // once. A text matrix counts as set with exactly nine numbers.
    SetScriptTextMatrixQuery([] { return ScriptGraphicsSettings().textMatrix.size() == 9; });
    if (AreNetworkFilesEnabled()) {
        lua_settop(L, 0);
        InstallLuaFileFunctions(L);
    }
}
