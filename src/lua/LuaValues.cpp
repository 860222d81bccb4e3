/*
 * Converts between the engine's field values and Lua tables in both directions. A pusher creates a
 * table and fills it while it sits on top of the stack; list pushers do the same around an element
 * pusher, so a sprite inside a list has the same shape as a single one. Readers check for a table,
 * make its index absolute, then fetch, convert and pop one value at a time, which keeps the stack
 * balanced on success and failure alike. Most list readers share one bounded raw loop and differ
 * only in the check they apply to an element. No state is kept between calls.
 */
#include "lua/LuaValues.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "base/FastMath.h"
#include "base/Path.h"
#include "base/Utf8.h"

int32_t LuaNumberToInt32(lua_Number value) { return SaturateToInt32(value); }

namespace {

// Expects the table on top of the stack: once the value is pushed the table lies at -2, and
// lua_setfield pops the value, leaving the table on top for the next field.
void SetIntField(lua_State* L, const char* key, lua_Integer value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

void SetStringField(lua_State* L, const char* key, const TCountedString& text) {
    // The text goes over as a C string, so it ends at the first zero byte.
    lua_pushstring(L, text.CStr());
    lua_setfield(L, -2, key);
}

// Pushes the key's value; true when it is not nil (the value stays pushed
// either way).
bool GetField(lua_State* L, int table, const char* key) { return lua_getfield(L, table, key) != LUA_TNIL; }

// With no success flag requested, a value that can't be converted gives 0, while a numeric string
// such as "12" gives 12. Callers that must refuse strings check the type first.
int32_t ToInt32(lua_State* L, int index) { return LuaNumberToInt32(lua_tonumberx(L, index, nullptr)); }

// Reads required number fields of the table at index into their slots, in
// order; false at the first one missing (the slots before it are filled).
bool ReadIntFields(lua_State* L, int index, std::initializer_list<std::pair<const char*, int32_t*>> fields) {
    if (lua_type(L, index) != LUA_TTABLE) return false;
    // A relative index such as -1 would point at the fetched value as soon as the first field is
    // pushed.
    index = lua_absindex(L, index);
    for (const auto& [key, slot] : fields) {
        bool present = GetField(L, index, key);
        if (present) *slot = ToInt32(L, -1);
        // The pop comes before the missing-field return, so a nil is removed as well.
        lua_pop(L, 1);
        if (!present) return false;
    }
    return true;
}

// push must leave exactly one value on the stack, because lua_rawseti takes that value and expects
// the new table right below it.
template <typename T, typename Push> void PushArray(lua_State* L, const std::vector<T>& list, Push push) {
    lua_createtable(L, static_cast<int>(list.size()), 0);
    lua_Integer i = 1;
    for (const T& element : list) {
        push(element);
        lua_rawseti(L, -2, i++);
    }
}

// Reads the elements 1, 2, ... up to the first nil; read(index) answers
// whether the element meets its requirements.
template <typename Read> bool ReadArray(lua_State* L, int index, Read read) {
    if (lua_type(L, index) != LUA_TTABLE) return false;
    index = lua_absindex(L, index);
    // Raw access up to the raw length: a table whose __index answers every
    // key (a default value) must still end.
    const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, index));
    for (lua_Integer i = 1; i <= count; ++i) {
        // A hole can lie within the raw length: if that is 3 for {5, nil, 7}, only 5 is read and
        // the result is still true.
        if (lua_rawgeti(L, index, i) == LUA_TNIL) {
            lua_pop(L, 1);
            return true;
        }
        // The element is passed by its absolute position, so read may push values of its own
        // without losing it, but must pop them again for the next line to remove the element.
        bool ok = read(lua_gettop(L));
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

// Reads an array whose elements are tables of one kind, each read by
// readTable into a fresh value appended to out.
template <typename List, typename ReadTable>
bool ReadTableArray(lua_State* L, int index, List& out, ReadTable readTable) {
    return ReadArray(L, index, [&](int at) {
        // Each element starts from a fresh value and is appended only when complete, so a
        // half-read table never reaches out.
        typename List::value_type value{};
        if (!readTable(L, at, value)) return false;
        out.push_back(std::move(value));
        return true;
    });
}

}  // namespace

void PushPointTable(lua_State* L, const TPoint& point) {
    lua_createtable(L, 0, 2);
    SetIntField(L, "x", point.x);
    SetIntField(L, "y", point.y);
}

void PushRectTable(lua_State* L, const TRect& rect) {
    lua_createtable(L, 0, 4);
    SetIntField(L, "x", rect.x);
    SetIntField(L, "y", rect.y);
    SetIntField(L, "width", rect.width);
    SetIntField(L, "height", rect.height);
}

void PushSpriteTable(lua_State* L, const TSprite& sprite) {
    lua_createtable(L, 0, 3);
    std::wstring path;
    sprite.CopyPath(path);
    lua_pushstring(L, ToUTF8(ToPathFormat(path, 1)).c_str());
    lua_setfield(L, -2, "path");
    // The nested table is built above the sprite table, then popped into it by the lua_setfield
    // that follows.
    PushPointTable(L, sprite.GetPosition());
    lua_setfield(L, -2, "position");
    SetIntField(L, "pause", sprite.GetPause());
}

void PushTextEntryTable(lua_State* L, const TTextEntry& entry) {
    lua_createtable(L, 0, 3);
    SetStringField(L, "text", entry.text);
    SetStringField(L, "sound", entry.path);
    SetIntField(L, "language", entry.languageId);
}

void PushIntListTable(lua_State* L, const TIntList& list) {
    PushArray(L, list, [L](int32_t v) { lua_pushinteger(L, v); });
}

void PushFloatListTable(lua_State* L, const TFloatList& list) {
    // Widening keeps the float's rounding: 0.1f arrives in Lua as about 0.100000001, which doesn't
    // equal the script's 0.1.
    PushArray(L, list, [L](float v) { lua_pushnumber(L, static_cast<lua_Number>(v)); });
}

void PushBoolListTable(lua_State* L, const TBoolList& list) {
    lua_createtable(L, static_cast<int>(list.count), 0);
    for (int64_t i = 0; i < list.count; ++i) {
        lua_pushboolean(L, list.Get(i));
        // Lua arrays start at 1, so element 0 is stored at key 1.
        lua_rawseti(L, -2, i + 1);
    }
}

void PushStringListTable(lua_State* L, const TStringList& list) {
    PushArray(L, list, [L](const TCountedString& s) { lua_pushstring(L, s.CStr()); });
}

void PushSpriteListTable(lua_State* L, const TSpriteList& list) {
    PushArray(L, list, [L](const TSprite& s) { PushSpriteTable(L, s); });
}

void PushPointListTable(lua_State* L, const TPointList& list) {
    PushArray(L, list, [L](const TPoint& p) { PushPointTable(L, p); });
}

void PushRectListTable(lua_State* L, const TRectList& list) {
    PushArray(L, list, [L](const TRect& r) { PushRectTable(L, r); });
}

void PushTextListTable(lua_State* L, const TTextList& list) {
    PushArray(L, list, [L](const TTextEntry& e) { PushTextEntryTable(L, e); });
}

bool ReadPointTable(lua_State* L, int index, TPoint& out) {
    return ReadIntFields(L, index, {{"x", &out.x}, {"y", &out.y}});
}

bool ReadRectTable(lua_State* L, int index, TRect& out) {
    // Sizes aren't range-checked, so a negative width is accepted. If height is missing, the other
    // three slots have already been written.
    return ReadIntFields(L, index, {{"x", &out.x}, {"y", &out.y}, {"width", &out.width}, {"height", &out.height}});
}

bool ReadSpriteTable(lua_State* L, int index, TSprite& out) {
    if (lua_type(L, index) != LUA_TTABLE) return false;
    index = lua_absindex(L, index);
    GetField(L, index, "path");
    // A number is accepted too: lua_tostring turns the stack copy into a string, and the table
    // keeps its number.
    const char* path = lua_tostring(L, -1);
    if (!path) {
        lua_pop(L, 1);
        return false;
    }
    // The text belongs to Lua, so it is used before the pop takes the string off the stack.
    out.SetPath(TCountedString(path));
    lua_pop(L, 1);

    // From here on nothing counts as a failure: a position that isn't a table leaves (0, 0), and
    // {x=5} gives (5, 0).
    TPoint position{0, 0};
    if (lua_getfield(L, index, "position") == LUA_TTABLE) {
        int table = lua_gettop(L);
        if (GetField(L, table, "x")) position.x = ToInt32(L, -1);
        lua_pop(L, 1);
        if (GetField(L, table, "y")) position.y = ToInt32(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    out.SetPosition(position);

    int32_t pause = -1;
    // The number is saturated to 32 bits, then cut to a signed 16-bit value: 40000 becomes -25536,
    // and 65535 becomes -1, the same as no pause. A numeric string is ignored here.
    if (lua_getfield(L, index, "pause") == LUA_TNUMBER) pause = static_cast<int16_t>(ToInt32(L, -1));
    lua_pop(L, 1);
    out.SetPause(pause);
    return true;
}

bool ReadTextEntryTable(lua_State* L, int index, TTextEntry& out) {
    if (lua_type(L, index) != LUA_TTABLE) return false;
    index = lua_absindex(L, index);
    const char* keys[] = {"sound", "text"};
    TCountedString* slots[] = {&out.path, &out.text};
    for (int i = 0; i < 2; ++i) {
        GetField(L, index, keys[i]);
        const char* text = lua_tostring(L, -1);
        // sound is stored before text is looked up, so a failure on text leaves out.path already
        // changed.
        if (text) slots[i]->AssignCString(text);
        lua_pop(L, 1);
        if (!text) return false;
    }
    out.languageId = -1;
    if (lua_getfield(L, index, "language") == LUA_TNUMBER) out.languageId = ToInt32(L, -1);
    lua_pop(L, 1);
    return true;
}

bool ReadIntListTable(lua_State* L, int index, TIntList& out) {
    return ReadArray(L, index, [&](int at) {
        // Stricter than the point and rect fields: the numeric string "3" fails the list instead
        // of being converted. 2.9 is stored as 2.
        if (lua_type(L, at) != LUA_TNUMBER) return false;
        out.push_back(ToInt32(L, at));
        return true;
    });
}

bool ReadFloatListTable(lua_State* L, int index, TFloatList& out) {
    // Raw access, sized by the length operator up front: float lists are the
    // long ones (curves, shader parameters).
    if (lua_type(L, index) != LUA_TTABLE) return false;
    index = lua_absindex(L, index);
    // Existing elements are counted in because the reader appends. This only reserves room; the
    // loop ends at the first nil, whatever the length was.
    out.reserve(out.size() + lua_rawlen(L, index));
    for (lua_Integer i = 1;; ++i) {
        int type = lua_rawgeti(L, index, i);
        if (type == LUA_TNIL) {
            lua_pop(L, 1);
            return true;
        }
        if (type != LUA_TNUMBER) {
            lua_pop(L, 1);
            return false;
        }
        out.push_back(static_cast<float>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
}

bool ReadBoolListTable(lua_State* L, int index, TBoolList& out) {
    return ReadArray(L, index, [&](int at) {
        // The type check matters because lua_toboolean takes everything except nil and false as
        // true, including 0.
        if (lua_type(L, at) != LUA_TBOOLEAN) return false;
        out.Append(lua_toboolean(L, at) != 0);
        return true;
    });
}

bool ReadStringListTable(lua_State* L, int index, TStringList& out) {
    return ReadArray(L, index, [&](int at) {
        if (lua_type(L, at) != LUA_TSTRING) return false;
        size_t length = 0;
        const char* text = lua_tolstring(L, at, &length);
        TCountedString s;
        // Copying by length keeps zero bytes inside the string, which a C string copy would cut
        // off.
        s.AssignRange(text, text + length);
        out.push_back(std::move(s));
        return true;
    });
}

bool ReadSpriteListTable(lua_State* L, int index, TSpriteList& out) {
    return ReadTableArray(L, index, out, ReadSpriteTable);
}

bool ReadPointListTable(lua_State* L, int index, TPointList& out) {
    return ReadTableArray(L, index, out, ReadPointTable);
}

bool ReadRectListTable(lua_State* L, int index, TRectList& out) { return ReadTableArray(L, index, out, ReadRectTable); }

bool ReadTextListTable(lua_State* L, int index, TTextList& out) {
    return ReadTableArray(L, index, out, ReadTextEntryTable);
}
