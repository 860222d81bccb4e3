#pragma once
// The functions of `graphics` that live beside the table itself: the
// scripts' own programs, buffers and render targets, and the 2D drawing.
#include <lua.hpp>

#include <vector>

class TShader;

// Userdata types of the scripts' device objects.
inline constexpr const char* kScriptBufferType = "Quillmoran.TBuffer";
inline constexpr const char* kScriptFramebufferType = "Quillmoran.TFramebuffer";
inline constexpr const char* kScriptSpriteType = "Quillmoran.Sprite";

// Makes the metatables of the buffer and render-target userdata.
void RegisterScriptDeviceTypes(lua_State* L);
// Makes the metatable of the scripts' drawable pictures.
void RegisterScriptSpriteType(lua_State* L);
// Makes the metatable of the scripts' movies ("Quillmoran.TMovie").
void RegisterScriptMovieType(lua_State* L);

// A movie the script draws itself, with the game's subtitle and language
// settings; and the table of the movies that are open.
int GraphicsMovieOpen(lua_State* L);
int GraphicsOpenedVideos(lua_State* L);

int GraphicsCreateBuffer(lua_State* L);
int GraphicsCreateIndexBuffer(lua_State* L);
int GraphicsCreateFramebuffer(lua_State* L);
int GraphicsBindFramebuffer(lua_State* L);
int GraphicsSetupOffsets(lua_State* L);
int GraphicsDrawIndexed(lua_State* L);
int GraphicsClear(lua_State* L);
int GraphicsTransferMode(lua_State* L);
int GraphicsShaderUniform(lua_State* L);
int GraphicsShaderAttrib(lua_State* L);
int GraphicsShaderUse(lua_State* L);
int GraphicsShaderAddressHandling(lua_State* L);
int GraphicsShaderCallback(lua_State* L);
int GraphicsShaderDrawCallback(lua_State* L);
int GraphicsLightmapCallback(lua_State* L);
int GraphicsBindCurrentTexture(lua_State* L);

int GraphicsDrawBox(lua_State* L);
int GraphicsDrawGradient(lua_State* L);
int GraphicsDrawLine(lua_State* L);

int GraphicsLoadFromFile(lua_State* L);
int GraphicsLoadMemoryJpg(lua_State* L);
int GraphicsLoadMemoryPng(lua_State* L);
int GraphicsLoadMemoryWebp(lua_State* L);
int GraphicsDrawSprite(lua_State* L);
int GraphicsDrawSpriteWithNineRect(lua_State* L);

// The numbers of a table from index 1 up to the first nil or non-number.
template <typename T> std::vector<T> ReadLuaNumbers(lua_State* L, int index) {
    std::vector<T> out;
    for (lua_Integer i = 1;; ++i) {
        lua_rawgeti(L, index, i);
        const bool number = lua_type(L, -1) == LUA_TNUMBER;
        if (number) out.push_back(static_cast<T>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
        if (!number) break;
    }
    return out;
}

// A vector or matrix uniform by the count of numbers (2, 3, 4, 9 or 16);
// any other count sets nothing.
void SetUniformNumbers(TShader& shader, const char* name, const std::vector<float>& values);
