#pragma once
// Regular expressions (PCRE, UTF-8 mode) and JSON reading (RapidJSON) for
// scripts: the natives of Regex, Json and JsonDocument.
//
// A Regex keeps the subject it last searched and where the next search
// starts, so that repeated Match calls on one string walk its matches. The
// subject is kept as a copy: a string the script changes or lets go of
// afterwards never reaches the matcher. A match of zero length moves the
// next start one character on, so every loop ends. A subject that is not
// valid UTF-8 matches nothing (the matcher is never run on it).
#include <cstdint>

#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

struct ScriptArray;

// Null when an option letter is not one of g, i, m, s, u (the letters change
// nothing); a pattern that does not compile stops the script with
// "regex compile fail at OFFSET: MESSAGE".
void* RegexInit(const OrvekString* regex, const OrvekString* options);
int32_t RegexGroupCount(const void* regex);
bool RegexMatch(void* regex, const OrvekString* text);
// Inclusive byte ranges of the last match; {-1, -1, 1, 0} when there is none.
OrvekRange* RegexBeforeMatch(OrvekRange* out, void* regex);
OrvekRange* RegexAfterMatch(OrvekRange* out, void* regex);
OrvekRange* RegexGroup(OrvekRange* out, void* regex, int32_t index);
OrvekString* RegexBeforeMatchText(OrvekString* out, void* regex);
OrvekString* RegexAfterMatchText(OrvekString* out, void* regex);
OrvekString* RegexGroupText(OrvekString* out, void* regex, int32_t index);
// Each call of a script callback runs under a recovery point of its own: a
// runtime error ends that call only (Map then takes the empty text).
void RegexMatchAll(void* regex, const OrvekString* text, void* callback);
OrvekString* RegexReplace(OrvekString* out, void* regex, const OrvekString* text, const OrvekString* replace);
OrvekString* RegexMap(OrvekString* out, void* regex, const OrvekString* text, void* replace);
ScriptArray* RegexSplit(void* regex, const OrvekString* text);

// Null after a parse error, which is logged as "json parse error CODE, at
// OFFSET". Deeply nested texts are parsed without recursion.
void* JsonParse(const OrvekString* json);
OrvekString* JsonSerialize(OrvekString* out, void* object);
void* JsonDeserialize(const OrvekString* json);
// The text of the root object's string member; empty when the root is no
// object or the member is missing or no string.
OrvekString* JsonDocumentGetString(OrvekString* out, void* document, const OrvekString* name);
int32_t JsonDocumentLen(void* document);
int32_t JsonDocumentGetInt(void* document, const OrvekString* name);
void* JsonDocumentIndexInt(void* document, int32_t index);

}  // namespace orvekrt
