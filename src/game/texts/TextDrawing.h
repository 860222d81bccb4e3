#pragma once
// Drawing a text: the game control's running texts each frame, the texts
// scene entities carry, and scripts' drawTextObject all come here. A text is
// placed beside its speaking character, offered to the render hooks and
// otherwise drawn as its laid-out lines in its font.
#include <cstdint>

#include "base/Geometry.h"
#include "graphicslib/Matrix.h"

class TGText;

// alpha counts for texts without speaker; skipLuaHook keeps the Lua
// "textRender" hook out (entity texts, drawTextObject); positionOverride.x
// -1 for none; alignment -1 for the text's own.
void TextRenderHook(TGText& text, const TMatrix3& transform, float alpha, bool skipLuaHook, TPoint positionOverride,
                    int32_t alignment);
// Places a text with an owner character above it (or beside it when there
// is no room above), kept inside the visible part of the scene (the whole
// scene for a background text).
void TextPositionHook(TGText& text);
// Where a text of w x h goes for a speaker's animation rectangle c in an
// area: its anchor (the centre x for alignment 2).
TPoint PlaceTextBySpeaker(const TRect& c, int32_t w, int32_t h, const TRect& area, int32_t alignment);
