// Fuzz target for the Lua data-table readers: the input is a Lua chunk whose
// result every reader is given, under a protected call as the engine calls
// them. Scripts are bounded in steps and memory, so only the readers can hang
// or grow without end. Text chunks only: precompiled ones are unchecked.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "LuaFuzzBudget.h"
#include "base/Log.h"
#include "lua/LuaValues.h"

namespace {

// Runs every reader on the value at index 1; any Lua error raised by a
// script's metamethods ends the call.
int ReadAll(lua_State* L) {
    TPoint point;
    TRect rect;
    TSprite sprite;
    TTextEntry entry;
    TIntList ints;
    TFloatList floats;
    TBoolList bools;
    TStringList strings;
    TSpriteList sprites;
    TPointList points;
    TRectList rects;
    TTextList texts;
    const int top = lua_gettop(L);
    (void)ReadPointTable(L, 1, point);
    (void)ReadRectTable(L, 1, rect);
    (void)ReadSpriteTable(L, 1, sprite);
    (void)ReadTextEntryTable(L, 1, entry);
    (void)ReadIntListTable(L, 1, ints);
    (void)ReadFloatListTable(L, 1, floats);
    (void)ReadBoolListTable(L, 1, bools);
    (void)ReadStringListTable(L, 1, strings);
    (void)ReadSpriteListTable(L, 1, sprites);
    (void)ReadPointListTable(L, 1, points);
    (void)ReadRectListTable(L, 1, rects);
    (void)ReadTextListTable(L, 1, texts);
    // Readers leave the stack as they found it.
    if (lua_gettop(L) != top) __builtin_trap();
    // What was read pushes again.
    PushPointTable(L, point);
    PushRectTable(L, rect);
    PushSpriteTable(L, sprite);
    PushTextEntryTable(L, entry);
    PushIntListTable(L, ints);
    PushFloatListTable(L, floats);
    PushBoolListTable(L, bools);
    PushStringListTable(L, strings);
    PushSpriteListTable(L, sprites);
    PushPointListTable(L, points);
    PushRectListTable(L, rects);
    PushTextListTable(L, texts);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    luafuzz::TBudget budget;
    lua_State* L = luafuzz::NewBoundedState(budget);
    if (!L) return 0;
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_settop(L, 0);
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(data), size, "=fuzz", "t") == LUA_OK &&
        lua_pcall(L, 0, 1, 0) == LUA_OK) {
        lua_pushcfunction(L, ReadAll);
        lua_insert(L, 1);
        budget.steps = 0;
        (void)lua_pcall(L, 1, 0, 0);
    }
    lua_close(L);
    return 0;
}
