/*
 * Converts text between UTF-8 and wide strings that hold UTF-16 units, one per wchar_t. The raw
 * decoder and encoder work on caller buffers: a target length of 0 only counts, -1 reports bad
 * arguments or too little room, and -2 reports malformed input in strict mode. Without the strict
 * flag, malformed input is dropped, not replaced. The string helpers size a buffer for the worst
 * case, convert in one pass without strict checking, then trim. They stop at the first null
 * character and share no mutable state.
 */
#include "base/Utf8.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

#include "base/ComposeTable.inc"

// Composed character of (base, mark), or 0 when the pair does not compose.
unsigned Compose(unsigned base, unsigned mark) {
    // Two binary searches: the first finds the mark, whose entry gives a start and count in the
    // pair table; the second finds the base within that run. Marks must therefore be in ascending
    // order, and so must the bases within each mark's run.
    size_t lo = 0, hi = sizeof(kComposeMarks) / sizeof(kComposeMarks[0]);
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (kComposeMarks[mid].mark < mark)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The search stops at the first entry not below mark, which may be one past the end, so the
    // bound is tested before the entry is read.
    if (lo == sizeof(kComposeMarks) / sizeof(kComposeMarks[0]) || kComposeMarks[lo].mark != mark) return 0;
    const ComposePair* first = kComposePairs + kComposeMarks[lo].first;
    size_t l = 0, h = kComposeMarks[lo].count;
    while (l < h) {
        size_t mid = (l + h) / 2;
        if (first[mid].base < base)
            l = mid + 1;
        else
            h = mid;
    }
    if (l < kComposeMarks[lo].count && first[l].base == base) return first[l].composed;
    return 0;
}

// Tests the top bit of eight bytes at once. The caller must have eight readable bytes; memcpy lets
// p have any alignment.
inline bool AllAscii8(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ull) == 0;
}

// Decoding that joins a base and a following mark into one unit. Composition is tracked while
// counting too, so the count matches what a writing pass stores.
int DecodeComposing(bool strict, const char* p, const char* end, wchar_t* target, int targetLength) {
    const bool counting = targetLength == 0;
    int written = 0;
    bool haveLast = false;
    unsigned last = 0;
    while (p < end) {
        unsigned char b = static_cast<unsigned char>(*p++);
        unsigned v = b;
        bool multiByte = false;
        if (b >= 0x80) {
            v = DecodeUTF8Char(b, &p, end);
            multiByte = true;
        }
        if (v <= 0xFFFF) {
            // Only multi-byte characters are looked up as marks, which spares ASCII text the
            // search. haveLast is false at the start and after a surrogate pair, where no single
            // unit could be replaced.
            if (multiByte && haveLast) {
                unsigned composed = Compose(last, v);
                if (composed != 0) {
                    // Replaces the unit just stored, so several marks compose in turn.
                    if (!counting) target[written - 1] = static_cast<wchar_t>(composed);
                    // The composed character becomes the base for the next mark; written stays put
                    // because no unit was added.
                    last = composed;
                    continue;
                }
            }
            if (!counting) {
                if (written >= targetLength) return -1;
                target[written] = static_cast<wchar_t>(v);
            }
            ++written;
            last = v;
            haveLast = true;
        } else if (v <= 0x10FFFF) {
            if (!counting) {
                if (targetLength - written < 2) return -1;
                target[written] = static_cast<wchar_t>(0xD800 | ((v - 0x10000) >> 10));
                target[written + 1] = static_cast<wchar_t>(0xDC00 | (v & 0x3FF));
            }
            written += 2;
            haveLast = false;
        } else if (strict) {
            return -2;
        }
    }
    return written;
}

int ClampLength(size_t length) { return length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length); }

// A buffer sized for the worst case is decoded into once and then trimmed;
// it is handed back to the allocator only when most of it went unused (CJK
// text takes one unit for three bytes), so ASCII text is never copied twice.
template <class String> void Trim(String& text, size_t size) {
    text.resize(size);
    // Example: 1500 bytes of CJK text give 500 units and leave at least 1000 spare, more than 500
    // / 2 + 64 = 314, so the string asks to shrink. The constant 64 spares short strings a
    // reallocation.
    if (text.capacity() - size > size / 2 + 64) text.shrink_to_fit();
}

// Replaces target from offset on with the decoded text; a null text or one
// that decodes to nothing leaves target as it is. No byte gives more than
// one unit (four bytes give a surrogate pair), so the byte count is room
// enough for one decoding pass.
void DecodeFrom(std::wstring& target, size_t offset, const char* text) {
    if (text == nullptr) return;
    int length = ClampLength(std::strlen(text));
    if (length == 0) return;
    // Replacing existing text goes through a fresh string, so the old text survives if every byte
    // turns out malformed. The inner call gets an empty target and cannot recurse again.
    if (offset == 0 && !target.empty()) {
        std::wstring fresh;
        DecodeFrom(fresh, 0, text);
        if (!fresh.empty()) target.swap(fresh);
        return;
    }
    target.resize(offset + static_cast<size_t>(length));
    int count = DecodeUTF8(0, text, length, target.data() + offset, length);
    if (count <= 0) {
        // Takes back the room added above, leaving just the text that was there before.
        target.resize(offset);
        return;
    }
    Trim(target, offset + static_cast<size_t>(count));
}

}  // namespace

// Length of the sequence a lead byte announces, without looking at the bytes after it.
// Continuation bytes and impossible leads answer 1, so a caller stepping by the result still
// advances.
int UTF8SequenceLength(unsigned char lead) {
    if (lead < 0xC2 || lead > 0xF4) return 1;
    if (lead <= 0xDF) return 2;
    if (lead <= 0xEF) return 3;
    return 4;
}

// Decodes one character whose lead the caller has already consumed; cursor points at the byte
// after it. On success the cursor moves past the sequence.
unsigned DecodeUTF8Char(unsigned char lead, const char** cursor, const char* end) {
    if (lead < 0x80) return lead;
    if (cursor == nullptr || *cursor == nullptr) return kUTF8Invalid;
    int n;
    unsigned value, minimum;
    if (lead < 0xC2 || lead > 0xF4) return kUTF8Invalid;
    if (lead <= 0xDF) {
        n = 1, value = lead & 0x1F, minimum = 0x80;
    } else if (lead <= 0xEF) {
        n = 2, value = lead & 0x0F, minimum = 0x800;
    } else {
        n = 3, value = lead & 0x07, minimum = 0x10000;
    }
    const char* p = *cursor;
    // A sequence cut off by the end leaves the cursor alone, so its remaining bytes are read again
    // as leads.
    if (end == nullptr || end < p || end - p < n) return kUTF8Invalid;
    for (int i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(p[i]);
        if ((b & 0xC0) != 0x80) {
            // The offending byte is read again as a new lead.
            *cursor = p + i;
            return kUTF8Invalid;
        }
        value = (value << 6) | (b & 0x3F);
    }
    *cursor = p + n;
    // Overlong forms are refused here: E0 80 80 yields 0, below the minimum of 0x800. F4 90 80 80
    // yields 0x110000 and is returned as a value, so callers must also test against 0x10FFFF.
    return value < minimum ? kUTF8Invalid : value;
}

int DecodeUTF8(unsigned flags, const char* source, int sourceLength, wchar_t* target, int targetLength) {
    // A null source counts as empty text, so the result is 0 unless the target arguments are bad.
    if (source == nullptr || sourceLength < 0) sourceLength = 0;
    if (targetLength < 0 || (targetLength > 0 && target == nullptr)) return -1;
    const bool strict = (flags & kUTF8StrictDecode) != 0;
    const char* p = source;
    const char* end = source + sourceLength;
    if (flags & kUTF8Compose) return DecodeComposing(strict, p, end, target, targetLength);

    if (targetLength == 0) {
        int count = 0;
        while (p < end) {
            if (end - p >= 8 && AllAscii8(p)) {
                p += 8;
                count += 8;
                continue;
            }
            unsigned char b = static_cast<unsigned char>(*p++);
            if (b < 0x80) {
                ++count;
                continue;
            }
            unsigned v = DecodeUTF8Char(b, &p, end);
            if (v <= 0xFFFF)
                count += 1;
            else if (v <= 0x10FFFF)
                count += 2;
            else if (strict)
                return -2;
        }
        return count;
    }

    int written = 0;
    while (written < targetLength) {
        if (p >= end) return written;
        // The block copy needs eight bytes left to read and eight free units; near either end the
        // loop goes byte by byte.
        if (end - p >= 8 && targetLength - written >= 8 && AllAscii8(p)) {
            for (int i = 0; i < 8; ++i) target[written + i] = static_cast<wchar_t>(p[i]);
            p += 8;
            written += 8;
            continue;
        }
        unsigned char b = static_cast<unsigned char>(*p++);
        if (b < 0x80) {
            target[written++] = static_cast<wchar_t>(b);
            continue;
        }
        // Three-byte sequences (most of CJK text) decoded in place; anything
        // unusual takes the general path below.
        if (b >= 0xE0 && b <= 0xEF && end - p >= 2) {
            const unsigned c1 = static_cast<unsigned char>(p[0]);
            const unsigned c2 = static_cast<unsigned char>(p[1]);
            const unsigned v = ((b & 0x0Fu) << 12) | ((c1 & 0x3Fu) << 6) | (c2 & 0x3Fu);
            if ((c1 & 0xC0) == 0x80 && (c2 & 0xC0) == 0x80 && v >= 0x800) {
                target[written++] = static_cast<wchar_t>(v);
                p += 2;
                continue;
            }
        }
        unsigned v = DecodeUTF8Char(b, &p, end);
        if (v <= 0xFFFF) {
            target[written++] = static_cast<wchar_t>(v);
        } else if (v <= 0x10FFFF) {
            if (targetLength - written < 2) return -1;
            // U+1F600 becomes D83D DE00: 0xF600 >> 10 is 0x3D, and the low ten bits are 0x200. The
            // low half needs no subtraction because 0x10000 has no bits there.
            target[written++] = static_cast<wchar_t>(0xD800 | ((v - 0x10000) >> 10));
            target[written++] = static_cast<wchar_t>(0xDC00 | (v & 0x3FF));
        } else if (strict) {
            return -2;
        }
    }
    // Reached once target is full. Any byte still unread makes the result -1, so a shortened text
    // is not reported as success.
    return p < end ? -1 : written;
}

int EncodeUTF8(unsigned flags, const wchar_t* source, int sourceLength, char* target, int targetLength) {
    if (source == nullptr || sourceLength < 0) sourceLength = 0;
    if (targetLength < 0 || (targetLength > 0 && target == nullptr)) return -1;
    const bool strict = (flags & kUTF8StrictEncode) != 0;
    const bool counting = targetLength == 0;
    // 64 bits wide because INT_MAX units can need more than INT_MAX bytes; such a total is
    // answered as -1 at the end.
    int64_t count = 0;
    for (int i = 0; i < sourceLength; ++i) {
        uint32_t u = static_cast<uint32_t>(source[i]);
        unsigned char bytes[4];
        int len;
        if (u < 0x80) {
            if (!counting) {
                if (count >= targetLength) return -1;
                target[count] = static_cast<char>(u);
            }
            ++count;
            // Surrogates, counting and a nearly full target skip this shortcut and reach the
            // general code below, which also does the room check.
            continue;
        } else if (u >= 0x800 && u <= 0xFFFF && (u < 0xD800 || u > 0xDFFF) && !counting && targetLength - count >= 3) {
            // Three bytes written in place (most of CJK text).
            target[count] = static_cast<char>(0xE0 | (u >> 12));
            target[count + 1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            target[count + 2] = static_cast<char>(0x80 | (u & 0x3F));
            count += 3;
            continue;
        } else if (u < 0x800) {
            bytes[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
            bytes[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            len = 2;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // At the end of the text next is 0, which is no low surrogate, so a trailing high
            // surrogate is treated as a lone one.
            uint32_t next = i + 1 < sourceLength ? static_cast<uint32_t>(source[i + 1]) : 0;
            if (u > 0xDBFF || next < 0xDC00 || next > 0xDFFF) {
                if (strict) return -2;
                continue;  // a lone surrogate has no UTF-8 form
            }
            // Steps over the low half, which is now used. D83D DE00 gives 0xF400 + 0x200 + 0x10000
            // = 0x1F600.
            ++i;
            u = ((u & 0x3FF) << 10) + (next & 0x3FF) + 0x10000;
            len = 4;
        } else if (u <= 0xFFFF) {
            len = 3;
        } else if (u <= 0x10FFFF) {
            // Not a UTF-16 unit, but a whole code point (a wide literal with a
            // character above U+FFFF): encode it rather than lose it.
            len = 4;
        } else {
            if (strict) return -2;
            continue;
        }
        if (len == 3) {
            bytes[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
            bytes[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (len == 4) {
            bytes[0] = static_cast<unsigned char>(0xF0 | (u >> 18));
            bytes[1] = static_cast<unsigned char>(0x80 | ((u >> 12) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            bytes[3] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
        if (!counting) {
            if (targetLength - count < len) return -1;
            std::memcpy(target + count, bytes, static_cast<size_t>(len));
        }
        count += len;
    }
    return count > INT_MAX ? -1 : static_cast<int>(count);
}

void AppendFromUTF8(std::wstring& target, const char* text) { DecodeFrom(target, target.size(), text); }

void FromUTF8(std::wstring& target, const char* text) { DecodeFrom(target, 0, text); }

// Replaces target with the encoded text, but leaves it untouched when text is null, empty or
// encodes to nothing, such as lone surrogates only.
void AssignToUTF8(std::string& target, const wchar_t* text) {
    if (text == nullptr) return;
    int length = ClampLength(std::char_traits<wchar_t>::length(text));
    if (length == 0) return;
    // Three bytes cover every unit of the basic plane and a surrogate pair
    // (four bytes for two units); only a unit above U+FFFF needs four, and
    // then the text is counted first.
    std::string fresh;
    // Capped so that length * 3 cannot overflow an int.
    int room = length > INT_MAX / 3 ? INT_MAX : length * 3;
    fresh.resize(static_cast<size_t>(room));
    int count = EncodeUTF8(0, text, length, fresh.data(), room);
    if (count == -1) {
        // The counting pass gives the exact size, so the second encoding fits. A total beyond
        // INT_MAX answers -1 here and target keeps its old text.
        count = EncodeUTF8(0, text, length, nullptr, 0);
        if (count <= 0) return;
        fresh.resize(static_cast<size_t>(count));
        EncodeUTF8(0, text, length, fresh.data(), count);
    }
    if (count <= 0) return;
    Trim(fresh, static_cast<size_t>(count));
    target.swap(fresh);
}

void ToUTF8(const std::wstring& text, std::string& out) {
    // Needed because AssignToUTF8 keeps the old content for empty input; without it, out would
    // still hold its previous text.
    out.clear();
    AssignToUTF8(out, text.c_str());
}

std::string ToUTF8(const std::wstring& text) {
    std::string out;
    AssignToUTF8(out, text.c_str());
    return out;
}

std::string ToStdString(const std::wstring& text) { return ToUTF8(text); }

void ToStdString(const std::wstring& text, std::string& out) { ToUTF8(text, out); }

std::string WideToUTF8(const std::wstring& text) { return ToUTF8(text); }

// A null text gives an empty string, as the decoder then leaves out as constructed.
std::wstring UTF8ToWide(const char* text) {
    std::wstring out;
    FromUTF8(out, text);
    return out;
}

std::wstring WStringFromUTF8(const char* text) { return UTF8ToWide(text); }

// Passing c_str() means that text after an embedded null character is not converted.
std::wstring UTF8StringToWide(const std::string& text) { return UTF8ToWide(text.c_str()); }
