#pragma once
// The natives of DateTime (calendar fields in local time beside the time in
// seconds) and Tween.Eval.
#include <cstdint>

#include "orvek/runtime/ValueTypes.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

// All fields zero, then normalised by the C library's local-time conversion.
OrvekDateTime* DateTimeInit(OrvekDateTime* out);
OrvekDateTime* DateTimeInitDate(OrvekDateTime* out, int32_t year, int32_t month, int32_t day);
OrvekDateTime* DateTimeInitFull(OrvekDateTime* out, int32_t year, int32_t month, int32_t day, int32_t hour,
                                int32_t minute, int32_t second);
bool DateTimeIsLeapYear(int32_t year);
// 0 for a month outside 1 to 12.
int32_t DateTimeDaysInMonth(int32_t year, int32_t month);
// A day that the new month lacks becomes its last day.
OrvekDateTime* DateTimeAddMonths(OrvekDateTime* out, const OrvekDateTime* tt, int32_t months);
OrvekDateTime* DateTimeAddYears(OrvekDateTime* out, const OrvekDateTime* tt, int32_t years);
// Steps of fixed length in seconds, then the calendar fields again.
OrvekDateTime* DateTimeAddDays(OrvekDateTime* out, const OrvekDateTime* tt, int32_t days);
OrvekDateTime* DateTimeAddHours(OrvekDateTime* out, const OrvekDateTime* tt, int32_t hours);
OrvekDateTime* DateTimeAddMinutes(OrvekDateTime* out, const OrvekDateTime* tt, int32_t minutes);
OrvekDateTime* DateTimeAddSeconds(OrvekDateTime* out, const OrvekDateTime* tt, int32_t seconds);
// strftime with "%c" or the script's format; empty when the text would not
// fit 99 bytes.
OrvekString* DateTimeToString(OrvekString* out, const OrvekDateTime* t);
OrvekString* DateTimeToStringFormat(OrvekString* out, const OrvekDateTime* t, const OrvekString* format);
OrvekDateTime* DateTimeParse(OrvekDateTime* out, const OrvekString* date);
OrvekDateTime* DateTimeParseFormat(OrvekDateTime* out, const OrvekString* date, const OrvekString* format);
// True when the whole format was read without a failure.
bool DateTimeTryParse(const OrvekString* date, const OrvekString* format, OrvekDateTime* result);
// Seconds from b to a.
double DateTimeDiff(const OrvekDateTime* a, const OrvekDateTime* b);
OrvekDateTime* DateTimeNow(OrvekDateTime* out);
// The calendar fields of a time in seconds since 1970, in local time.
OrvekDateTime* DateTimeAtTime(OrvekDateTime* out, int64_t time);
int32_t DateTimeSeconds(const OrvekDateTime* t);
int32_t DateTimeMinutes(const OrvekDateTime* t);
int32_t DateTimeHours(const OrvekDateTime* t);
int32_t DateTimeDay(const OrvekDateTime* t);
int32_t DateTimeWeekDay(const OrvekDateTime* t);  // 1 is Sunday
int32_t DateTimeYearDay(const OrvekDateTime* t);  // 1 to 366
int32_t DateTimeMonth(const OrvekDateTime* t);    // 1 to 12
int32_t DateTimeYear(const OrvekDateTime* t);
int32_t DateTimeCurrentMilliseconds();

// min + (max - min) * curve(t limited to 0..1); an unknown ease is LinearInOut.
float TweenEval(float min, float max, float t, int32_t ease);

}  // namespace orvekrt
