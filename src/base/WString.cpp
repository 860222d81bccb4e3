/*
 * Implements case mapping, searching, trimming, replacing, comparing, splitting, raw buffer work
 * and key hashing for strings. Functions that share a rule are thin wrappers over one helper in
 * the unnamed namespace, so a change there reaches its whole family: ReplaceInto serves three
 * replacers, CompareTerminated four comparisons, SplitAt the single-character splitters and
 * OneAtATime four hashes. The only state that changes between calls is the tokenizer's position;
 * the rest works on its arguments alone.
 */
#include "base/WString.h"

#include "base/Utf8.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

#include "base/CaseTable.inc"

// Binary search over runs that must be sorted and must not overlap. A run maps only the units that
// lie a multiple of stride from first: with first 0x100, stride 2 and delta 1, 0x102 becomes 0x103
// while 0x101 comes back unchanged.
template <size_t N> wchar_t MapCase(const CaseRun (&runs)[N], wchar_t unit) {
    uint32_t u = static_cast<uint32_t>(unit);
    // Where wchar_t is wider than 16 bits, larger values pass through unmapped.
    if (u > 0xFFFF) return unit;
    size_t lo = 0, hi = N;
    while (lo < hi) {  // first run whose last unit is >= u
        size_t mid = (lo + hi) / 2;
        if (runs[mid].last < u)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The search only proves u <= last, so the lower bound and the stride still have to be
    // checked; lo == N means u lies beyond the last run.
    if (lo == N || u < runs[lo].first || (u - runs[lo].first) % runs[lo].stride != 0) return unit;
    return static_cast<wchar_t>(static_cast<int32_t>(u) + runs[lo].delta);
}

uint32_t Unit(wchar_t c) { return static_cast<uint32_t>(c); }

// Compares mapped units as unsigned numbers, so the order does not depend on whether wchar_t is
// signed. The map must turn 0, and nothing else, into 0, because a mapped 0 is what ends the loop.
template <typename Map> int CompareTerminated(const wchar_t* a, const wchar_t* b, Map map) {
    for (;; ++a, ++b) {
        uint32_t x = Unit(map(*a)), y = Unit(map(*b));
        if (x != y) return x < y ? -1 : 1;
        // Reached only when both units are equal, so one test covers both texts and neither is
        // read past its terminator.
        if (x == 0) return 0;
    }
}

wchar_t Same(wchar_t c) { return c; }

inline bool IsBlank(wchar_t c) { return c == L' ' || c == L'\n' || c == L'\t' || c == L'\r'; }

// Builds the result of replacing occurrences of old from start on; returns the count.
int ReplaceInto(std::wstring& out, const std::wstring& s, const std::wstring& old, const std::wstring& replacement,
                int start, bool all) {
    // An empty old would be found again at the same position for ever, since from would not move
    // on.
    if (old.empty() || start < 0 || static_cast<size_t>(start) > s.size()) return 0;
    // Copying begins at 0 even when the search begins at start, so the text before start is kept.
    size_t from = 0;
    size_t pos = s.find(old, static_cast<size_t>(start));
    int count = 0;
    // out must be a different string from s, which is still read below. With a count of 0 it does
    // not hold the text, so callers look at the count first.
    out.clear();
    while (pos != std::wstring::npos) {
        out.append(s, from, pos - from);
        out += replacement;
        // Continuing behind the match keeps matches from overlapping: "aaa" with old "aa" gives
        // one replacement followed by "a".
        from = pos + old.size();
        ++count;
        if (!all) break;
        pos = s.find(old, from);
    }
    if (count > 0) out.append(s, from, std::wstring::npos);
    return count;
}

// Appends to out without clearing it. Splitting "a,,b," at ',' gives "a", "" and "b"; nothing
// follows the last separator, so no fourth piece is added.
template <typename Char, typename String> void SplitAt(std::vector<String>& out, const Char* text, Char separator) {
    if (text == nullptr) return;
    const Char* start = text;
    const Char* p = text;
    for (; *p != 0; ++p) {
        if (*p == separator) {
            out.emplace_back(start, p);
            start = p + 1;
        }
    }
    if (p != start) out.emplace_back(start, p);
}

// The multiplications are shift-and-add steps: 1025 is 1 + 2^10, 9 is 1 + 2^3 and 32769 is 1 +
// 2^15, with wrap-around at 32 bits. A single value 1 gives 1025 after the first step and 1041
// after the xor. Length 0 gives 0 without reading data.
template <typename Char> uint32_t OneAtATime(const Char* data, size_t length, uint32_t (*value)(Char)) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        h = (h + value(data[i])) * 1025u;
        h ^= h >> 6;
    }
    h *= 9u;
    h ^= h >> 11;
    h *= 32769u;
    return h;
}

// Sign extension is spelled out so the hash is the same whether plain char is signed or not: byte
// 0xE9 is added as 0xFFFFFFE9.
uint32_t SignedByte(char c) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))); }
uint32_t Unsigned16(wchar_t c) { return static_cast<uint32_t>(c) & 0xFFFFu; }

const wchar_t kEmptyWide[] = L"";

}  // namespace

wchar_t WCharLower(wchar_t unit) {
    // ASCII is settled without a table search: 'A' (65) becomes 'a' (97).
    if (unit < 0x80) return (unit >= L'A' && unit <= L'Z') ? unit + 32 : unit;
    return MapCase(kLowerRuns, unit);
}

wchar_t WCharUpper(wchar_t unit) {
    if (unit < 0x80) return (unit >= L'a' && unit <= L'z') ? unit - 32 : unit;
    return MapCase(kUpperRuns, unit);
}

bool IsEmpty(const std::wstring& s) { return s.empty(); }
bool IsNotEmpty(const std::wstring& s) { return !s.empty(); }
std::wstring CopyWString(const std::wstring& s) { return s; }

wchar_t GetCharAt(const std::wstring& s, int index) {
    if (index < 0 || static_cast<size_t>(index) >= s.size()) return 0;
    return s[static_cast<size_t>(index)];
}

int Find(const std::wstring& s, const std::wstring& part) {
    size_t pos = s.find(part);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

bool Contains(const std::wstring& s, const std::wstring& part) { return Find(s, part) != -1; }

bool StartsWith(const std::wstring& s, const std::wstring& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::wstring& s, const std::wstring& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Without the separator the whole text comes back, whereas AfterFirst then gives an empty one.
// "k=v=x" split at '=' gives "k" here and "v=x" there.
std::wstring BeforeFirst(const std::wstring& s, char c) {
    size_t pos = s.find(static_cast<wchar_t>(static_cast<signed char>(c)));
    return pos == std::wstring::npos ? s : s.substr(0, pos);
}

std::wstring AfterFirst(const std::wstring& s, char c) {
    size_t pos = s.find(static_cast<wchar_t>(static_cast<signed char>(c)));
    return pos == std::wstring::npos ? std::wstring() : s.substr(pos + 1);
}

std::wstring Mid(const std::wstring& s, int first, int count) {
    // first may equal the length, which gives an empty string.
    if (first < 0 || static_cast<size_t>(first) > s.size())
        throw std::out_of_range("Mid: first position outside the string");
    return s.substr(static_cast<size_t>(first), count < 0 ? std::wstring::npos : static_cast<size_t>(count));
}

std::wstring& MakeLower(std::wstring& s) {
    for (wchar_t& c : s) c = WCharLower(c);
    return s;
}

void Prepend(std::wstring& s, const std::wstring& prefix) { s.insert(0, prefix); }

std::wstring& Trim(std::wstring& s) {
    size_t first = 0;
    while (first < s.size() && IsBlank(s[first])) ++first;
    // Blank-only text must leave here, because the backward scan below has no lower bound and
    // relies on a non-blank unit to stop it.
    if (first == s.size()) {
        s.clear();
        return s;
    }
    size_t last = s.size() - 1;
    while (IsBlank(s[last])) --last;
    // For " ab " first is 1 and last is 2, so two units are kept; text with nothing to trim is not
    // copied.
    if (first != 0 || last != s.size() - 1) s = s.substr(first, last - first + 1);
    return s;
}

int ReplaceAll(std::wstring& s, const std::wstring& old, const std::wstring& replacement, bool all) {
    std::wstring out;
    int count = ReplaceInto(out, s, old, replacement, 0, all);
    // Without a match the caller's string keeps its contents and its buffer.
    if (count > 0) s.swap(out);
    return count;
}

int ReplaceString(std::wstring& s, const std::wstring& old, const std::wstring& replacement, int start) {
    std::wstring out;
    int count = ReplaceInto(out, s, old, replacement, start, true);
    if (count > 0) s.swap(out);
    return count;
}

std::wstring Replaced(const std::wstring& s, const std::wstring& old, const std::wstring& replacement, int start) {
    std::wstring out;
    return ReplaceInto(out, s, old, replacement, start, true) > 0 ? out : s;
}

int CompareCase(const std::wstring& a, const std::wstring& b) { return CompareTerminated(a.c_str(), b.c_str(), Same); }

int CompareNoCase(const std::wstring& a, const std::wstring& b) {
    return CompareTerminated(a.c_str(), b.c_str(), WCharLower);
}

int CompareCStr(const wchar_t* a, const wchar_t* b) {
    if (a == nullptr) return b == nullptr ? 0 : -1;
    if (b == nullptr) return 1;
    return CompareTerminated(a, b, Same);
}

int CompareCStrNoCase(const wchar_t* a, const wchar_t* b) {
    if (a == nullptr) return b == nullptr ? 0 : -1;
    if (b == nullptr) return 1;
    return CompareTerminated(a, b, WCharLower);
}

void SplitString(std::vector<std::wstring>& out, const wchar_t* text, wchar_t separator) {
    out.clear();
    SplitAt(out, text, separator);
}

std::vector<std::wstring> SplitStringKeepEmpty(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> out;
    SplitAt(out, text.c_str(), separator);
    return out;
}

void SplitNarrow(std::vector<std::string>& out, const char* text, char separator) {
    out.clear();
    SplitAt(out, text, separator);
}

void SplitUTF8(std::vector<std::wstring>& out, const char* text, char separator) {
    std::vector<std::string> pieces;
    // Cutting the bytes before decoding works for an ASCII separator, as such a byte never occurs
    // inside a multi-byte UTF-8 sequence.
    SplitNarrow(pieces, text, separator);
    out.clear();
    out.reserve(pieces.size());
    for (const std::string& piece : pieces) {
        // The element is added first, so an empty piece, for which FromUTF8 leaves its target
        // alone, still keeps its place.
        out.emplace_back();
        FromUTF8(out.back(), piece.c_str());
    }
}

std::vector<std::wstring> SplitByString(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> out;
    // Passing through c_str() cuts the text at its first NUL.
    const std::wstring whole(text.c_str());
    if (separator.empty()) {
        out.push_back(whole);
        return out;
    }
    size_t from = 0;
    for (size_t pos = whole.find(separator); pos != std::wstring::npos; pos = whole.find(separator, from)) {
        out.push_back(whole.substr(from, pos - from));
        from = pos + separator.size();
    }
    // Added unconditionally: "a, b, " split at ", " gives "a", "b" and "".
    out.push_back(whole.substr(from));
    return out;
}

TStringTokenizer::TStringTokenizer(std::wstring text, wchar_t separator) {
    SplitString(fTokens, text.c_str(), separator);
}

int TStringTokenizer::CountTokens() const { return static_cast<int>(fTokens.size()); }

// The size is cast to int because fIndex starts at -1, which would turn into a huge value in an
// unsigned comparison.
bool TStringTokenizer::HasMoreTokens() const { return fIndex < static_cast<int>(fTokens.size()) - 1; }

// fIndex stops at the token count, so further calls keep giving the empty string: with two tokens
// it goes -1, 0, 1, 2, 2. A returned token lives in fTokens and is valid no longer than the
// tokenizer.
const std::wstring& TStringTokenizer::NextTokenRef() {
    static const std::wstring empty;
    if (fIndex < static_cast<int>(fTokens.size())) ++fIndex;
    if (fIndex >= static_cast<int>(fTokens.size())) return empty;
    return fTokens[static_cast<size_t>(fIndex)];
}

size_t WStrLen(const wchar_t* s) { return s == nullptr ? 0 : std::char_traits<wchar_t>::length(s); }

size_t StrLen(const char* s) { return s == nullptr ? 0 : std::strlen(s); }

const wchar_t* WStrChr(const wchar_t* s, wchar_t c) {
    if (s == nullptr) return nullptr;
    for (;; ++s) {
        // Testing for c before the terminator lets a search for 0 return the end of the text.
        if (*s == c) return s;
        if (*s == 0) return nullptr;
    }
}

// The cast to const selects the other overload; without it this function would call itself.
wchar_t* WStrChr(wchar_t* s, wchar_t c) { return const_cast<wchar_t*>(WStrChr(static_cast<const wchar_t*>(s), c)); }

wchar_t* WStrLower(wchar_t* s) {
    if (s == nullptr) return s;
    for (wchar_t* p = s; *p != 0; ++p) *p = WCharLower(*p);
    return s;
}

wchar_t* WStrReverse(wchar_t* s) {
    if (s == nullptr) return s;
    size_t n = std::char_traits<wchar_t>::length(s);
    for (size_t i = 0; i < n / 2; ++i) std::swap(s[i], s[n - 1 - i]);
    return s;
}

// The result is a distance, not just a sign: "a" against "d" gives -3.
int WStrNCompare(const wchar_t* a, const wchar_t* b, size_t count) {
    if (a == nullptr) a = kEmptyWide;
    if (b == nullptr) b = kEmptyWide;
    for (size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
        if (a[i] == 0) break;
    }
    return 0;
}

size_t WStrNCopy(wchar_t* target, const wchar_t* source, size_t count) {
    if (source == nullptr) source = kEmptyWide;
    if (count == 0 || target == nullptr) return count == 0 ? WStrLen(source) : 0;
    size_t n = 0;
    // n + 1 < count leaves room for the terminator: with count 4, "hello" is stored as "hel" and 3
    // is returned.
    while (n + 1 < count && source[n] != 0) {
        target[n] = source[n];
        ++n;
    }
    target[n] = 0;
    return n;
}

bool IntKeyEqual(int a, int b) { return a == b; }
uint32_t IntKeyHash(int key) { return static_cast<uint32_t>(key); }

bool WStringKeyEqual(const std::wstring& a, const std::wstring& b) { return a == b; }

bool CStrKeyEqual(const char* a, const char* b) {
    // Null equals only null, not "", although both hash to 0.
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(a, b) == 0;
}

uint32_t StringKeyHash(const std::string& key) { return OneAtATime(key.data(), key.size(), SignedByte); }

uint32_t CStrKeyHash(const char* key) { return OneAtATime(key, StrLen(key), SignedByte); }

// Gives the same value as WCStrKeyHash only for keys without an embedded NUL, since that one stops
// there.
uint32_t WStringKeyHash(const std::wstring& key) { return OneAtATime(key.data(), key.size(), Unsigned16); }

uint32_t WCStrKeyHash(const wchar_t* key) { return OneAtATime(key, WStrLen(key), Unsigned16); }

bool ParsePositiveDecimal(const std::wstring& text, int32_t& out) {
    // Nine digits reach at most 999999999, which fits in int32_t, so the loop needs no overflow
    // check. Leading zeros count as digits, so a ten-character "0000000001" is refused.
    if (text.empty() || text.size() > 9) return false;
    int32_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    if (value <= 0) return false;
    out = value;
    return true;
}
