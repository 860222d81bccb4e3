/*
 * Fills package.preload and backs the sprite userdata that scripts use. FillPackagePreload only
 * stores loaders; an embedded text is compiled when require asks for its module.
 * RegisterSpriteType has to run in a state before PushSpriteUserdata, which looks the metatable up
 * by name and without it would make a userdata with no type and no __gc. A userdata owns a heap
 * copy of its sprite: the methods reach it through CheckSprite, and SpriteCollect frees it.
 * Picture sizes come from one source pointer that all Lua states share and that may be null.
 */
#include "lua/LuaModules.h"

#include <cstring>
#include <string>

#include "base/Format.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "lua/LuaModuleTexts.h"
#include "lua/LuaValues.h"

extern "C" {
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace {

ISpritePictureSource* gPictureSource = nullptr;

// The loader of an embedded module text; upvalue 1 is its index in the
// table. require calls it with the module name and the loader data, which
// the chunk receives as its arguments.
int PreloadModuleText(lua_State* L) {
    lua_Integer index = lua_tointeger(L, lua_upvalueindex(1));
    const TEmbeddedLuaText& text = kEmbeddedLuaTexts[index];
    // Counted before the chunk is pushed, so n covers just require's arguments. With two of them
    // the chunk lands at index 3, lua_insert moves it to 1, and lua_call consumes all three and
    // leaves one result.
    int n = lua_gettop(L);
    if (luaL_loadbufferx(L, text.text, text.size, text.chunkName, nullptr) != LUA_OK) return lua_error(L);
    lua_insert(L, 1);
    lua_call(L, n, 1);
    return 1;
}

// The remote debugger module is not part of this player: requiring it is an
// error, as it always was, but a plain one.
int PreloadMobDebug(lua_State* L) {
    return luaL_error(L, "mobdebug.lua: the remote debugger module is not bundled with the player");
}

std::string SlashPath(const TSprite& sprite) {
    std::wstring path;
    sprite.CopyPath(path);
    return ToUTF8(ToPathFormat(path, 1));
}

// The reference holds until SpriteCollect runs. Scripts can call __gc themselves, since the method
// table lists it, so a null sprite is an ordinary case and raises an argument error.
TSprite& CheckSprite(lua_State* L) {
    TSpriteUserdata* block = CheckSpriteArg(L, 1);
    if (!block->sprite) luaL_argerror(L, 1, "sprite already collected");
    return *block->sprite;
}

int CreateSprite(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    std::wstring path;
    FromUTF8(path, std::string(text, length).c_str());
    NormalizePath(path);
    PushSpriteUserdata(L, TSprite(path));
    return 1;
}

int SpriteToString(lua_State* L) {
    TSprite& sprite = CheckSprite(L);
    if (sprite.IsPathEmpty()) {
        lua_pushstring(L, "Sprite: Empty");
        return 1;
    }
    std::wstring path;
    sprite.CopyPath(path);
    path = ToPathFormat(path, 1);
    const TPoint& position = sprite.GetPosition();
    std::wstring text = Format(L"Sprite: path %s, width %d, height %d, pos (%d,%d)", path.c_str(),
                               static_cast<int32_t>(sprite.GetWidth()), static_cast<int32_t>(sprite.GetHeight()),
                               position.x, position.y);
    lua_pushstring(L, ToUTF8(text).c_str());
    return 1;
}

int SpriteCollect(lua_State* L) {
    TSpriteUserdata* block = CheckSpriteArg(L, 1);
    delete block->sprite;
    // Cleared so that a collection after an explicit __gc call deletes null, not the same sprite
    // twice.
    block->sprite = nullptr;
    return 0;
}

int SpriteSetPath(lua_State* L) {
    TSprite& sprite = CheckSprite(L);
    // Only a real string counts: a number is ignored here, though luaL_checklstring in
    // CreateSprite converts one.
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    std::wstring path;
    FromUTF8(path, lua_tostring(L, 2));
    NormalizePath(path);
    sprite.SetPath(TCountedString::FromWide(path));
    return 0;
}

int SpriteGetPath(lua_State* L) {
    lua_pushstring(L, SlashPath(CheckSprite(L)).c_str());
    return 1;
}

bool LookUpPicture(const TSprite& sprite, TPoint& size, TRect& inner, bool& hasInner) {
    hasInner = false;
    return gPictureSource && gPictureSource->GetPictureInfo(sprite, size, inner, hasInner);
}

int SpriteGetSize(lua_State* L) {
    TSprite& sprite = CheckSprite(L);
    TPoint size(-1, -1);
    TRect inner;
    bool hasInner = false;
    // Set again on failure because the source may have written to size before returning false.
    if (!LookUpPicture(sprite, size, inner, hasInner)) size = TPoint(-1, -1);
    PushPointTable(L, size);
    return 1;
}

int SpriteGetInnerRect(lua_State* L) {
    TSprite& sprite = CheckSprite(L);
    TPoint size;
    TRect inner;
    bool hasInner = false;
    if (!LookUpPicture(sprite, size, inner, hasInner) || !hasInner) return 0;
    PushRectTable(L, inner);
    return 1;
}

int SpriteSetPosition(lua_State* L) {
    TSprite& sprite = CheckSprite(L);
    if (lua_type(L, 2) != LUA_TTABLE) return 0;
    lua_getfield(L, 2, "x");
    lua_getfield(L, 2, "y");
    // x is at -2 and y at -1 by push order. lua_tonumberx yields 0 for a missing or non-numeric
    // field, so {x = 5} converts 5 and 0.
    TPoint position(LuaNumberToInt32(lua_tonumberx(L, -2, nullptr)), LuaNumberToInt32(lua_tonumberx(L, -1, nullptr)));
    lua_pop(L, 2);
    sprite.SetPosition(position);
    return 0;
}

int SpriteGetPosition(lua_State* L) {
    PushPointTable(L, CheckSprite(L).GetPosition());
    return 1;
}

const luaL_Reg kSpriteMethods[] = {
    {"__tostring", SpriteToString},
    {"__gc", SpriteCollect},
    {"setPath", SpriteSetPath},
    {"getPath", SpriteGetPath},
    {"getSize", SpriteGetSize},
    {"getInnerRect", SpriteGetInnerRect},
    {"setPosition", SpriteSetPosition},
    {"getPosition", SpriteGetPosition},
    {nullptr, nullptr},
};

}  // namespace

void FillPackagePreload(lua_State* L) {
    // Created here if absent; the package library uses the same registry entry, so this may run
    // before or after that library is opened.
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, luaopen_socket_core);
    lua_setfield(L, -2, "socket.core");
    lua_pushcfunction(L, luaopen_mime_core);
    lua_setfield(L, -2, "mime.core");
    // InstallLuaFileFunctions puts its searcher ahead of the preload one, so in network-file mode
    // a game file socket.lua takes precedence over the embedded text.
    for (int i = 0; i < kEmbeddedLuaTextCount; ++i) {
        lua_pushinteger(L, i);
        lua_pushcclosure(L, PreloadModuleText, 1);
        lua_setfield(L, -2, kEmbeddedLuaTexts[i].module);
    }
    lua_pushcfunction(L, PreloadMobDebug);
    lua_setfield(L, -2, "mobdebug");
    lua_pop(L, 1);
}

int RegisterSpriteType(lua_State* L) {
    lua_newtable(L);  // M3, the method table
    int methods = lua_gettop(L);
    luaL_newmetatable(L, kSpriteTypeName);
    // A script's getmetatable returns the method table, not the real metatable.
    lua_pushvalue(L, methods);
    lua_setfield(L, -2, "__metatable");
    lua_pushcfunction(L, SpriteToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushvalue(L, methods);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, SpriteCollect);
    lua_setfield(L, -2, "__gc");

    lua_newtable(L);  // C3, M3's metatable
    lua_pushcfunction(L, CreateSprite);
    lua_setfield(L, methods, "__call");
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "new");
    lua_setmetatable(L, methods);

    lua_pushvalue(L, methods);
    luaL_setfuncs(L, kSpriteMethods, 0);
    lua_pop(L, 3);

    lua_register(L, "createSprite", CreateSprite);
    return 1;
}

void PushSpriteUserdata(lua_State* L, const TSprite& sprite) {
    auto* block = static_cast<TSpriteUserdata*>(lua_newuserdatauv(L, sizeof(TSpriteUserdata), 0));
    // Null before the metatable is attached, since __gc may run from then on; if new throws, the
    // collector finds nothing to free.
    block->sprite = nullptr;
    luaL_setmetatable(L, kSpriteTypeName);
    block->sprite = new TSprite(sprite);
}

TSpriteUserdata* CheckSpriteArg(lua_State* L, int index) {
    return static_cast<TSpriteUserdata*>(luaL_checkudata(L, index, kSpriteTypeName));
}

// Takes no ownership: the source must outlive its registration. Null unregisters, and the returned
// pointer lets a caller restore the previous source.
ISpritePictureSource* SetSpritePictureSource(ISpritePictureSource* source) {
    ISpritePictureSource* old = gPictureSource;
    gPictureSource = source;
    return old;
}
