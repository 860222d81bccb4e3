#pragma once
// The global table `graphics`: scripts draw, compile their own programs,
// make buffers and render targets and read the renderer's state through it.
// Its functions are found by name (the table itself stays empty); a few keys
// may be written ("fontShader", "clipboard", "matrix1", "textMatrix",
// "fontShaderIndizes", "font"), every other assignment is dropped.
//
// Draw lists: graphics.addDrawFunc(code, position) keeps a string of Lua
// code that runs every frame at one of three places: -1 before the scene,
// 0 after the scene and before the interfaces, 1 after the interfaces and
// texts, before the cursor.
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

// Creates `graphics`, its userdata types, and the globals sha1, md5,
// setDelay and startCallbackTween. The draw lists and settings start empty.
void RegisterGraphicsBindings(lua_State* L);

// Runs the Lua entries of one draw list (-1, 0 or 1) in order. A failing
// entry is logged by the host and the next one runs; entries added or
// removed by a running entry change what follows.
void RunScriptDrawList(int32_t position);

// Empties the draw lists and the written settings (the state is closing).
void ResetGraphicsBindings();

// The values scripts write through `graphics` keys, read by the drawing.
struct TScriptGraphicsSettings {
    int32_t fontShader = 0;
    std::vector<int32_t> fontShaderIndices;
    // Used only when they hold exactly 9 numbers (a 3x3 transform).
    std::vector<float> sceneMatrix;
    std::vector<float> textMatrix;
};
TScriptGraphicsSettings& ScriptGraphicsSettings();

// The Lua entries of a draw list (empty for another position).
const std::vector<std::string>& ScriptDrawList(int32_t position);
