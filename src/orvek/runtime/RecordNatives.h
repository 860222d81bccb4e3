#pragma once
// The natives of the two data-model values scripts hold inline: the text
// record (text, sound file, language) and the sprite.
#include <cstdint>

#include "data/model/CountedString.h"
#include "data/model/Sprite.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

struct OrvekTextRecord {
    TCountedString text;
    TCountedString sound;
    int32_t language = -1;
};
static_assert(sizeof(OrvekTextRecord) == 40, "the text record is 40 bytes");
static_assert(sizeof(TSprite) == 64, "the sprite is 64 bytes");

void TextRecordCleanUp(OrvekTextRecord* s);
// Constructs an empty record (language -1) in the storage.
void TextRecordInit(OrvekTextRecord* f);
void TextRecordAssign(OrvekTextRecord* a, const OrvekTextRecord* b);
void TextRecordClone(OrvekTextRecord* to, const OrvekTextRecord* i);
// "{text='...',sound='...',language=N}".
OrvekString* TextRecordToString(OrvekString* out, const OrvekTextRecord* i);

void SpriteCleanUp(TSprite* s);
void SpriteInit(TSprite* f);
void SpriteAssign(TSprite* a, const TSprite* b);
void SpriteClone(TSprite* to, const TSprite* i);
OrvekString* SpriteToString(OrvekString* out, const TSprite* i);
OrvekString* SpriteGetPath(OrvekString* out, const TSprite* i);
void SpriteSetPath(TSprite* i, const OrvekString* path);

}  // namespace orvekrt
