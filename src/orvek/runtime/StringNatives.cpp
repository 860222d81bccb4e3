/*
 * Implements searching, cutting, editing, comparing and encoding of script strings, counted in
 * bytes. Functions with an out parameter build a new string there, while the editing ones work on
 * a copy of the bytes and put it back with Store, except StringNewindex, which writes in place.
 * Range checks raise before any C++ object with a destructor exists, an order that new code here
 * has to keep. Reading without a copy goes through View.
 */
#include "orvek/runtime/StringNatives.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "base/Hash.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/TextForms.h"
#include "orvek/runtime/TextSlices.h"

namespace orvekrt {

namespace {

std::string Bytes(const OrvekString* s) { return s && s->text ? std::string(s->text, s->length) : std::string(); }
// Borrows the string's bytes, so the view is good only until that string's text is replaced. A
// null or textless string gives an empty view.
std::string_view View(const OrvekString* s) {
    return s && s->text ? std::string_view(s->text, s->length) : std::string_view();
}
// Replaces the text of a string that already holds a value.
void Store(OrvekString* s, const std::string& bytes) { OrvekStringSet(s, bytes.data(), bytes.size()); }

int32_t Position(size_t found) { return found == std::string_view::npos ? -1 : int32_t(found); }

// Bytes are compared as unsigned values and a prefix sorts first: "Z" comes before "a", "ab"
// before "abc", and bytes from 0x80 up after ASCII.
int Compare(const OrvekString* a, const OrvekString* b) { return View(a).compare(View(b)); }

// Must stay in ascending order, because StringFromHexString searches it by halves.
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

OrvekString* StringFromPointer(OrvekString* out, const char* bytes) {
    return MakeString(out, bytes ? bytes : "", bytes ? std::strlen(bytes) : 0);
}

OrvekString* StringReverse(OrvekString* out, const OrvekString* a) {
    std::string bytes = Bytes(a);
    // Reverses bytes, not characters.
    std::reverse(bytes.begin(), bytes.end());
    return MakeString(out, bytes);
}

OrvekString* StringSubstring(OrvekString* out, const OrvekString* a, int32_t from, int32_t count) {
    const std::string_view text = View(a);
    // A start equal to the size is allowed and gives an empty text. From "hello", start 1 and
    // count 3 give "ell"; a count that runs past the end is cut there.
    if (from < 0 || size_t(from) > text.size()) RaiseRangeCheckFail();
    // A negative count reaches the end, as the library's "npos" does.
    const std::string_view part = text.substr(size_t(from), count < 0 ? std::string_view::npos : size_t(count));
    return MakeString(out, part.data(), part.size());
}

bool StringContains(const OrvekString* a, const OrvekString* v) { return View(a).find(View(v)) != std::string::npos; }
// An empty v is found at 0.
int32_t StringIndexOf(const OrvekString* a, const OrvekString* v) { return Position(View(a).find(View(v))); }
int32_t StringIndexOfFrom(const OrvekString* a, const OrvekString* v, int32_t offset) {
    // A negative offset finds nothing here, while in StringLastIndexOfFrom it means the whole
    // text.
    if (offset < 0) return -1;
    return Position(View(a).find(View(v), size_t(offset)));
}
int32_t StringLastIndexOf(const OrvekString* a, const OrvekString* v) { return Position(View(a).rfind(View(v))); }
int32_t StringLastIndexOfFrom(const OrvekString* a, const OrvekString* v, int32_t offset) {
    // The offset is the last place where a match may start: "ab" in "abab" is found at 0 for
    // offset 1, and at 2 for a negative one.
    return Position(View(a).rfind(View(v), offset < 0 ? std::string_view::npos : size_t(offset)));
}
bool StringStartsWith(const OrvekString* a, const OrvekString* v) { return View(a).starts_with(View(v)); }
bool StringEndsWith(const OrvekString* a, const OrvekString* v) { return View(a).ends_with(View(v)); }

// The checks come before any C++ object is made: a raise leaves the native
// without running destructors.
void StringInsert(OrvekString* a, int32_t position, const OrvekString* b) {
    // A position equal to the size appends. Since the edit works on a copy, b may be the same
    // string as a.
    if (position < 0 || size_t(position) > View(a).size()) RaiseRangeCheckFail();
    std::string bytes = Bytes(a);
    bytes.insert(size_t(position), View(b));
    Store(a, bytes);
}

void StringRemove(OrvekString* a, int32_t position, int32_t count) {
    // Checked before the count, so a bad position raises even when nothing would be removed.
    if (position < 0 || size_t(position) > View(a).size()) RaiseRangeCheckFail();
    if (count <= 0) return;
    std::string bytes = Bytes(a);
    // The count is clipped to what is left: removing 10 bytes at 3 from "hello" leaves "hel".
    bytes.erase(size_t(position), std::min(size_t(count), bytes.size() - size_t(position)));
    Store(a, bytes);
}

OrvekString* StringReplace(OrvekString* out, const OrvekString* a, const OrvekString* search,
                           const OrvekString* replacement) {
    return MakeString(out, ReplaceEvery(Bytes(a), Bytes(search), Bytes(replacement)));
}

OrvekString* StringFromHexString(OrvekString* out, const OrvekString* input) {
    const std::string_view text = View(input);
    std::string bytes;
    // An odd number of digits gives an empty text, as does a character outside 0-9 and A-F;
    // lower-case digits are therefore refused. "4A6F" gives 4 * 16 + 10 = 74 and 6 * 16 + 15 =
    // 111, which is "Jo".
    if (text.size() % 2 == 0) {
        auto digit = [](char c) {
            const char* end = kHexDigits + 16;
            // The search yields the first digit not below c, so the equality test is needed: a
            // colon lands on 'A' and must be rejected.
            const char* found = std::lower_bound(kHexDigits, end, c);
            return found != end && *found == c ? int(found - kHexDigits) : -1;
        };
        for (size_t i = 0; i < text.size(); i += 2) {
            const int high = digit(text[i]), low = digit(text[i + 1]);
            if (high < 0 || low < 0) {
                // Drops the bytes decoded so far, so a bad digit never leaves half a result.
                bytes.clear();
                break;
            }
            bytes += char(high * 16 + low);
        }
    }
    return MakeString(out, bytes);
}

OrvekString* StringFromBase64(OrvekString* out, const OrvekString* a) {
    return MakeString(out, Base64DecodeScript(Bytes(a)));
}

bool StringLess(const OrvekString* a, const OrvekString* b) { return Compare(a, b) < 0; }
bool StringLessOrEqual(const OrvekString* a, const OrvekString* b) { return Compare(a, b) <= 0; }
bool StringGreater(const OrvekString* a, const OrvekString* b) { return Compare(a, b) > 0; }
bool StringGreaterOrEqual(const OrvekString* a, const OrvekString* b) { return Compare(a, b) >= 0; }

void StringResize(OrvekString* s, int32_t size) {
    if (size < 0) RaiseRangeCheckFail();
    std::string bytes = Bytes(s);
    // Growing pads with zero bytes that count towards the length; shrinking cuts the end off.
    bytes.resize(size_t(size), '\0');
    Store(s, bytes);
}

int32_t StringIndex(const OrvekString* a, int32_t i) {
    // Without a text the length counts as 0, so any index raises. The byte 0xE9 is answered as
    // -23.
    if (i < 0 || uint64_t(i) >= (a->text ? a->length : 0)) RaiseRangeCheckFail();
    return int32_t(static_cast<signed char>(a->text[i]));
}

void StringNewindex(OrvekString* a, int32_t i, int32_t c) {
    if (i < 0 || uint64_t(i) >= (a->text ? a->length : 0)) RaiseRangeCheckFail();
    // Keeps the low 8 bits, so 300 is stored as 44. Writing a zero byte does not shorten the
    // string.
    a->text[i] = static_cast<char>(c & 0xFF);
}

OrvekString* StringSlice(OrvekString* out, const OrvekString* a, const OrvekRange* range) {
    const std::string_view text = View(a);
    const TSliceBounds bounds = SliceOf(*range, int64_t(text.size()), false);
    // Start and count are used only once this has passed.
    if (bounds.failed) RaiseRangeCheckFail();
    return MakeString(out, text.data() + bounds.start, size_t(bounds.count));
}

void StringNewindexSlice(OrvekString* a, const OrvekRange* range, const OrvekString* replacement) {
    const TSliceBounds bounds = SliceOf(*range, int64_t(View(a).size()), true);
    if (bounds.failed) RaiseRangeCheckFail();
    std::string bytes = Bytes(a);
    // The replacement may differ in length from the slice: putting "X" over 2 bytes at 1 turns
    // "abcd" into "aXd".
    bytes.replace(size_t(bounds.start), size_t(bounds.count), View(replacement));
    Store(a, bytes);
}

void StringTrim(OrvekString* a) {
    const std::string trimmed = Trimmed(Bytes(a));
    // An equal length is taken to mean that nothing was trimmed, which holds as long as Trimmed
    // only removes bytes.
    if (trimmed.size() != (a->text ? a->length : 0)) Store(a, trimmed);
}

int32_t StringLen(const OrvekString* a) { return a->text ? int32_t(a->length) : 0; }

// For "abc" the range runs from 0 to 2; for an empty string it ends at -1, before its start, and
// so holds no position.
OrvekRange* StringRange(OrvekRange* out, const OrvekString* a) {
    *out = {0, StringLen(a) - 1, 1, 0};
    return out;
}

OrvekString* StringSha1(OrvekString* out, const OrvekString* a) {
    uint8_t digest[20];
    ComputeSha1(a->text, StringLen(a), digest);
    // Twenty digest bytes make 40 hex digits, and the extra place is for a terminator that the
    // result's length leaves out.
    char hex[41];
    Sha1ToHex(digest, hex);
    return MakeString(out, hex, 40);
}

OrvekString* StringMD5(OrvekString* out, const OrvekString* a) {
    return MakeString(out, Md5Hex(a->text ? a->text : "", StringLen(a)));
}

OrvekString* StringBase64(OrvekString* out, const OrvekString* a) {
    return MakeString(out, Base64EncodeScript(a->text, StringLen(a)));
}

OrvekString* StringUppercased(OrvekString* out, const OrvekString* a) {
    std::string bytes = Bytes(a);
    // The cast matters: toupper is undefined for negative values other than EOF, which bytes from
    // 0x80 up would give where char is signed. Case follows the C locale, one byte at a time.
    for (char& c : bytes) c = char(std::toupper(static_cast<unsigned char>(c)));
    return MakeString(out, bytes);
}

OrvekString* StringLowercased(OrvekString* out, const OrvekString* a) {
    std::string bytes = Bytes(a);
    for (char& c : bytes) c = char(std::tolower(static_cast<unsigned char>(c)));
    return MakeString(out, bytes);
}

OrvekString* StringHexString(OrvekString* out, const OrvekString* a) {
    std::string hex;
    // Taken as unsigned so that the shift gives an index from 0 to 15. The high half comes first,
    // which is the order StringFromHexString reads.
    for (unsigned char c : View(a)) {
        hex += kHexDigits[c >> 4];
        hex += kHexDigits[c & 15];
    }
    return MakeString(out, hex);
}

OrvekString* StringTrimmed(OrvekString* out, const OrvekString* a) { return MakeString(out, Trimmed(Bytes(a))); }

// The pointer still belongs to the string and must not be used after its text changes.
const char* StringIntPtr(const OrvekString* a) { return a->text ? a->text : ""; }

}  // namespace orvekrt
