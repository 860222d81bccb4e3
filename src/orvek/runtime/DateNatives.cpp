/*
 * Implements DateTime on top of the C library. A value carries both the seconds since 1970 and the
 * calendar fields in the conventions of std::tm, and the two must agree. Normalise derives the
 * seconds from the fields and AtTime derives the fields from the seconds; constructors and parsing
 * use the first, steps and the clock use the second. Results are built in a local value and then
 * written to the caller's storage, which is also returned.
 */
#include "orvek/runtime/DateNatives.h"

#include <SDL_timer.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "base/Easing.h"
#include "orvek/runtime/TextForms.h"

namespace orvekrt {

namespace {

// The fields keep the C conventions, with months from 0 and years from 1900: March 2024 is month
// 2, year 124.
std::tm ToTm(const OrvekDateTime& d) {
    std::tm t{};
    t.tm_sec = d.second;
    t.tm_min = d.minute;
    t.tm_hour = d.hour;
    t.tm_mday = d.day;
    t.tm_mon = d.month;
    t.tm_year = d.year;
    t.tm_wday = d.weekDay;
    t.tm_yday = d.yearDay;
    t.tm_isdst = d.dst;
    return t;
}

void FromTm(OrvekDateTime& d, const std::tm& t) {
    d.second = t.tm_sec;
    d.minute = t.tm_min;
    d.hour = t.tm_hour;
    d.day = t.tm_mday;
    d.month = t.tm_mon;
    d.year = t.tm_year;
    d.weekDay = t.tm_wday;
    d.yearDay = t.tm_yday;
    d.dst = t.tm_isdst;
}

// The time value from the calendar fields, which mktime normalises in place.
void Normalise(OrvekDateTime& d) {
    std::tm t = ToTm(d);
    // mktime also rewrites t, so day 32 of January comes back as 1 February, with week day and
    // year day filled in.
    d.time = int64_t(std::mktime(&t));
    FromTm(d, t);
}

// The calendar fields from the time value.
OrvekDateTime* AtTime(OrvekDateTime* out, int64_t time) {
    OrvekDateTime d{};
    d.time = time;
    const std::time_t value = std::time_t(time);
    std::tm t{};
    // When the conversion fails, the calendar fields stay zero while the time value is kept.
    if (localtime_r(&value, &t)) FromTm(d, t);
    *out = d;
    return out;
}

// Days before each month, so that neighbouring entries differ by a month's length. The last entry
// is not reached for months 1 to 12.
constexpr int32_t kCommonDays[14] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365, 0};
constexpr int32_t kLeapDays[14] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366, 0};

OrvekDateTime* Parsed(OrvekDateTime* out, const OrvekString* date, const char* format, bool* complete) {
    OrvekDateTime d{};
    std::tm t{};
    // glibc's reading of the strftime directives; it fails when the text
    // ends before the format does.
    const bool read = strptime(StringText(date), format, &t) != nullptr;
    // Callers that don't need the answer pass null.
    if (complete) *complete = read;
    // Fields read before a failure are still taken over and normalised, so the output is written
    // in either case.
    FromTm(d, t);
    Normalise(d);
    *out = d;
    return out;
}

constexpr const char* kDefaultFormat = "%Y/%m/%d %H:%M:%S";

}  // namespace

OrvekDateTime* DateTimeInit(OrvekDateTime* out) {
    // Zero fields mean day 0 of January 1900, which normalising carries back to 31 December 1899.
    OrvekDateTime d{};
    Normalise(d);
    *out = d;
    return out;
}

OrvekDateTime* DateTimeInitDate(OrvekDateTime* out, int32_t year, int32_t month, int32_t day) {
    return DateTimeInitFull(out, year, month, day, 0, 0, 0);
}

OrvekDateTime* DateTimeInitFull(OrvekDateTime* out, int32_t year, int32_t month, int32_t day, int32_t hour,
                                int32_t minute, int32_t second) {
    OrvekDateTime d{};
    d.year = year - 1900;
    d.month = month - 1;
    d.day = day;
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    Normalise(d);
    *out = d;
    return out;
}

bool DateTimeIsLeapYear(int32_t year) {
    // Years outside 1 to 9999 count as common years, which DateTimeDaysInMonth relies on too.
    if (year < 1 || year > 9999) return false;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DateTimeDaysInMonth(int32_t year, int32_t month) {
    if (month < 1 || month > 12) return 0;
    const int32_t* table = DateTimeIsLeapYear(year) ? kLeapDays : kCommonDays;
    // February of a leap year: 60 - 31 = 29.
    return table[month] - table[month - 1];
}

OrvekDateTime* DateTimeAddMonths(OrvekDateTime* out, const OrvekDateTime* tt, int32_t months) {
    // Working on a copy lets out and tt be the same object.
    OrvekDateTime d = *tt;
    const int64_t m = int64_t(d.month) + months;
    // The second remainder lifts negative values into 0 to 11: January less one month gives m =
    // -1, month 11 and carry -1, thus December of the year before.
    const int64_t month = ((m % 12) + 12) % 12;
    const int64_t carry = (m - month) / 12;  // rounded toward minus infinity
    d.month = int32_t(month);
    d.year = int32_t(d.year + carry);
    // Without this limit mktime would carry the surplus days over: 31 January 2024 plus one month
    // would become 2 March instead of 29 February.
    d.day = std::min(d.day, DateTimeDaysInMonth(d.year + 1900, d.month + 1));
    std::tm t = ToTm(d);
    return AtTime(out, int64_t(std::mktime(&t)));
}

OrvekDateTime* DateTimeAddYears(OrvekDateTime* out, const OrvekDateTime* tt, int32_t years) {
    return DateTimeAddMonths(out, tt, int32_t(int64_t(years) * 12));
}

OrvekDateTime* DateTimeAddDays(OrvekDateTime* out, const OrvekDateTime* tt, int32_t days) {
    // Widened before multiplying, as 30000 days are already 2592000000 seconds, beyond 32 bits. A
    // day is a fixed 86400 seconds, so the clock time shifts when daylight saving changes in
    // between.
    return AtTime(out, tt->time + int64_t(days) * 86400);
}
OrvekDateTime* DateTimeAddHours(OrvekDateTime* out, const OrvekDateTime* tt, int32_t hours) {
    return AtTime(out, tt->time + int64_t(hours) * 3600);
}
OrvekDateTime* DateTimeAddMinutes(OrvekDateTime* out, const OrvekDateTime* tt, int32_t minutes) {
    return AtTime(out, tt->time + int64_t(minutes) * 60);
}
OrvekDateTime* DateTimeAddSeconds(OrvekDateTime* out, const OrvekDateTime* tt, int32_t seconds) {
    return AtTime(out, tt->time + seconds);
}

OrvekString* DateTimeToStringFormat(OrvekString* out, const OrvekDateTime* t, const OrvekString* format) {
    const std::tm fields = ToTm(*t);
    char buffer[100];
    // strftime answers 0 when the text and its terminator don't fit, and the length 0 then makes
    // an empty string.
    const size_t written = std::strftime(buffer, sizeof(buffer), StringText(format), &fields);
    return MakeString(out, buffer, written);
}

OrvekString* DateTimeToString(OrvekString* out, const OrvekDateTime* t) {
    OrvekString format{};
    MakeString(&format, "%c", 2);
    DateTimeToStringFormat(out, t, &format);
    // The temporary format string is built here, so it is cleaned up here as well.
    OrvekStringCleanUp(&format);
    return out;
}

OrvekDateTime* DateTimeParse(OrvekDateTime* out, const OrvekString* date) {
    return Parsed(out, date, kDefaultFormat, nullptr);
}
OrvekDateTime* DateTimeParseFormat(OrvekDateTime* out, const OrvekString* date, const OrvekString* format) {
    return Parsed(out, date, StringText(format), nullptr);
}
bool DateTimeTryParse(const OrvekString* date, const OrvekString* format, OrvekDateTime* result) {
    bool complete = false;
    // The result is overwritten even when the answer is false.
    Parsed(result, date, StringText(format), &complete);
    return complete;
}

double DateTimeDiff(const OrvekDateTime* a, const OrvekDateTime* b) {
    return std::difftime(std::time_t(a->time), std::time_t(b->time));
}

OrvekDateTime* DateTimeNow(OrvekDateTime* out) { return AtTime(out, int64_t(std::time(nullptr))); }
OrvekDateTime* DateTimeAtTime(OrvekDateTime* out, int64_t time) { return AtTime(out, time); }
int32_t DateTimeSeconds(const OrvekDateTime* t) { return t->second; }
int32_t DateTimeMinutes(const OrvekDateTime* t) { return t->minute; }
int32_t DateTimeHours(const OrvekDateTime* t) { return t->hour; }
int32_t DateTimeDay(const OrvekDateTime* t) { return t->day; }
// Stored from 0, while scripts count from 1.
int32_t DateTimeWeekDay(const OrvekDateTime* t) { return t->weekDay + 1; }
int32_t DateTimeYearDay(const OrvekDateTime* t) { return t->yearDay + 1; }
int32_t DateTimeMonth(const OrvekDateTime* t) { return t->month + 1; }
int32_t DateTimeYear(const OrvekDateTime* t) { return t->year + 1900; }
// Milliseconds since SDL was initialised, unrelated to the calendar time of any value.
int32_t DateTimeCurrentMilliseconds() { return int32_t(SDL_GetTicks()); }

float TweenEval(float min, float max, float t, int32_t ease) {
    TTween tween;
    // A duration of 1 makes the limited t the elapsed share of the tween.
    tween.Init(min, max, 1, GetEaseFunction(ease), false, false);
    tween.Advance(std::clamp(t, 0.0f, 1.0f));
    return float(tween.value);
}

}  // namespace orvekrt
