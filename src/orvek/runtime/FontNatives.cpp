/*
 * Script calls on a Font are answered by finding the engine font behind the script's wrapper
 * object and asking it to measure or draw. The font is looked up again on each call and not
 * cached, so a change in the font manager is seen at once. RegisterFontMembers ties these
 * functions to the script class and needs the class Font to be in the global class table already.
 */
#include "orvek/runtime/FontNatives.h"

#include <string>

#include "base/Utf8.h"
#include "game/control/GameFontService.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/StringCore.h"
#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "render/fonts/GameFont.h"

namespace orvekrt {

namespace {

template <typename F> void* Code(F* function) { return reinterpret_cast<void*>(function); }

// The font manager's font of the wrapped font object; null without one (a
// missing font measures nothing and draws nothing).
TCFont* FontOf(QulObj* self) {
    TFontManager* fonts = GetGameFontManager();
    const TQulObjRef& object = WrappedReference(self);
    return fonts && !object.IsEmpty() ? fonts->FindFont(object) : nullptr;
}

std::wstring Wide(const OrvekString* text) {
    std::wstring wide;
    FromUTF8(wide, StringText(text));
    return wide;
}

OrvekPoint* Dimension(OrvekPoint* out, QulObj* self, const OrvekString* text) {
    // Both sizes start at 0, so a missing font yields the point (0, 0).
    int32_t width = 0, height = 0;
    if (TCFont* font = FontOf(self)) font->MeasureText(Wide(text), width, height);
    *out = OrvekPoint{width, height};
    return out;
}

void Draw(QulObj* self, const OrvekString* text, const OrvekPoint* position, float alpha) {
    TCFont* font = FontOf(self);
    if (!font) return;
    // The identity matrix adds no transform of its own, so the text is placed by the script's
    // point alone.
    TMatrix3 identity;
    identity.SetIdentity();
    font->DrawText(identity, Wide(text), 0, TPoint(position->x, position->y), alpha, -1, false);
}

int32_t LineHeight(QulObj* self) {
    TCFont* font = FontOf(self);
    return font ? font->GetLineHeight() : 0;
}

QulObj* Current() {
    TFontManager* fonts = GetGameFontManager();
    TCFont* font = fonts ? fonts->GetCurrentFont() : nullptr;
    // With no manager or no current font, the wrapper is requested for an empty reference.
    return GetScriptWrapper(font ? font->GetObject() : TQulObjRef());
}

}  // namespace

void RegisterFontMembers() {
    ClassDef* font = GlobalClassTable().Lookup(InternName(std::string_view("Font")));
    if (!font) return;
    const bpType self = NativeTypeCode(kCodeFont);
    const bpType point = NativeTypeCode(kCodePoint);
    // Code drops the function's C++ type, so the compiler can't compare it with the list given
    // here. Parameter order and types must be kept in step with the function by hand, self first
    // for instance members.
    AddNativeMember(font, "Dimension", Code(&Dimension), point, {self, NativeTypeCode(kCodeString)}, false);
    AddNativeMember(font, "Draw", Code(&Draw), NativeTypeCode(kCodeVoid),
                    {self, NativeTypeCode(kCodeString), point, NativeTypeCode(kCodeFloat)}, false);
    AddNativeProperty(font, "LineHeight", NativeTypeCode(kCodeInt), Code(&LineHeight), nullptr);
    AddNativeProperty(font, "Current", self, Code(&Current), nullptr, true);
}

}  // namespace orvekrt
