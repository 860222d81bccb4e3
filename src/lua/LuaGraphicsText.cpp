// Text in the graphics table: measuring, breaking and drawing in the font
// manager's current font, and drawing a running text where a script wants it.
#include <string>
#include <vector>

#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "game/control/GameControl.h"
#include "game/control/GameFontService.h"
#include "game/texts/TextRuntime.h"
#include "lua/LuaGraphicsFunctions.h"
#include "lua/LuaObject.h"
#include "render/fonts/GameFont.h"

namespace {

// Raises a Lua error unless the argument is a string or a number. The length is passed along, so a
// zero byte inside the text does not cut it short before the conversion.
std::wstring TextArgument(lua_State* L, int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, index, &length);
    return UTF8StringToWide(std::string(text, length));
}

// Leaves the new table on top of the stack: each lua_setfield pops the number just pushed, so the
// table is back at the top for the next one.
void PushPoint(lua_State* L, lua_Number x, lua_Number y) {
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, y);
    lua_setfield(L, -2, "y");
}

}  // namespace

int GraphicsDrawFont(lua_State* L) {
    const std::wstring text = TextArgument(L, 1);
    // Whole numbers only: 3.0 passes, 3.5 raises an error. All arguments are checked before the
    // font manager is looked up, so wrong ones fail even when nothing can be drawn.
    const auto x = static_cast<int32_t>(luaL_checkinteger(L, 2));
    const auto y = static_cast<int32_t>(luaL_checkinteger(L, 3));
    const auto alpha = static_cast<float>(luaL_optnumber(L, 4, 1));
    const auto alignment = static_cast<int32_t>(luaL_optinteger(L, 5, 0));
    if (TFontManager* fonts = GetGameFontManager()) {
        TMatrix3 identity;
        identity.SetIdentity();
        fonts->DrawText(identity, text, alignment, TPoint(x, y), alpha, false);
    }
    return 0;
}

int GraphicsDrawTextObject(lua_State* L) {
    TQulObjectUserdata* data = CheckQulObjectArg(L, 1, true);
    // Numbering starts at 1 again, which relies on the object having left the stack in the check
    // above, since luaL_optnumber raises an error on a userdata. Fractions are cut off here: 10.7
    // becomes 10.
    const auto x = static_cast<int32_t>(luaL_optnumber(L, 1, -1));
    const auto y = static_cast<int32_t>(luaL_optnumber(L, 2, -1));
    const auto alignment = static_cast<int32_t>(luaL_optnumber(L, 3, -1));
    if (TGameControl* control = GetGameControl())
        control->Texts().DrawTextObject(TQulObjRef(data->object), TPoint(x, y), alignment);
    return 0;
}

int GraphicsPerformLinebreaks(lua_State* L) {
    const std::wstring text = TextArgument(L, 1);
    std::vector<std::wstring> lines;
    if (TFontManager* fonts = GetGameFontManager()) fonts->WrapText(text, lines, false);
    // Without a font manager the script still gets a table, an empty one.
    lua_createtable(L, int(lines.size()), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = ToUTF8(lines[i]);
        lua_pushlstring(L, line.data(), line.size());
        // Lua arrays start at 1, so lines[0] goes to key 1; the call also pops the string.
        lua_rawseti(L, -2, lua_Integer(i + 1));
    }
    return 1;
}

int GraphicsFontDimension(lua_State* L) {
    const std::wstring text = TextArgument(L, 1);
    int32_t width = 0, height = 0;
    if (TFontManager* fonts = GetGameFontManager()) fonts->MeasureText(text, width, height);
    // The width comes back as x and the height as y, both 0 without a font manager.
    PushPoint(L, width, height);
    return 1;
}

int GraphicsFontLineHeight(lua_State* L) {
    TFontManager* fonts = GetGameFontManager();
    lua_pushinteger(L, fonts ? fonts->GetLineHeight() : 0);
    return 1;
}

// Colour words hold red in their lowest byte.
int GraphicsFontColor(lua_State* L) {
    TFontManager* fonts = GetGameFontManager();
    TCFont* font = fonts ? fonts->GetCurrentFont() : nullptr;
    // Without a current font the answer is white, 1, 1, 1.
    const uint32_t colour = font ? uint32_t(font->GetObject().GetInt(NameId::FontColor)) : 0xffffffu;
    // Pushes red, green, blue as 0 to 1: 0x0080ff gives 1.0, about 0.502 and 0. The top byte is
    // ignored.
    for (int shift : {0, 8, 16}) lua_pushnumber(L, lua_Number((colour >> shift) & 0xff) / 255.0);
    return 3;
}

// Returns nothing to Lua, so it is a helper for C++ callers, which say where the font object lies
// on the stack.
void SelectScriptFont(lua_State* L, int index) {
    TQulObjectUserdata* data = CheckQulObjectArg(L, index, true);
    if (TFontManager* fonts = GetGameFontManager()) fonts->SelectFont(TQulObjRef(data->object), false);
}
