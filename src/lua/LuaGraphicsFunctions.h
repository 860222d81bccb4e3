#pragma once
// The functions of `graphics` that live beside the table itself: the
// scripts' own programs, buffers and render targets, and the 2D drawing.
#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"

class TShader;
class TTexture;
class TQulObjRef;

// Userdata types of the scripts' device objects.
inline constexpr const char* kScriptBufferType = "Quillmoran.TBuffer";
inline constexpr const char* kScriptFramebufferType = "Quillmoran.TFramebuffer";
inline constexpr const char* kScriptSpriteType = "Quillmoran.Sprite";

// Makes the metatables of the buffer and render-target userdata.
void RegisterScriptDeviceTypes(lua_State* L);
// A point table's x and y (0 for a missing key; reading stops at the first
// missing one).
TPoint ReadPointFields(lua_State* L, int index);

// Makes the metatable of the scripts' drawable pictures.
void RegisterScriptSpriteType(lua_State* L);
// Makes the metatable of the scripts' movies ("Quillmoran.TMovie").
void RegisterScriptMovieType(lua_State* L);

// A movie the script draws itself, with the game's subtitle and language
// settings; and the table of the movies that are open.
int GraphicsMovieOpen(lua_State* L);
int GraphicsOpenedVideos(lua_State* L);
// A movie on a scene object's entity, with an optional function run once at
// its end.
int GraphicsPlayObjectMovie(lua_State* L);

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

// The renderer hands sprite quads of programs with a draw callback to the
// scripts, the scene asks programs' object callbacks before it draws their
// entities, and the light map asks its colouring function; off: none of them.
void InstallScriptDrawCallbacks(bool on);
// The runners behind them. The draw callback gets the quad's 16 numbers in
// one table kept for every call, the width and the height; while it runs,
// bindCurrentTexture binds texture.
void RunShaderDrawCallback(const std::string& function, const float vertices[16], int32_t width, int32_t height,
                           TTexture* texture);
void RunShaderObjectCallback(TShader* program, const TQulObjRef& object);
bool RunLightMapCallback(const std::string& function, const TQulObjRef& object, const float in[3], float out[3]);

int GraphicsDrawFont(lua_State* L);
int GraphicsDrawTextObject(lua_State* L);
int GraphicsPerformLinebreaks(lua_State* L);
int GraphicsFontDimension(lua_State* L);
int GraphicsFontLineHeight(lua_State* L);
int GraphicsFontColor(lua_State* L);
// The data object at index (taken off the stack) becomes the current font.
void SelectScriptFont(lua_State* L, int index);

int GraphicsInstantiateAnimation(lua_State* L);
int GraphicsDrawAnimation(lua_State* L);
int GraphicsGetCurrentSpritePath(lua_State* L);
int GraphicsGetAnimationSize(lua_State* L);
int GraphicsGetAnimationInnerSize(lua_State* L);
int GraphicsGetCurrentAnimation(lua_State* L);
int GraphicsGetCharacterTextPosition(lua_State* L);
int GraphicsSetSpineTime(lua_State* L);
int GraphicsSetSpineSlot(lua_State* L);
int GraphicsGetParticles(lua_State* L);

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
