/*
 * Builds a Lua library table that joins the standard utf8 functions with character-based
 * counterparts of the string functions. The first group counts in bytes and decodes with
 * Utf8Decode, raising or failing on bad input; the second decodes with DecodeAt, which turns a bad
 * byte into a character of its own, so that damaged text can still be processed. Pattern functions
 * share one backtracking matcher: PrepState binds subject and pattern, ReprepState resets the
 * captures before an attempt, DoMatch runs it and PushCaptures hands over the results. Most
 * functions of the second group take and answer character indices, which are found by scanning
 * from the start of the text, so their cost grows with its length.
 */
#include "lua/LuaUtf8.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/WString.h"

namespace {

using utfint = uint32_t;

constexpr utfint kMaxUnicode = 0x10FFFFu;
constexpr utfint kMaxUtf = 0x7FFFFFFFu;

// Continuation bytes have the form 10xxxxxx. The terminating zero of a Lua string is not one, so
// forward scans stop there.
bool IsCont(const char* p) { return (static_cast<unsigned char>(*p) & 0xC0) == 0x80; }

// ---------------------------------------------------------------------------
// The standard functions. Byte positions, Lua 5.4's rules and messages.

lua_Integer PosRelat(lua_Integer pos, size_t len) {
    // Turns a negative position into one counted from the end: with len 5, -1 gives 5 and -5 gives
    // 1, while -6 lies before the text and gives 0. A positive position passes unchecked, so
    // callers test the upper bound.
    if (pos >= 0) return pos;
    if (0u - static_cast<size_t>(pos) > len) return 0;
    return static_cast<lua_Integer>(len) + pos + 1;
}

// Decodes one sequence (up to 6 bytes, values up to 2^31); null when it is
// invalid, or, when strict, a surrogate or above U+10FFFF. Lua strings end
// with a zero byte, which stops the scan of continuation bytes.
const char* Utf8Decode(const char* s, utfint* val, bool strict) {
    // The smallest value that needs count continuation bytes; anything lower is an overlong form.
    // Entry 0 is the largest possible value, so a lone continuation byte, which ends the loop with
    // count 0, is refused.
    static const utfint limits[] = {~static_cast<utfint>(0), 0x80, 0x800, 0x10000u, 0x200000u, 0x4000000u};
    unsigned int c = static_cast<unsigned char>(s[0]);
    utfint res = 0;
    if (c < 0x80) {
        res = c;
    } else {
        int count = 0;
        // Each further set bit after the top one in the lead byte announces one continuation byte.
        // Shifting c left brings the next of these bits under the 0x40 test.
        for (; c & 0x40; c <<= 1) {
            unsigned int cc = static_cast<unsigned char>(s[++count]);
            if ((cc & 0xC0) != 0x80) return nullptr;
            res = (res << 6) | (cc & 0x3F);
        }
        // Adds the lead byte's payload above the continuation bits. For C3 A9, res is 0x29 and c
        // has become 0x186, so (0x06 << 5) | 0x29 gives 0xE9. The shift is 5 per byte and not 6
        // because c was itself shifted once per byte.
        res |= (static_cast<utfint>(c & 0x7F) << (count * 5));
        if (count > 5 || res > kMaxUtf || res < limits[count]) return nullptr;
        s += count;
    }
    if (strict && (res > kMaxUnicode || (0xD800u <= res && res <= 0xDFFFu))) return nullptr;
    if (val) *val = res;
    return s + 1;
}

// Appends the (extended, up to 6 bytes) UTF-8 form of a value up to 2^31.
void AppendUtf8(std::string& out, utfint x) {
    if (x < 0x80) {
        out += static_cast<char>(x);
        return;
    }
    // Filled from the back, since the low six bits come out first and the length is known only at
    // the end.
    char buffer[8];
    int n = 1;
    // The largest payload that still fits the lead byte; it halves with each continuation byte
    // because the length marker takes one more bit.
    unsigned int mfb = 0x3f;
    do {
        buffer[8 - (n++)] = static_cast<char>(0x80 | (x & 0x3f));
        x >>= 6;
        mfb >>= 1;
    } while (x > mfb);
    // The inverted mask supplies the length marker. For 0xE9 the loop stores A9 and leaves x = 3
    // with mfb = 0x1F, so the lead byte becomes 0xC0 | 3 = C3.
    buffer[8 - n] = static_cast<char>((~mfb << 1) | x);
    out.append(buffer + 8 - n, static_cast<size_t>(n));
}

int UtfLen(lua_State* L) {
    lua_Integer n = 0;
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer posi = PosRelat(luaL_optinteger(L, 2, 1), len);
    lua_Integer posj = PosRelat(luaL_optinteger(L, 3, -1), len);
    bool lax = lua_toboolean(L, 4);
    // The decrement inside the check makes posi zero-based. A position one past the end is
    // accepted and counts zero characters.
    luaL_argcheck(L, 1 <= posi && --posi <= static_cast<lua_Integer>(len), 2, "initial position out of bounds");
    luaL_argcheck(L, --posj < static_cast<lua_Integer>(len), 3, "final position out of bounds");
    // posj bounds where a character may start, not where it ends, so a sequence that begins at or
    // before it is counted whole.
    while (posi <= posj) {
        const char* s1 = Utf8Decode(s + posi, nullptr, !lax);
        if (!s1) {
            // Answers fail and the 1-based position of the first bad byte instead of raising an
            // error.
            luaL_pushfail(L);
            lua_pushinteger(L, posi + 1);
            return 2;
        }
        posi = s1 - s;
        n++;
    }
    lua_pushinteger(L, n);
    return 1;
}

int CodePoint(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer posi = PosRelat(luaL_optinteger(L, 2, 1), len);
    // The end defaults to the start, so a call with one position answers one character.
    lua_Integer pose = PosRelat(luaL_optinteger(L, 3, posi), len);
    bool lax = lua_toboolean(L, 4);
    luaL_argcheck(L, posi >= 1, 2, "out of bounds");
    luaL_argcheck(L, pose <= static_cast<lua_Integer>(len), 3, "out of bounds");
    if (posi > pose) return 0;
    // Checked before the narrowing to int below, which would otherwise overflow on a huge slice.
    if (pose - posi >= INT_MAX) return luaL_error(L, "string slice too long");
    // The byte count is an upper bound for the number of code points, good enough for reserving
    // the stack; n is then reused to count the real results.
    int n = static_cast<int>(pose - posi) + 1;
    luaL_checkstack(L, n, "string slice too long");
    n = 0;
    const char* se = s + pose;
    for (s += posi - 1; s < se;) {
        utfint code = 0;
        s = Utf8Decode(s, &code, !lax);
        if (!s) return luaL_error(L, "invalid UTF-8 code");
        lua_pushinteger(L, code);
        n++;
    }
    return n;
}

// Despite its name this puts nothing on the Lua stack; it appends the encoded argument to out.
void PushUtfChar(lua_State* L, int arg, std::string& out) {
    // As an unsigned value a negative code becomes huge, so the one comparison below refuses it as
    // well.
    lua_Unsigned code = static_cast<lua_Unsigned>(luaL_checkinteger(L, arg));
    luaL_argcheck(L, code <= kMaxUtf, arg, "value out of range");
    AppendUtf8(out, static_cast<utfint>(code));
}

int UtfChar(lua_State* L) {
    int n = lua_gettop(L);
    std::string out;
    for (int i = 1; i <= n; ++i) PushUtfChar(L, i, out);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int ByteOffset(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer n = luaL_checkinteger(L, 2);
    // Without a third argument the count starts at the first byte for n >= 0 and just past the
    // last byte for a negative n.
    lua_Integer posi = (n >= 0) ? 1 : static_cast<lua_Integer>(len) + 1;
    posi = PosRelat(luaL_optinteger(L, 3, posi), len);
    luaL_argcheck(L, 1 <= posi && --posi <= static_cast<lua_Integer>(len), 3, "position out of bounds");
    // n = 0 asks for the start of the character that covers the given byte, so a continuation byte
    // is allowed here and nowhere else.
    if (n == 0) {
        while (posi > 0 && IsCont(s + posi)) posi--;
    } else {
        if (IsCont(s + posi)) return luaL_error(L, "initial position is a continuation byte");
        if (n < 0) {
            // One step back passes the continuation bytes until it stands on a lead byte or at the
            // start of the text.
            while (n < 0 && posi > 0) {
                do {
                    posi--;
                } while (posi > 0 && IsCont(s + posi));
                n++;
            }
        } else {
            // The character at the start position is already number one. In "aéb", n = 3 leaves
            // two steps: index 0 to 1, then over both bytes of é to 3, and the answer is position
            // 4.
            n--;
            while (n > 0 && posi < static_cast<lua_Integer>(len)) {
                do {
                    posi++;
                } while (IsCont(s + posi));
                n--;
            }
        }
    }
    // A count that is not used up means the text ran out, and the answer is fail.
    if (n == 0)
        lua_pushinteger(L, posi + 1);
    else
        luaL_pushfail(L);
    return 1;
}

int IterAux(lua_State* L, bool strict) {
    size_t len = 0;
    const char* s = lua_tolstring(L, 1, &len);
    // The control value is the 1-based position of the previous character, which is the zero-based
    // index of the byte after its lead byte. In "éa" the first call answers 1; the second starts
    // at index 1, skips the continuation byte and answers 3.
    lua_Unsigned n = static_cast<lua_Unsigned>(lua_tointeger(L, 2));
    if (n < len) {
        while (IsCont(s + n)) n++;
    }
    if (n >= len) return 0;
    utfint code = 0;
    const char* next = Utf8Decode(s + n, &code, strict);
    // A continuation byte right after a complete sequence is an error too; otherwise the skip at
    // the next call would pass over it unnoticed.
    if (!next || IsCont(next)) return luaL_error(L, "invalid UTF-8 code");
    lua_pushinteger(L, static_cast<lua_Integer>(n) + 1);
    lua_pushinteger(L, code);
    return 2;
}

int IterAuxStrict(lua_State* L) { return IterAux(L, true); }
int IterAuxLax(lua_State* L) { return IterAux(L, false); }

int IterCodes(lua_State* L) {
    bool lax = lua_toboolean(L, 2);
    const char* s = luaL_checkstring(L, 1);
    // The first step of IterAux skips continuation bytes, so a text that begins with one has to be
    // refused here.
    luaL_argcheck(L, !IsCont(s), 1, "invalid UTF-8 code");
    lua_pushcfunction(L, lax ? IterAuxLax : IterAuxStrict);
    lua_pushvalue(L, 1);
    // Iterator, subject and a start value of 0, the three values a generic for expects.
    lua_pushinteger(L, 0);
    return 3;
}

// ---------------------------------------------------------------------------
// Characters for the string-like functions: a valid sequence is one
// character; any other byte is a character of its own with the byte's value.

struct TChar {
    utfint code;
    // The byte after this character, where the next decode starts.
    const char* next;
};

// A byte that is not part of a valid sequence stands for itself, marked so
// that it never equals a character: case mappings and classes leave it
// alone, and only the same byte in a pattern matches it.
constexpr utfint kInvalidByte = 0x80000000u;

// Takes the mark off before a code goes to a script: a stray byte 0xE9 is reported as 233.
lua_Integer PublicCode(utfint code) { return static_cast<lua_Integer>(code & ~kInvalidByte); }

// Needs s < end. It moves on by at least one byte and not past end, and the scanning loops rely on
// that to finish.
TChar DecodeAt(const char* s, const char* end) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (c < 0x80) return {c, s + 1};
    int count = 0;
    // 0xC0 and 0xC1 could start only overlong forms, and bytes above 0xF4 only values beyond
    // U+10FFFF, so these fall through to the stray byte case.
    if (c >= 0xC2 && c <= 0xDF)
        count = 1;
    else if (c >= 0xE0 && c <= 0xEF)
        count = 2;
    else if (c >= 0xF0 && c <= 0xF4)
        count = 3;
    else
        return {kInvalidByte | c, s + 1};
    // A sequence cut off by end is not read further; its lead byte stands alone and the bytes
    // after it are decoded afresh.
    if (end - s <= count) return {kInvalidByte | c, s + 1};
    // The mask keeps the payload of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    utfint code = c & (0x3F >> count);
    for (int i = 1; i <= count; ++i) {
        unsigned char cc = static_cast<unsigned char>(s[i]);
        if ((cc & 0xC0) != 0x80) return {kInvalidByte | c, s + 1};
        code = (code << 6) | (cc & 0x3F);
    }
    static const utfint minimum[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past the last code point. E0 80 80, for
    // example, yields 0, which is below the minimum of 0x800 for its length.
    if (code < minimum[count] || code > kMaxUnicode || (code >= 0xD800 && code <= 0xDFFF))
        return {kInvalidByte | c, s + 1};
    return {code, s + count + 1};
}

// The start of the character that ends just before p (p > begin).
const char* PreviousChar(const char* begin, const char* p) {
    // Looks back over at most four bytes, the longest valid sequence, for a byte that can start a
    // character.
    for (int back = 1; back <= 4 && p - back >= begin; ++back) {
        const char* q = p - back;
        if (!IsCont(q) || back == 4 || q == begin) {
            // The candidate counts only if its sequence ends exactly at p. If it is shorter or
            // broken, the byte before p is a character of its own, which agrees with what DecodeAt
            // finds when it scans forward.
            if (DecodeAt(q, p).next == p) return q;
            break;
        }
    }
    return p - 1;
}

lua_Integer CountChars(const char* s, const char* end) {
    lua_Integer n = 0;
    while (s < end) {
        s = DecodeAt(s, end).next;
        ++n;
    }
    return n;
}

// The byte offset of the start of character index i (1-based), or of the end
// when i is past the last character.
size_t CharOffset(const char* s, size_t len, lua_Integer i) {
    const char* p = s;
    const char* end = s + len;
    // Stops at end, so an index beyond the text gives len and needs no check by the caller. An
    // index of 1 or less gives 0.
    for (lua_Integer k = 1; k < i && p < end; ++k) p = DecodeAt(p, end).next;
    return static_cast<size_t>(p - s);
}

// The case functions take a single wchar_t, so only codes that fit one unit and are no surrogate
// half may be passed. Marked stray bytes are far above the limit and come back unchanged.
bool IsBmp(utfint c) { return c <= 0xFFFF && !(c >= 0xD800 && c <= 0xDFFF); }

utfint ToUpper(utfint c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    return IsBmp(c) ? static_cast<utfint>(WCharUpper(static_cast<wchar_t>(c))) : c;
}

utfint ToLower(utfint c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return IsBmp(c) ? static_cast<utfint>(WCharLower(static_cast<wchar_t>(c))) : c;
}

struct TRange {
    utfint first;
    utfint last;
};

bool InRanges(utfint c, const TRange* ranges, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (c >= ranges[i].first && c <= ranges[i].last) return true;
    return false;
}

// Letters outside ASCII: every cased letter, and the letter blocks of the
// main uncased scripts.
const TRange kLetterBlocks[] = {
    {0xAA, 0xAA},     {0xBA, 0xBA},     {0xDF, 0xDF},     {0x0250, 0x02AF},   {0x05D0, 0x05EA},
    {0x0620, 0x064A}, {0x0671, 0x06D3}, {0x0904, 0x0939}, {0x0E01, 0x0E30},   {0x1100, 0x11FF},
    {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x3105, 0x312F}, {0x3131, 0x318E},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0x20000, 0x2FFFF},
};
const TRange kDigitBlocks[] = {{0x0660, 0x0669}, {0x06F0, 0x06F9}, {0x0966, 0x096F}, {0xFF10, 0xFF19}};
const TRange kSpaceBlocks[] = {{0x85, 0x85},     {0xA0, 0xA0},     {0x1680, 0x1680}, {0x2000, 0x200A},
                               {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};
const TRange kPunctBlocks[] = {
    {0xA1, 0xA1},     {0xA7, 0xA7},     {0xAB, 0xAB},     {0xB6, 0xB7},     {0xBB, 0xBB},
    {0xBF, 0xBF},     {0x2010, 0x2027}, {0x2030, 0x205E}, {0x3001, 0x3003}, {0x3008, 0x3011},
    {0x3014, 0x301F}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
};

template <size_t N> bool In(utfint c, const TRange (&ranges)[N]) { return InRanges(c, ranges, N); }

// Outside ASCII a character is lower case when it has a different upper case form. A letter
// without a case mapping is therefore neither lower nor upper, and IsAlpha needs the block table
// for it.
bool IsLower(utfint c) {
    if (c < 0x80) return c >= 'a' && c <= 'z';
    return ToUpper(c) != c;
}

bool IsUpper(utfint c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return ToLower(c) != c;
}

bool IsAlpha(utfint c) {
    // Setting bit 32 folds A-Z onto a-z. The neighbours stay outside: '@' becomes 0x60 and '['
    // becomes '{'.
    if (c < 0x80) return (c | 32) >= 'a' && (c | 32) <= 'z';
    return IsLower(c) || IsUpper(c) || In(c, kLetterBlocks);
}

bool IsDigit(utfint c) { return (c >= '0' && c <= '9') || (c >= 0x80 && In(c, kDigitBlocks)); }

bool IsSpace(utfint c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return In(c, kSpaceBlocks);
}

bool IsCntrl(utfint c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

bool IsPunct(utfint c) {
    if (c < 0x80) return c > 0x20 && c < 0x7F && !((c | 32) >= 'a' && (c | 32) <= 'z') && !(c >= '0' && c <= '9');
    return In(c, kPunctBlocks);
}

bool IsXDigit(utfint c) { return (c >= '0' && c <= '9') || ((c | 32) >= 'a' && (c | 32) <= 'f'); }

bool IsGraph(utfint c) {
    // This class is defined by exclusion, so without the test a stray byte would count as visible;
    // the table-based classes leave it out by themselves.
    if (c & kInvalidByte) return false;
    if (c < 0x80) return c > 0x20 && c < 0x7F;
    return !IsSpace(c) && !IsCntrl(c);
}

// Columns taken in a fixed-width display: 0 for code zero and the ranges in kZero, 2 for those in
// kWide, and 1 for the rest, stray bytes included.
int CharWidth(utfint c) {
    static const TRange kZero[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},
                                   {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
                                   {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};
    static const TRange kWide[] = {{0x1100, 0x115F},   {0x2E80, 0x303E},  {0x3041, 0x33FF}, {0x3400, 0x4DBF},
                                   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},  {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
                                   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},  {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
                                   {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
    if (c == 0) return 0;
    // Tested before the wide table, so zero width wins should a code be in both.
    if (In(c, kZero)) return 0;
    return In(c, kWide) ? 2 : 1;
}

// string.sub's normalisation of a character range over l characters; false
// when it is empty.
bool CharRange(lua_Integer l, lua_Integer& i, lua_Integer& j) {
    // With l = 5, the range -2, -1 becomes 4, 5 and a start of -9 becomes 1. A start beyond l is
    // left alone: j is at most l, so the final comparison reports an empty range.
    if (i < 0)
        i = (-i > l) ? 1 : l + i + 1;
    else if (i == 0)
        i = 1;
    if (j < 0)
        j = (-j > l) ? 0 : l + j + 1;
    else if (j > l)
        j = l;
    return i <= j;
}

int U8Sub(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    // The character count is needed before the range can be settled, since negative indices count
    // from the last character.
    lua_Integer l = CountChars(s, s + len);
    lua_Integer i = luaL_checkinteger(L, 2);
    lua_Integer j = luaL_optinteger(L, 3, -1);
    if (!CharRange(l, i, j)) {
        lua_pushliteral(L, "");
        return 1;
    }
    size_t first = CharOffset(s, len, i);
    // Index j - i + 2, counted from first, is the character just after the range, so its offset is
    // the exclusive end. For characters 2 to 2 of "aéb", first is 1 and the second offset is 2,
    // giving bytes 1 to 3.
    size_t last = first + CharOffset(s + first, len - first, j - i + 2);
    lua_pushlstring(L, s + first, last - first);
    return 1;
}

int U8Byte(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer l = CountChars(s, s + len);
    lua_Integer i = luaL_optinteger(L, 2, 1);
    lua_Integer j = luaL_optinteger(L, 3, i);
    // An empty range answers no values at all, not nil.
    if (!CharRange(l, i, j)) return 0;
    if (j - i >= INT_MAX) return luaL_error(L, "string slice too long");
    int n = static_cast<int>(j - i) + 1;
    luaL_checkstack(L, n, "string slice too long");
    const char* end = s + len;
    const char* p = s + CharOffset(s, len, i);
    for (int k = 0; k < n && p < end; ++k) {
        TChar c = DecodeAt(p, end);
        lua_pushinteger(L, PublicCode(c.code));
        p = c.next;
    }
    return n;
}

// Map is a template argument, so one body serves upper, lower and fold as plain C functions for
// the table below.
template <utfint (*Map)(utfint)> int U8Map(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* end = s + len;
    std::string out;
    out.reserve(len);
    for (const char* p = s; p < end;) {
        TChar c = DecodeAt(p, end);
        utfint mapped = Map(c.code);
        // Unchanged characters are copied as bytes, which carries stray bytes through intact.
        // Their mark would not survive AppendUtf8, which handles values below 2^31.
        if (mapped == c.code)
            out.append(p, static_cast<size_t>(c.next - p));
        else
            AppendUtf8(out, mapped);
        p = c.next;
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int U8Reverse(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* end = s + len;
    std::string out(len, '\0');
    // Fills the result from the back while reading forward. For "aé", a goes to index 2 and the
    // two bytes of é to index 0, so each sequence keeps its byte order.
    size_t at = len;
    for (const char* p = s; p < end;) {
        const char* next = DecodeAt(p, end).next;
        size_t n = static_cast<size_t>(next - p);
        at -= n;
        std::memcpy(&out[at], p, n);
        p = next;
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int U8Insert(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer l = CountChars(s, s + len);
    lua_Integer at = l + 1;
    int subject = 2;
    // With two arguments the second is the text to append; with three it is the index and the
    // third is the text.
    if (lua_gettop(L) >= 3) {
        at = luaL_checkinteger(L, 2);
        subject = 3;
        // Negative indices count insertion points, of which there are l + 1: for three characters,
        // -1 gives 4, the end, and -4 gives 1, the front.
        if (at < 0) at = l + at + 2;
        luaL_argcheck(L, at >= 1 && at <= l + 1, 2, "index out of range");
    }
    size_t sublen = 0;
    const char* sub = luaL_checklstring(L, subject, &sublen);
    size_t offset = CharOffset(s, len, at);
    std::string out(s, offset);
    out.append(sub, sublen);
    out.append(s + offset, len - offset);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int U8Remove(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    lua_Integer l = CountChars(s, s + len);
    // Both ends default to -1, so a bare call removes the last character, while a start alone
    // removes from there to the end.
    lua_Integer i = luaL_optinteger(L, 2, -1);
    lua_Integer j = luaL_optinteger(L, 3, -1);
    if (!CharRange(l, i, j)) {
        // For an empty range the stack is cut back to the subject, which is returned as it came.
        lua_settop(L, 1);
        return 1;
    }
    size_t first = CharOffset(s, len, i);
    size_t last = first + CharOffset(s + first, len - first, j - i + 2);
    std::string out(s, first);
    out.append(s + last, len - last);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// Moves n characters on (back when negative) from the character at p and
// pushes its byte position and code point; nothing when that leaves the text.
int PushCharSteps(lua_State* L, const char* s, const char* end, const char* p, lua_Integer n) {
    for (; n > 0 && p < end; --n) p = DecodeAt(p, end).next;
    for (; n < 0 && p > s; ++n) p = PreviousChar(s, p);
    // Steps left over mean the text ran out on the way. Standing at end is refused as well, since
    // no character starts there.
    if (n != 0 || p >= end) return 0;
    lua_pushinteger(L, p - s + 1);
    lua_pushinteger(L, PublicCode(DecodeAt(p, end).code));
    return 2;
}

// charpos(s [, charpos], n): with one number, the byte position of character
// n; with two, the position n characters on from the byte position charpos.
// Answers the position and the code point there, or nothing when it falls
// outside the text.
int U8CharPos(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* end = s + len;
    lua_Integer pos;
    lua_Integer n;
    if (lua_isnoneornil(L, 3)) {
        pos = 1;
        n = luaL_optinteger(L, 2, 1);
        // Character 1 is zero steps from the start, so a positive n loses one. A negative n starts
        // past the last byte, where -1 steps back onto the last character; 0 stays on the first.
        if (n > 0)
            --n;
        else if (n < 0)
            pos = static_cast<lua_Integer>(len) + 1;
    } else {
        pos = PosRelat(luaL_checkinteger(L, 2), len);
        n = luaL_checkinteger(L, 3);
    }
    // The position just past the text is allowed, because a negative n can step back from there.
    if (pos < 1 || pos > static_cast<lua_Integer>(len) + 1) return 0;
    const char* p = s + pos - 1;
    while (p > s && p < end && IsCont(p)) --p;
    return PushCharSteps(L, s, end, p, n);
}

// next(s [, charpos [, n]]): the byte position and code point of the
// character n (default 1) after the one at charpos; from the start without
// charpos. Nothing at the end, so that it ends a generic for.
int U8Next(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* end = s + len;
    lua_Integer n = luaL_optinteger(L, 3, 1);
    const char* p = s;
    if (!lua_isnoneornil(L, 2)) {
        lua_Integer pos = PosRelat(luaL_checkinteger(L, 2), len);
        // A position before the text is treated as the first byte, so the steps still begin at the
        // first character.
        if (pos < 1) pos = 1;
        if (pos > static_cast<lua_Integer>(len)) return 0;
        p = s + pos - 1;
        while (p > s && IsCont(p)) --p;
    } else {
        // Without a position the first character is itself the first step: n = 1 becomes 0 and the
        // call answers character 1. A generic for then passes that position back in and gets
        // character 2.
        --n;
    }
    return PushCharSteps(L, s, end, p, n);
}

int U8Width(lua_State* L) {
    // Tests the real type, so a number is taken as a code point while a string of digits is
    // measured as text.
    if (lua_type(L, 1) == LUA_TNUMBER) {
        lua_pushinteger(L, CharWidth(static_cast<utfint>(luaL_checkinteger(L, 1))));
        return 1;
    }
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* end = s + len;
    lua_Integer width = 0;
    for (const char* p = s; p < end;) {
        TChar c = DecodeAt(p, end);
        width += CharWidth(c.code);
        p = c.next;
    }
    lua_pushinteger(L, width);
    return 1;
}

int U8NCaseCmp(lua_State* L) {
    size_t la = 0;
    size_t lb = 0;
    const char* a = luaL_checklstring(L, 1, &la);
    const char* b = luaL_checklstring(L, 2, &lb);
    const char* ea = a + la;
    const char* eb = b + lb;
    while (a < ea && b < eb) {
        TChar ca = DecodeAt(a, ea);
        TChar cb = DecodeAt(b, eb);
        utfint x = ToLower(ca.code);
        utfint y = ToLower(cb.code);
        // The first difference after lower-casing decides. Codes are compared as unsigned numbers,
        // so a marked stray byte sorts after any real character.
        if (x != y) {
            lua_pushinteger(L, x < y ? -1 : 1);
            return 1;
        }
        a = ca.next;
        b = cb.next;
    }
    // One text has run out: the longer one is greater, and 0 means both ended together.
    lua_pushinteger(L, (a < ea) ? 1 : (b < eb) ? -1 : 0);
    return 1;
}

int U8IsValid(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* end = s + len;
    for (const char* p = s; p < end;) {
        // Strict decoding, so surrogates and values above U+10FFFF make the text invalid. A zero
        // byte inside the text is an ordinary character here, because the loop runs by length.
        const char* next = Utf8Decode(p, nullptr, true);
        if (!next || next > end) {
            lua_pushboolean(L, 0);
            return 1;
        }
        p = next;
    }
    lua_pushboolean(L, 1);
    return 1;
}

// ---------------------------------------------------------------------------
// Patterns: Lua's pattern language, read and matched character by character.

constexpr int kMaxCaptures = 32;
// Limits how deeply DoMatch may nest, so that a complicated pattern raises an error instead of
// exhausting the C stack.
constexpr int kMaxMatchCalls = 200;
// Both markers are negative and stored in a capture's len, where a real length is zero or more.
constexpr lua_Integer kCapUnfinished = -1;
constexpr lua_Integer kCapPosition = -2;
constexpr char kEscape = '%';
// A pattern without these characters means the same as plain text, and find can then search it
// directly.
constexpr const char* kSpecials = "^$*+?.([%-";

// State shared by the mutually recursive match functions. srcInit is the start of the whole
// subject even when a search begins later, so that %f can look at the character before and capture
// positions count from the first character. level is the number of captures opened so far, closed
// ones included. matchDepth counts down while DoMatch nests and is restored when it returns.
struct TMatchState {
    const char* srcInit;
    const char* srcEnd;
    const char* pattern;
    const char* patternEnd;
    lua_State* L;
    int matchDepth;
    int level;
    struct {
        const char* init;
        lua_Integer len;
    } capture[kMaxCaptures];
};

const char* DoMatch(TMatchState* ms, const char* s, const char* p);

// Needs p below patternEnd, as DecodeAt reads a byte at once. next may be null when the caller
// does not need the following position.
utfint PatternChar(const TMatchState* ms, const char* p, const char** next) {
    TChar c = DecodeAt(p, ms->patternEnd);
    if (next) *next = c.next;
    return c.code;
}

int CheckCapture(TMatchState* ms, int l) {
    // l arrives as the digit character: '1' gives index 0, while '0' gives -1 and raises. A
    // capture that is still open, as in "(%1)", is refused too because it has no length yet.
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
    return l;
}

int CaptureToClose(TMatchState* ms) {
    int level = ms->level;
    // Searches from the newest capture down, so a ')' closes the innermost one that is open.
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == kCapUnfinished) return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Answers the end of the single item at p, which is where a quantifier would stand. Malformed
// items raise here, so SingleMatch can read the item without repeating these checks.
const char* ClassEnd(TMatchState* ms, const char* p) {
    utfint c = PatternChar(ms, p, &p);
    if (c == kEscape) {
        if (p >= ms->patternEnd) luaL_error(ms->L, "malformed pattern (ends with '%%')");
        PatternChar(ms, p, &p);
        return p;
    }
    if (c == '[') {
        if (p < ms->patternEnd && *p == '^') p++;
        // The body runs once before ']' is looked for, so a ']' directly after '[' or '[^' is an
        // ordinary member of the set.
        do {
            if (p >= ms->patternEnd) luaL_error(ms->L, "malformed pattern (missing ']')");
            c = PatternChar(ms, p, &p);
            if (c == kEscape && p < ms->patternEnd) PatternChar(ms, p, &p);
        } while (p >= ms->patternEnd || *p != ']');
        return p + 1;
    }
    return p;
}

bool MatchClass(utfint c, utfint cl) {
    bool res;
    // Folding the class letter lets one case serve both forms; the capital form inverts the result
    // afterwards. A letter that names no class, or an escaped sign such as %., is compared
    // literally.
    switch (cl | 32) {
    case 'a': res = IsAlpha(c); break;
    case 'c': res = IsCntrl(c); break;
    case 'd': res = IsDigit(c); break;
    case 'g': res = IsGraph(c); break;
    case 'l': res = IsLower(c); break;
    case 'p': res = IsPunct(c); break;
    case 's': res = IsSpace(c); break;
    case 'u': res = IsUpper(c); break;
    case 'w': res = IsAlpha(c) || IsDigit(c); break;
    case 'x': res = IsXDigit(c); break;
    default: return cl == c;
    }
    if (cl >= 'A' && cl <= 'Z') return !res;
    return res;
}

// p at the '[', ec at the closing ']'.
bool MatchBracketClass(TMatchState* ms, utfint c, const char* p, const char* ec) {
    bool sig = true;
    p++;
    if (*p == '^') {
        sig = false;
        p++;
    }
    while (p < ec) {
        const char* next = nullptr;
        utfint pc = PatternChar(ms, p, &next);
        if (pc == kEscape) {
            // The escaped character is a class or a literal and cannot start a range, so "%a-z" in
            // a set means letters, '-' and 'z'.
            utfint cl = PatternChar(ms, next, &next);
            if (MatchClass(c, cl)) return sig;
            p = next;
            continue;
        }
        // A '-' forms a range only with an end before the closing bracket; in "[a-]" it is an
        // ordinary member. The bounds are whole characters, so a range may run between code points
        // outside ASCII.
        if (next < ec && *next == '-' && next + 1 < ec) {
            const char* after = nullptr;
            utfint last = PatternChar(ms, next + 1, &after);
            if (pc <= c && c <= last) return sig;
            p = after;
            continue;
        }
        if (pc == c) return sig;
        p = next;
    }
    return !sig;
}

bool SingleMatch(TMatchState* ms, const char* s, const char* p, const char* ep) {
    // The end of the subject matches no item, not even '.', and this also ends the loops of
    // MaxExpand and MinExpand.
    if (s >= ms->srcEnd) return false;
    utfint c = DecodeAt(s, ms->srcEnd).code;
    switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, PatternChar(ms, p + 1, nullptr));
    case '[': return MatchBracketClass(ms, c, p, ep - 1);
    default: return PatternChar(ms, p, nullptr) == c;
    }
}

const char* MatchBalance(TMatchState* ms, const char* s, const char* p) {
    if (p >= ms->patternEnd) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    const char* afterOpen = nullptr;
    utfint open = PatternChar(ms, p, &afterOpen);
    if (afterOpen >= ms->patternEnd) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    utfint close = PatternChar(ms, afterOpen, nullptr);
    // The arguments are checked before the subject, so a malformed %b raises even at the end of
    // the text.
    if (s >= ms->srcEnd) return nullptr;
    TChar c = DecodeAt(s, ms->srcEnd);
    if (c.code != open) return nullptr;
    // Nesting depth. For %b() on "(a(b)c)" it goes 1, 2, 1, 0, and the match ends after the last
    // bracket. The closing sign is tested first, so when both signs are the same the next
    // occurrence closes.
    int cont = 1;
    s = c.next;
    while (s < ms->srcEnd) {
        c = DecodeAt(s, ms->srcEnd);
        if (c.code == close) {
            if (--cont == 0) return c.next;
        } else if (c.code == open) {
            cont++;
        }
        s = c.next;
    }
    return nullptr;
}

const char* MaxExpand(TMatchState* ms, const char* s, const char* p, const char* ep) {
    // Characters differ in byte length, so backing off cannot subtract a fixed step; the position
    // after each repetition is kept instead. The first entry is the start, meaning no repetition
    // here.
    std::vector<const char*> positions{s};
    const char* at = s;
    while (SingleMatch(ms, at, p, ep)) {
        at = DecodeAt(at, ms->srcEnd).next;
        positions.push_back(at);
    }
    // Tries the longest run first and gives back one character at a time until the rest of the
    // pattern matches.
    for (size_t i = positions.size(); i-- > 0;) {
        const char* res = DoMatch(ms, positions[i], ep + 1);
        if (res) return res;
    }
    return nullptr;
}

const char* MinExpand(TMatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        // Tries the rest of the pattern first and takes one more character only when that fails,
        // which yields the shortest match.
        const char* res = DoMatch(ms, s, ep + 1);
        if (res) return res;
        if (!SingleMatch(ms, s, p, ep)) return nullptr;
        s = DecodeAt(s, ms->srcEnd).next;
    }
}

const char* StartCapture(TMatchState* ms, const char* s, const char* p, lua_Integer what) {
    if (ms->level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
    int level = ms->level;
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = DoMatch(ms, s, p);
    // Withdraws the capture when the rest fails, so that another alternative sees the level it had
    // before.
    if (!res) ms->level--;
    return res;
}

const char* EndCapture(TMatchState* ms, const char* s, const char* p) {
    int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = DoMatch(ms, s, p);
    // Opens the capture again on failure, because backtracking may close it at another place.
    if (!res) ms->capture[l].len = kCapUnfinished;
    return res;
}

const char* MatchCapture(TMatchState* ms, const char* s, int l) {
    l = CheckCapture(ms, l);
    // For a position capture the marker -2 becomes a huge size, so the length test below fails and
    // the back reference does not match.
    size_t len = static_cast<size_t>(ms->capture[l].len);
    if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) return s + len;
    return nullptr;
}

// Matches the pattern from p at s and answers the end of the match, or null. Simple items advance
// within the loop; captures and quantifiers recurse for the rest of the pattern and so answer for
// all of it. Leaving through done gives the nesting level back.
const char* DoMatch(TMatchState* ms, const char* s, const char* p) {
    if (ms->matchDepth-- == 0) luaL_error(ms->L, "pattern too complex");
    while (p != ms->patternEnd) {
        switch (*p) {
        case '(':
            // "()" records a position instead of text and needs no closing step.
            if (p + 1 < ms->patternEnd && *(p + 1) == ')')
                s = StartCapture(ms, s, p + 2, kCapPosition);
            else
                s = StartCapture(ms, s, p + 1, kCapUnfinished);
            goto done;
        case ')': s = EndCapture(ms, s, p + 1); goto done;
        case '$':
            // '$' is an anchor only as the last character of the pattern; elsewhere it is an
            // ordinary one.
            if (p + 1 != ms->patternEnd) goto dflt;
            s = (s == ms->srcEnd) ? s : nullptr;
            goto done;
        case kEscape:
            if (p + 1 < ms->patternEnd) {
                switch (*(p + 1)) {
                case 'b':
                    s = MatchBalance(ms, s, p + 2);
                    if (s) {
                        const char* next = nullptr;
                        // Skips the two signs by decoding them, as either may take several bytes.
                        PatternChar(ms, p + 2, &next);
                        PatternChar(ms, next, &next);
                        p = next;
                        continue;
                    }
                    goto done;
                case 'f': {
                    p += 2;
                    if (p >= ms->patternEnd || *p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                    const char* ep = ClassEnd(ms, p);
                    // Both edges of the subject count as the character 0. For "%f[%a]" on "1ab",
                    // the match lies between '1', outside the set, and 'a', inside it.
                    utfint previous = (s == ms->srcInit) ? 0 : DecodeAt(PreviousChar(ms->srcInit, s), ms->srcEnd).code;
                    utfint current = (s < ms->srcEnd) ? DecodeAt(s, ms->srcEnd).code : 0;
                    if (!MatchBracketClass(ms, previous, p, ep - 1) && MatchBracketClass(ms, current, p, ep - 1)) {
                        // A frontier consumes nothing from the subject: p moves past the set and s
                        // stays.
                        p = ep;
                        continue;
                    }
                    s = nullptr;
                    goto done;
                }
                case '0':
                case '1':
                case '2':
                case '3':
                case '4':
                case '5':
                case '6':
                case '7':
                case '8':
                case '9':
                    s = MatchCapture(ms, s, static_cast<unsigned char>(*(p + 1)));
                    if (s) {
                        p += 2;
                        continue;
                    }
                    goto done;
                default: goto dflt;
                }
            }
            goto dflt;
        default:
        dflt : {
            const char* ep = ClassEnd(ms, p);
            char epc = (ep < ms->patternEnd) ? *ep : '\0';
            if (!SingleMatch(ms, s, p, ep)) {
                // These three quantifiers accept zero repetitions, so a failed item is skipped and
                // matching goes on behind the sign. With '+' or no quantifier the attempt fails.
                if (epc == '*' || epc == '?' || epc == '-') {
                    p = ep + 1;
                    continue;
                }
                s = nullptr;
            } else {
                const char* next = DecodeAt(s, ms->srcEnd).next;
                switch (epc) {
                case '?': {
                    // Tries with the optional character first; if the rest then fails, the loop
                    // goes on from the same s as if it were absent.
                    const char* res = DoMatch(ms, next, ep + 1);
                    if (res) {
                        s = res;
                    } else {
                        p = ep + 1;
                        continue;
                    }
                    break;
                }
                // One repetition has matched already, so the expansion starts behind it; '*'
                // starts at s and may fall back to none.
                case '+': s = MaxExpand(ms, next, p, ep); break;
                case '*': s = MaxExpand(ms, s, p, ep); break;
                case '-': s = MinExpand(ms, s, p, ep); break;
                default:
                    s = next;
                    p = ep;
                    continue;
                }
            }
            goto done;
        }
        }
    }
done:
    ms->matchDepth++;
    return s;
}

// Does not set level; ReprepState has to run before each DoMatch.
void PrepState(TMatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
    ms->L = L;
    ms->matchDepth = kMaxMatchCalls;
    ms->srcInit = s;
    ms->srcEnd = s + ls;
    ms->pattern = p;
    ms->patternEnd = p + lp;
}

void ReprepState(TMatchState* ms) {
    ms->level = 0;
    // An attempt starts with the full depth again, whatever the last one left behind.
    ms->matchDepth = kMaxMatchCalls;
}

lua_Integer CharIndexAt(const TMatchState* ms, const char* p) { return CountChars(ms->srcInit, p) + 1; }

// Pushes capture i (or the whole match when there are no captures).
size_t GetOneCapture(TMatchState* ms, int i, const char* s, const char* e, const char** cap) {
    if (i >= ms->level) {
        if (i != 0) luaL_error(ms->L, "invalid capture index %%%d", i + 1);
        *cap = s;
        return static_cast<size_t>(e - s);
    }
    // A position capture pushes its character index here; a text capture pushes nothing and is
    // handed back through cap and the length.
    lua_Integer capl = ms->capture[i].len;
    *cap = ms->capture[i].init;
    if (capl == kCapUnfinished)
        luaL_error(ms->L, "unfinished capture");
    else if (capl == kCapPosition)
        lua_pushinteger(ms->L, CharIndexAt(ms, ms->capture[i].init));
    // The position marker passes through size_t here, and callers cast it back to lua_Integer to
    // recognise it.
    return static_cast<size_t>(capl);
}

void PushOneCapture(TMatchState* ms, int i, const char* s, const char* e) {
    const char* cap = nullptr;
    lua_Integer l = static_cast<lua_Integer>(GetOneCapture(ms, i, s, e, &cap));
    if (l != kCapPosition) lua_pushlstring(ms->L, cap, static_cast<size_t>(l));
}

int PushCaptures(TMatchState* ms, const char* s, const char* e) {
    // With no captures the whole match stands in for one, unless s is null; find passes null
    // because it has already pushed the bounds.
    int nlevels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, nlevels, "too many captures");
    for (int i = 0; i < nlevels; i++) PushOneCapture(ms, i, s, e);
    return nlevels;
}

bool NoSpecials(const char* p, size_t l) {
    size_t upto = 0;
    // strpbrk stops at a zero byte, so the scan starts again behind each one until the whole
    // length has been covered.
    do {
        if (std::strpbrk(p + upto, kSpecials)) return false;
        upto += std::strlen(p + upto) + 1;
    } while (upto <= l);
    return true;
}

// The byte offset where a search from character index init starts; false
// when init lies beyond the end (a failed search).
bool InitOffset(const char* s, size_t ls, lua_Integer init, size_t& offset) {
    lua_Integer l = CountChars(s, s + ls);
    if (init < 0)
        init = (-init > l) ? 1 : l + init + 1;
    else if (init == 0)
        init = 1;
    // One past the last character is still a legal start, where an empty pattern can match.
    if (init > l + 1) return false;
    offset = CharOffset(s, ls, init);
    return true;
}

int FindAux(lua_State* L, bool find) {
    size_t ls = 0;
    size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    size_t offset = 0;
    if (!InitOffset(s, ls, luaL_optinteger(L, 3, 1), offset)) {
        luaL_pushfail(L);
        return 1;
    }
    // The plain path searches bytes and converts only the result to character indices.
    if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
        const char* found = nullptr;
        if (lp == 0) {
            found = s + offset;
        } else if (lp <= ls - offset) {
            std::string_view hay(s + offset, ls - offset);
            size_t at = hay.find(std::string_view(p, lp));
            if (at != std::string_view::npos) found = s + offset + at;
        }
        if (found) {
            lua_Integer start = CountChars(s, found) + 1;
            // In "aéb", 'b' is found at byte offset 3 with two characters before it, so both
            // bounds are 3. An empty pattern gives an end one below the start.
            lua_pushinteger(L, start);
            lua_pushinteger(L, start + CountChars(found, found + lp) - 1);
            return 2;
        }
    } else {
        TMatchState ms;
        const char* s1 = s + offset;
        // The '^' is removed here, since DoMatch would take it as a literal; its effect is that
        // the loop below makes a single attempt.
        bool anchor = (lp > 0 && *p == '^');
        if (anchor) {
            p++;
            lp--;
        }
        PrepState(&ms, L, s, ls, p, lp);
        do {
            ReprepState(&ms);
            const char* e = DoMatch(&ms, s1, p);
            if (e) {
                if (find) {
                    lua_Integer start = CharIndexAt(&ms, s1);
                    lua_pushinteger(L, start);
                    lua_pushinteger(L, start + CountChars(s1, e) - 1);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, e);
            }
            // The test comes after the attempt, so the position at the end of the subject is tried
            // as well and can give an empty match.
            if (s1 >= ms.srcEnd) break;
            s1 = DecodeAt(s1, ms.srcEnd).next;
        } while (!anchor);
    }
    luaL_pushfail(L);
    return 1;
}

int U8Find(lua_State* L) { return FindAux(L, true); }
int U8Match(lua_State* L) { return FindAux(L, false); }

// Lives in a Lua userdata between iterator calls. src is where the next search begins; lastMatch
// is the end of the previous match.
struct TGMatchState {
    const char* src;
    const char* lastMatch;
    TMatchState ms;
};

int GMatchAux(lua_State* L) {
    auto* gm = static_cast<TGMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
    // The iterator may be called from another coroutine than the one that created it, so errors
    // and results have to go to the current state.
    gm->ms.L = L;
    for (const char* src = gm->src; src <= gm->ms.srcEnd;) {
        ReprepState(&gm->ms);
        const char* e = DoMatch(&gm->ms, src, gm->ms.pattern);
        // A match that ends where the previous one ended is skipped. With "%a*" on "ab" the first
        // match ends at the end of the text, and the empty match there would otherwise follow it.
        if (e && e != gm->lastMatch) {
            gm->src = gm->lastMatch = e;
            return PushCaptures(&gm->ms, src, e);
        }
        if (src >= gm->ms.srcEnd) break;
        src = DecodeAt(src, gm->ms.srcEnd).next;
    }
    // Beyond srcEnd, so the loop does not start again when the iterator is called after its end.
    gm->src = gm->ms.srcEnd + 1;
    return 0;
}

int U8GMatch(lua_State* L) {
    size_t ls = 0;
    size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    size_t offset = 0;
    // A start beyond the text puts src past srcEnd, which gives an iterator that ends at once.
    if (!InitOffset(s, ls, luaL_optinteger(L, 3, 1), offset)) offset = ls + 1;
    // Leaves exactly the subject and the pattern below the userdata, and the three become the
    // upvalues. The state holds raw pointers into both strings, so the closure has to keep them
    // alive. A leading '^' is not removed here and therefore matches a literal '^'.
    lua_settop(L, 2);
    auto* gm = static_cast<TGMatchState*>(lua_newuserdatauv(L, sizeof(TGMatchState), 0));
    PrepState(&gm->ms, L, s, ls, p, lp);
    gm->src = s + offset;
    gm->lastMatch = nullptr;
    lua_pushcclosure(L, GMatchAux, 3);
    return 1;
}

void AddString(TMatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    size_t l = 0;
    lua_State* L = ms->L;
    const char* news = lua_tolstring(L, 3, &l);
    const char* p;
    while ((p = static_cast<const char*>(std::memchr(news, kEscape, l))) != nullptr) {
        luaL_addlstring(b, news, static_cast<size_t>(p - news));
        p++;
        // A '%' at the very end meets the string's terminating zero and falls through to the
        // error.
        if (*p == kEscape) {
            luaL_addchar(b, *p);
        } else if (*p == '0') {
            luaL_addlstring(b, s, static_cast<size_t>(e - s));
        } else if (*p >= '1' && *p <= '9') {
            const char* cap = nullptr;
            // %1 is capture 0, and in a pattern without captures it stands for the whole match,
            // just like %0.
            lua_Integer resl = static_cast<lua_Integer>(GetOneCapture(ms, *p - '1', s, e, &cap));
            // GetOneCapture has pushed the index in this case, and luaL_addvalue takes it off the
            // stack.
            if (resl == kCapPosition)
                luaL_addvalue(b);
            else
                luaL_addlstring(b, cap, static_cast<size_t>(resl));
        } else {
            luaL_error(L, "invalid use of '%c' in replacement string", kEscape);
        }
        // l shrinks by the text before the '%' and the two characters of the escape, keeping it
        // equal to what is left at the new start.
        l -= static_cast<size_t>(p + 1 - news);
        news = p + 1;
    }
    luaL_addlstring(b, news, l);
}

// Answers true when the match was replaced by a value (false keeps it).
bool AddValue(TMatchState* ms, luaL_Buffer* b, const char* s, const char* e, int tr) {
    lua_State* L = ms->L;
    switch (tr) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        // A table is looked up by the first capture, or by the whole match when there are none.
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default: AddString(ms, b, s, e); return true;
    }
    // nil or false from the function or table keeps the matched text.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        luaL_addlstring(b, s, static_cast<size_t>(e - s));
        return false;
    }
    if (!lua_isstring(L, -1)) return luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    luaL_addvalue(b);
    return true;
}

int U8GSub(lua_State* L) {
    size_t srcl = 0;
    size_t lp = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const char* lastMatch = nullptr;
    int tr = lua_type(L, 3);
    // The default limit covers a match at every byte and one at the end, so it does not cut a
    // replacement short.
    lua_Integer maxN = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
    bool anchor = (lp > 0 && *p == '^');
    lua_Integer n = 0;
    bool changed = false;
    TMatchState ms;
    luaL_Buffer b;
    luaL_argexpected(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                     "string/function/table");
    luaL_buffinit(L, &b);
    if (anchor) {
        p++;
        lp--;
    }
    PrepState(&ms, L, src, srcl, p, lp);
    while (n < maxN) {
        ReprepState(&ms);
        const char* e = DoMatch(&ms, src, p);
        // As in GMatchAux, an empty match right after the previous one is refused: "ab" with "%a*"
        // and "x" gives "x" with a count of 1, not "xx".
        if (e && e != lastMatch) {
            n++;
            // AddValue is the left operand and so runs for each match; changed stays true once a
            // replacement has been made.
            changed = AddValue(&ms, &b, src, e, tr) | changed;
            src = lastMatch = e;
        } else if (src < ms.srcEnd) {
            // Without a match a whole character is copied, so the next attempt does not start
            // inside a sequence.
            const char* next = DecodeAt(src, ms.srcEnd).next;
            luaL_addlstring(&b, src, static_cast<size_t>(next - src));
            src = next;
        } else {
            break;
        }
        if (anchor) break;
    }
    if (!changed) {
        // Returns the original string when nothing was replaced. The count can still be above
        // zero, if the function or table kept each match.
        lua_pushvalue(L, 1);
    } else {
        luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
        luaL_pushresult(&b);
    }
    lua_pushinteger(L, n);
    return 2;
}

// charpattern has no function; its null entry only reserves the key, and OpenUtf8Library stores
// the string there. The last pair ends the list.
const luaL_Reg kFunctions[] = {
    {"offset", ByteOffset},    {"codepoint", CodePoint}, {"char", UtfChar},        {"len", UtfLen},
    {"codes", IterCodes},      {"byte", U8Byte},         {"sub", U8Sub},           {"upper", U8Map<ToUpper>},
    {"lower", U8Map<ToLower>}, {"fold", U8Map<ToLower>}, {"reverse", U8Reverse},   {"insert", U8Insert},
    {"remove", U8Remove},      {"charpos", U8CharPos},   {"next", U8Next},         {"width", U8Width},
    {"ncasecmp", U8NCaseCmp},  {"isvalid", U8IsValid},   {"find", U8Find},         {"match", U8Match},
    {"gmatch", U8GMatch},      {"gsub", U8GSub},         {"charpattern", nullptr}, {nullptr, nullptr},
};

}  // namespace

int OpenUtf8Library(lua_State* L) {
    luaL_newlib(L, kFunctions);
    // The length is given explicitly because the pattern contains a zero byte, at which a plain C
    // string would end.
    lua_pushlstring(L, "[\0-\x7F\xC2-\xFD][\x80-\xBF]*", 14);
    lua_setfield(L, -2, "charpattern");
    return 1;
}
