/*
 * Expands printf-style wide format strings and reads numbers back from text. Run walks the format
 * once and hands each conversion to PutInteger, PutReal or PutPadded, which write through a sink:
 * one sink appends to a std::wstring, the other fills a caller's buffer and drops what does not
 * fit. The sink's type also picks the behaviour where the two families differ, as in the digits of
 * real numbers. The public functions build the sink and own the argument list, which Run only
 * advances.
 */
#include "base/Format.h"

#include "base/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const wchar_t kDigits[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Keeps a stray "%999999999d" from asking for gigabytes.
constexpr int kMaxField = 100000;

// Appends to a string that grows as needed.
class GrowingSink {
public:
    static constexpr bool kFixed = false;
    explicit GrowingSink(std::wstring& out) : fOut(out) {}
    bool Full() const { return false; }
    void Put(wchar_t c) { fOut.push_back(c); }
    void Put(const wchar_t* p, size_t n) { fOut.append(p, n); }
    void Fill(wchar_t c, size_t n) { fOut.append(n, c); }

private:
    std::wstring& fOut;
};

// Stores into a fixed buffer, keeping one unit for the terminator.
class FixedSink {
public:
    static constexpr bool kFixed = true;
    // A null buffer or a count of 0 or 1 leaves no room, so Full() holds from the start and Run
    // returns before it reads an argument or writes a unit.
    FixedSink(wchar_t* buffer, size_t count) : fBuffer(buffer), fRoom(buffer != nullptr && count > 0 ? count - 1 : 0) {}
    bool Full() const { return fStored >= fRoom; }
    void Put(wchar_t c) {
        if (fStored < fRoom) fBuffer[fStored++] = c;
    }
    void Put(const wchar_t* p, size_t n) {
        // fStored never passes fRoom, so the difference cannot wrap. With room for 7 and 5 stored,
        // a run of 4 is cut to 2.
        n = std::min(n, fRoom - fStored);
        std::memcpy(fBuffer + fStored, p, n * sizeof(wchar_t));
        fStored += n;
    }
    void Fill(wchar_t c, size_t n) {
        n = std::min(n, fRoom - fStored);
        std::fill_n(fBuffer + fStored, n, c);
        fStored += n;
    }
    size_t Stored() const { return fStored; }

private:
    wchar_t* fBuffer;
    size_t fRoom;
    size_t fStored = 0;
};

struct Conversion {
    bool alternate = false;
    bool plus = false;
    bool zero = false;
    int width = 0;
    // -1 means none was given; a '.' without digits gives 0 instead, because ReadNumber returns 0
    // when it finds no digit.
    int precision = -1;
    // Counts 'l' up to 2, and I64 sets 2 at once; only 2 makes Run read a 64-bit integer argument.
    int sizeClass = 0;
};

// Digits of value in base (2..36), most significant first; returns the count.
int UnsignedText(uint64_t value, unsigned base, bool lower, wchar_t* out) {
    wchar_t reversed[64];
    int n = 0;
    do {
        reversed[n++] = kDigits[value % base];
        value /= base;
    } while (value != 0);
    for (int i = 0; i < n; ++i) {
        wchar_t c = reversed[n - 1 - i];
        out[i] = (lower && c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    }
    return n;
}

// Integer digits of a finite value of 2^64 or more: only its leading digits
// are exact, which is all a double holds.
int BigIntegerText(double value, wchar_t* out) {
    // The largest double has 309 integer digits, so the array has room to spare.
    wchar_t reversed[400];
    int n = 0;
    while (value >= 1.0 && n < 400) {
        double rest = std::fmod(value, 10.0);
        reversed[n++] = kDigits[static_cast<int>(rest)];
        value = std::floor(value / 10.0);
    }
    for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    return n;
}

template <class Sink> void PutPadded(Sink& sink, const Conversion& c, const wchar_t* text, size_t length) {
    if (c.width > 0 && length < static_cast<size_t>(c.width))
        sink.Fill(c.zero ? L'0' : L' ', static_cast<size_t>(c.width) - length);
    sink.Put(text, length);
}

// How many fraction digits Format shows without a precision: the position of
// the last non-zero digit among the second to the sixth, reckoned in single
// precision, or 1.
int FractionDigitsShown(double fraction) {
    // volatile makes each step round to single precision; extra precision kept in a register could
    // change which digits count as non-zero.
    volatile float f = static_cast<float>(fraction);
    f = f * 10.0f;
    // Drops the first digit, which is shown in any case. For 0.25 this leaves 0.5, the second
    // position then yields 5, and the result is 2.
    f = f - static_cast<float>(static_cast<int>(f));
    int shown = 1;
    for (int position = 2; position <= 6; ++position) {
        f = f * 10.0f;
        int digit = static_cast<int>(f);
        if (digit > 0) shown = position;
        f = f - static_cast<float>(digit);
    }
    return shown;
}

// A digit from a product that is 0..9 in exact arithmetic; rounding may push
// it just outside.
unsigned ClampDigit(double v) {
    // Written as a negation so that NaN also gives 0: in PutReal's fixed-buffer loop the
    // multiplier becomes infinite at the 309th digit, and infinity times a remainder of 0 is NaN.
    if (!(v >= 1.0)) return 0;
    if (v >= 9.0) return 9;
    return static_cast<unsigned>(v);
}

template <class Sink> void PutReal(Sink& sink, Conversion c, double x) {
    // Holds the sign, up to 400 integer digits and the point; the fraction digits go straight to
    // the sink, so a large precision needs no buffer.
    wchar_t head[420];
    int n = 0;
    // Also true for -0.0, so negative zero prints without a sign.
    if (x == 0.0) {
        head[n++] = L'0';
        if (c.alternate) head[n++] = L'.';
        PutPadded(sink, c, head, static_cast<size_t>(n));
        return;
    }
    if (std::signbit(x)) {
        head[n++] = L'-';
        x = -x;
    } else if (c.plus) {
        head[n++] = L'+';
    }
    if (!std::isfinite(x)) {
        const wchar_t* word = std::isnan(x) ? L"nan" : L"inf";
        std::copy(word, word + 3, head + n);
        PutPadded(sink, c, head, static_cast<size_t>(n + 3));
        return;
    }
    double integer = std::floor(x);
    // The bound is 2^64: converting a double that large to uint64_t would be undefined.
    if (integer < 18446744073709551616.0) {
        n += UnsignedText(static_cast<uint64_t>(integer), 10, false, head + n);
    } else {
        n += BigIntegerText(integer, head + n);
    }
    x -= integer;

    int precision = c.precision;
    if (precision < 0) precision = Sink::kFixed ? 6 : FractionDigitsShown(x);
    if (c.alternate || precision > 0) head[n++] = L'.';

    size_t total = static_cast<size_t>(n) + static_cast<size_t>(precision);
    if (c.width > 0 && total < static_cast<size_t>(c.width))
        sink.Fill(c.zero ? L'0' : L' ', static_cast<size_t>(c.width) - total);
    sink.Put(head, static_cast<size_t>(n));

    if (!Sink::kFixed) {
        // Format: shift the fraction one digit at a time.
        for (int k = 0; k < precision && !sink.Full(); ++k) {
            x *= 10.0;
            unsigned digit = ClampDigit(x);
            x -= digit;
            sink.Put(kDigits[digit]);
        }
    } else {
        // WVsnprintf: scale the remaining fraction by 10^k for the k-th digit.
        double multiplier = 1.0;
        // Here x is never rescaled: each digit's share is subtracted at its own place while the
        // multiplier grows. For 0.5 the first digit takes everything and the rest are zeros.
        for (int k = 1; k <= precision && !sink.Full(); ++k) {
            multiplier *= 10.0;
            unsigned digit = ClampDigit(multiplier * x);
            x -= digit / multiplier;
            sink.Put(kDigits[digit]);
        }
    }
}

template <class Sink>
void PutInteger(Sink& sink, const Conversion& c, bool negative, uint64_t magnitude, unsigned base, bool lower) {
    // One sign and at most 64 digits. The sign is part of the text, which is why PutPadded fills
    // in front of it.
    wchar_t text[72];
    int n = 0;
    if (negative) text[n++] = L'-';
    n += UnsignedText(magnitude, base, lower, text + n);
    PutPadded(sink, c, text, static_cast<size_t>(n));
}

int ReadNumber(const wchar_t*& f) {
    int value = 0;
    while (*f >= L'0' && *f <= L'9') {
        // Capping at each step keeps the product far below the int limit however many digits
        // follow; the surplus digits are still consumed.
        value = std::min(value * 10 + (*f - L'0'), kMaxField);
        ++f;
    }
    return value;
}

// Takes the list by reference because va_arg advances it; the caller keeps the va_end, so Run may
// return early with arguments unread.
template <class Sink> void Run(Sink& sink, const wchar_t* f, va_list& ap) {
    if (f == nullptr) return;
    while (*f != 0) {
        if (sink.Full()) return;  // nothing more can be stored
        const wchar_t* literal = f;
        while (*f != 0 && *f != L'%') ++f;
        if (f != literal) sink.Put(literal, static_cast<size_t>(f - literal));
        if (*f == 0) return;
        ++f;

        Conversion c;
        // Flags come in any order and may repeat. Leading zeros are consumed here, so "%05d" sets
        // zero and leaves 5 as the width.
        for (;; ++f) {
            if (*f == L'#')
                c.alternate = true;
            else if (*f == L'+')
                c.plus = true;
            else if (*f == L'0')
                c.zero = true;
            else if (*f != L'-')
                break;
        }
        c.width = ReadNumber(f);
        if (*f == L'.') {
            ++f;
            c.precision = ReadNumber(f);
        }
        for (;;) {
            if (*f == L'l') {
                c.sizeClass = std::min(c.sizeClass + 1, 2);
                ++f;
            } else if (*f == L'I') {
                if (f[1] == L'6' && f[2] == L'4') {
                    c.sizeClass = 2;
                    f += 3;
                } else {
                    ++f;
                }
            } else if (*f == L'h') {
                ++f;
            } else {
                break;
            }
        }
        if (*f == 0) return;  // a trailing '%' produces nothing
        const wchar_t conversion = *f++;

        switch (conversion) {
        case L'd':
        case L'i': {
            int64_t v =
                c.sizeClass == 2 ? static_cast<int64_t>(va_arg(ap, long long)) : static_cast<int64_t>(va_arg(ap, int));
            // Negating in unsigned arithmetic gives 2^63 for the lowest int64_t, where negating
            // the signed value would overflow.
            uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            PutInteger(sink, c, v < 0, magnitude, 10, false);
            break;
        }
        case L'u':
        case L'o':
        case L'x':
        case L'X': {
            uint64_t v = c.sizeClass == 2 ? static_cast<uint64_t>(va_arg(ap, unsigned long long))
                                          : static_cast<uint64_t>(va_arg(ap, unsigned));
            // Forced without the '0' flag too: "%5u" of 42 gives "00042".
            c.zero = true;
            unsigned base = conversion == L'u' ? 10 : (conversion == L'o' ? 8 : 16);
            PutInteger(sink, c, false, v, base, conversion == L'x');
            break;
        }
        case L'p':
        case L'P': {
            // Leaves before va_arg, so the argument stays for the next conversion.
            if (!Sink::kFixed && conversion == L'P') break;  // not a conversion of Format
            uint64_t v = reinterpret_cast<uintptr_t>(va_arg(ap, void*));
            if (!Sink::kFixed) v &= 0xFFFFFFFFu;
            c.zero = true;
            PutInteger(sink, c, false, v, 16, conversion == L'p');
            break;
        }
        case L'c': {
            int v = va_arg(ap, int);
            // Sign-extends the low byte to 16 bits: 0x41 stays 0x41, but 0xE9 becomes 0xFFE9.
            wchar_t unit = static_cast<wchar_t>(static_cast<uint16_t>(static_cast<int8_t>(static_cast<uint8_t>(v))));
            PutPadded(sink, c, &unit, 1);
            break;
        }
        case L's': {
            const wchar_t* s = va_arg(ap, const wchar_t*);
            if (s == nullptr) s = L"NULL";
            PutPadded(sink, c, s, std::char_traits<wchar_t>::length(s));
            break;
        }
        case L'f':
        case L'g': PutReal(sink, c, va_arg(ap, double)); break;
        case L'%': sink.Put(L'%'); break;
        default: break;  // consumed, produces nothing, reads no argument
        }
    }
}

}  // namespace

size_t FormatV(std::wstring& out, const wchar_t* format, va_list arguments) {
    // Run needs a real va_list to bind its reference to; a parameter of that type decays to a
    // pointer where va_list is an array. The copy also leaves the caller's list unadvanced.
    va_list ap;
    va_copy(ap, arguments);
    GrowingSink sink(out);
    Run(sink, format, ap);
    va_end(ap);
    return out.size();
}

std::wstring Format(const wchar_t* format, ...) {
    std::wstring out;
    // One allocation for most texts: the format's length plus room for arguments.
    if (format != nullptr) out.reserve(std::char_traits<wchar_t>::length(format) + 48);
    va_list ap;
    va_start(ap, format);
    FormatV(out, format, ap);
    va_end(ap);
    return out;
}

int WVsnprintfV(wchar_t* buffer, size_t count, const wchar_t* format, va_list arguments) {
    va_list ap;
    va_copy(ap, arguments);
    FixedSink sink(buffer, count);
    Run(sink, format, ap);
    va_end(ap);
    if (buffer != nullptr && count > 0) buffer[sink.Stored()] = 0;
    // Unlike the C library's vsnprintf, this is not the length the full text would need; a result
    // of count - 1 may mean a cut.
    return static_cast<int>(sink.Stored());
}

int WVsnprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = WVsnprintfV(buffer, count, format, ap);
    va_end(ap);
    return n;
}

std::wstring IntToWString(int value) { return Format(L"%d", value); }

std::wstring Int64ToWString(const long long& value) { return Format(L"%lld", value); }

// Works in double and narrows once at the end. "-12.5" gives 12, then adds 5 / 10, and takes the
// sign last.
float ParseFloat(const wchar_t* text) {
    if (text == nullptr) return 0.0f;
    const wchar_t* p = text;
    bool negative = false;
    if (*p == L'-') {
        negative = true;
        ++p;
    }
    double value = 0.0;
    for (; *p >= L'0' && *p <= L'9'; ++p) value = value * 10.0 + (*p - L'0');
    if (*p == L'.') {
        ++p;
        // Digits past the 18th cannot change a float; they are read and skipped.
        double fraction = 0.0, scale = 1.0;
        for (int count = 0; *p >= L'0' && *p <= L'9'; ++p, ++count) {
            if (count < 18) {
                fraction = fraction * 10.0 + (*p - L'0');
                scale *= 10.0;
            }
        }
        value += fraction / scale;
    }
    return static_cast<float>(negative ? -value : value);
}

// strtod takes the longest valid prefix, so text after the number is ignored, and it reads the
// decimal point by the C locale, unlike ParseFloat.
bool ToDouble(const std::wstring& text, double* out) {
    std::string utf8 = ToUTF8(text);
    double value = std::strtod(utf8.c_str(), nullptr);
    if (out != nullptr) *out = value;
    return true;
}

bool ToLong(const std::wstring& text, int* out, int base) {
    std::string utf8 = ToUTF8(text);
    // The number saturates at the int32 limits, as the conversion of the
    // 32-bit long this stands for does; the 64-bit long would wrap in a cast.
    long long value = std::strtoll(utf8.c_str(), nullptr, base);
    // strtoll has its own 64-bit limits, so longer input is already saturated before this clamp.
    // "3000000000" ends as 2147483647.
    value = std::clamp<long long>(value, INT32_MIN, INT32_MAX);
    if (out != nullptr) *out = static_cast<int>(value);
    return true;
}
