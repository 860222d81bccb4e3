/*
 * Fills, moves, compares and converts the zero-terminated UTF-8 buffers of texts. Wide text is
 * encoded on the way in and decoded on the way out, so comparisons work on bytes. Assign and
 * AssignBytes get their memory from Allocate, which releases the old buffer first; a source inside
 * that buffer must be copied beforehand. The size field also carries the borrowed mark, so byte
 * counts come from GetSize, while a plain test for empty can read the field itself.
 */
#include "data/model/CountedString.h"

#include <cstdlib>
#include <cstring>

#include "base/Format.h"
#include "base/Path.h"
#include "base/Utf8.h"

namespace {

// Callers rule out the empty text first: a length of 0 would still make a one-byte buffer, and an
// empty text must own none.
void AssignBytes(TCountedString& s, const char* bytes, size_t length) {
    // length counts the text without its terminator
    char* buf = s.Allocate(static_cast<int64_t>(length) + 1);
    std::memcpy(buf, bytes, length);
    buf[length] = 0;
}

int CompareBytes(const char* a, size_t na, const char* b, size_t nb, bool noCase) {
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i) {
        unsigned char ua = static_cast<unsigned char>(a[i]);
        unsigned char ub = static_cast<unsigned char>(b[i]);
        if (noCase) {
            // Byte-wise lowering as the C locale does: ASCII letters only.
            if (ua >= 'A' && ua <= 'Z') ua = static_cast<unsigned char>(ua + 32);
            if (ub >= 'A' && ub <= 'Z') ub = static_cast<unsigned char>(ub + 32);
        }
        // Signed order puts bytes from 0x80 up before ASCII: 0xC3 counts as -61 and sorts ahead of
        // 'A' (65).
        int sa = static_cast<signed char>(ua);
        int sb = static_cast<signed char>(ub);
        if (sa != sb) return sa < sb ? -1 : 1;
    }
    if (na == nb) return 0;
    return na < nb ? -1 : 1;
}

// Text length of a counted string: the bytes before the terminating zero,
// never more than the stored size.
size_t TextLength(const char* data, int64_t size) {
    if (!data || size <= 0) return 0;
    return strnlen(data, static_cast<size_t>(size));
}

// The empty text sorts first; otherwise the texts' bytes decide.
int CompareTexts(const TCountedString& a, const TCountedString& b, bool noCase) {
    // Texts that pass this test are compared only up to their first zero byte. Contents "a\0b\0"
    // and "a\0" therefore compare as 0 here, although Equals tells them apart by size (4 and 2).
    if (a.GetSize() == 0 || b.GetSize() == 0) {
        if (a.GetSize() == b.GetSize()) return 0;
        return a.GetSize() == 0 ? -1 : 1;
    }
    return CompareBytes(a.CStr(), TextLength(a.CStr(), a.GetSize()), b.CStr(), TextLength(b.CStr(), b.GetSize()),
                        noCase);
}

}  // namespace

TCountedString TCountedString::FromWideCString(const wchar_t* text) {
    TCountedString s;
    if (text) s.AssignWide(std::wstring(text));
    return s;
}

TCountedString TCountedString::FromWide(const std::wstring& text) {
    TCountedString s;
    s.AssignWide(text);
    return s;
}

// The copy always owns its buffer, even when the source borrows one, because GetSize drops the
// mark. Bytes after an inner zero are copied too.
void TCountedString::Assign(const TCountedString& other) {
    if (this == &other) return;
    if (!other.fData || other.fSize == 0 || other.fData[0] == 0) {
        Free();
        return;
    }
    const int64_t size = other.GetSize();
    char* buf = Allocate(size);
    std::memcpy(buf, other.fData, static_cast<size_t>(size));
}

void TCountedString::AssignCString(const char* text) {
    if (!text || !text[0]) {
        Free();
        return;
    }
    // The text may be our own buffer: copy before freeing.
    if (text >= fData && fData && text < fData + GetSize()) {
        // Passing CStr() + 1 of the text "abc" lands here and leaves "bc" with size 3.
        std::string copy(text);
        AssignBytes(*this, copy.data(), copy.size());
        return;
    }
    AssignBytes(*this, text, std::strlen(text));
}

void TCountedString::AssignWide(const std::wstring& text) {
    std::string utf8 = ToUTF8(text);
    if (utf8.empty() || utf8[0] == 0) {
        Free();
        return;
    }
    // Measuring with strlen cuts the text at an inner zero, so the stored size is the visible text
    // plus one.
    AssignBytes(*this, utf8.data(), std::strlen(utf8.c_str()));
}

void TCountedString::AssignRange(const char* first, const char* end) {
    if (!first || !end || end <= first || first[0] == 0) {
        Free();
        return;
    }
    size_t n = static_cast<size_t>(end - first);
    const bool terminated = first[n - 1] == 0;
    // The three bytes "abc" need a total of 4; with their own zero they are already 4 and nothing
    // is added.
    size_t total = terminated ? n : n + 1;
    // The new buffer is filled before the old one goes: the range may lie
    // in our own buffer.
    char* buf = new char[total];
    std::memcpy(buf, first, n);
    if (!terminated) buf[n] = 0;
    Free();
    fData = buf;
    fSize = static_cast<int64_t>(total);
}

void TCountedString::MoveFrom(TCountedString& other) noexcept {
    if (this == &other) return;
    if (other.fSize & kBorrowed) {
        // The buffer stays with the memory it was borrowed from.
        Assign(other);
        return;
    }
    Free();
    fData = other.fData;
    fSize = other.fSize;
    // Without this reset both texts would delete the same buffer.
    other.fData = nullptr;
    other.fSize = 0;
}

// The count includes room for the terminator, which the caller has to write. Zero or less leaves
// the text empty and returns null.
char* TCountedString::Allocate(int64_t n) {
    Free();
    if (n <= 0) return nullptr;
    fData = new char[static_cast<size_t>(n)];
    fSize = n;
    return fData;
}

bool TCountedString::Equals(const TCountedString& other) const {
    bool emptyA = fSize == 0;
    bool emptyB = other.fSize == 0;
    if (emptyA || emptyB) return emptyA == emptyB;
    // An owned and a borrowed text with the same bytes are equal, since GetSize hides the mark.
    return GetSize() == other.GetSize() && std::memcmp(fData, other.fData, static_cast<size_t>(GetSize())) == 0;
}

bool TCountedString::EqualsCString(const char* text) const {
    if (fSize == 0) return text == nullptr;
    if (!text) return false;
    return std::strcmp(fData, text) == 0;
}

bool TCountedString::EqualsWide(const std::wstring& text) const {
    std::string utf8 = ToUTF8(text);
    size_t len = std::strlen(utf8.c_str());
    // Also turns away the empty text, whose size 0 never matches len + 1, before its null buffer
    // is read.
    if (GetSize() != static_cast<int64_t>(len) + 1) return false;
    return std::memcmp(fData, utf8.c_str(), len + 1) == 0;
}

// Null counts as empty text here, so an empty string matches both null and L"", unlike in
// EqualsWide.
bool TCountedString::EqualsWideCString(const wchar_t* text) const {
    std::string utf8 = text ? ToUTF8(std::wstring(text)) : std::string();
    return std::strcmp(CStr(), utf8.c_str()) == 0;
}

int TCountedString::Compare(const TCountedString& other) const { return CompareTexts(*this, other, false); }

int TCountedString::CompareNoCase(const TCountedString& other) const { return CompareTexts(*this, other, true); }

std::wstring TCountedString::ToWide() const {
    std::wstring out;
    if (fSize != 0) out = ToWideByLength();
    return out;
}

std::wstring TCountedString::ToWideByLength() const {
    std::wstring out;
    size_t len = TextLength(fData, GetSize());
    if (len == 0) return out;
    // Decoding a copy bounds the read by the stored size even when a
    // reader-filled buffer lacks its terminator.
    std::string bytes(fData, len);
    FromUTF8(out, bytes.c_str());
    return out;
}

std::string TCountedString::ToStdString() const {
    if (fSize == 0) return std::string();
    return std::string(fData, static_cast<size_t>(GetSize()));
}

std::wstring TCountedString::PathToWide() const { return MakeNativePath(ToWide()); }

std::wstring TCountedString::ToWideSlashPath(int mode) const { return ToPathFormat(ToWide(), mode); }

bool TCountedString::ToDouble(double* out) const {
    if (fSize == 0) return false;
    return ::ToDouble(ToWide(), out);
}

std::wstring FormatIntWide(int32_t value) { return Format(L"%d", value); }

std::wstring FormatLongWide(int32_t value) { return Format(L"%ld", value); }

// Exactly one letter counts: "true" or "T " gives false.
bool IsTrueLetter(const char* first, const char* end) {
    return first && end - first == 1 && (first[0] == 'T' || first[0] == 't');
}

float ParseFloatRange(const char* first, const char* end) {
    if (!first || end <= first) return 0.0f;
    // strtod needs a terminator; the range need not have one.
    std::string copy(first, static_cast<size_t>(end - first));
    // Parsing stops at the first character that does not fit, so "1.5x" gives 1.5 and text without
    // a leading number gives 0.
    return static_cast<float>(std::strtod(copy.c_str(), nullptr));
}
