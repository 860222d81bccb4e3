#include "base/Path.h"
#include "data/files/XMLWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/BaseFile.h"
#include "base/Crc32.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/files/ComposedFile.h"
#include "data/files/XMLNames.h"
#include "data/model/ObjectWriting.h"

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Generic words of the list and composite layouts.
enum : int32_t {
    kWordTop = 3,
    kWordLeft = 4,
    kWordBottom = 5,
    kWordRight = 6,
    kWordRect = 22,
    kWordPoint = 24,
    kWordString = 25,
    kWordSprite = 29,
    kWordFloat = 34,
    kWordType = 39,
    kWordValue = 44,
};

// Readable bytes behind every cached name, so that names up to this long
// are copied in one fixed-size move (Room asks for them too).
constexpr size_t kNamePadding = 16;
// Names of ids below this are cached; others are made at every use.
constexpr int32_t kCachedNames = 1 << 16;

// A text with kPadding readable bytes behind it: one fixed-size move when
// it is no longer than that.
template <size_t kPadding> [[gnu::always_inline]] inline char* PutPadded(char* at, std::string_view text) {
    if (text.size() <= kPadding)
        std::memcpy(at, text.data(), kPadding);
    else
        std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

[[gnu::always_inline]] inline char* PutName(char* at, std::string_view name) {
    return PutPadded<kNamePadding>(at, name);
}

// Readable bytes behind every fragment, so that one is put in one
// fixed-size move.
constexpr size_t kFragmentPadding = 32;

[[gnu::always_inline]] inline char* PutFragment(char* at, std::string_view fragment) {
    return PutPadded<kFragmentPadding>(at, fragment);
}

// A line's indent, one tab per level; up to kTabs levels in one fixed-size
// move, so at needs room for kTabs bytes at least.
constexpr size_t kTabs = 16;

[[gnu::always_inline]] inline char* PutTabs(char* at, size_t depth) {
    if (depth <= kTabs)
        std::memcpy(at, "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t", kTabs);
    else
        std::memset(at, '\t', depth);
    return at + depth;
}

// "</name>" and the line's end; at has room for the padded name and four
// bytes.
[[gnu::always_inline]] inline char* PutEndTag(char* at, std::string_view name) {
    at[0] = '<';
    at[1] = '/';
    at = PutName(at + 2, name);
    at[0] = '>';
    at[1] = '\n';
    return at + 2;
}

// "-2147483648" is the longest.
constexpr size_t kLongestInt = 11;

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

char* PutUnsigned(char* at, uint32_t value) {
    // Most values in a project are small: ids, flags, -1 and 0.
    if (value < 10) {
        *at = char('0' + value);
        return at + 1;
    }
    // Ids, orders and coordinates mostly have two to six digits: written
    // straight from their pairs, without counting.
    if (value < 100) {
        std::memcpy(at, kDigitPairs + 2 * value, 2);
        return at + 2;
    }
    if (value < 1000000) {
        const uint32_t high = value < 10000 ? value / 100 : value / 10000;
        const uint32_t low = value < 10000 ? value % 100 : value % 10000;
        if (high >= 10)
            std::memcpy(at, kDigitPairs + 2 * high, 2);
        else
            *at = char('0' + high);
        at += high >= 10 ? 2 : 1;
        if (value < 10000) {
            std::memcpy(at, kDigitPairs + 2 * low, 2);
            return at + 2;
        }
        std::memcpy(at, kDigitPairs + 2 * (low / 100), 2);
        std::memcpy(at + 2, kDigitPairs + 2 * (low % 100), 2);
        return at + 4;
    }
    // The digits from the bit length (1233 / 4096 is just above log10 of 2),
    // one less when the value lies below the power of ten it reaches.
    static constexpr uint32_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                                100000, 1000000, 10000000, 100000000, 1000000000};
    const int estimate = (32 - __builtin_clz(value)) * 1233 >> 12;
    const int digits = estimate + 1 - int(value < kPowersOfTen[estimate]);
    char* end = at + digits;
    char* p = end;
    // Four digits a step, their two pairs apart, so that a six-digit id
    // waits on one division by a constant rather than on three.
    while (value >= 10000) {
        const uint32_t low = value % 10000;
        value /= 10000;
        p -= 4;
        std::memcpy(p, kDigitPairs + 2 * (low / 100), 2);
        std::memcpy(p + 2, kDigitPairs + 2 * (low % 100), 2);
    }
    if (value >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10)
        std::memcpy(p - 2, kDigitPairs + 2 * value, 2);
    else
        p[-1] = char('0' + value);
    return end;
}

[[gnu::always_inline]] inline char* PutInt(char* at, int32_t value) {
    if (value >= 0) return PutUnsigned(at, uint32_t(value));
    *at = '-';
    return PutUnsigned(at + 1, 0u - uint32_t(value));
}

// The text "%f" gives (six decimals, ties to even as the C library rounds),
// the sign included ("-0.000000").
constexpr size_t kLongestFloat = 64;

char* PutFloat(char* at, float value) {
    const double magnitude = std::fabs(double(value));
    // A float has 24 significant bits and a million 14 past its power of
    // two, so the product is exact in a double's 53, and below this it
    // fits an unsigned 64-bit integer: the digits come from integers.
    if (magnitude < 9.0e12) {
        const double scaled = magnitude * 1e6;
        const double whole = std::floor(scaled);
        const double rest = scaled - whole;
        uint64_t n = uint64_t(whole);
        if (rest > 0.5 || (rest == 0.5 && (n & 1))) ++n;
        if (std::signbit(value)) *at++ = '-';
        const uint64_t units = n / 1000000;
        at = units <= UINT32_MAX ? PutUnsigned(at, uint32_t(units)) : std::to_chars(at, at + 20, units).ptr;
        *at++ = '.';
        uint32_t fraction = uint32_t(n % 1000000);
        for (int i = 6; i-- > 0; fraction /= 10) at[i] = char('0' + fraction % 10);
        return at + 6;
    }
    auto result = std::to_chars(at, at + kLongestFloat, double(value), std::chars_format::fixed, 6);
    if (result.ec == std::errc()) return result.ptr;
    char buf[kLongestFloat];
    const int n = std::clamp(std::snprintf(buf, sizeof buf, "%f", double(value)), 0, int(sizeof buf) - 1);
    std::memcpy(at, buf, size_t(n));
    return at + n;
}

// The four bytes that XML attribute values escape, and with them the zero
// that ends a stored text.
struct TStopBytes {
    bool stop[256] = {};
    constexpr TStopBytes(bool zero) {
        stop[uint8_t('&')] = stop[uint8_t('<')] = stop[uint8_t('>')] = stop[uint8_t('"')] = true;
        stop[0] = zero;
    }
};
constexpr TStopBytes kEscaped(false);
constexpr TStopBytes kEscapedOrZero(true);

#if defined(__SSE2__)
// Bit i set when byte i of the sixteen at at is escaped (or, with
// kZeroEnds, a zero).
template <bool kZeroEnds> [[gnu::always_inline]] inline unsigned StopMask(const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
    if (kZeroEnds) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return unsigned(_mm_movemask_epi8(hit));
}

// The first escaped byte or zero of text[0, size), else size; the fifteen
// bytes past the end are read too and must be readable (room of the output).
size_t FindStopInRoom(const char* text, size_t size) {
    for (size_t at = 0; at < size; at += 16)
        if (const unsigned mask = StopMask<true>(text + at)) return std::min(size, at + size_t(__builtin_ctz(mask)));
    return size;
}
#endif

// The first byte of [text, end) that is escaped (or, with kZeroEnds, a
// zero), else end. Sixteen bytes at a time where the text has them; a text
// of sixteen or more ends with one look at its last sixteen, whose bytes
// before text are known to go on.
template <bool kZeroEnds> const char* FindStop(const char* text, const char* end) {
#if defined(__SSE2__)
    if (end - text >= 16) {
        for (; end - text >= 16; text += 16)
            if (const unsigned mask = StopMask<kZeroEnds>(text)) return text + __builtin_ctz(mask);
        if (text == end) return end;
        const char* last = end - 16;
        const unsigned mask = StopMask<kZeroEnds>(last) >> unsigned(text - last);
        return mask ? text + __builtin_ctz(mask) : end;
    }
#endif
    const bool* stop = kZeroEnds ? kEscapedOrZero.stop : kEscaped.stop;
    while (text < end && !stop[uint8_t(*text)]) ++text;
    return text;
}

// The entity of an escaped byte; at has room for six bytes.
char* PutEntity(char* at, char c) {
    switch (c) {
    case '&': std::memcpy(at, "&amp;", 5); return at + 5;
    case '<': std::memcpy(at, "&lt;", 4); return at + 4;
    case '>': std::memcpy(at, "&gt;", 4); return at + 4;
    case '"': std::memcpy(at, "&quot;", 6); return at + 6;
    default: *at = c; return at + 1;
    }
}

}  // namespace

// ---------------------------------------------------------------- TXMLWriter

TXMLWriter::TXMLWriter() {
    RegisterXMLNames();
    Append(kDeclaration, sizeof kDeclaration - 1);
    // The fixed runs of links, points, rectangles and list entries: an
    // attribute's start follows the closing quote of the one before.
    auto head = [&](int32_t id) { return " " + std::string(Name(id)) + "=\""; };
    auto next = [&](int32_t id) { return "\"" + head(id); };
    auto entry = [&](int32_t element) { return "<" + std::string(Name(element)) + head(kWordValue); };
    const std::string texts[kFragmentCount] = {
        head(kNameParentLink), next(kNameId),     next(kNameTableId), next(kNameLinkAny), entry(kNameInt),
        entry(kWordFloat),     entry(kWordValue), head(kNameX),       next(kNameY),       head(kWordLeft),
        next(kWordTop),        next(kWordRight),  next(kWordBottom),
    };
    size_t at[kFragmentCount];
    for (int i = 0; i < kFragmentCount; ++i) {
        at[i] = fFragmentText.size();
        fFragmentText += texts[i];
        fFragmentText.append(kFragmentPadding, '\0');
    }
    for (int i = 0; i < kFragmentCount; ++i)
        fFragments[i] = std::string_view(fFragmentText.data() + at[i], texts[i].size());
    // Each fragment's number and the closing quote.
    fLinkRoom = FragmentRoom(kLinkParent, 4) + 2;
    fPointRoom = FragmentRoom(kPointX, 2) + 1;
    fRectRoom = FragmentRoom(kRectLeft, 4) + 1;
}

size_t TXMLWriter::FragmentRoom(int first, int count) const {
    size_t room = 0;
    for (int i = first; i < first + count; ++i) room += fFragments[i].size() + kFragmentPadding + kLongestFloat;
    return room;
}

std::string_view TXMLWriter::CacheName(int32_t nameId) {
    // Ids 1 to 99 always have their generic word (or the placeholder).
    const std::string_view known = GetXMLNameView(nameId);
    // "T" and the number: the readers take such a name for the id itself.
    // Ids below 10 would give a two-letter name that reads as a word, but
    // those ids always have names.
    char made[1 + kLongestInt];
    std::string_view name = known;
    if (name.empty()) {
        made[0] = 'T';
        name = std::string_view(made, size_t(PutInt(made + 1, nameId) - made));
    }
    if (nameId < 0 || nameId >= kCachedNames) {
        fOddName.assign(name);
        fOddName.append(kNamePadding, '\0');
        return std::string_view(fOddName.data(), name.size());
    }
    if (fNameRefs.size() <= size_t(nameId)) fNameRefs.resize(size_t(nameId) + 1);
    TNameRef& ref = fNameRefs[size_t(nameId)];
    ref.at = uint32_t(fNameText.size());
    ref.length = uint32_t(name.size());
    fNameText.append(name);
    fNameText.append(kNamePadding, '\0');
    return std::string_view(fNameText.data() + ref.at, ref.length);
}

[[gnu::always_inline]] inline char* TXMLWriter::Line(uint64_t more) {
    if (fAt - fStart >= kDrainSize) {
        HandOver();
        Drain();
    }
    // Every element starts here: keep room ahead so that the appends of one
    // element rarely grow the buffer.
    const size_t depth = fOpen.size();
    return PutTabs(Room(std::max<uint64_t>(64u << 10, depth + kTabs + more)), depth);
}

[[gnu::always_inline]] inline void TXMLWriter::Indent() { Done(Line(0)); }

void TXMLWriter::MakeRoom(uint64_t n) {
    TMemoryBuffer& out = HandOver();
    const uint64_t length = out.GetLength();
    // By doubling, not in fixed steps, so that a large project is copied a
    // logarithmic number of times.
    if (out.GetCapacity() < length + n) out.Reserve(std::max(out.GetCapacity() * 2, length + n));
    fStart = reinterpret_cast<char*>(out.GetData());
    fAt = fStart + length;
    fLimit = fStart + out.GetCapacity();
}

[[gnu::always_inline]] inline void TXMLWriter::Append(const char* text, size_t length) {
    char* at = Room(length);
    std::memcpy(at, text, length);
    Done(at + length);
}

[[gnu::always_inline]] inline void TXMLWriter::AppendByte(char c) {
    char* at = Room(1);
    *at = c;
    Done(at + 1);
}

[[gnu::always_inline]] inline void TXMLWriter::AppendName(int32_t nameId) {
    const std::string_view name = Name(nameId);
    Done(PutName(Room(name.size() + kNamePadding), name));
}

void TXMLWriter::AppendElementName(const TOpen& open) {
    if (open.literal >= 0) {
        const std::string& literal = fLiterals[size_t(open.literal)];
        Append(literal.data(), literal.size());
    } else {
        AppendName(open.nameId);
    }
}

template <bool kZeroEnds> void TXMLWriter::AppendEscaped(const char* text, size_t length) {
    const char* end = text + length;
    for (;;) {
        const char* stop = FindStop<kZeroEnds>(text, end);
        const size_t run = size_t(stop - text);
        char* at = Room(run + 6);
        std::memcpy(at, text, run);
        at += run;
        if (stop == end || (kZeroEnds && *stop == 0)) {
            Done(at);
            return;
        }
        Done(PutEntity(at, *stop));
        text = stop + 1;
    }
}

namespace {

// ' name="', the start of every attribute; at has room for the padded name
// and three bytes.
[[gnu::always_inline]] inline char* PutAttributeStart(char* at, std::string_view name) {
    *at++ = ' ';
    at = PutName(at, name);
    at[0] = '=';
    at[1] = '"';
    return at + 2;
}

// Room that an attribute of a number or a flag takes besides its name's
// length: the padding the name is copied with, ' ', '="', the longest
// number and '"'.
constexpr size_t kNumberAttributeRoom = kNamePadding + 4 + kLongestFloat;

[[gnu::always_inline]] inline char* PutIntAttribute(char* at, std::string_view name, int32_t value) {
    at = PutInt(PutAttributeStart(at, name), value);
    *at = '"';
    return at + 1;
}

[[gnu::always_inline]] inline char* PutBoolAttribute(char* at, std::string_view name, bool value) {
    at = PutAttributeStart(at, name);
    at[0] = value ? 'T' : 'F';
    at[1] = '"';
    return at + 2;
}

[[gnu::always_inline]] inline char* PutFloatAttribute(char* at, std::string_view name, float value) {
    at = PutFloat(PutAttributeStart(at, name), value);
    *at = '"';
    return at + 1;
}

}  // namespace

[[gnu::always_inline]] inline void TXMLWriter::AttributeStart(int32_t nameId) {
    const std::string_view name = Name(nameId);
    Done(PutAttributeStart(Room(name.size() + kNamePadding + 3), name));
}

[[gnu::always_inline]] inline void TXMLWriter::IntAttribute(int32_t nameId, int32_t value) {
    const std::string_view name = Name(nameId);
    Done(PutIntAttribute(Room(name.size() + kNumberAttributeRoom), name, value));
}

[[gnu::always_inline]] inline void TXMLWriter::BoolAttribute(int32_t nameId, bool value) {
    const std::string_view name = Name(nameId);
    Done(PutBoolAttribute(Room(name.size() + kNumberAttributeRoom), name, value));
}

[[gnu::always_inline]] inline void TXMLWriter::FloatAttribute(int32_t nameId, float value) {
    const std::string_view name = Name(nameId);
    Done(PutFloatAttribute(Room(name.size() + kNumberAttributeRoom), name, value));
}

[[gnu::always_inline]] inline void TXMLWriter::TextAttribute(int32_t nameId, const TCountedString& text) {
    // The stored bytes up to the first zero: the size counts the
    // terminating one, so the scan may look at all of them.
    const int64_t size = text.GetSize();
#if defined(__SSE2__)
    // Most texts need no escape: copied whole with their zero, then looked
    // at in place, where the output's room can be read past them.
    if (size > 0) {
        const std::string_view name = Name(nameId);
        char* at = PutAttributeStart(Room(name.size() + kNamePadding + 3 + uint64_t(size) + 16), name);
        std::memcpy(at, text.CStr(), size_t(size));
        const size_t stop = FindStopInRoom(at, size_t(size));
        if (at[stop] == 0) {
            at[stop] = '"';
            Done(at + stop + 1);
            return;
        }
    }
#endif
    AttributeStart(nameId);
    if (size > 0) AppendEscaped<true>(text.CStr(), size_t(size));
    AppendByte('"');
}

[[gnu::always_inline]] inline void TXMLWriter::PrepareChild() {
    if (fTagOpen) {
        Append(">\n", 2);
        fTagOpen = false;
    }
}

void TXMLWriter::BeginElement(int32_t nameId) {
    PrepareChild();
    const std::string_view name = Name(nameId);
    char* at = Line(name.size() + kNamePadding + 1);
    *at++ = '<';
    Done(PutName(at, name));
    fOpen.push_back(TOpen{nameId, -1});
    fTagOpen = true;
}

void TXMLWriter::BeginNamedElement(const char* name) {
    PrepareChild();
    Indent();
    AppendByte('<');
    fLiterals.emplace_back(name && *name ? name : "_");
    fOpen.push_back(TOpen{-1, int32_t(fLiterals.size() - 1)});
    AppendElementName(fOpen.back());
    fTagOpen = true;
}

void TXMLWriter::BeginParentElement(int32_t nameId) {
    BeginElement(nameId);
    PrepareChild();
}

void TXMLWriter::CloseStartTag(bool hasChildren) {
    if (!fTagOpen) return;
    fTagOpen = false;
    if (hasChildren) {
        Append(">\n", 2);
        return;
    }
    Append("/>\n", 3);
    if (fOpen.back().literal >= 0) fLiterals.pop_back();
    fOpen.pop_back();
}

void TXMLWriter::EndElement(int32_t nameId) {
    if (fOpen.empty()) return;
    if (fTagOpen) {
        CloseStartTag(false);
        return;
    }
    // The element that is open is closed whatever id the caller names, so
    // that the text stays well-formed.
    const TOpen open = fOpen.back();
    fOpen.pop_back();
    if (open.literal >= 0) {
        Indent();
        Append("</", 2);
        AppendElementName(open);
        Append(">\n", 2);
        fLiterals.pop_back();
        return;
    }
    EndTag(open.nameId);
}

[[gnu::always_inline]] inline void TXMLWriter::EndTag(int32_t nameId) {
    const std::string_view name = Name(nameId);
    Done(PutEndTag(Line(name.size() + kNamePadding + 4), name));
}

// ---------------------------------------------------------------- attributes

void TXMLWriter::WriteWideTextAttribute(int32_t nameId, const std::wstring& text) {
    if (!fTagOpen) return;
    ToUTF8(text, fUtf8);
    AttributeStart(nameId);
    AppendEscaped<false>(fUtf8.data(), fUtf8.size());
    AppendByte('"');
}

void TXMLWriter::WritePathAttribute(int32_t nameId, const std::wstring& path) { WriteWideTextAttribute(nameId, path); }

void TXMLWriter::WriteBoolAttribute(int32_t nameId, bool value) {
    if (!fTagOpen) return;
    BoolAttribute(nameId, value);
}

void TXMLWriter::WriteFloatAttribute(int32_t nameId, float value) {
    if (!fTagOpen) return;
    FloatAttribute(nameId, value);
}

void TXMLWriter::WriteIntAttribute(int32_t nameId, int32_t value) {
    if (!fTagOpen) return;
    IntAttribute(nameId, value);
}

void TXMLWriter::WriteTextAttribute(int32_t nameId, const TCountedString& text) {
    if (!fTagOpen) return;
    TextAttribute(nameId, text);
}

// ---------------------------------------------------------------- lists and composites

[[gnu::always_inline]] inline void TXMLWriter::BeginListElement(int32_t nameId, bool empty) {
    PrepareChild();
    const std::string_view name = Name(nameId);
    char* at = Line(name.size() + kNamePadding + 4);
    *at++ = '<';
    at = PutName(at, name);
    if (empty) {
        std::memcpy(at, "/>\n", 3);
        Done(at + 3);
        return;
    }
    at[0] = '>';
    at[1] = '\n';
    Done(at + 2);
    fOpen.push_back(TOpen{nameId, -1});
}

[[gnu::always_inline]] inline void TXMLWriter::EndListElement(int32_t nameId) {
    fOpen.pop_back();
    EndTag(nameId);
}

[[gnu::always_inline]] inline void TXMLWriter::ChildStart(int32_t childNameId) {
    const std::string_view name = Name(childNameId);
    char* at = Line(name.size() + kNamePadding + 1);
    *at++ = '<';
    Done(PutName(at, name));
}

[[gnu::always_inline]] inline void TXMLWriter::ChildEnd() { Append("/>\n", 3); }

[[gnu::always_inline]] inline char* TXMLWriter::OpenChild(int32_t childNameId, size_t attributeRoom) {
    const std::string_view name = Name(childNameId);
    char* at = Line(name.size() + kNamePadding + 1 + attributeRoom + 3);
    *at++ = '<';
    return PutName(at, name);
}

[[gnu::always_inline]] inline char* TXMLWriter::OpenEntry(int fragment) {
    return PutFragment(Line(fFragments[fragment].size() + kFragmentPadding + kLongestFloat + 4), fFragments[fragment]);
}

[[gnu::always_inline]] inline void TXMLWriter::CloseEntry(char* at) {
    std::memcpy(at, "\"/>\n", 4);
    Done(at + 4);
}

[[gnu::always_inline]] inline void TXMLWriter::CloseChild(char* at) {
    std::memcpy(at, "/>\n", 3);
    Done(at + 3);
}

void TXMLWriter::SpriteAttributes(const TSprite& sprite) {
    const TPoint& position = sprite.GetPosition();
    TextAttribute(kNamePath, sprite.GetPath());
    TextAttribute(kNameName, sprite.GetName());
    IntAttribute(kNameX, position.x);
    IntAttribute(kNameY, position.y);
    IntAttribute(kNamePause, sprite.GetPause());
    IntAttribute(kWordType, sprite.GetFlags());
}

[[gnu::always_inline]] inline void TXMLWriter::RectChild(int32_t childNameId, const TRect& rect) {
    // Right and bottom are the last column and row: x + w - 1, y + h - 1,
    // computed with wraparound rather than overflow.
    char* at = OpenChild(childNameId, fRectRoom);
    at = PutInt(PutFragment(at, fFragments[kRectLeft]), rect.x);
    at = PutInt(PutFragment(at, fFragments[kRectTop]), rect.y);
    at = PutInt(PutFragment(at, fFragments[kRectRight]), int32_t(uint32_t(rect.x) + uint32_t(rect.width) - 1u));
    at = PutInt(PutFragment(at, fFragments[kRectBottom]), int32_t(uint32_t(rect.y) + uint32_t(rect.height) - 1u));
    *at = '"';
    CloseChild(at + 1);
}

[[gnu::always_inline]] inline void TXMLWriter::PointChild(int32_t childNameId, const TPoint& point) {
    char* at = OpenChild(childNameId, fPointRoom);
    at = PutInt(PutFragment(at, fFragments[kPointX]), point.x);
    at = PutInt(PutFragment(at, fFragments[kPointY]), point.y);
    *at = '"';
    CloseChild(at + 1);
}

void TXMLWriter::WriteBoolList(int32_t nameId, const TBoolList& list) {
    if (list.count <= 0) return;
    BeginListElement(nameId, false);
    for (int64_t i = 0; i < list.count; ++i) {
        char* at = OpenEntry(kBoolEntry);
        *at = list.Get(i) ? 'T' : 'F';
        CloseEntry(at + 1);
    }
    EndListElement(nameId);
}

void TXMLWriter::WriteTextList(int32_t nameId, const TTextList& list) {
    if (list.empty()) return;
    BeginListElement(nameId, false);
    for (const TTextItem& item : list) {
        ChildStart(kNameText);
        TextAttribute(kNameTextUpper, item.text);
        TextAttribute(kNamePath, item.path);
        IntAttribute(kNameInt, item.languageId);
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WriteFloatList(int32_t nameId, const TFloatList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (float v : list) CloseEntry(PutFloat(OpenEntry(kFloatEntry), v));
    EndListElement(nameId);
}

void TXMLWriter::WriteIntList(int32_t nameId, const TIntList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (int32_t v : list) CloseEntry(PutInt(OpenEntry(kIntEntry), v));
    EndListElement(nameId);
}

void TXMLWriter::WritePointList(int32_t nameId, const TPointList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (const TPoint& p : list) PointChild(kWordPoint, p);
    EndListElement(nameId);
}

void TXMLWriter::WritePathList(int32_t nameId, const TStringList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (const TCountedString& s : list) {
        ChildStart(kWordString);
        TextAttribute(kWordValue, s);
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WriteSpriteList(int32_t nameId, const TSpriteList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (const TSprite& sprite : list) {
        ChildStart(kWordSprite);
        SpriteAttributes(sprite);
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WriteRectList(int32_t nameId, const TRectList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (const TRect& rect : list) RectChild(kWordRect, rect);
    EndListElement(nameId);
}

void TXMLWriter::WriteLink(int32_t nameId, const TLink& link) {
    PrepareChild();
    char* at = OpenChild(nameId, fLinkRoom);
    at = PutFragment(at, fFragments[kLinkParent]);
    *at++ = link.IsParentLink() ? 'T' : 'F';
    at = PutInt(PutFragment(at, fFragments[kLinkId]), link.key.id);
    at = PutInt(PutFragment(at, fFragments[kLinkTable]), link.key.tableId);
    at = PutFragment(at, fFragments[kLinkAny]);
    at[0] = link.IsLinkAny() ? 'T' : 'F';
    at[1] = '"';
    CloseChild(at + 2);
}

void TXMLWriter::WriteLinkList(int32_t nameId, const TLinkList& list) {
    if (list.empty()) {
        // Its start and end lines at once: most link lists are empty.
        PrepareChild();
        const std::string_view name = Name(nameId);
        const size_t depth = fOpen.size();
        char* at = Line(2 * (name.size() + kNamePadding) + 6 + depth + kTabs);
        *at++ = '<';
        at = PutName(at, name);
        at[0] = '>';
        at[1] = '\n';
        at += 2;
        Done(PutEndTag(PutTabs(at, depth), name));
        return;
    }
    BeginListElement(nameId, false);
    for (const TLink& link : list) WriteLink(kNameLink, link);
    EndListElement(nameId);
}

void TXMLWriter::WriteObjects(TQuillmoranObject* const* objects, size_t count) { WriteObjectsTo(objects, count, this); }

void TXMLWriter::WriteSprite(int32_t nameId, const TSprite& sprite) {
    PrepareChild();
    ChildStart(nameId);
    SpriteAttributes(sprite);
    ChildEnd();
}

void TXMLWriter::WriteRect(int32_t nameId, const TRect& rect) {
    PrepareChild();
    RectChild(nameId, rect);
}

void TXMLWriter::WritePoint(int32_t nameId, const TPoint& point) {
    PrepareChild();
    PointChild(nameId, point);
}

// ---------------------------------------------------------------- finishing

bool TXMLWriter::EndOutput() {
    while (!fOpen.empty()) EndElement(fOpen.back().nameId);
    HandOver();
    const int flags = GetFlags();
    if (flags & (kCompressed | kScrambled)) {
        if (!EncodeProjectChunks(fOut, (flags & kScrambled) != 0, GetPassword())) return false;
    }
    return true;
}

bool EncodeProjectChunks(TMemoryBuffer& buffer, bool scramble, const std::wstring& password) {
    TMemoryBuffer out;
    TMemoryBuffer packed;
    const uint8_t* data = buffer.GetData();
    const uint64_t length = buffer.GetLength();
    const std::wstring noPassword;
    for (uint64_t at = 0; at < length;) {
        const uint32_t raw = uint32_t(std::min<uint64_t>(kComposedChunkSize, length - at));
        uint8_t frame[kComposedChunkFrameSize];
        if (!PackComposedChunk(data + at, raw, Crc32(0, data + at, raw), scramble ? password : noPassword, frame,
                               packed)) {
            if (LogLevel >= 0) LogMessage(0, L"Compressing project data failed");
            return false;
        }
        out.Append(frame, sizeof frame);
        out.Append(packed.GetData(), packed.GetLength());
        at += raw;
    }
    buffer = std::move(out);
    return true;
}

// ---------------------------------------------------------------- string writer

TXMLStringWriter::TXMLStringWriter() = default;

bool TXMLStringWriter::Finish() { return EndOutput(); }

// ---------------------------------------------------------------- file writer

TXMLFileWriter::TXMLFileWriter(const std::wstring& path, bool keepBackup)
    : fTarget(path),
      fTempPath(path + L".tmp"),
      fKeepBackup(keepBackup) {
    fCreated = OpenWrite(fTempPath);
}

TXMLFileWriter::~TXMLFileWriter() {
    if (GetState() != kClosed) Close();
    if (fCreated && !fCommitted) RemoveFile(fTempPath);
}

bool TXMLFileWriter::CanPassOn() const {
    return GetState() == kWriting && (GetFlags() & (kCompressed | kScrambled)) == 0;
}

void TXMLFileWriter::PassOn(const uint8_t* text, uint64_t length) {
    // The disk is set to work on each stretch written so far, while the rest
    // is still being made; after a failed write nothing more is written.
    constexpr int64_t kWritebackStep = int64_t(8) << 20;
    if (fWriteFailed) return;
    if (Write(text, length) != length) {
        fWriteFailed = true;
        return;
    }
    fDrained = true;
    const int64_t done = GetBytesDone();
    if (done - fWritebackFrom >= kWritebackStep) {
        GetBaseFile().StartWriteback(fWritebackFrom, done - fWritebackFrom);
        fWritebackFrom = done;
    }
}

void TXMLFileWriter::Drain() {
    if (!CanPassOn()) return;
    // Whole drain sizes only, so that every write starts on such a boundary
    // of the file and the kernel can keep its pages in large blocks; the
    // few bytes past the last one wait for the next write.
    uint8_t* text = fOut.GetData();
    const uint64_t length = fOut.GetLength();
    const uint64_t whole = length - length % uint64_t(kDrainSize);
    PassOn(text, whole);
    std::memmove(text, text + whole, size_t(length - whole));
    fOut.SetLength(length - whole);
}

bool TXMLFileWriter::Finish() {
    if (GetState() != kWriting) {
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: the file is not open for writing", ShownPath(fTarget).c_str());
        return false;
    }
    // Text already in the file cannot be compressed after the fact.
    if (fDrained && (GetFlags() & (kCompressed | kScrambled)) != 0) {
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: compression was asked for after the text was written",
                       ShownPath(fTarget).c_str());
        Close();
        return false;
    }
    if (!EndOutput()) {
        Close();
        return false;
    }
    PassOn(fOut.GetData(), fOut.GetLength());
    const bool synced = !fWriteFailed && GetBaseFile().Flush();
    Close();
    if (!synced) {
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: writing %s failed", ShownPath(fTarget).c_str(),
                       ShownPath(fTempPath).c_str());
        return false;
    }
    if (!CommitTempFile(fTempPath, fTarget, fKeepBackup)) return false;
    fCommitted = true;
    return true;
}
