// Plain shapes drawn by scripts, into whatever target the frame has bound.
#include "base/Geometry.h"
#include "lua/LuaGraphicsFunctions.h"
#include "render/Renderer.h"

namespace {

// A missing or non-integer argument raises a Lua error and does not return.
int32_t IntArgument(lua_State* L, int index) { return static_cast<int32_t>(luaL_checkinteger(L, index)); }

uint32_t ColourArgument(lua_State* L, int index) { return static_cast<uint32_t>(luaL_checkinteger(L, index)); }

float AlphaArgument(lua_State* L, int index) { return static_cast<float>(luaL_optnumber(L, index, 1)); }

TRect RectArguments(lua_State* L) {
    // The order is x, y, width, height, so callers read their own arguments from index 5.
    return TRect(IntArgument(L, 1), IntArgument(L, 2), IntArgument(L, 3), IntArgument(L, 4));
}

}  // namespace

int GraphicsDrawBox(lua_State* L) {
    // Arguments are read before the renderer is looked up, so wrong ones raise an error even when
    // nothing can be drawn.
    const TRect rect = RectArguments(L);
    const uint32_t colour = ColourArgument(L, 5);
    const float alpha = AlphaArgument(L, 6);
    if (TRenderer* renderer = GetRenderer()) renderer->FillRect(rect, colour, alpha);
    return 0;
}

int GraphicsDrawGradient(lua_State* L) {
    const TRect rect = RectArguments(L);
    const uint32_t top = ColourArgument(L, 5);
    const uint32_t bottom = ColourArgument(L, 6);
    const float topAlpha = AlphaArgument(L, 7);
    // Each alpha falls back to 1 by itself: a call that ends with a top alpha of 0.5 still has an
    // opaque bottom.
    const float bottomAlpha = AlphaArgument(L, 8);
    if (TRenderer* renderer = GetRenderer()) renderer->FillRectGradient(rect, top, bottom, topAlpha, bottomAlpha);
    return 0;
}

int GraphicsDrawLine(lua_State* L) {
    // The four numbers are two end points, not a rectangle: 10, 20, 30, 40 runs from (10, 20) to
    // (30, 40).
    const TPoint from(IntArgument(L, 1), IntArgument(L, 2));
    const TPoint to(IntArgument(L, 3), IntArgument(L, 4));
    const uint32_t colour = ColourArgument(L, 5);
    const float alpha = AlphaArgument(L, 6);
    if (TRenderer* renderer = GetRenderer()) renderer->DrawLine(from, to, colour, alpha);
    return 0;
}
