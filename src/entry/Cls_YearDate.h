#pragma once
// A transaction date inside one fiscal year: a month index 0..11 counted from the month
// of a start date, and a day of that month. Steps by day and by month carry into the
// neighbouring month but never leave the twelve months; the first reachable date is day 1
// of the start month (also when the start day is later), the last the last day of month
// index 11. The day the user last asked for is kept when a shorter month forces a smaller
// one, so that a longer month gives it back (31 January -> 28 February -> 31 March).
// Each entry dialog keeps one for the program's run. Results are 0 or 2 (nothing changed).

#include "platform/DateTime.h"

#include <cstdint>

class Cls_YearDate {
public:
    /// Starts on today's date as start date.
    Cls_YearDate();

    /// The start date (no time of day).
    DateTime StartDate() const;
    /// Takes year, month and day of i_rdtStart; month index 0, the day the start day. Always 0.
    int SetStartDate(const DateTime& i_rdtStart);
    int32_t MonthIndex() const { return m_monthIndex; }
    /// 0..11, else 2; the day is fitted into the new month.
    int SetMonthIndex(int32_t i_loMonthIndex);
    int32_t Day_() const { return m_day; }
    /// 0..32, else 2. 0 steps to the last day of the previous month, a day past the
    /// month's end into the next month (2 beyond either end of the year).
    int SetDay(int32_t i_loDay);
    /// The current date (no time of day).
    DateTime Date_() const;
    int IncDay();
    int DecDay();
    int IncMonth();
    int DecMonth();

    friend bool operator==(const Cls_YearDate&, const Cls_YearDate&) = default;

private:
    void InqYearMonth(int32_t& o_rloYear, int32_t& o_rloMonth) const;
    int32_t DaysInMonth() const;
    int PutDay(int32_t i_loDay);
    int FitDay();

    int32_t m_startYear = 1899;
    int32_t m_startMonth = 12;
    int32_t m_startDay = 30;
    int32_t m_monthIndex = 0;
    int32_t m_day = 30;
    int32_t m_wantedDay = 30;
};
