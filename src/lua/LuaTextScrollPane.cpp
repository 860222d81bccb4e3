/*
 * Gives Lua scripts a userdata handle on a native TextScrollPane. The block holds a raw pointer
 * that the handle owns: CreateTextScrollPane fills it, and DestroyPane frees it, whether the
 * script calls destroy or the collector runs __gc. Reads of a handle go through Index and writes
 * through NewIndex, and both fetch the pane by way of SelfPane. RegisterTextScrollPaneType has to
 * run on a state before the first pane is created there, because creation looks the metatable up
 * by name.
 */
#include "lua/LuaTextScrollPane.h"

#include <cstring>
#include <string>

#include "base/Utf8.h"
#include "data/model/QulObjRef.h"
#include "game/control/GameFontService.h"
#include "lua/LuaObject.h"
#include "render/fonts/TextScrollPane.h"

namespace {

// The userdata block; pane is null after destroy.
struct TPaneUserdata {
    // Owned by this block and freed by DestroyPane; null also while CreateTextScrollPane is still
    // building the pane.
    TextScrollPane* pane;
};

// Answers null for a value of another type instead of raising, so callers choose between an error
// and a quiet exit.
TPaneUserdata* PaneBlock(lua_State* L, int index) {
    return static_cast<TPaneUserdata*>(luaL_testudata(L, index, kTextScrollPaneTypeName));
}

// The pane of the first argument; a value of another type raises "invalid
// object", a destroyed pane gives null (the method then does nothing).
TextScrollPane* SelfPane(lua_State* L) {
    TPaneUserdata* block = PaneBlock(L, 1);
    // luaL_error does not return, so block is not null below.
    if (!block) luaL_error(L, "invalid object");
    return block->pane;
}

// Leaves out untouched when the value is of another type; AddText relies on this to pass on empty
// references for missing arguments.
bool ObjectAt(lua_State* L, int index, TQulObjRef& out) {
    auto* block = static_cast<TQulObjectUserdata*>(luaL_testudata(L, index, kQulObjectTypeName));
    if (!block) return false;
    out.AssignPointer(block->object);
    return true;
}

std::wstring WideAt(lua_State* L, int index) {
    const char* text = lua_tostring(L, index);
    return text ? UTF8ToWide(text) : std::wstring();
}

// The named key wins and the position is the fallback: {10, 20} has no "x", so slot 1 gives 10. A
// field missing both ways gives 0.
int32_t IntField(lua_State* L, int table, const char* key, int32_t position) {
    lua_getfield(L, table, key);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_rawgeti(L, table, position);
    }
    const int32_t value = int32_t(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

// {x, y, width, height}, by name or by position.
TRect RectAt(lua_State* L, int index) {
    // IntField pushes values while it reads, which would shift a relative index such as -1; an
    // absolute one stays right.
    const int table = lua_absindex(L, index);
    return TRect(IntField(L, table, "x", 1), IntField(L, table, "y", 2), IntField(L, table, "width", 3),
                 IntField(L, table, "height", 4));
}

}  // namespace

int CreateTextScrollPane(lua_State* L) {
    auto* block = static_cast<TPaneUserdata*>(lua_newuserdatauv(L, sizeof(TPaneUserdata), 0));
    // Null before the metatable goes on, so that a collection before the pane exists finds nothing
    // to free.
    block->pane = nullptr;
    luaL_setmetatable(L, kTextScrollPaneTypeName);
    block->pane = new TextScrollPane(GetGameFontManager());
    return 1;
}

namespace {

// Setting the pointer to null makes a second call harmless, as when a script calls destroy and the
// collector later runs Collect on the same block.
void DestroyPane(TPaneUserdata* block) {
    if (!block || !block->pane) return;
    block->pane->Destroy();
    delete block->pane;
    block->pane = nullptr;
}

// addText(text, font, colour, indent, spaceAbove, picture, {x, y}, alignment)
int AddText(lua_State* L) {
    TextScrollPane* pane = SelfPane(L);
    if (!pane) return 0;
    TQulObjRef text, font;
    ObjectAt(L, 2, text);
    ObjectAt(L, 3, font);
    TPoint offset{0, 0};
    if (lua_istable(L, 8)) {
        offset.x = IntField(L, 8, "x", 1);
        offset.y = IntField(L, 8, "y", 2);
    }
    // Colour words may come as floats; -1 (or none) is the font's own colour.
    const int32_t colour = lua_type(L, 4) == LUA_TNUMBER ? int32_t(int64_t(lua_tonumber(L, 4))) : -1;
    pane->AddText(text, font, colour, int32_t(luaL_optnumber(L, 5, 0)), int32_t(luaL_optnumber(L, 6, 0)),
                  lua_isstring(L, 7) ? WideAt(L, 7) : std::wstring(), offset, int32_t(luaL_optnumber(L, 9, 0)));
    return 0;
}

int Show(lua_State* L) {
    if (TextScrollPane* pane = SelfPane(L)) pane->Show();
    return 0;
}

int Destroy(lua_State* L) {
    // Called for its type error alone; an already destroyed pane passes, and DestroyPane then does
    // nothing.
    SelfPane(L);
    DestroyPane(PaneBlock(L, 1));
    return 0;
}

int Collect(lua_State* L) {
    DestroyPane(PaneBlock(L, 1));
    return 0;
}

// The method names are tested before the pane, so a destroyed handle still yields its functions,
// while its fields read as nil. An unknown key also reads as nil.
int Index(lua_State* L) {
    TextScrollPane* pane = SelfPane(L);
    const char* key = lua_tostring(L, 2);
    if (!key) return 0;
    if (std::strcmp(key, "addText") == 0)
        lua_pushcfunction(L, AddText);
    else if (std::strcmp(key, "show") == 0)
        lua_pushcfunction(L, Show);
    else if (std::strcmp(key, "destroy") == 0)
        lua_pushcfunction(L, Destroy);
    else if (!pane)
        return 0;
    else if (std::strcmp(key, "scrollPosition") == 0)
        lua_pushinteger(L, pane->scrollPosition);
    else if (std::strcmp(key, "lineHeight") == 0)
        lua_pushinteger(L, pane->GetLineHeight(0));
    else
        return 0;
    return 1;
}

// Writing to an unknown field, or to a destroyed pane, is ignored without an error.
int NewIndex(lua_State* L) {
    TextScrollPane* pane = SelfPane(L);
    const char* key = lua_tostring(L, 2);
    if (!pane || !key) return 0;
    const std::string name = key;
    // A value of another type than the field takes is ignored.
    if (name == "rect" || name == "bg9R" || name == "scroll9R") {
        if (!lua_istable(L, 3)) return 0;
        const TRect rect = RectAt(L, 3);
        (name == "rect" ? pane->rect : name == "bg9R" ? pane->bg9R : pane->scroll9R) = rect;
    } else if (name == "padding") {
        if (lua_type(L, 3) == LUA_TNUMBER) pane->padding = int32_t(lua_tonumber(L, 3));
    } else if (name == "scrollPosition") {
        if (lua_type(L, 3) != LUA_TNUMBER) return 0;
        pane->scrollPosition = int32_t(lua_tonumber(L, 3));
        // ClampScroll takes no argument and works on the pane itself, so the new position has to
        // be stored first.
        pane->ClampScroll();
    } else if (name == "alwaysShowScrollbar") {
        if (lua_isboolean(L, 3)) pane->alwaysShowScrollbar = lua_toboolean(L, 3) != 0;
    } else if (name == "button") {
        TQulObjRef button;
        if (ObjectAt(L, 3, button)) pane->button = button;
    } else if (lua_type(L, 3) == LUA_TSTRING) {
        // Maps the field name to the picture member it sets; an unknown name gives null and the
        // write is dropped.
        TPictureIO* picture = name == "bg"                ? &pane->bg
                              : name == "scroll"          ? &pane->scroll
                              : name == "scrollUp"        ? &pane->scrollUp
                              : name == "scrollDown"      ? &pane->scrollDown
                              : name == "scrollHover"     ? &pane->scrollHover
                              : name == "scrollUpHover"   ? &pane->scrollUpHover
                              : name == "scrollDownHover" ? &pane->scrollDownHover
                                                          : nullptr;
        if (picture) TextScrollPane::SetPicture(*picture, WideAt(L, 3));
    }
    return 0;
}

}  // namespace

// Unlike SelfPane this does not raise, so native callers can probe a value of unknown type.
TextScrollPane* ToTextScrollPane(lua_State* L, int index) {
    TPaneUserdata* block = PaneBlock(L, index);
    return block ? block->pane : nullptr;
}

void RegisterTextScrollPaneType(lua_State* L) {
    luaL_newmetatable(L, kTextScrollPaneTypeName);
    lua_pushcfunction(L, Index);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, NewIndex);
    lua_setfield(L, -2, "__newindex");
    // Lua marks an object for finalising when its metatable is set, so __gc has to be in the table
    // before the first pane is created.
    lua_pushcfunction(L, Collect);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    lua_register(L, "createTextScrollPane", CreateTextScrollPane);
}
