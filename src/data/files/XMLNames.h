#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The process-wide name table of the project format. Name ids 1 to 58 are
// the generic element and attribute words, 59 to 99 the placeholder
// "DSunused", 100 to 952 the game's table and field names (registered by the
// game data set). Field ids are name ids. Names are filled once, before any
// project is read or written, on the main thread; lookups are read-only.

// Fills ids 1 to 99 once per process; later calls do nothing.
void RegisterXMLNames();
// Appends the name when id is the next free id; otherwise logs
// "AddXMLName failed: %s" and answers false.
bool AddXMLName(const char* name, int32_t id);
// "" for an id without a name.
const char* GetXMLName(int32_t id);
// The same with its length, for writers that append it.
std::string_view GetXMLNameView(int32_t id);
std::wstring GetXMLNameWide(int32_t id);
// -1 for a name not in the table.
int32_t GetXMLNameId(const std::wstring& name);
// A name longer than two bytes that is 'T' followed by a digit reads as the
// number it spells; any other name is looked up. -1 when missing.
int32_t GetXMLNameIdFromRange(const char* name, int32_t length);
bool LookupXMLName(const char* name, int32_t* id);
// Enters the name into the index, replacing the id of an existing name.
void InsertXMLName(const char* name, int32_t id);
// Number of names registered so far (the highest id).
int32_t GetXMLNameCount();

// A name's length and two words that together hold every byte of a name of
// up to 16 bytes (nearly all names), read from the name's own bytes only:
// two names of up to 16 bytes are equal when their shapes are.
struct TXMLNameShape {
    uint64_t head = 0;
    uint64_t tail = 0;
    uint32_t length = 0;

    // From 8 bytes on, the head and the tail overlap or meet up to 16; from
    // 4 to 7, the head's two halves do; below that the first, middle and last
    // bytes are all of them.
    [[gnu::always_inline]] static TXMLNameShape Of(const char* p, size_t n) {
        TXMLNameShape s;
        s.length = uint32_t(n);
        if (n >= 8) {
            s.head = Load8(p);
            s.tail = Load8(p + n - 8);
        } else if (n >= 4) {
            s.head = uint64_t(Load4(p)) | uint64_t(Load4(p + n - 4)) << 32;
        } else if (n > 0) {
            s.head = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16;
        }
        return s;
    }
    bool operator==(const TXMLNameShape& o) const { return length == o.length && head == o.head && tail == o.tail; }

    static uint64_t Load8(const char* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }

private:
    static uint32_t Load4(const char* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
};

// How many bytes past its end a text must hold readable for its names to
// be compared with TXMLSpelledName::Is: the project reader's buffers hold
// that many past a text's terminating zero.
constexpr size_t kXMLNameReadPast = 8;

// A name as a text spells it, compared byte for byte with the names of
// another text.
struct TXMLSpelledName {
    TXMLNameShape shape;
    // A name of up to 8 bytes as its first 8 bytes read with mask, which
    // keeps the name's own bytes only.
    uint64_t word = 0;
    uint64_t mask = 0;
    // Of a longer name: bytes 8 to 15, which with the shape's head and tail
    // hold every byte of a name of up to 24 bytes.
    uint64_t middle = 0;
    std::string name;  // of a name longer than 24 bytes

    static TXMLSpelledName Of(const char* p, size_t n) {
        TXMLSpelledName s;
        s.shape = TXMLNameShape::Of(p, n);
        if (n <= 8) {
            std::memcpy(&s.word, p, n);
            std::memset(&s.mask, 0xFF, n);
        }
        if (n > 16) s.middle = TXMLNameShape::Load8(p + 8);
        if (n > 24) s.name.assign(p, n);
        return s;
    }
    // Reads the 8 bytes from p whatever n is: the names compared lie in
    // texts holding kXMLNameReadPast readable bytes past their end.
    // Nothing is read of an empty name, which need not lie in a text.
    [[gnu::always_inline]] bool Is(const char* p, size_t n) const {
        if (n != shape.length) return false;
        if (n - 1 < 8) return (TXMLNameShape::Load8(p) & mask) == word;
        if (n == 0) return true;
        return TXMLNameShape::Load8(p) == shape.head && TXMLNameShape::Load8(p + n - 8) == shape.tail &&
               (n <= 16 || (TXMLNameShape::Load8(p + 8) == middle &&
                            (n <= 24 || std::memcmp(p + 16, name.data() + 16, n - 24) == 0)));
    }
};

// A name of 1 to 16 bytes known when the reader is compiled, compared as
// TXMLSpelledName::Is compares (reading the same bytes past a name), its
// length and words there to be folded into the compare.
struct TXMLFixedName {
    uint64_t head = 0;  // the first 8 bytes, of a shorter name those it has
    uint64_t tail = 0;  // of a name longer than 8 bytes, its last 8
    uint64_t mask = 0;  // of a name of up to 8 bytes, its bytes
    uint32_t length = 0;
    std::string_view name;

    template <size_t N> static constexpr TXMLFixedName Of(const char (&word)[N]) {
        static_assert(N >= 2 && N <= 17, "a name of 1 to 16 bytes");
        static_assert(std::endian::native == std::endian::little, "words as Load8 reads them");
        TXMLFixedName f;
        f.length = uint32_t(N - 1);
        f.name = std::string_view(word, N - 1);
        for (size_t i = 0; i < 8 && i < N - 1; ++i) f.head |= uint64_t(uint8_t(word[i])) << (8 * i);
        if (N - 1 > 8)
            for (size_t i = 0; i < 8; ++i) f.tail |= uint64_t(uint8_t(word[N - 9 + i])) << (8 * i);
        f.mask = N - 1 >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * (N - 1))) - 1;
        return f;
    }
    [[gnu::always_inline]] bool Is(const char* p, size_t n) const {
        if (n != length) return false;
        if (length <= 8) return (TXMLNameShape::Load8(p) & mask) == head;
        return TXMLNameShape::Load8(p) == head && TXMLNameShape::Load8(p + length - 8) == tail;
    }
};

// The name ids of a document read element by element, for a reader of
// names that end with a zero byte in a text that holds kXMLNameReadPast
// readable bytes past its end. The objects of a table come one after
// the other with their attributes and children in the same order, so the
// names within an element are kept by position as the last element of the
// same name had them: a name is compared with the one expected at its
// position (beyond the last position, with the last name, as in a list of
// like entries) and looked up only when it differs. The ids are those of
// GetXMLNameIdFromRange; the names registered must not change while it is in
// use.
class TXMLNameGuesses {
public:
    // The names met inside elements of one name.
    struct TWithin {
        class TRun {
        public:
            // The id of the name at position i, and for a child the names
            // within it.
            [[gnu::always_inline]] int32_t Id(TXMLNameGuesses& guesses, size_t i, const char* name, size_t length,
                                              TWithin** within = nullptr) {
                if (!fExpected.empty()) {
                    const TExpected& e = fExpected[i < fLast ? i : fLast];
                    if (e.spelled.Is(name, length)) {
                        if (within) *within = e.within;
                        return e.id;
                    }
                }
                return Miss(guesses, i, name, length, within);
            }
            size_t GetCount() const { return fExpected.size(); }

        private:
            struct TExpected {
                TXMLSpelledName spelled;
                int32_t id = -1;
                TWithin* within = nullptr;
            };
            // Positions kept at most: an element with more children than
            // this (a table's objects) is predicted by its last.
            static constexpr size_t kMaxPositions = 256;

            int32_t Miss(TXMLNameGuesses& guesses, size_t i, const char* name, size_t length, TWithin** within);

            std::vector<TExpected> fExpected;
            size_t fLast = 0;  // the last position kept
        };
        TRun attributes;
        TRun children;
    };

    // The names within the document (its root element) or a run of elements
    // read apart from their parent.
    TWithin& Top() { return fTop; }
    // The names within elements of the given name id. Past the first
    // kMaxElementNames ids, the rest share one (a crafted text can name its
    // elements with millions of numbers).
    TWithin& Of(int32_t id);
    static constexpr size_t kMaxElementNames = 1024;

private:
    TWithin fTop;
    TWithin fOthers;
    std::unordered_map<int32_t, std::unique_ptr<TWithin>> fOf;
};

// Generic name ids used by the data model's writers.
enum : int32_t {
    kNameX = 1,
    kNameY = 2,
    kNamePath = 7,
    kNameName = 12,
    kNameId = 13,
    kNameOrder = 14,
    kNameLink = 15,
    kNameVersion = 17,
    kNameNewId = 18,
    kNameTableId = 19,
    kNameParentLink = 21,
    kNameText = 26,
    kNameInt = 27,
    kNamePause = 32,
    kNameSaveGame = 33,
    kNameLinkAny = 36,
    kNameVersionedId = 52,
    kNameProjectType = 53,
    kNameRevision = 54,
    kNameLastModified = 55,
    kNameTextUpper = 58,
    kNameLastGeneric = 58,
    kNameUnused = 99,
    kNameRoot = 100,
};
