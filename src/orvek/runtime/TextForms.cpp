/*
 * Turns script values into text and text into numbers for the runtime. Functions that take an out
 * pointer end in MakeString, which fills the caller's storage and hands the same pointer back.
 * Plain integers go through a hand-written digit loop, while a script's own format is first vetted
 * and rebuilt by CheckedFormat before snprintf sees it. A refused format becomes the empty text,
 * not an error. Parsing leans on the strtol family, and the record and object forms are built as
 * wide text. No state is kept between calls.
 */
#include "orvek/runtime/TextForms.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "base/Format.h"
#include "base/Utf8.h"
#include "base/WString.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/TypeRecords.h"

namespace orvekrt {

OrvekString* MakeString(OrvekString* out, const char* bytes, uint64_t length) {
    // The storage may hold garbage, so it is zeroed before OrvekStringSet reads it. Old contents
    // are overwritten without being released, so pass fresh storage and not a live string.
    std::memset(out, 0, sizeof(*out));
    OrvekStringSet(out, bytes, length);
    return out;
}

namespace {

OrvekString* MakeText(OrvekString* out, const char* text) { return MakeString(out, text, std::strlen(text)); }

// Writes the digits backwards from the end of the buffer, so no reversal is needed. For -5 as
// int32_t, U(value) is 4294967291 and 0 minus that wraps to 5.
template <typename T> OrvekString* Decimal(OrvekString* out, T value) {
    using U = std::make_unsigned_t<T>;
    // The magnitude in unsigned arithmetic, so the smallest value has one.
    U magnitude = value < 0 ? U(0) - U(value) : U(value);
    // The longest result, the smallest int64_t, takes 19 digits and a sign. No terminator is
    // needed because the length is passed on.
    char buffer[24];
    char* p = buffer + sizeof(buffer);
    // Testing after the first digit lets zero come out as "0".
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *--p = '-';
    return MakeString(out, p, uint64_t(buffer + sizeof(buffer) - p));
}

// What one format may hold around its single conversion.
enum class EArgument { Int, Long, Double, Text };

// Checks that the format reads exactly one value of the argument's kind and
// rebuilds its one conversion with the length that matches the argument as it
// is passed. Empty on refusal.
std::string CheckedFormat(const char* format, EArgument argument) {
    std::string result;
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            result += *p;
            continue;
        }
        // Both percent signs are kept, since the result goes through snprintf again. They do not
        // count as a conversion.
        if (p[1] == '%') {
            result += "%%";
            ++p;
            continue;
        }
        if (++conversions > 1) return std::string();
        std::string directive = "%";
        // The test of *p before strchr matters here: strchr also finds the terminating zero, so
        // without it the loop would run past the end of the format.
        ++p;
        while (*p && std::strchr("-+ #0'", *p)) directive += *p++;
        while (*p >= '0' && *p <= '9') directive += *p++;
        if (*p == '.') {
            directive += *p++;
            while (*p >= '0' && *p <= '9') directive += *p++;
        }
        std::string length;
        while (*p && std::strchr("hljztL", *p)) length += *p++;
        const char conversion = *p;
        // A format that ends inside a directive, such as "%5", is refused here, before strchr
        // could match the zero.
        if (!conversion) return std::string();
        if (argument == EArgument::Text) {
            if (conversion != 's' || !length.empty()) return std::string();
        } else if (argument == EArgument::Double) {
            if (!std::strchr("fFeEgGaA", conversion) || !(length.empty() || length == "l")) return std::string();
        } else {
            if (!std::strchr("dioxXuc", conversion)) return std::string();
            if (conversion == 'c' && !length.empty()) return std::string();
            if (!(length.empty() || length == "h" || length == "hh" || length == "l" || length == "ll" ||
                  length == "j" || length == "z" || length == "t"))
                return std::string();
            // The script's length is replaced by the one the passed value needs: "%5d" becomes
            // "%5lld" for a 64-bit value, and "%5ld" becomes "%5d" for an int. The h and hh
            // lengths may stay for an int, because such arguments are passed as int anyway; "%hd"
            // with 70000 prints 4464.
            if (argument == EArgument::Long) {
                if (conversion != 'c') length = "ll";
            } else if (length != "h" && length != "hh") {
                length.clear();
            }
        }
        result += directive + length + conversion;
    }
    // Plain text without a conversion is refused too, so "100%%" gives the empty text.
    if (conversions != 1) return std::string();
    return result;
}

// N bounds the result at N - 1 characters; longer output is cut. With N = 21, "%30d" yields 20
// characters.
template <size_t N, typename T> OrvekString* Formatted(OrvekString* out, const OrvekString* format, T value) {
    const std::string checked = CheckedFormat(StringText(format), std::is_floating_point_v<T>    ? EArgument::Double
                                                                  : sizeof(T) == sizeof(int64_t) ? EArgument::Long
                                                                                                 : EArgument::Int);
    if (checked.empty()) return MakeString(out, "", 0);
    char buffer[N];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = std::snprintf(buffer, N, checked.c_str(), value);
#pragma GCC diagnostic pop
    if (written < 0) return MakeString(out, "", 0);
    // Measured again from the buffer, because written is the untruncated length and can exceed
    // what the buffer holds.
    return MakeText(out, buffer);
}

}  // namespace

OrvekString* BoolToString(OrvekString* out, bool value) { return MakeText(out, value ? "true" : "false"); }
OrvekString* IntToString(OrvekString* out, int32_t value) { return Decimal(out, value); }
OrvekString* LongToString(OrvekString* out, int64_t value) { return Decimal(out, value); }

OrvekString* FloatToString(OrvekString* out, float value) {
    char buffer[30];
    // "%g" keeps six significant digits, so 1234567 becomes "1.23457e+06".
    std::snprintf(buffer, sizeof(buffer), "%g", double(value));
    return MakeText(out, buffer);
}

OrvekString* DoubleToString(OrvekString* out, double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return MakeText(out, buffer);
}

OrvekString* IntToStringFormat(OrvekString* out, int32_t value, const OrvekString* format) {
    return Formatted<21>(out, format, value);
}
OrvekString* LongToStringFormat(OrvekString* out, int64_t value, const OrvekString* format) {
    // The cast matches the "ll" length that CheckedFormat puts in, also where int64_t is a plain
    // long.
    return Formatted<50>(out, format, static_cast<long long>(value));
}
OrvekString* FloatToStringFormat(OrvekString* out, float value, const OrvekString* format) {
    return Formatted<30>(out, format, double(value));
}

OrvekString* StringToString(OrvekString* out, const OrvekString* value) {
    return MakeString(out, StringText(value), value->length);
}

OrvekString* StringToStringFormat(OrvekString* out, const OrvekString* value, const OrvekString* format) {
    const std::string checked = CheckedFormat(StringText(format), EArgument::Text);
    if (checked.empty()) return MakeString(out, "", 0);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The first pass only measures, so the result has no fixed limit, unlike the number formats.
    // The value is read up to its first zero byte.
    const int length = std::snprintf(nullptr, 0, checked.c_str(), StringText(value));
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    // The extra byte is for the terminator, which lands on the string's own closing zero.
    if (length > 0) std::snprintf(text.data(), text.size() + 1, checked.c_str(), StringText(value));
#pragma GCC diagnostic pop
    return MakeString(out, text.data(), text.size());
}

int32_t IntParse(const OrvekString* text) {
    // Base 0 reads the prefix: "0x1F" gives 31 and "010" gives 8. Reading stops at the first unfit
    // character, so "12abc" gives 12.
    const long value = std::strtol(StringText(text), nullptr, 0);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

int64_t LongParse(const OrvekString* text) { return std::strtoll(StringText(text), nullptr, 0); }

float FloatParse(const OrvekString* text) { return float(std::strtod(StringText(text), nullptr)); }

OrvekString* ObjectToString(OrvekString* out, void* object) {
    if (!object) return MakeText(out, "{object:null}");
    std::string name = "object";
    void** table = ScriptObjectTable(object);
    // The locator sits in the slot just before the method table.
    const auto* locator = table ? static_cast<const OrvekObjectLocator*>(table[-1]) : nullptr;
    // The unsigned cast also turns negative offsets away; whatever fails these tests keeps the
    // name "object".
    if (locator && locator->cls && uint32_t(locator->offset) < 100) name = NameOfId(locator->cls->name);
    std::wstring wide;
    FromUTF8(wide, name.c_str());
    const std::wstring text =
        Format(L"{%s:%x}", wide.c_str(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(object)));
    return MakeString(out, WideToUTF8(text));
}

std::wstring EscapeSingleQuoted(const char* utf8) {
    std::wstring text;
    FromUTF8(text, utf8 ? utf8 : "");
    // Backslashes must go first, or the ones added before apostrophes would be doubled as well.
    ReplaceAll(text, L"\\", L"\\\\");
    ReplaceAll(text, L"'", L"\\'");
    return text;
}

std::wstring LowerCaseCopy(const std::wstring& text) {
    std::wstring copy = text;
    MakeLower(copy);
    return copy;
}

std::wstring TextRecordForm(const char* text, const std::wstring& sound, int32_t language) {
    std::wstring slashed = sound;
    for (wchar_t& c : slashed)
        if (c == L'\\') c = L'/';
    return Format(L"{text='%s',sound='%s',language=%d}", EscapeSingleQuoted(text).c_str(), slashed.c_str(), language);
}

}  // namespace orvekrt
