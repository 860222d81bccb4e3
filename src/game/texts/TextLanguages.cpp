/*
 * Picks the string and the speech path of a text object by language. Two ids are kept for the
 * whole game, one for text and one for speech, with -1 for not set; each lookup searches the
 * object's language entries for the id in use, so a change of language shows at the next lookup.
 */
#include "game/texts/TextLanguages.h"

#include "data/game/GameNames.h"
#include "data/model/QulObjRef.h"

namespace {

int32_t gCurrentLanguage = -1;
int32_t gSpeechLanguage = -1;

const TTextItem& EmptyItem() {
    static const TTextItem empty;
    return empty;
}

// The first entry with the id wins. The result refers into the object's own list or to the shared
// empty entry, so callers need no null check.
const TTextItem& FindItem(const TQulObjRef& text, int32_t language) {
    const TTextList* items = nullptr;
    if (text.IsEmpty() || text.GetTextListView(NameId::TextTextLanguages, items) <= 0 || !items) return EmptyItem();
    for (const TTextItem& item : *items)
        if (item.languageId == language) return item;
    return EmptyItem();
}

bool IsLanguage(const TQulObjRef& language) {
    return !language.IsEmpty() && language.GetObjectKey().tableId == eLanguages;
}

}  // namespace

int32_t GetCurrentLanguageId() { return gCurrentLanguage; }
int32_t GetSpeechLanguageId() { return gSpeechLanguage; }

// A reference that is empty or from another table leaves the former language in place.
void SetCurrentLanguage(const TQulObjRef& language) {
    if (IsLanguage(language)) gCurrentLanguage = language.GetObjectKey().id;
}

void SetSpeechLanguage(const TQulObjRef& language) {
    if (IsLanguage(language)) gSpeechLanguage = language.GetObjectKey().id;
}

void ResetTextLanguages() { gCurrentLanguage = gSpeechLanguage = -1; }

const TTextItem& GetCurrentLanguageEntry(const TQulObjRef& text) { return FindItem(text, gCurrentLanguage); }

void GetTextString(const TQulObjRef& text, std::wstring& out) { out = GetCurrentLanguageEntry(text).text.ToWide(); }

void GetTextAndSpeech(const TQulObjRef& text, std::wstring& out, std::wstring& speechPath) {
    const TTextItem& item = GetCurrentLanguageEntry(text);
    out = item.text.ToWide();
    // Only an unset speech language falls back to the text's entry. One that is set but has no
    // entry here gives the empty entry's path, not the speech of the text language.
    const TTextItem& speech = gSpeechLanguage == -1 ? item : FindItem(text, gSpeechLanguage);
    speechPath = speech.path.PathToWide();
}
