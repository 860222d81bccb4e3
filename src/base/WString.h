#pragma once
// Free functions on engine wide strings (UTF-16 units; positions and lengths
// count units). Searches return -1 when nothing is found; comparisons return
// -1, 0 or 1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Case mapping of one UTF-16 unit by the Unicode simple mappings, the same in
// every locale (the C library's towlower/towupper depend on the locale).
wchar_t WCharLower(wchar_t unit);
wchar_t WCharUpper(wchar_t unit);

bool IsEmpty(const std::wstring& s);
bool IsNotEmpty(const std::wstring& s);
std::wstring CopyWString(const std::wstring& s);
// The unit at index, 0 when index is outside the string.
wchar_t GetCharAt(const std::wstring& s, int index);
// Position of the first occurrence of part (0 for an empty part), else -1.
int Find(const std::wstring& s, const std::wstring& part);
bool Contains(const std::wstring& s, const std::wstring& part);
bool StartsWith(const std::wstring& s, const std::wstring& prefix);
bool EndsWith(const std::wstring& s, const std::wstring& suffix);
// The separator is sign-extended before comparing, so only ASCII matches.
std::wstring BeforeFirst(const std::wstring& s, char c);
std::wstring AfterFirst(const std::wstring& s, char c);
// Up to count units from first; a negative count or one past the end takes
// the rest. Throws std::out_of_range when first is negative or past the end.
std::wstring Mid(const std::wstring& s, int first, int count = -1);

std::wstring& MakeLower(std::wstring& s);
void Prepend(std::wstring& s, const std::wstring& prefix);
// Removes leading and trailing ' ', '\n', '\t', '\r'.
std::wstring& Trim(std::wstring& s);
// Replaces the first (all false) or every occurrence of old; a replacement is
// never searched again. Returns the number of replacements; 0 for an empty old.
int ReplaceAll(std::wstring& s, const std::wstring& old, const std::wstring& replacement, bool all = true);
// Replaces every occurrence that begins at or after start.
int ReplaceString(std::wstring& s, const std::wstring& old, const std::wstring& replacement, int start = 0);
std::wstring Replaced(const std::wstring& s, const std::wstring& old, const std::wstring& replacement, int start = 0);

// Comparisons read both texts up to their first NUL unit; a prefix sorts first.
int CompareCase(const std::wstring& a, const std::wstring& b);
int CompareNoCase(const std::wstring& a, const std::wstring& b);
// A null text sorts before any other; two nulls are equal.
int CompareCStr(const wchar_t* a, const wchar_t* b);
int CompareCStrNoCase(const wchar_t* a, const wchar_t* b);

// Splitting at one separator: every separator ends a (possibly empty) piece;
// the rest after the last separator is a piece when not empty. Texts are read
// up to their first NUL; an empty or null text gives no piece.
void SplitString(std::vector<std::wstring>& out, const wchar_t* text, wchar_t separator);
std::vector<std::wstring> SplitStringKeepEmpty(const std::wstring& text, wchar_t separator);
void SplitNarrow(std::vector<std::string>& out, const char* text, char separator);
void SplitUTF8(std::vector<std::wstring>& out, const char* text, char separator);
// As above, but the rest after the last separator is always a piece (an empty
// text gives one empty piece). An empty separator gives the whole text.
std::vector<std::wstring> SplitByString(const std::wstring& text, const std::wstring& separator);

// Walks the pieces of a text split at one separator (SplitString's rule).
class TStringTokenizer {
public:
    TStringTokenizer(std::wstring text, wchar_t separator);
    int CountTokens() const;
    bool HasMoreTokens() const;
    // The next token; past the last one, a shared empty string.
    const std::wstring& NextTokenRef();

private:
    int fIndex = -1;
    std::vector<std::wstring> fTokens;
};

// NUL-terminated strings; a null pointer reads as an empty string.
size_t WStrLen(const wchar_t* s);
size_t StrLen(const char* s);
const wchar_t* WStrChr(const wchar_t* s, wchar_t c);
wchar_t* WStrChr(wchar_t* s, wchar_t c);
wchar_t* WStrLower(wchar_t* s);
wchar_t* WStrReverse(wchar_t* s);
// Difference of the first two differing units within count, else 0.
int WStrNCompare(const wchar_t* a, const wchar_t* b, size_t count);
// Copies at most count - 1 units and a terminator and returns the units
// copied; with count 0 copies nothing and returns the source length.
size_t WStrNCopy(wchar_t* target, const wchar_t* source, size_t count);

// A run of at most nine decimal digits read as a whole number above 0;
// false (out unchanged) for anything else, signs and blanks included.
bool ParsePositiveDecimal(const std::wstring& text, int32_t& out);

// Key equality and one-at-a-time hashes for hash tables.
bool IntKeyEqual(int a, int b);
uint32_t IntKeyHash(int key);
bool WStringKeyEqual(const std::wstring& a, const std::wstring& b);
bool CStrKeyEqual(const char* a, const char* b);
uint32_t StringKeyHash(const std::string& key);  // bytes taken as signed
uint32_t CStrKeyHash(const char* key);
uint32_t WStringKeyHash(const std::wstring& key);  // units taken as unsigned 16-bit
uint32_t WCStrKeyHash(const wchar_t* key);
