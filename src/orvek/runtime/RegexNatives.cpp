/*
 * Runs PCRE searches and RapidJSON parsing on objects that scripts hold by pointer. RegexInit
 * compiles the pattern; SetSubject then stores a copy of the text, and SearchStep does one search
 * from nextStart, leaving byte offsets in matches that the range and text getters read through
 * GroupSpan. RegexMatch takes one step per call, while RegexMatchAll, RegexReplace, RegexMap and
 * RegexSplit walk the whole text with EachMatch. All of them share the one state in the object, so
 * a walk replaces what an earlier RegexMatch left. JsonParse makes the document that
 * JsonDocumentGetString reads.
 */
#include "orvek/runtime/RegexNatives.h"

#include <pcre.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/NativeObjects.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringArrayNatives.h"
#include "orvek/runtime/TextForms.h"

namespace orvekrt {

namespace {

// The shared match limits every search passes.
pcre_extra gMatchLimits{};

void WriteMatchLimits() {
    // The flag tells PCRE which field of the block to honour. A search that recurses deeper than
    // the limit ends with a negative result, which SearchStep treats as no match.
    gMatchLimits.flags = PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    gMatchLimits.match_limit_recursion = 3500;
}

// Whether the bytes are well-formed UTF-8 as PCRE reads it (no surrogates,
// nothing above U+10FFFF, no overlong forms).
bool IsValidUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = s[i];
        size_t extra;
        uint32_t value;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            value = c & 0x07;
        } else {
            // Reached by a continuation byte without a lead, by C0 and C1, which could only begin
            // overlong forms, and by F5 to FF, which lie beyond U+10FFFF.
            return false;
        }
        // n - i still counts the lead byte, so it must exceed extra. With E2 82 at the end of the
        // text, 2 <= 2 rejects the cut-off character before the loop could read past the end.
        if (n - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
            value = (value << 6) | (s[i + k] & 0x3F);
        }
        // Two-byte forms need no test here, as a lead of C2 or more already gives at least 0x80.
        if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (extra == 3 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

struct oq_Regex {
    ScriptObjectHeader header;
    pcre* code = nullptr;
    std::vector<int> matches;  // PCRE's offset pairs, then its work space
    // Counts the whole match as group 0, so it is one more than the pattern's captures.
    int32_t groupCount = 0;
    int32_t nextStart = 0;
    bool hasSubject = false;
    bool subjectValid = false;
    bool matched = false;
    // Only compared with later arguments and never read through, so the string may be gone by
    // then.
    const OrvekString* subjectIdentity = nullptr;
    std::string subject;
    ~oq_Regex() {
        if (code) pcre_free(code);
    }
};

// A null string or null text reads as empty. Copying by length keeps zero bytes inside the text.
std::string Bytes(const OrvekString* s) { return s && s->text ? std::string(s->text, s->length) : std::string(); }

oq_Regex* Self(void* regex) { return static_cast<oq_Regex*>(regex); }

void SetSubject(oq_Regex* r, const std::string& text, const OrvekString* identity) {
    r->subject = text;
    r->subjectIdentity = identity;
    r->hasSubject = true;
    // Checked once per subject, which is what lets SearchStep tell PCRE to skip its own check each
    // time.
    r->subjectValid = IsValidUtf8(r->subject);
    r->nextStart = 0;
    r->matched = false;
}

// The byte after the character that starts at position.
int32_t NextCharacter(const std::string& text, int32_t position) {
    // Skips continuation bytes, so from the start of a three-byte character at 4 the answer is 7.
    // From the end of the text it is one past the end, which SearchStep refuses as a start.
    int32_t next = position + 1;
    while (next < int32_t(text.size()) && (static_cast<unsigned char>(text[size_t(next)]) & 0xC0) == 0x80) ++next;
    return next;
}

// One search of the subject from the next start.
bool SearchStep(oq_Regex* r) {
    r->matched = false;
    const int32_t length = int32_t(r->subject.size());
    // A start at the end of the text finds nothing, even for a pattern that can match empty text;
    // an empty subject therefore has no match.
    if (!r->subjectValid || r->nextStart >= length) return false;
    int* v = r->matches.data();
    // Both ways of moving nextStart end on a character boundary, as PCRE requires when its check
    // is off. The vector has three ints per group, so each pair fits.
    const int found = pcre_exec(r->code, &gMatchLimits, r->subject.data(), length, r->nextStart, PCRE_NO_UTF8_CHECK, v,
                                3 * r->groupCount);
    // Covers both no match and a PCRE error. The pairs are wiped so no old offsets remain, and
    // nextStart stays put, so asking again with the same string fails again.
    if (found < 0) {
        for (int32_t i = 0; i < 2 * r->groupCount; ++i) v[i] = -1;
        return false;
    }
    r->matched = true;
    // With pattern "a*" on "baa" the empty match at 0 moves the start to 1, and the next match, 1
    // to 3, moves it to 3, where the walk ends.
    r->nextStart = v[1] > v[0] ? v[1] : NextCharacter(r->subject, v[1]);
    return true;
}

bool GroupSpan(oq_Regex* r, int32_t index, int32_t& start, int32_t& end) {
    if (!r->hasSubject || !r->matched || index < 0 || index >= r->groupCount) return false;
    start = r->matches[size_t(2 * index)];
    end = r->matches[size_t(2 * index + 1)];
    // A group that took no part in the match has offset -1 and counts as absent; one that matched
    // empty text has equal offsets and counts as present.
    return start >= 0 && end >= start;
}

OrvekRange* Span(OrvekRange* out, int32_t start, int32_t end) {
    *out = OrvekRange{start, end, 1, 0};
    return out;
}
OrvekRange* NoSpan(OrvekRange* out) { return Span(out, -1, -1); }

// Walks every match of text from its start; visit(start, end) for each. The
// text is the loop's own copy, set again before each search, so a callback
// that searches with the same Regex cannot make the walk repeat or read
// past the text.
template <typename Visit>
void EachMatch(oq_Regex* r, const std::string& text, const OrvekString* identity, Visit visit) {
    SetSubject(r, text, identity);
    int32_t position = 0;
    for (;;) {
        if (r->subject != text) SetSubject(r, text, identity);
        // Set on each turn, because a callback that searches the same text moves nextStart without
        // changing the subject tested above.
        r->nextStart = position;
        if (!SearchStep(r)) return;
        // Saved before the visit, which may run a callback that searches with this object and
        // overwrites its state.
        position = r->nextStart;
        visit(r->matches[0], r->matches[1]);
    }
}

// Appends group digit's text of the last match.
void AppendGroup(oq_Regex* r, int32_t digit, std::string& out) {
    // A digit beyond the pattern's groups stands for the whole match: with one capture, "$5"
    // inserts what "$0" does.
    if (digit >= r->groupCount) digit = 0;
    int32_t start, end;
    if (GroupSpan(r, digit, start, end)) out.append(r->subject, size_t(start), size_t(end - start));
}

// Takes exactly one digit after "$", so "$12" is group 1 followed by the character 2. Before any
// other character the "$" is kept along with it, so "$$" stays two characters, and a "$" at the
// very end is kept too.
void AppendTemplate(oq_Regex* r, const std::string& replacement, std::string& out) {
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (c != '$') {
            out += c;
            continue;
        }
        if (i + 1 >= replacement.size()) {
            out += '$';
            break;
        }
        const char next = replacement[i + 1];
        if (next >= '0' && next <= '9')
            AppendGroup(r, next - '0', out);
        else
            out.append({'$', next});
        ++i;
    }
}

// Bundles the arguments of a script callback, since TrapCall hands its routine a single pointer.
struct TCallbackCall {
    void* closure;
    void* regex;
    OrvekString* result;
};

uint64_t CallVoidCallback(void* data) {
    auto* call = static_cast<TCallbackCall*>(data);
    // The closure's first word points to a table whose entry 1 is the code; the closure itself is
    // passed as the first argument.
    auto** table = *static_cast<void***>(call->closure);
    reinterpret_cast<void (*)(void*, void*)>(table[1])(call->closure, call->regex);
    return 1;
}

uint64_t CallStringCallback(void* data) {
    auto* call = static_cast<TCallbackCall*>(data);
    auto** table = *static_cast<void***>(call->closure);
    // The place for the returned string comes second, between the closure and the regex.
    reinterpret_cast<void (*)(void*, OrvekString*, void*)>(table[1])(call->closure, call->result, call->regex);
    return 1;
}

// The replacements of every match, then the rest of the text.
template <typename Replacement>
OrvekString* ReplaceEach(OrvekString* out, oq_Regex* r, const OrvekString* text, Replacement replacement) {
    return NativeGuard([&] {
        const std::string source = Bytes(text);
        std::string result;
        // The end of the last match copied so far. Replacing "\d" by "x" in "a1b2" appends "a",
        // "x", "b", "x" while this goes 0, 2, 4, and the empty rest follows.
        int32_t copied = 0;
        EachMatch(r, source, text, [&](int32_t start, int32_t end) {
            result.append(source, size_t(copied), size_t(start - copied));
            replacement(result);
            copied = end;
        });
        result.append(source, size_t(copied), std::string::npos);
        return MakeString(out, result);
    });
}

// ---- JSON ----------------------------------------------------------------------------------

struct oq_JsonDocument {
    ScriptObjectHeader header;
    rapidjson::Document document;
};

}  // namespace

void* RegexInit(const OrvekString* regex, const OrvekString* options) {
    // strchr also finds the terminating zero of its list, so a zero byte among the options needs
    // the second test to be refused.
    for (uint64_t i = 0; options && options->text && i < options->length; ++i)
        if (!std::strchr("gimsu", options->text[i]) || options->text[i] == 0) return nullptr;
    const char* error = nullptr;
    int offset = 0;
    // The pattern ends at its first zero byte, as the matcher reads it.
    pcre* code = pcre_compile(regex && regex->text ? regex->text : "", PCRE_UTF8, &error, &offset, nullptr);
    if (!code) {
        char message[256];
        std::snprintf(message, sizeof(message), "regex compile fail at %d: %s", offset, error ? error : "");
        RaiseFail(message);
    }
    int captures = 0;
    pcre_fullinfo(code, nullptr, PCRE_INFO_CAPTURECOUNT, &captures);
    oq_Regex* r = NativeGuard([&] {
        oq_Regex* made = NewNativeObject<oq_Regex>();
        // From here the object owns the compiled code and frees it in its destructor.
        made->code = code;
        made->groupCount = captures + 1;
        // Pattern "(a)(b)" has 2 captures, so 3 groups and 9 ints: six for the offset pairs and
        // three of work space.
        made->matches.assign(size_t(3 * made->groupCount), 0);
        return made;
    });
    // Each Regex is made here, so the limits are in place before any search uses them.
    WriteMatchLimits();
    return r;
}

int32_t RegexGroupCount(const void* regex) { return regex ? static_cast<const oq_Regex*>(regex)->groupCount : 0; }

bool RegexMatch(void* regex, const OrvekString* text) {
    return NativeGuard([&] {
        oq_Regex* r = Self(regex);
        const std::string bytes = Bytes(text);
        // The same string again (the same value with the same text) goes on
        // after the last match; any other starts from its beginning.
        if (!r->hasSubject || r->subjectIdentity != text || r->subject != bytes) SetSubject(r, bytes, text);
        // Searching "a1b2" for "\d" gives bytes 1 to 2, then 3 to 4, then false; further calls
        // with that string stay false until another subject is set.
        return SearchStep(r);
    });
}

OrvekRange* RegexBeforeMatch(OrvekRange* out, void* regex) {
    int32_t start, end;
    if (!GroupSpan(Self(regex), 0, start, end)) return NoSpan(out);
    // The range is inclusive, so a match at the very start gives 0 to -1, which is empty yet
    // distinct from the -1, -1 of no match.
    return Span(out, 0, start - 1);
}

OrvekRange* RegexAfterMatch(OrvekRange* out, void* regex) {
    int32_t start, end;
    if (!GroupSpan(Self(regex), 0, start, end)) return NoSpan(out);
    return Span(out, end, int32_t(Self(regex)->subject.size()) - 1);
}

OrvekRange* RegexGroup(OrvekRange* out, void* regex, int32_t index) {
    int32_t start, end;
    int32_t s0, e0;
    if (!GroupSpan(Self(regex), 0, s0, e0) || !GroupSpan(Self(regex), index, start, end)) return NoSpan(out);
    // GroupSpan's end is exclusive: a group from 2 to 5 becomes 2 to 4, and an empty one at 2
    // becomes 2 to 1.
    return Span(out, start, end - 1);
}

OrvekString* RegexBeforeMatchText(OrvekString* out, void* regex) {
    oq_Regex* r = Self(regex);
    int32_t start, end;
    if (!GroupSpan(r, 0, start, end)) return MakeString(out, "", 0);
    return MakeString(out, r->subject.data(), uint64_t(start));
}

OrvekString* RegexAfterMatchText(OrvekString* out, void* regex) {
    oq_Regex* r = Self(regex);
    int32_t start, end;
    if (!GroupSpan(r, 0, start, end)) return MakeString(out, "", 0);
    return MakeString(out, r->subject.data() + end, uint64_t(r->subject.size() - size_t(end)));
}

OrvekString* RegexGroupText(OrvekString* out, void* regex, int32_t index) {
    oq_Regex* r = Self(regex);
    int32_t start, end, s0, e0;
    if (!GroupSpan(r, 0, s0, e0) || !GroupSpan(r, index, start, end)) return MakeString(out, "", 0);
    return MakeString(out, r->subject.data() + start, uint64_t(end - start));
}

void RegexMatchAll(void* regex, const OrvekString* text, void* callback) {
    if (!callback) RaiseNullCheckFail();
    NativeGuard([&] {
        EachMatch(Self(regex), Bytes(text), text, [&](int32_t, int32_t) {
            // The offsets are not passed on; the callback reads the match from the regex it
            // receives.
            TCallbackCall call{callback, regex, nullptr};
            TrapCall(&CallVoidCallback, &call);
        });
        return 0;
    });
}

OrvekString* RegexReplace(OrvekString* out, void* regex, const OrvekString* text, const OrvekString* replace) {
    oq_Regex* r = Self(regex);
    const std::string replacement = Bytes(replace);
    // Text without "$" needs no template scan and is appended as it stands for each match.
    if (replacement.find('$') == std::string::npos)
        return ReplaceEach(out, r, text, [&](std::string& result) { result += replacement; });
    return ReplaceEach(out, r, text, [&](std::string& result) { AppendTemplate(r, replacement, result); });
}

OrvekString* RegexMap(OrvekString* out, void* regex, const OrvekString* text, void* replace) {
    if (!replace) RaiseNullCheckFail();
    return ReplaceEach(out, Self(regex), text, [&](std::string& result) {
        OrvekString piece{};
        TCallbackCall call{replace, regex, &piece};
        TrapCall(&CallStringCallback, &call);
        result += Bytes(&piece);
        // Released only after its bytes were copied into the result. The piece belongs to this
        // call, with a new one for each match.
        OrvekStringCleanUp(&piece);
    });
}

ScriptArray* RegexSplit(void* regex, const OrvekString* text) {
    return NativeGuard([&] {
        const std::string source = Bytes(text);
        std::vector<std::string> pieces;
        int32_t copied = 0;
        EachMatch(Self(regex), source, text, [&](int32_t start, int32_t end) {
            pieces.push_back(source.substr(size_t(copied), size_t(start - copied)));
            copied = end;
        });
        // The rest always forms a piece, so n matches give n + 1: splitting "a,b," at "," yields
        // "a", "b" and an empty string, and a text without a match comes back whole.
        pieces.push_back(source.substr(size_t(copied)));
        // The pieces are collected first because the array is created with its final count.
        ScriptArray* array = NewScriptArray("string[]", int64_t(pieces.size()), int64_t(sizeof(OrvekString)));
        OrvekString* elements = array->Elements<OrvekString>();
        for (size_t i = 0; i < pieces.size(); ++i) MakeString(&elements[i], pieces[i]);
        return array;
    });
}

void* JsonParse(const OrvekString* json) {
    return NativeGuard([&]() -> void* {
        oq_JsonDocument* object = NewNativeObject<oq_JsonDocument>();
        // A null string is parsed as an empty text, which RapidJSON reports as an error, so the
        // result is null.
        const char* text = json && json->text ? json->text : "";
        const size_t length = json && json->text ? size_t(json->length) : 0;
        // Iterative: a deeply nested text cannot exhaust the stack.
        object->document.Parse<rapidjson::kParseIterativeFlag>(text, length);
        if (object->document.HasParseError()) {
            if (LogLevel >= 0)
                LogMessage(0, L"json parse error %d, at %d", int32_t(object->document.GetParseError()),
                           int32_t(object->document.GetErrorOffset()));
            // Nobody else holds the object yet, so it is released here before null is returned.
            ScriptObjectRelease(object);
            return nullptr;
        }
        return object;
    });
}

OrvekString* JsonSerialize(OrvekString* out, void*) { return MakeString(out, "", 0); }
void* JsonDeserialize(const OrvekString*) { return nullptr; }

OrvekString* JsonDocumentGetString(OrvekString* out, void* document, const OrvekString* name) {
    const rapidjson::Document& d = static_cast<oq_JsonDocument*>(document)->document;
    const std::string key = Bytes(name);
    if (d.IsObject()) {
        // StringRef points into key without copying it, so key must live until the lookup is done.
        const auto member = d.FindMember(rapidjson::Value(rapidjson::StringRef(key.data(), key.size())));
        if (member != d.MemberEnd() && member->value.IsString()) {
            const char* s = member->value.GetString();
            // Stops at a zero byte inside the value: a member holding "ab", a zero and "cd" is
            // returned as "ab".
            return MakeString(out, s, uint64_t(strnlen(s, member->value.GetStringLength())));
        }
    }
    return MakeString(out, "", 0);
}

int32_t JsonDocumentLen(void*) { return 0; }
int32_t JsonDocumentGetInt(void*, const OrvekString*) { return 0; }
void* JsonDocumentIndexInt(void*, int32_t) { return nullptr; }

}  // namespace orvekrt
