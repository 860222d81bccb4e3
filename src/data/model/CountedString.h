#pragma once
#include <cstdint>
#include <cstring>
#include <string>

// UTF-8 text as data objects store it (names, strings, paths): an owned
// heap buffer holding the bytes and their terminating zero, plus the byte
// count including that zero. The empty text owns no buffer and has size 0;
// nothing ever keeps an allocated buffer for an empty text.
class TCountedString {
public:
    TCountedString() = default;
    TCountedString(const TCountedString& other) { Assign(other); }
    TCountedString(TCountedString&& other) noexcept { MoveFrom(other); }
    explicit TCountedString(const char* text) { AssignCString(text); }
    ~TCountedString() { Free(); }

    TCountedString& operator=(const TCountedString& other) {
        Assign(other);
        return *this;
    }
    TCountedString& operator=(TCountedString&& other) noexcept {
        if (this != &other) MoveFrom(other);
        return *this;
    }
    bool operator==(const TCountedString& other) const { return Equals(other); }

    static TCountedString FromCString(const char* text) { return TCountedString(text); }
    static TCountedString FromWideCString(const wchar_t* text);
    static TCountedString FromWide(const std::wstring& text);

    // Building. Every source that is null, starts with a zero byte or has
    // size 0 gives the empty text.
    void InitEmpty() { Free(); }
    void Assign(const TCountedString& other);
    void AssignCString(const char* text);
    void AssignWide(const std::wstring& text);
    void SetWide(const std::wstring& text) { AssignWide(text); }
    // Paths keep their separators as given.
    void AssignWidePath(const std::wstring& path) { AssignWide(path); }
    void SetWidePath(const std::wstring& path) { AssignWide(path); }
    // Copies [first, end); a terminating zero is appended unless the range
    // already ends with one.
    void AssignRange(const char* first, const char* end);
    // The same into memory that the text borrows and never frees: place
    // holds at least RangeBytes(first, end) bytes and outlives the text (the
    // memory a loaded object keeps behind its values for the texts it was
    // loaded with, so that a load makes one allocation per object rather
    // than one per text). Answers the bytes taken. A later assignment gives
    // the text a buffer of its own; a move out of it copies. Without a place
    // the text takes a buffer of its own and nothing is taken.
    // Inline: a load places every name and text so.
    size_t AssignRangeAt(const char* first, const char* end, char* place) {
        const size_t total = RangeBytes(first, end);
        if (total == 0) {
            Free();
            return 0;
        }
        if (!place) {
            AssignRange(first, end);
            return 0;
        }
        // Placed before the old buffer goes: the range may lie in it.
        std::memmove(place, first, static_cast<size_t>(end - first));
        place[total - 1] = 0;
        Free();
        fData = place;
        fSize = static_cast<int64_t>(total) | kBorrowed;
        return total;
    }
    // The same for a text still empty, whose bytes RangeBytes counted
    // already (total): how a loader places the names of the objects it
    // makes, having counted them for the room.
    size_t PlaceRange(const char* first, const char* end, size_t total, char* place) {
        if (total == 0) return 0;
        std::memcpy(place, first, static_cast<size_t>(end - first));
        place[total - 1] = 0;
        fData = place;
        fSize = static_cast<int64_t>(total) | kBorrowed;
        return total;
    }
    static size_t RangeBytes(const char* first, const char* end) {
        if (!first || !end || end <= first || first[0] == 0) return 0;
        const size_t n = static_cast<size_t>(end - first);
        return first[n - 1] == 0 ? n : n + 1;
    }
    void MoveFrom(TCountedString& other) noexcept;
    // Replaces the buffer by n bytes of unset content for a reader to fill.
    char* Allocate(int64_t n);
    void Free() noexcept {
        if (fData && !(fSize & kBorrowed)) delete[] fData;
        fData = nullptr;
        fSize = 0;
    }
    void Clear() noexcept { Free(); }

    // Reading.
    int64_t GetSize() const { return fSize & ~kBorrowed; }
    bool IsSet() const { return fSize != 0; }
    // Whether freeing the text gives memory back (a borrowed buffer is not
    // the text's own).
    bool OwnsBuffer() const { return fData && !(fSize & kBorrowed); }
    const char* CStr() const { return fData ? fData : ""; }
    char* Data() { return fData; }

    bool Equals(const TCountedString& other) const;
    bool Matches(const TCountedString& other) const { return Equals(other); }
    bool Differs(const TCountedString& other) const { return !Equals(other); }
    // The empty text equals only a missing C string.
    bool EqualsCString(const char* text) const;
    // The empty text equals no wide text, not even an empty one.
    bool EqualsWide(const std::wstring& text) const;
    bool EqualsWideCString(const wchar_t* text) const;
    // Three-way (-1, 0, 1): the empty text first, then bytes as signed
    // 8-bit values, a prefix before the longer text.
    int Compare(const TCountedString& other) const;
    int CompareNoCase(const TCountedString& other) const;

    std::wstring ToWide() const;
    std::wstring GetWide() const { return ToWide(); }
    std::wstring ToWideByLength() const;
    // The bytes including the terminating zero; empty for the empty text.
    std::string ToStdString() const;
    // '/' becomes '\\' and doubled separators collapse.
    std::wstring PathToWide() const;
    // With mode 1 every backslash becomes '/'.
    std::wstring ToWideSlashPath(int mode) const;
    // False only for the empty text.
    bool ToDouble(double* out) const;

private:
    // Marks a size whose buffer is borrowed (AssignRangeAt).
    static constexpr int64_t kBorrowed = int64_t(1) << 62;

    char* fData = nullptr;
    int64_t fSize = 0;
};

std::wstring FormatIntWide(int32_t value);
std::wstring FormatLongWide(int32_t value);

// Helpers of the project readers over a range [first, end) of XML text.
bool IsTrueLetter(const char* first, const char* end);
float ParseFloatRange(const char* first, const char* end);
