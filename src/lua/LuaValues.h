#pragma once
// The Lua forms of field values that are not plain numbers, booleans or
// strings: point, rect, sprite and text tables and arrays of values. Every
// script interface uses these pairs, so one shape holds everywhere.
//
//   point   {x=, y=}                       rect  {x=, y=, width=, height=}
//   sprite  {path=, position={x=,y=}, pause=}   (pause -1: none)
//   text    {text=, sound=, language=}     (language -1: none)
//   lists   arrays at the keys 1..n and nothing else
//
// Pushers leave one new table on top of the stack. Readers take a stack
// index, answer true on success and leave the stack as they found it; the
// value a reader fills is the caller's (list readers append to it, and on a
// failure keep what they appended so far). A reader given anything but a
// table fails. Keys are read with metamethods (lua_getfield/lua_geti), so a
// reader may raise a Lua error from a script's __index: call readers from a
// Lua C function or under a protected call.
#include <cstdint>

#include <lua.hpp>

#include "base/Geometry.h"
#include "data/model/FieldValues.h"
#include "data/model/Sprite.h"

// The element of a text-list field.
using TTextEntry = TTextItem;

void PushPointTable(lua_State* L, const TPoint& point);
void PushRectTable(lua_State* L, const TRect& rect);
// The path with every backslash turned into '/'.
void PushSpriteTable(lua_State* L, const TSprite& sprite);
void PushTextEntryTable(lua_State* L, const TTextEntry& entry);
void PushIntListTable(lua_State* L, const TIntList& list);
void PushFloatListTable(lua_State* L, const TFloatList& list);
void PushBoolListTable(lua_State* L, const TBoolList& list);
// Strings as stored (path lists keep their backslashes).
void PushStringListTable(lua_State* L, const TStringList& list);
void PushSpriteListTable(lua_State* L, const TSpriteList& list);
void PushPointListTable(lua_State* L, const TPointList& list);
void PushRectListTable(lua_State* L, const TRectList& list);
void PushTextListTable(lua_State* L, const TTextList& list);

// x and y required, each truncated toward zero (a non-number reads 0).
bool ReadPointTable(lua_State* L, int index, TPoint& out);
bool ReadRectTable(lua_State* L, int index, TRect& out);
// path required and stored as given; position optional ((0, 0), and a
// position table gives the coordinates it has); pause optional (-1).
bool ReadSpriteTable(lua_State* L, int index, TSprite& out);
// sound and text required, language optional (-1).
bool ReadTextEntryTable(lua_State* L, int index, TTextEntry& out);
bool ReadIntListTable(lua_State* L, int index, TIntList& out);
bool ReadFloatListTable(lua_State* L, int index, TFloatList& out);
bool ReadBoolListTable(lua_State* L, int index, TBoolList& out);
// Strings only; numbers are refused.
bool ReadStringListTable(lua_State* L, int index, TStringList& out);
bool ReadSpriteListTable(lua_State* L, int index, TSpriteList& out);
bool ReadPointListTable(lua_State* L, int index, TPointList& out);
bool ReadRectListTable(lua_State* L, int index, TRectList& out);
bool ReadTextListTable(lua_State* L, int index, TTextList& out);

// A Lua number truncated toward zero into int32, saturating at the ends of
// the range (NaN gives 0), so that no script value makes the conversion
// undefined.
int32_t LuaNumberToInt32(lua_Number value);
