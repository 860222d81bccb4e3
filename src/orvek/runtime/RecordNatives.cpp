/*
 * Gives scripts the life cycle, text form and path access of two values kept in storage the caller
 * provides. Init and Clone construct in that storage with placement new, Assign needs a target
 * already constructed, and CleanUp releases what the value holds but leaves the storage alone.
 */
#include "orvek/runtime/RecordNatives.h"

#include <cstring>
#include <new>

#include "base/Utf8.h"
#include "orvek/runtime/TextForms.h"

namespace orvekrt {

void TextRecordCleanUp(OrvekTextRecord* s) {
    s->sound.Free();
    s->text.Free();
}

void TextRecordInit(OrvekTextRecord* f) { new (f) OrvekTextRecord(); }

void TextRecordAssign(OrvekTextRecord* a, const OrvekTextRecord* b) {
    // Without this test each string would be assigned from itself.
    if (a == b) return;
    a->text.Assign(b->text);
    a->sound.Assign(b->sound);
    a->language = b->language;
}

void TextRecordClone(OrvekTextRecord* to, const OrvekTextRecord* i) { new (to) OrvekTextRecord(*i); }

OrvekString* TextRecordToString(OrvekString* out, const OrvekTextRecord* i) {
    // A record without a sound shows an empty sound text instead of a converted path.
    const std::wstring sound = i->sound.IsSet() ? i->sound.ToWideSlashPath(1) : std::wstring();
    return MakeString(out, WideToUTF8(TextRecordForm(i->text.CStr(), sound, i->language)));
}

// The storage stays the caller's: the destructor runs without a free.
void SpriteCleanUp(TSprite* s) { s->~TSprite(); }
void SpriteInit(TSprite* f) { new (f) TSprite(); }
void SpriteAssign(TSprite* a, const TSprite* b) {
    if (a != b) a->CopyFrom(*b);
}
void SpriteClone(TSprite* to, const TSprite* i) { new (to) TSprite(*i); }

OrvekString* SpriteToString(OrvekString* out, const TSprite* i) {
    return MakeString(out, WideToUTF8(i->ToScriptString()));
}

OrvekString* SpriteGetPath(OrvekString* out, const TSprite* i) {
    const char* path = i->GetPath().CStr();
    // The length is measured, so the script's string ends at the first zero byte.
    return MakeString(out, path, std::strlen(path));
}

void SpriteSetPath(TSprite* i, const OrvekString* path) { i->SetPath(TCountedString::FromCString(StringText(path))); }

}  // namespace orvekrt
