#pragma once
// Two facilities the host installs in a new state: module loaders in
// package.preload (LuaSocket's C modules and its Lua half, compiled into the
// program, and an entry for the remote debugger module), and the userdata
// type "Quillmoran.TSprite" with the global createSprite.
#include <lua.hpp>

#include "base/Geometry.h"
#include "data/model/Sprite.h"

inline constexpr const char* kSpriteTypeName = "Quillmoran.TSprite";

// Sets package.preload for "socket.core", "mime.core", "socket",
// "socket.ftp", "socket.http", "socket.smtp", "socket.tp", "socket.url",
// "socket.headers", "ltn12", "mime" and "mobdebug".
void FillPackagePreload(lua_State* L);

// The sprite userdata block: the sprite it owns.
struct TSpriteUserdata {
    TSprite* sprite;
};

// Builds the metatable and its method table and sets the global
// createSprite; leaves the stack as it found it.
int RegisterSpriteType(lua_State* L);
// Pushes a new sprite userdata holding a copy of the sprite.
void PushSpriteUserdata(lua_State* L, const TSprite& sprite);
// luaL_checkudata for the sprite type.
TSpriteUserdata* CheckSpriteArg(lua_State* L, int index);

// Where the sprite methods getSize and getInnerRect learn about the picture
// a sprite shows. The renderer side registers it; with nothing registered no
// picture is found (getSize gives -1, -1 and getInnerRect no value).
class ISpritePictureSource {
public:
    virtual ~ISpritePictureSource() = default;
    // The picture's size and, when it has one, the rectangle of its first
    // packed part. False when no picture is found.
    virtual bool GetPictureInfo(const TSprite& sprite, TPoint& size, TRect& innerRect, bool& hasInnerRect) = 0;
};
ISpritePictureSource* SetSpritePictureSource(ISpritePictureSource* source);
