// DateTime natives judged by glibc's own mktime, localtime and strftime in
// the same time zone and by Python's calendar, and Tween.Eval against the
// engine's easing curves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/Easing.h"
#include "orvek/runtime/DateNatives.h"
#include "orvek/runtime/TextForms.h"
#include "orvek/runtime/NativeTestSupport.h"

namespace {

using namespace orvekrt;
using orvektest::Take;
using Str = orvektest::TestString;

// The expected value for the tests below: the C library's own reading of a local date. A tm counts
// years from 1900 and months from 0, so July 2024 is stored as 124 and 6.
int64_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return int64_t(std::mktime(&t));
}

TEST(DateNativesTest, CalendarRules) {
    struct Case {
        int year, month, days;
    };
    // 1900 divides by 100 but not by 400 and so has a short February, while 2000 divides by 400
    // and has 29 days. Months 0 and 13 lie outside the year and answer 0 days.
    for (const Case& c : {Case{2024, 2, 29}, Case{2023, 2, 28}, Case{1900, 2, 28}, Case{2000, 2, 29}, Case{2024, 13, 0},
                          Case{2024, 0, 0}, Case{2023, 12, 31}, Case{2023, 4, 30}}) {
        EXPECT_EQ(DateTimeDaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
    // Both 0 and 10000 divide by 400 and would be leap years by the plain rule; they are refused
    // because they lie outside the accepted years. 2400 follows the same rule inside the range.
    EXPECT_FALSE(DateTimeIsLeapYear(0));
    EXPECT_FALSE(DateTimeIsLeapYear(10000));
    EXPECT_TRUE(DateTimeIsLeapYear(2400));
}

TEST(DateNativesTest, BuildingAndFieldsAgreeWithMktime) {
    OrvekDateTime d;
    DateTimeInitFull(&d, 2024, 7, 14, 13, 5, 9);
    EXPECT_EQ(d.time, LocalTime(2024, 7, 14, 13, 5, 9));
    EXPECT_EQ(DateTimeYear(&d), 2024);
    EXPECT_EQ(DateTimeMonth(&d), 7);
    EXPECT_EQ(DateTimeDay(&d), 14);
    // Weekdays count from 1, unlike tm_wday, where Sunday is 0.
    EXPECT_EQ(DateTimeWeekDay(&d), 1);  // a Sunday
    EXPECT_EQ(DateTimeHours(&d), 13);
    EXPECT_EQ(DateTimeMinutes(&d), 5);
    EXPECT_EQ(DateTimeSeconds(&d), 9);
    DateTimeInitDate(&d, 2024, 2, 30);  // normalised to 1 March
    EXPECT_EQ(DateTimeMonth(&d), 3);
    EXPECT_EQ(DateTimeDay(&d), 1);
    DateTimeInitDate(&d, 2023, 1, 1);
    // The day of the year also counts from 1, where tm_yday has 0 for 1 January.
    EXPECT_EQ(DateTimeYearDay(&d), 1);
    EXPECT_EQ(DateTimeMonth(&d), 1);
    DateTimeInit(&d);
    // An all-zero tm means day 0 of January 1900, which mktime normalises to 31 December 1899. A
    // default date is therefore that moment and not the epoch.
    std::tm zero{};
    EXPECT_EQ(d.time, int64_t(std::mktime(&zero)));
}

TEST(DateNativesTest, Arithmetic) {
    struct Case {
        int year, month, day, add;
        int toYear, toMonth, toDay;
    };
    OrvekDateTime d, r;
    // The cases cover a day cut to the end of a leap and of a common February, a step over the
    // year's end in both directions, and more than twelve months back: March 2023 less 13 months
    // is February 2022, where the 31st becomes the 28th.
    for (const Case& c :
         {Case{2000, 1, 31, 1, 2000, 2, 29}, Case{2023, 1, 31, 1, 2023, 2, 28}, Case{2023, 11, 15, 3, 2024, 2, 15},
          Case{2023, 1, 15, -1, 2022, 12, 15}, Case{2023, 3, 31, -13, 2022, 2, 28}}) {
        DateTimeInitFull(&d, c.year, c.month, c.day, 10, 30, 0);
        DateTimeAddMonths(&r, &d, c.add);
        EXPECT_EQ(r.time, LocalTime(c.toYear, c.toMonth, c.toDay, 10, 30, 0)) << c.year << "-" << c.month;
        EXPECT_EQ(DateTimeDay(&r), c.toDay);
    }
    DateTimeInitDate(&d, 2024, 2, 29);
    // 2025 has no 29 February, so the day is cut to the 28th; it does not roll over to 1 March.
    DateTimeAddYears(&r, &d, 1);
    EXPECT_EQ(DateTimeMonth(&r), 2);
    EXPECT_EQ(DateTimeDay(&r), 28);

    DateTimeInitFull(&d, 2024, 5, 1, 23, 0, 0);
    // 90 minutes are 5400 seconds, and 23:00 becomes 00:30 on the next day, so both the day and
    // the hour must change.
    DateTimeAddMinutes(&r, &d, 90);
    EXPECT_EQ(r.time, d.time + 5400);
    EXPECT_EQ(DateTimeDay(&r), 2);
    EXPECT_EQ(DateTimeHours(&r), 0);
    DateTimeAddDays(&r, &d, -1);
    EXPECT_EQ(r.time, d.time - 86400);
    DateTimeAddHours(&r, &d, 2);
    // The difference is the first date less the second, in seconds: two hours give 7200, and an
    // earlier first date gives a negative number.
    EXPECT_EQ(DateTimeDiff(&r, &d), 7200.0);
    DateTimeAddSeconds(&r, &d, -7);
    EXPECT_EQ(DateTimeDiff(&r, &d), -7.0);
}

// Months added to many dates, against Python's calendar: the day is kept
// where the new month has it, else it is the month's last.
TEST(DateNativesTest, AddMonthsAgreesWithPythonsCalendar) {
    std::string cases;
    // A fixed seed makes every run test the same dates. The generator's high bits are used because
    // the low bits of such a sequence repeat after short periods.
    uint32_t state = 2024;
    auto next = [&](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % range);
    };
    struct Case {
        int year, month, day, add;
    };
    std::vector<Case> all;
    for (int i = 0; i < 400; ++i) {
        // Years run from 1971 to 2030 and steps from -30 to 30. The day may be up to 31 in
        // whichever month, so some dates do not exist and have to be normalised first. Braces
        // evaluate their values from left to right, which keeps the sequence fixed.
        const Case c{1971 + next(60), 1 + next(12), 1 + next(31), next(61) - 30};
        all.push_back(c);
        cases += "(" + std::to_string(c.year) + "," + std::to_string(c.month) + "," + std::to_string(c.day) + "," +
                 std::to_string(c.add) + "),";
    }
    // The script first moves a day past the month's end into the next month, as building the date
    // does, and only then adds the months. For 2023-02-30 less one month: the date becomes 2
    // March, the month count 2023 * 12 + 2 - 1 = 24277, and that is February 2023 with day 2.
    const std::string program = "import calendar\n"
                                "for y, m, d, n in [" +
                                cases +
                                "]:\n"
                                "    last = calendar.monthrange(y, m)[1]\n"
                                "    y, m = (y, m) if d <= last else ((y, m + 1) if m < 12 else (y + 1, 1))\n"
                                "    d = d if d <= last else d - last\n"
                                "    t = y * 12 + (m - 1) + n\n"
                                "    y2, m2 = t // 12, t % 12 + 1\n"
                                "    print(y2, m2, min(d, calendar.monthrange(y2, m2)[1]))\n";
    // A writable array, since mkstemp puts the real name in place of the X characters.
    char path[] = "/tmp/orvekmonthsXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* file = fdopen(fd, "w");
    std::fputs(program.c_str(), file);
    // Closing flushes the program to disk before Python is started on it, and closes the
    // descriptor from mkstemp as well.
    std::fclose(file);
    FILE* pipe = popen(("/usr/bin/python3 " + std::string(path)).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    OrvekDateTime d, r;
    size_t read = 0;
    for (const Case& c : all) {
        int year = 0, month = 0, day = 0;
        // The output has one line for each case in the order of the list, so line and case stay in
        // step.
        if (std::fscanf(pipe, "%d %d %d", &year, &month, &day) != 3) break;
        ++read;
        // Noon, so that no change of daylight-saving time moves the day.
        DateTimeInitFull(&d, c.year, c.month, c.day, 12, 0, 0);
        DateTimeAddMonths(&r, &d, c.add);
        EXPECT_EQ(DateTimeYear(&r), year) << c.year << "-" << c.month << "-" << c.day << " + " << c.add;
        EXPECT_EQ(DateTimeMonth(&r), month) << c.year << "-" << c.month << "-" << c.day << " + " << c.add;
        EXPECT_EQ(DateTimeDay(&r), day) << c.year << "-" << c.month << "-" << c.day << " + " << c.add;
    }
    pclose(pipe);
    std::remove(path);
    // Without this check the test would pass with nothing compared if Python could not run: popen
    // still succeeds when only the shell starts, and the loop then ends at its first read.
    EXPECT_EQ(read, all.size());
}

TEST(DateNativesTest, TextFormsAgreeWithStrftimeAndParsingReadsThemBack) {
    OrvekDateTime d;
    DateTimeInitFull(&d, 2021, 12, 3, 4, 5, 6);
    const std::time_t time = std::time_t(d.time);
    std::tm local{};
    localtime_r(&time, &local);
    char expected[100];
    std::strftime(expected, sizeof(expected), "%c", &local);
    OrvekString out;
    EXPECT_EQ(Take(DateTimeToString(&out, &d)), expected);
    Str format("%Y/%m/%d %H:%M:%S");
    EXPECT_EQ(Take(DateTimeToStringFormat(&out, &d, format)), "2021/12/03 04:05:06");
    // Text that does not fit 99 bytes gives the empty text.
    Str huge("%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y");
    // Each %Y writes four characters, so twenty-five of them already make 100.
    EXPECT_EQ(Take(DateTimeToStringFormat(&out, &d, huge)), "");

    Str text("2021/12/03 04:05:06");
    OrvekDateTime parsed;
    // Parsing without a format accepts the year/month/day and time form that was written above.
    DateTimeParse(&parsed, text);
    EXPECT_EQ(parsed.time, d.time);
    EXPECT_TRUE(DateTimeTryParse(text, format, &parsed));
    EXPECT_EQ(parsed.time, d.time);
    Str shortText("2024/01/02");
    // The text ends before the format's time fields, and a partial match counts as a failure.
    EXPECT_FALSE(DateTimeTryParse(shortText, format, &parsed));
    Str dayFormat("%d.%m.%Y");
    Str german("24.12.2022");
    DateTimeParseFormat(&parsed, german, dayFormat);
    // The format has no time of day, so the result is local midnight.
    EXPECT_EQ(parsed.time, LocalTime(2022, 12, 24));
    Str garbage("no date");
    EXPECT_FALSE(DateTimeTryParse(garbage, dayFormat, &parsed));

    DateTimeNow(&d);
    // The two clock reads may fall on either side of a second, hence the tolerance.
    EXPECT_LE(std::abs(double(d.time) - double(std::time(nullptr))), 2.0);
}

TEST(TweenEvalTest, AgreesWithTheEngineCurves) {
    // Times outside 0 to 1 are held at the ends: 2 gives the end value 10, and -1 the start value
    // 0.
    EXPECT_EQ(TweenEval(0, 10, 2, kEaseLinearInOut), 10);
    EXPECT_EQ(TweenEval(0, 10, -1, kEaseLinearInOut), 0);
    for (int ease = 0; ease < kEaseCodeCount; ++ease)
        for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
            // The curve's value scales the distance from start to end: a curve value of 0.5 would
            // give 2 + 6 * 0.5 = 5. Curves may leave the range between the two ends, so the
            // formula is compared and not a bound.
            const double expected = 2 + (8 - 2) * GetEaseFunction(ease)(t);
            EXPECT_NEAR(TweenEval(2, 8, t, ease), expected, 1e-5) << GetEaseName(ease) << " " << t;
        }
    // An unknown ease runs the LinearInOut curve.
    EXPECT_FLOAT_EQ(TweenEval(0, 4, 0.25f, 99), 4 * float(EaseInOutLinear(0.25)));
    // A negative code must fall back too, not just one past the last curve.
    EXPECT_FLOAT_EQ(TweenEval(0, 4, 0.25f, -1), 4 * float(EaseInOutLinear(0.25)));
}

}  // namespace
