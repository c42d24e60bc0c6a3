// The fiscal-year date: its twelve months from a start date, steps by day and month
// with carry, the ends of the year and the day the user asked for.

#include "entry/Cls_YearDate.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a DateTime from the calendar date alone, so each case can give its dates as year, month
// and day.
DateTime D(int y, int m, int d) {
    return DateTime::fromDate(QDate(y, m, d));
}

// Dates are compared as text so that a failing case prints a readable value such as "2024/04/01".
QString Text(const DateTime& date) {
    return date.toText();
}

// Each case: a start date, a date to go to first (month index, day), the steps, and the
// result of the last step with the date it leaves.
struct Case {
    const char* name;
    DateTime start;
    int monthIndex;
    int day;
    // The steps run in order on the date once it has been placed at monthIndex and day. Only the
    // return value of the last step is checked.
    std::vector<std::function<int(Cls_YearDate&)>> steps;
    // In these cases 0 goes with a step that moved the date. 2 goes with a step that was refused,
    // at an end of the year or out of range, and the date then stays where it was.
    int result;
    QString date;
};

// SetDay and SetMonth take the argument and return a step of the same shape as IncDay, so one
// vector can hold both kinds.
const auto SetDay = [](int d) { return [d](Cls_YearDate& y) { return y.SetDay(d); }; };
const auto SetMonth = [](int m) { return [m](Cls_YearDate& y) { return y.SetMonthIndex(m); }; };
const auto IncDay = [](Cls_YearDate& y) { return y.IncDay(); };
const auto DecDay = [](Cls_YearDate& y) { return y.DecDay(); };
const auto IncMonth = [](Cls_YearDate& y) { return y.IncMonth(); };
const auto DecMonth = [](Cls_YearDate& y) { return y.DecMonth(); };

TEST(Cls_YearDateTest, Steps) {
    const DateTime april = D(2024, 4, 1);
    // The limits shown here are that day 0 and day 32 are accepted and carry into the month before
    // or after, while -1 and 33 are refused. Month index 5 from April is September, which has 30
    // days, so day 32 there is 2 October. A day clamped by a short month comes back in a longer
    // one: 31 January becomes 28 February, then 31 March.
    const Case cases[] = {
        {"month index 0 is the start month", april, 0, 1, {}, 0, "2024/04/01"},
        {"month index 11 is March of the next year", april, 11, 1, {}, 0, "2025/03/01"},
        {"last day of the year: no day further", april, 11, 31, {SetDay(32)}, 2, "2025/03/31"},
        {"last day of the year: IncDay", april, 11, 31, {IncDay}, 2, "2025/03/31"},
        {"first day of the year: no day back", april, 0, 1, {SetDay(0)}, 2, "2024/04/01"},
        {"first day of the year: DecDay", april, 0, 1, {DecDay}, 2, "2024/04/01"},
        {"30 April and one day on", april, 0, 30, {SetDay(31)}, 0, "2024/05/01"},
        {"30 April IncDay", april, 0, 30, {IncDay}, 0, "2024/05/01"},
        {"1 May and one day back", april, 1, 1, {SetDay(0)}, 0, "2024/04/30"},
        {"1 March DecDay", april, 11, 1, {DecDay}, 0, "2025/02/28"},
        {"31 January to February, leap", D(2023, 4, 1), 9, 31, {IncMonth}, 0, "2024/02/29"},
        {"31 January to February", D(2024, 4, 1), 9, 31, {IncMonth}, 0, "2025/02/28"},
        {"31 January to March gives 31 back", D(2024, 4, 1), 9, 31, {IncMonth, IncMonth}, 0, "2025/03/31"},
        {"a day chosen after a shorter month is the one kept",
         april,
         9,
         31,
         {IncMonth, SetDay(15), IncMonth},
         0,
         "2025/03/15"},
        {"month below 0", april, 3, 10, {SetMonth(-1)}, 2, "2024/07/10"},
        {"month above 11", april, 3, 10, {SetMonth(12)}, 2, "2024/07/10"},
        {"DecMonth at 0", april, 0, 10, {DecMonth}, 2, "2024/04/10"},
        {"IncMonth at 11", april, 11, 10, {IncMonth}, 2, "2025/03/10"},
        {"day below 0", april, 3, 10, {SetDay(-1)}, 2, "2024/07/10"},
        {"day above 32", april, 3, 10, {SetDay(33)}, 2, "2024/07/10"},
        {"day 32 of a 30-day month goes 2 days on", april, 5, 10, {SetDay(32)}, 0, "2024/10/02"},
        {"start on the 15th still offers the 1st", D(2024, 4, 15), 0, 15, {SetDay(1)}, 0, "2024/04/01"},
        {"start on the 15th ends on the last of month 11", D(2024, 4, 15), 11, 31, {IncDay}, 2, "2025/03/31"},
        {"a fiscal year from January", D(2024, 1, 1), 11, 31, {}, 0, "2024/12/31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cls_YearDate date;
        // ASSERT ends the whole test, not just this case, when the setup itself is refused.
        ASSERT_EQ(date.SetStartDate(c.start), 0);
        ASSERT_EQ(date.SetMonthIndex(c.monthIndex), 0);
        ASSERT_EQ(date.SetDay(c.day), 0);
        // Stays 0 for a case with no steps, which is why those cases expect 0.
        int result = 0;
        for (const auto& step : c.steps)
            result = step(date);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Text(date.Date_()), c.date);
        // The month index must count months from the start month, adding 12 once the year has
        // rolled over. For example, a start in April (4) and a date in 2025/03 give 3 - 4 + 12 =
        // 11.
        EXPECT_EQ(date.MonthIndex(),
                  date.Date_().month() - c.start.month() + (date.Date_().year() > c.start.year() ? 12 : 0));
        // Day_ must follow the date even after clamping, so 31 January stepped to February reports
        // 28.
        EXPECT_EQ(date.Day_(), date.Date_().day());
    }
}

TEST(Cls_YearDateTest, StartDate) {
    Cls_YearDate date;
    EXPECT_EQ(date.StartDate(), DateTime::today()) << "a new date starts today";
    EXPECT_EQ(date.Date_(), DateTime::today());

    date.SetStartDate(D(2024, 4, 15));
    date.SetMonthIndex(5);
    date.SetDay(3);
    // The new start carries a time of 13:05. The earlier month index 5 and day 3 must give way to
    // month index 0 and the start's own day.
    ASSERT_EQ(date.SetStartDate(DateTime::fromDate(QDate(2023, 10, 20), 13, 5)), 0);
    EXPECT_EQ(date.StartDate(), D(2023, 10, 20)) << "no time of day";
    EXPECT_EQ(date.MonthIndex(), 0);
    EXPECT_EQ(date.Day_(), 20);
    EXPECT_EQ(date.Date_(), D(2023, 10, 20));
}

TEST(Cls_YearDateTest, EveryDayOfTheYearIsReachedOnceByIncDay) {
    Cls_YearDate date;
    date.SetStartDate(D(2024, 4, 1));
    // Starts at 1 because the start date itself counts as one day.
    int days = 1;
    DateTime previous = date.Date_();
    // IncDay returns nonzero only at 31 March 2025, which ends the walk. Each accepted step must
    // move exactly one calendar day.
    while (date.IncDay() == 0) {
        EXPECT_EQ(date.Date_(), previous.addDays(1));
        previous = date.Date_();
        ++days;
    }
    // From 1 April 2024 to 31 March 2025 is 365 days, because February 2025 has 28 days.
    EXPECT_EQ(days, 365);
    EXPECT_EQ(date.Date_(), D(2025, 3, 31));
    // Walking back must take the same 364 steps, bringing the count to 1 on 1 April.
    while (date.DecDay() == 0)
        --days;
    EXPECT_EQ(days, 1);
    EXPECT_EQ(date.Date_(), D(2024, 4, 1));
}

} // namespace
