/*
 * Cuts text into runs by writing direction, shapes the runs that need it with HarfBuzz, and
 * measures text for the font on top of both. SplitTextRunSpans finds the runs as places in the
 * text, and SplitTextRuns copies them out in the order they are laid side by side. ShapeRunInto
 * and its wrappers turn one run into positioned glyphs. MeasureShaped, MeasureSubstring and
 * GetCharOffset convert UTF-8 to wide text, split it and walk the runs, adding up plain or shaped
 * advances. Text that forms a single unshaped run takes a shorter path in these three.
 */
#include "render/fonts/TextRuns.h"

#include <hb.h>

#include <algorithm>

#include "base/Utf8.h"
#include "render/fonts/FreetypeFont.h"

namespace {

bool IsArabic(wchar_t c) { return (c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F); }
bool IsHebrew(wchar_t c) { return (c >= 0x591 && c <= 0x5F4) || (c >= 0xFB1D && c <= 0xFB4F); }
bool IsRightToLeft(wchar_t c) { return IsArabic(c) || IsHebrew(c); }
// Indic scripts (Devanagari to Sinhala), Thai, Lao, Tibetan, Myanmar, Khmer
// and the Devanagari extensions.
bool IsShapedLeftToRight(wchar_t c) {
    return (c >= 0x900 && c <= 0xDFF) || (c >= 0xE00 && c <= 0xFFF) || (c >= 0x1000 && c <= 0x109F) ||
           (c >= 0x1780 && c <= 0x17FF) || (c >= 0x1CD0 && c <= 0x1CFF) || (c >= 0xA8E0 && c <= 0xA8FF);
}
bool IsLatin(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

// Makes one pass, with p at the start of the open run and i at the unit being read. d is the kind
// of the open run, and e is the index of the first run waiting to be reversed, or -1. Spaces,
// punctuation and letters outside the tested ranges have no class and stay in whatever run is
// open. A NUL ends the text even when n is larger.
void SplitTextRunSpans(const wchar_t* text, size_t n, std::vector<TTextRunSpan>& runs) {
    runs.clear();
    size_t p = 0;
    int32_t d = -1;
    int32_t e = -1;
    auto append = [&](size_t end, int32_t kind) { runs.push_back({uint32_t(p), uint32_t(end - p), kind, false}); };
    size_t i = 0;
    while (i < n && text[i] != 0) {
        wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            if (d != -1) {
                append(i, d);
                p = i;
            }
            size_t j = i;
            while (j < n && (text[j] == L'\r' || text[j] == L'\n')) ++j;
            // When nothing is pending p equals i, and the breaks stand alone as kind -2. Otherwise
            // the text since p never got a direction and shares a run of kind -1 with the breaks:
            // "--\n" gives one run of length 3.
            append(j, p == i ? -2 : -1);
            d = -1;
            p = j;
            i = j;
            continue;
        }
        // Below U+0080 only digits and Latin letters set a direction.
        const bool shaped = c >= 0x80 && IsShapedLeftToRight(c);
        if (c < 0x80 && !IsDigit(c) && !IsLatin(c)) {
            ++i;
            continue;
        }
        if (IsDigit(c)) {
            if (d == 1) {
                // A number after right-to-left text starts a stretch to be reversed, beginning
                // with the right-to-left run appended just below. Further numbers in the same
                // stretch keep the first index.
                if (e == -1) e = int32_t(runs.size());
                append(i, 1);
                p = i;
            } else if (d == 2) {
                // Digits are placed glyph by glyph, so they close a shaped left-to-right run too.
                append(i, 2);
                p = i;
            }
            d = 0;
        } else if (IsLatin(c) || shaped) {
            const int32_t kind = shaped ? 2 : 0;
            if (d == 1) {
                append(i, 1);
                p = i;
                // A letter that reads left to right ends the stretch. Its runs are put in display
                // order now, before the new run is added, so that later text keeps its place after
                // them.
                if (e != -1) {
                    std::reverse(runs.begin() + e, runs.end());
                    e = -1;
                }
            } else if (d != -1 && d != kind) {
                append(i, d);
                p = i;
            }
            d = kind;
        } else if (IsRightToLeft(c)) {
            if (d == 0 || d == 2) {
                append(i, d);
                p = i;
            }
            d = 1;
        }
        ++i;
    }
    // The last run is appended even when it is empty. Empty text therefore gives one run of kind
    // -1, and text with a line break gives at least two runs, so a single run holds no break.
    append(i, d);
    // For two Hebrew letters, a blank, "12", a blank and two more Hebrew letters, the spans start
    // at 0, 3 and 6. Reversed they read 6, 3, 0, and the middle one, "12 ", is marked blankFirst.
    if (e != -1) {
        std::reverse(runs.begin() + e, runs.end());
        for (TTextRunSpan& run : runs)
            if (run.kind == 0 && run.length > 0 && text[run.start + run.length - 1] == L' ') run.blankFirst = true;
    }
}

std::vector<TTextRun> SplitTextRuns(const std::wstring& text) {
    std::vector<TTextRunSpan> spans;
    SplitTextRunSpans(text.data(), text.size(), spans);
    std::vector<TTextRun> runs;
    runs.reserve(spans.size());
    for (const TTextRunSpan& span : spans) {
        TTextRun run{text.substr(span.start, span.length), span.kind};
        // Turns "12 " into " 12". The mark is set only on spans with a length above zero, so
        // pop_back has a unit to remove.
        if (span.blankFirst) {
            run.text.pop_back();
            run.text.insert(run.text.begin(), L' ');
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// The scratch owns the buffer, which stays null until the first shaping.
TShapeScratch::~TShapeScratch() {
    if (buffer) hb_buffer_destroy(buffer);
}

namespace {

// Shapes the units right to left as Arabic, or with the script guessed from
// them in the direction given, into the scratch's glyphs.
void Shape(hb_font_t* font, const wchar_t* text, size_t length, bool arabic, hb_direction_t direction,
           TShapeScratch& scratch) {
    scratch.glyphs.clear();
    if (!font) return;
    // Each wchar_t is narrowed to 16 bits. The zero added after the text is needed because
    // HarfBuzz is given -1 as the length and reads up to the terminator; a zero inside the text
    // would end it there.
    scratch.units.assign(text, text + length);
    scratch.units.push_back(0);
    // Clearing the contents keeps the buffer for reuse and also drops the direction, script and
    // language of the previous run, which would otherwise carry over.
    if (scratch.buffer)
        hb_buffer_clear_contents(scratch.buffer);
    else
        scratch.buffer = hb_buffer_create();
    hb_buffer_t* buffer = scratch.buffer;
    if (arabic) {
        static const hb_language_t kArabic = hb_language_from_string("ar", -1);
        hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
        hb_buffer_set_script(buffer, HB_SCRIPT_ARABIC);
        hb_buffer_set_language(buffer, kArabic);
        hb_buffer_add_utf16(buffer, scratch.units.data(), -1, 0, -1);
    } else {
        // Guessing looks at the buffer's contents, so the text has to be added first. The
        // direction is set last so that the caller's choice replaces the guessed one.
        hb_buffer_add_utf16(buffer, scratch.units.data(), -1, 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_buffer_set_direction(buffer, direction);
    }
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    scratch.glyphs.reserve(count);
    // The cluster is the index of a unit in the run's text, as the text was added in one piece
    // from offset 0. The measuring methods rely on this to get from a glyph back to its character.
    for (unsigned g = 0; g < count; ++g)
        scratch.glyphs.push_back(
            {info[g].codepoint, info[g].cluster, pos[g].x_advance, pos[g].x_offset, pos[g].y_offset});
}

}  // namespace

std::vector<TShapedGlyph> ShapeArabicRun(hb_font_t* font, const std::wstring& text) {
    TShapeScratch scratch;
    Shape(font, text.data(), text.size(), true, HB_DIRECTION_RTL, scratch);
    // The glyphs are a member of a local object, so without std::move the return would copy them.
    // The scratch then frees only the HarfBuzz buffer.
    return std::move(scratch.glyphs);
}

void ShapeRunInto(hb_font_t* font, const wchar_t* text, size_t length, int32_t kind, TShapeScratch& scratch) {
    // One Arabic unit is enough to shape the whole run as Arabic. A right-to-left run with none,
    // such as a Hebrew one, has its script guessed but is still forced right to left.
    const bool arabic = kind == 1 && std::any_of(text, text + length, IsArabic);
    Shape(font, text, length, arabic, kind == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR, scratch);
}

std::vector<TShapedGlyph> ShapeRun(hb_font_t* font, const std::wstring& text, int32_t kind) {
    TShapeScratch scratch;
    ShapeRunInto(font, text.data(), text.size(), kind, scratch);
    return std::move(scratch.glyphs);
}

// Measuring ---------------------------------------------------------------------

namespace {

// Next code point of UTF-8 text, advancing the cursor.
uint32_t NextCodePoint(const char*& cursor, const char* end) {
    // Reads a byte before any check, so the cursor must be below end on entry.
    unsigned char lead = static_cast<unsigned char>(*cursor++);
    if (lead < 0x80) return lead;
    return DecodeUTF8Char(lead, &cursor, end);
}

}  // namespace

// Gives the width of the widest line, without shaping. Letter spacing is added after each
// character, the last one included, and a NUL before end stops the count.
int32_t TFreetypeFont::GetRangeWidth(const char* begin, const char* end) {
    if (!isOpen || !begin || end < begin) return 0;
    int32_t w = 0, m = 0;
    const char* q = begin;
    while (q < end && *q) {
        uint32_t c = NextCodePoint(q, end);
        TGlyphInfo g = GetGlyph(c);
        // The finished line goes into the maximum, and the new one starts with the line feed's own
        // advance and spacing instead of zero.
        if (c == 10) {
            m = std::max(m, w);
            // m holds the widest finished line only; the line still open is compared at the
            // return.
            w = letterSpacing + g.advance;
        } else if (c == 32 && g.advance == 0) {
            // A blank without an advance gets a width from the font size. With w 10, size 20 and
            // spacing 1 the sum is 15.76, cut to 15.
            w = int32_t(w + size / 4.2 + letterSpacing);
        } else {
            w += g.advance + letterSpacing;
        }
    }
    return std::max(w, m);
}

int32_t TFreetypeFont::GetTextWidth(const char* text) {
    if (!isOpen || !text) return 0;
    return GetRangeWidth(text, text + std::char_traits<char>::length(text));
}

int32_t TFreetypeFont::MeasureShaped(const char* begin, const char* end) {
    if (!isOpen || !begin || end < begin) return 0;
    std::string bytes(begin, end);
    std::wstring wide;
    FromUTF8(wide, bytes.c_str());
    std::vector<TTextRun> runs = SplitTextRuns(wide);
    // A single unshaped run can be read straight from the UTF-8 bytes, one code point at a time,
    // with no need for the wide units.
    if (runs.size() == 1 && runs[0].kind <= 0) {
        int32_t sum = 0;
        const char* q = bytes.c_str();
        const char* qEnd = q + bytes.size();
        while (q < qEnd && *q) sum += GetGlyph(NextCodePoint(q, qEnd)).advance + letterSpacing;
        return sum;
    }
    float sum = 0;
    for (const TTextRun& run : runs) {
        if (run.kind == 0 || run.kind == -1) {
            for (wchar_t unit : run.text) sum += float(GetGlyph(uint32_t(unit)).advance + letterSpacing);
        } else if (run.kind >= 1) {
            // Advances are added in 26.6 and rounded once per run. Three glyphs of 666 make 1998,
            // which is 31 pixels, while rounding each one first would give 30. Letter spacing is
            // not added to shaped runs.
            int64_t advance = 0;
            for (const TShapedGlyph& g : ShapeRun(GetShaper(), run.text, run.kind)) advance += g.xAdvance;
            sum += float(ShapedPixels(advance));
        }
    }
    return int32_t(sum);
}

// Returns a byte offset counted from text, not from start, at which the fitting part ends. If
// everything fits, or the font is not open, that is start + length; a width of zero or less gives
// start.
int32_t TFreetypeFont::MeasureSubstring(const char* text, int32_t start, int32_t length, int32_t width) {
    if (width <= 0 || !text) return start;
    if (!isOpen) return start + length;
    const char* base = text + start;
    const char* subEnd = base + length;
    std::string bytes(base, subEnd);
    std::wstring wide;
    FromUTF8(wide, bytes.c_str());
    std::vector<TTextRun> runs = SplitTextRuns(wide);
    const char* q = base;
    // True only for a line feed in the substring's last byte, which is then left out of the
    // result.
    auto lastLF = [&](const char* at) { return at == subEnd - 1 && *at == '\n'; };
    if (runs.size() == 1 && runs[0].kind <= 0) {
        int32_t sum = 0;
        while (q < subEnd && *q) {
            const char* here = q;
            sum += GetGlyph(NextCodePoint(q, subEnd)).advance;
            // The character that passes the width is left out: with advances of 10 and a width of
            // 25, "abcd" ends before "c", at start + 2.
            if (sum > width || lastLF(here)) return int32_t(here - text);
        }
        return start + length;
    }
    float sum = 0;
    for (const TTextRun& run : runs) {
        if (run.kind == 0 || run.kind == -1) {
            for (wchar_t unit : run.text) {
                const char* here = q;
                q += UTF8SequenceLength(static_cast<unsigned char>(*q));
                sum += float(GetGlyph(uint32_t(unit)).advance + letterSpacing);
                if (sum > float(width) || lastLF(here)) return int32_t(here - text);
            }
        } else if (run.kind == 2) {
            // Text fits up to the first cluster whose glyphs pass the width.
            size_t cut = run.text.size();
            const float runStart = sum;
            int64_t advance = 0;
            for (const TShapedGlyph& g : ShapeRun(GetShaper(), run.text, 2)) {
                advance += g.xAdvance;
                sum = runStart + float(ShapedPixels(advance));
                if (sum > float(width)) {
                    cut = g.cluster;
                    break;
                }
            }
            for (size_t k = 0; k < run.text.size(); ++k) {
                const char* here = q;
                q += UTF8SequenceLength(static_cast<unsigned char>(*q));
                if (k == cut || lastLF(here)) return int32_t(here - text);
            }
        } else if (run.kind == 1) {
            // With no room left the run is not shaped, and the result is where the cursor stands.
            if (sum >= float(width)) return int32_t(q - text);
            std::vector<TShapedGlyph> shaped = ShapeRun(GetShaper(), run.text, 1);
            int32_t h = -1;
            const float runStart = sum;
            int64_t advance = 0;
            for (size_t g = 0; g < shaped.size(); ++g) {
                advance += shaped[g].xAdvance;
                sum = runStart + float(ShapedPixels(advance));
                if (h == -1 && sum > float(width)) h = int32_t(g);
            }
            int32_t counter = int32_t(shaped.size()) - 1;
            for (size_t k = 0; k < run.text.size(); ++k, --counter) {
                const char* here = q;
                q += UTF8SequenceLength(static_cast<unsigned char>(*q));
                if ((h != -1 && counter == h) || lastLF(here)) return int32_t(here - text);
            }
        } else {
            // Breaks add no width, but a final LF still ends the fitting text.
            for (size_t k = 0; k < run.text.size(); ++k) {
                const char* here = q;
                q += UTF8SequenceLength(static_cast<unsigned char>(*q));
                if (lastLF(here)) return int32_t(here - text);
            }
        }
    }
    return start + length;
}

// Gives the x position, in pixels from the substring's start, of a caret placed after byteCount
// bytes. When edges is given, runs that are passed add their two ends to it. A text of one plain
// run adds none, and an early return leaves out whatever would follow.
int32_t TFreetypeFont::GetCharOffset(const char* text, int32_t start, int32_t length, int32_t byteCount,
                                     std::vector<int32_t>* edges) {
    if (!isOpen || !text || length < 0) return 0;
    const char* base = text + start;
    // The substring's last byte is taken as well.
    const size_t available = std::char_traits<char>::length(base);
    // Takes length + 1 bytes, but no more than the text has: length 2 on "hello" gives "hel".
    std::string bytes(base, std::min(available, size_t(length) + 1));
    std::wstring wide;
    FromUTF8(wide, bytes.c_str());
    std::vector<TTextRun> runs = SplitTextRuns(wide);
    const char* subEnd = bytes.c_str() + bytes.size();
    if (runs.size() == 1 && runs[0].kind <= 0) {
        int32_t sum = 0;
        const char* q = bytes.c_str();
        while (q < subEnd && *q && q - bytes.c_str() < byteCount) sum += GetGlyph(NextCodePoint(q, subEnd)).advance;
        return sum;
    }
    // Characters in the first byteCount bytes.
    int32_t n = 0;
    // Counts each character that begins before byteCount, so 3 bytes of two-byte letters count as
    // 2. The minimum step of 1 keeps the loop moving if a sequence length of zero comes back.
    for (const char* q = bytes.c_str(); q < subEnd && q - bytes.c_str() < byteCount; ++n)
        q += std::max(1, UTF8SequenceLength(static_cast<unsigned char>(*q)));
    // c counts the characters of the runs passed so far, and e is the pen position reached.
    int32_t c = 0;
    float e = 0;
    for (const TTextRun& run : runs) {
        const int32_t runLength = int32_t(run.text.size());
        if (run.kind == 0 || run.kind == -1) {
            if (edges) edges->push_back(int32_t(e));
            if (c >= n) return int32_t(e);
            for (wchar_t unit : run.text) {
                e += float(GetGlyph(uint32_t(unit)).advance + letterSpacing);
                if (++c >= n) return int32_t(e);
            }
            if (edges) edges->push_back(int32_t(e));
        } else if (run.kind == 2) {
            if (edges) edges->push_back(int32_t(e));
            if (c >= n) return int32_t(e);
            // The caret stands before the first glyph of its character's cluster.
            const uint32_t before = uint32_t(n - c);
            const float runStart = e;
            int64_t advance = 0;
            for (const TShapedGlyph& g : ShapeRun(GetShaper(), run.text, 2)) {
                if (g.cluster >= before) return int32_t(e);
                advance += g.xAdvance;
                e = runStart + float(ShapedPixels(advance));
            }
            if (edges) edges->push_back(int32_t(e));
            c += runLength;
            if (c >= n) return int32_t(e);
        } else if (run.kind == 1) {
            const float runStart = e;
            // A right-to-left run ends at its left side, so a caret after its last character gets
            // the run's left edge plus one pixel. A caret before its first character gets the
            // right edge, from the glyph of cluster 0. For a run from 40 to 70 these are 41 and
            // 70.
            bool found = c + runLength == n;
            float candidate = e + 1;
            bool below = false;
            int64_t advance = 0;
            for (const TShapedGlyph& g : ShapeRun(GetShaper(), run.text, 1)) {
                advance += g.xAdvance;
                e = runStart + float(ShapedPixels(advance));
                const int32_t at = c + int32_t(g.cluster);
                const bool inside = n > c && n < c + runLength;
                if (at == n || (inside && at < n && !below)) {
                    if (at < n) below = true;
                    candidate = e;
                    found = true;
                }
            }
            // The right end is stored before the left one, the reverse of the other runs, which
            // follows the reading direction. Both are stored before the return below.
            if (edges) {
                edges->push_back(int32_t(e));
                edges->push_back(int32_t(runStart));
            }
            if (found) return int32_t(candidate);
            c += runLength;
            if (c == n) return int32_t(e);
        }
    }
    return int32_t(e);
}
