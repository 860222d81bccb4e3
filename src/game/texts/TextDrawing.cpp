/*
 * Places a text by its speaker and draws it, letting scripts take over either step. Drawing first
 * drops texts that are suspended, empty or spoken in another scene, then has the position worked
 * out where it may be out of date, offers the result to the script hooks and the Lua hook, and
 * draws the lines itself if the final answer is false. Placing measures the lines in the text's
 * font and stores the anchor in the ActiveText object, from which drawing reads it back.
 */
#include "game/texts/TextDrawing.h"

#include "base/WString.h"
#include "data/game/GameNames.h"
#include "game/control/GameControl.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/services/FontService.h"
#include "game/texts/Text.h"
#include "game/texts/TextHooks.h"
#include "game/texts/TextServices.h"

namespace {

constexpr int32_t kCentred = 2;  // eAlignCentered

// The part of the scene a text is kept in.
TRect TextArea(bool background) {
    RSceneScroll scroll;
    if (TextServices().GetSceneScroll(scroll)) {
        if (background) return TRect(0, 0, scroll.sceneWidth, scroll.sceneHeight);
        return TRect(int32_t(scroll.scrollX), int32_t(scroll.scrollY), scroll.viewWidth, scroll.viewHeight);
    }
    // Without scroll values the area is the game's resolution at the origin, and an empty one
    // without a game control.
    int32_t width = 0, height = 0;
    if (TGameControl* control = GetGameControl()) control->GetGameResolution(width, height);
    return TRect(0, 0, width, height);
}

float OwnerAlpha(const TGCharacter& owner) {
    const RColor* colour = GetRegistry().Get<RColor>(owner.GetEntity());
    return colour ? colour->a : 1.0f;
}

}  // namespace

// When the Lua hook answers true, Positioned is left as it was, so a text not yet placed here asks
// the hook again at its next drawing.
void TextPositionHook(TGText& text) {
    if (CallTextPositionHook(text.ActiveText)) return;
    if (!text.Owner || !GetGameControl()) return;
    text.Positioned = true;
    const TRect c = text.Owner->GetAnimationRect();
    int32_t w = 0, h = 0, inkLeft = 0, inkRight = 0;
    if (TFontService* fonts = TextServices().Fonts()) {
        fonts->SelectFont(text.ActiveText.GetLink(NameId::TextFont), true);
        fonts->MeasureLines(text.Lines, w, h);
        fonts->GetInkMargins(inkLeft, inkRight);
    }
    const TRect area = TextArea(text.ActiveText.GetBool(NameId::TextBackground));
    // Placed with its border and shadow, so that near an edge of the area
    // they stay inside it with the letters: the padded box is placed as the
    // text would be, then the text goes back to where it sits in it.
    const int32_t alignment = text.ActiveText.GetInt(NameId::TextAlignment);
    // Example: centred, margins 2 left and 6 right give a shift of -2. The speaker moves 2 to the
    // right for the padded box, and the anchor found moves 2 back, so the letters stay centred on
    // the speaker unless the area's edge pushes the box.
    const int32_t shift = alignment == kCentred ? (inkLeft - inkRight) / 2 : inkLeft;
    TRect speaker = c;
    speaker.x -= shift;
    TPoint at = PlaceTextBySpeaker(speaker, w + inkLeft + inkRight, h, area, alignment);
    at.x += shift;
    text.ActiveText.SetPoint(NameId::TextPosition, at, kSetSilentIfChanged);
}

// Example: a speaker at 400,300 of width 50, a centred text of 200 x 40 and an area of 800 x 600
// at 0,0 give the box 325,260, which fits, and so the anchor 425,260.
TPoint PlaceTextBySpeaker(const TRect& c, int32_t w, int32_t h, const TRect& area, int32_t alignment) {
    const int32_t cRight = c.x + c.width - 1;
    const int32_t areaRight = area.x + area.width - 1;
    const int32_t areaBottom = area.y + area.height - 1;
    TRect t;
    if (c.y - h < 0) {
        // No room above: beside the character's top, on the roomier side.
        t.x = areaRight - cRight < c.x - area.x ? c.x - w : cRight;
        t.y = c.y;
    } else {
        t.x = c.x + c.width / 2 - (alignment == kCentred ? w / 2 : 0);
        t.y = c.y - h;
    }
    int32_t x = t.x, y = t.y;
    if (t.x < area.x) {
        x = area.x;
    } else if (t.x + w - 1 > areaRight) {
        x = areaRight - w;
    }
    if (t.y < area.y) {
        y = area.y;
    } else if (t.y + h - 1 > areaBottom) {
        y = areaBottom - h;
    }
    // The clamping works on the left edge; a centred text is anchored at its middle, so half the
    // width taken off above is added again.
    if (alignment == kCentred) x += w / 2;
    return TPoint{x, y};
}

void TextRenderHook(TGText& text, const TMatrix3& transform, float alpha, bool skipLuaHook, TPoint positionOverride,
                    int32_t alignment) {
    if (text.Suspended) return;
    TFontService* fonts = TextServices().Fonts();
    if (fonts) fonts->SelectFont(text.ActiveText.GetLink(NameId::TextFont), true);
    std::wstring shown = text.ActiveText.GetString(NameId::TextCurrentText);
    ReplaceAll(shown, L"<br/>", L"\n", true);
    if (shown.empty()) return;
    TGCharacter* owner = text.Owner;
    if (owner && !owner->GetLink(NameId::CharacterScene).Equals(TextServices().CurrentScene())) return;
    // A text whose speaker stands still keeps its stored position. Without an owner the call only
    // gives the Lua hook its chance, as the placing itself needs a speaker.
    if (!owner || owner->IsMoving() || !text.Positioned) TextPositionHook(text);
    TPoint position = text.ActiveText.GetPoint(NameId::TextPosition);
    if (text.ScaleWithTransform) {
        // Only the local copy is scaled, so the stored position does not shrink or grow from frame
        // to frame. Both axes use the same factor.
        position.x = int32_t(float(position.x) * transform.m[0]);
        position.y = int32_t(float(position.y) * transform.m[0]);
    }
    const float a = owner ? OwnerAlpha(*owner) : alpha;
    const int32_t own = text.ActiveText.GetInt(NameId::TextAlignment);
    // These hooks may change position, and the Lua hook and the drawing below then use the changed
    // one.
    bool handled = CallScriptTextRenderHooks(text.ActiveText, text.Lines, text.LineWidths, position, own, a);
    bool luaAnswer = false;
    // A registered Lua hook that is not skipped also rules out positionOverride. Its answer
    // replaces that of the script hooks only when the call succeeded.
    if (!skipLuaHook && !GetTextHookName(kTextRenderHook).empty()) {
        if (CallTextRenderHook(text.ActiveText, text.Lines, text.LineWidths, position, own, a, luaAnswer))
            handled = luaAnswer;
    } else if (positionOverride.x != -1) {
        position = positionOverride;
    }
    if (handled || !fonts) return;
    fonts->DrawLines(transform, text.Lines, text.LineWidths, alignment == -1 ? own : alignment, position, a,
                     !text.PositionChanged, text.ScaleWithTransform, &text.Tags, &text.LineStarts, -1);
}
