/*
 * Turns marked-up text into plain text and tag objects, and fills in game values.
 * SubstituteValueTags rewrites value tags in place from a data set; ParseMarkup puts the prefix in
 * front, strips the markup and records which glyphs each tag covers. Value tags have to be
 * substituted before parsing, because the parser takes an unreplaced one for ordinary characters.
 * What counts as markup is settled by IsMarkupTagStart for both of the parser's passes over the
 * text.
 */
#include "game/texts/TextMarkup.h"

#include <algorithm>

#include "base/Format.h"
#include "base/Log.h"
#include "base/WString.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "data/model/QulObjRef.h"
#include "game/control/GameControl.h"
#include "game/services/FontService.h"
#include "render/fonts/TextTags.h"

namespace {

std::wstring gPrefix;

// Values may carry tags of their own, which are then replaced too; these
// bounds stop a value that holds its own tag.
constexpr int kMaxValueSubstitutions = 256;
constexpr size_t kMaxSubstitutedLength = 65536;

// A '<' before any other character stays in the text as it is; that is how "<p...>" tags pass
// through the parser untouched.
bool IsTagInitial(wchar_t c) {
    switch (c) {
    case L'#':
    case L'/':
    case L'0':
    case L'1':
    case L'2':
    case L'3':
    case L'4':
    case L'5':
    case L'b':
    case L'f':
    case L'i':
    case L't':
    case L'w': return true;
    default: return false;
    }
}

bool IsTagStartAt(const std::wstring& text, size_t at) { return IsMarkupTagStart(text.c_str() + at); }

}  // namespace

// The game control's switches hold the scripts' prefix while it exists.
void SetMarkupPrefixText(const std::wstring& prefix) {
    gPrefix = prefix;
    if (TGameControl* control = GetGameControl()) control->Switches().prefixText = prefix;
}
const std::wstring& GetMarkupPrefixText() {
    TGameControl* control = GetGameControl();
    return control ? control->Switches().prefixText : gPrefix;
}

// For "<<b>" the first '<' is refused, since another '<' comes before the '>', and the second is
// accepted. "<>" is refused because '>' is no tag initial.
bool IsMarkupTagStart(const wchar_t* at) {
    if (!at || *at != L'<') return false;
    const wchar_t* close = at + 1;
    while (*close && *close != L'>') {
        if (*close == L'<') return false;
        ++close;
    }
    return *close == L'>' && IsTagInitial(at[1]);
}

std::wstring GetMarkupTagName(const std::wstring& tagText) {
    if (!tagText.empty() && tagText[0] == L'#') return L"#";
    return tagText.substr(0, tagText.find(L' '));
}

// The font variants are compared with the whole tag text, so "b" makes a tag while "b 1" falls
// through to the name checks and ends as unknown.
std::unique_ptr<FXTag> CreateMarkupTag(const std::wstring& tagText) {
    if (!tagText.empty() && tagText[0] == L'#') return std::make_unique<ColorTag>();
    if (tagText == L"b" || tagText == L"0") return std::make_unique<SubfontTag>(0);
    if (tagText == L"i" || tagText == L"1") return std::make_unique<SubfontTag>(1);
    if (tagText.size() == 1 && tagText[0] >= L'2' && tagText[0] <= L'5')
        return std::make_unique<SubfontTag>(int32_t(tagText[0] - L'0'));
    const std::wstring name = GetMarkupTagName(tagText);
    if (name == L"t") return std::make_unique<TransitionTag>();
    if (name == L"f" || name == L"wg") return std::make_unique<EffectTag>(1);
    if (name == L"tl") return std::make_unique<EffectTag>(0);
    if (LogLevel >= 0) LogMessage(0, L"tag %s unknown", name.c_str());
    return nullptr;
}

void DeleteTags(std::vector<FXTag*>& tags) {
    for (FXTag* tag : tags) delete tag;
    tags.clear();
}

// Two counters run along the shown text: g counts blanks and visible characters, v visible
// characters only, and line breaks move neither. For "<b>ab c</b>" the tag gets startChar 0,
// endChar 4, startGlyph 0 and endGlyph 3, so both ends are exclusive.
void ParseMarkup(std::vector<FXTag*>& tags, std::vector<int32_t>& lineStarts, std::wstring& text,
                 std::vector<std::wstring>& lines, int32_t maxWidth, TFontService* fonts) {
    std::wstring work = GetMarkupPrefixText() + text;
    ReplaceAll(work, L"<br/>", L"\n", true);

    // The plain text, for the lines the line starts follow.
    std::wstring plain;
    for (size_t i = 0; i < work.size(); ++i) {
        if (work[i] == L'<' && IsTagStartAt(work, i)) {
            i = work.find(L'>', i);
            continue;
        }
        plain += work[i];
    }
    lines.clear();
    // With fonts null, lines stays empty, and line starts then come from line breaks alone.
    const bool hasFont = fonts && fonts->HasCurrentFont();
    if (maxWidth >= 0 && hasFont) {
        fonts->WrapTextAt(text, lines, maxWidth, 1);
    } else if (fonts) {
        fonts->WrapText(plain, lines, 1);
    }

    std::vector<FXTag*> open;
    std::vector<FXTag*> found;
    std::wstring shown;
    std::wstring tagText;
    bool inTag = false;
    int32_t g = 0, v = 0;
    lineStarts.assign(1, 0);
    size_t k = 0;
    int32_t n = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        const wchar_t c = work[i];
        if (!inTag && c == L'<' && IsTagStartAt(work, i)) {
            inTag = true;
            continue;
        }
        if (inTag) {
            if (c != L'>') {
                tagText += c;
                continue;
            }
            if (!tagText.empty()) {
                if (tagText[0] == L'/') {
                    const std::wstring rest = tagText.substr(1);
                    const std::wstring name =
                        !rest.empty() && rest[0] == L'#' ? std::wstring(L"#") : rest.substr(0, rest.find(L' '));
                    // Searching from the end closes the innermost open tag of that name, so tags
                    // may overlap. A closing tag without a partner is dropped from the text and
                    // has no effect.
                    for (size_t t = open.size(); t-- > 0;) {
                        if (open[t]->name != name) continue;
                        open[t]->endChar = g;
                        open[t]->endGlyph = v;
                        found.push_back(open[t]);
                        open.erase(open.begin() + ptrdiff_t(t));
                        break;
                    }
                } else if (std::unique_ptr<FXTag> tag = CreateMarkupTag(tagText)) {
                    tag->startChar = g;
                    tag->startGlyph = v;
                    tag->name = GetMarkupTagName(tagText);
                    tag->content = tagText;
                    open.push_back(tag.release());
                }
            }
            tagText.clear();
            inTag = false;
            continue;
        }
        for (FXTag* tag : open) tag->coveredText += c;
        shown += c;
        ++n;
        // n counts the characters of the current line. For lines "ab" and "cd" of "abcd", n
        // reaches 2 at 'b' while g is still 1, so the next line starts at g + 1 = 2. Before a real
        // line break n becomes -1, so the break itself brings it back to 0 and its own branch adds
        // the line start.
        if (k < lines.size() && n == int32_t(lines[k].size()) && i + 1 < work.size()) {
            if (work[i + 1] == L'\n') {
                n = -1;
            } else {
                n = 0;
                lineStarts.push_back(g + 1);
            }
            ++k;
        }
        if (c == L'\r') continue;
        if (c == L'\n') {
            lineStarts.push_back(g);
        } else if (c == L' ' || c == L'\t') {
            ++g;
        } else {
            ++g;
            ++v;
        }
    }
    for (size_t t = open.size(); t-- > 0;) {
        open[t]->endChar = g;
        open[t]->endGlyph = v;
        found.push_back(open[t]);
    }
    // Parsing waits until each tag's range and covered text are complete.
    for (FXTag* tag : found) {
        std::vector<std::wstring> words;
        SplitString(words, tag->content.c_str(), L' ');
        tag->Parse(words);
    }
    // Tags closed earlier come first among equal starts, so in "<b><i>x</i></b>" the inner one
    // precedes the outer one. Tags already in the caller's list are not sorted in.
    std::stable_sort(found.begin(), found.end(),
                     [](const FXTag* a, const FXTag* b) { return a->startChar < b->startChar; });
    tags.insert(tags.end(), found.begin(), found.end());
    text = shown;
    if (maxWidth >= 0 && hasFont) {
        lines.clear();
        fonts->WrapTextAt(text, lines, maxWidth, 0);
    }
}

// Each search starts again at the front, which is how a tag inside an inserted value is found. On
// false, the replacements made so far stay in the text.
bool SubstituteValueTags(std::wstring& text, const TQuillmoran* dataSet) {
    int replaced = 0;
    for (size_t at = text.find(L"<v"); at != std::wstring::npos; at = text.find(L"<v")) {
        if (replaced >= kMaxValueSubstitutions || text.size() > kMaxSubstitutedLength) return false;
        const size_t close = text.find(L'>', at);
        if (close == std::wstring::npos) return false;
        bool integer = true;
        size_t nameStart;
        if (at + 2 < text.size() && text[at + 2] == L'=') {
            nameStart = at + 3;
        } else {
            // The shortest typed form, "<vi=x>", has 6 characters; the check also keeps the reads
            // at + 2 and + 3 inside the text.
            if (text.size() - at < 6) return false;
            const wchar_t form = text[at + 2];
            if ((form != L'i' && form != L's') || text[at + 3] != L'=') return false;
            integer = form == L'i';
            nameStart = at + 4;
        }
        if (close < nameStart) return false;
        const std::wstring name = text.substr(nameStart, close - nameStart);
        TQulObjRef value;
        std::wstring replacement = L"'?'";
        if (dataSet && dataSet->FindObjectByName(name, eValues, value) && !value.IsEmpty())
            replacement = integer ? IntToWString(value.GetInt(NameId::ValueInt)) : value.GetString(NameId::ValueString);
        text.replace(at, close - at + 1, replacement);
        ++replaced;
    }
    return true;
}

void LogInvalidTag(const std::wstring& text) {
    if (LogLevel > 0) LogMessage(1, L"Invalid tag in text: '%s'", text.c_str());
}
