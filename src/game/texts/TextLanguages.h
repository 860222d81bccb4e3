#pragma once
// The two language ids every shown text, object name and action text goes
// through: the current text language and the speech language (-1: speech
// follows the text language), and the lookups of a Texts object's entry for
// them.
#include <cstdint>
#include <string>

#include "data/model/FieldValues.h"

class TQulObjRef;

int32_t GetCurrentLanguageId();
int32_t GetSpeechLanguageId();
// The reference must name a Languages object; otherwise nothing changes.
void SetCurrentLanguage(const TQulObjRef& language);
void SetSpeechLanguage(const TQulObjRef& language);
// Both ids back to -1 (a game is closed).
void ResetTextLanguages();

// The TextTextLanguages item of the current text language (the first that
// matches); an empty item when the object is empty or has none.
const TTextItem& GetCurrentLanguageEntry(const TQulObjRef& text);
void GetTextString(const TQulObjRef& text, std::wstring& out);
// The string of the current language and the speech file of the speech
// language (the same item while the speech language is -1); an empty path
// when no item matches.
void GetTextAndSpeech(const TQulObjRef& text, std::wstring& out, std::wstring& speechPath);
