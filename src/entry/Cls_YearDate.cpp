/*
 * Keeps the start date as separate year, month and day numbers, and finds the calendar month of a
 * month index by adding the index to the start month. PutDay carries a day beyond either end of
 * its month into the neighbouring month, but never below index 0 or above 11. FitDay trims the day
 * into a shorter month, while m_wantedDay keeps the day last asked for so that a longer month
 * restores it.
 */
#include "entry/Cls_YearDate.h"

#include <QDate>

Cls_YearDate::Cls_YearDate() {
    SetStartDate(DateTime::today());
}

DateTime Cls_YearDate::StartDate() const {
    return DateTime::fromDate(QDate(m_startYear, m_startMonth, m_startDay));
}

int Cls_YearDate::SetStartDate(const DateTime& i_rdtStart) {
    const QDate start = i_rdtStart.date();
    m_startYear = start.year();
    m_startMonth = start.month();
    m_startDay = start.day();
    m_monthIndex = 0;
    m_day = m_startDay;
    m_wantedDay = m_startDay;
    return 0;
}

void Cls_YearDate::InqYearMonth(int32_t& o_rloYear, int32_t& o_rloMonth) const {
    // Example: start month 10 and index 5 give 15, so month 3 of the following year.
    const int32_t month = m_startMonth + m_monthIndex;
    if (month > 12) {
        o_rloYear = m_startYear + 1;
        o_rloMonth = month - 12;
    } else {
        o_rloYear = m_startYear;
        o_rloMonth = month;
    }
}

int32_t Cls_YearDate::DaysInMonth() const {
    int32_t year = 0;
    int32_t month = 0;
    InqYearMonth(year, month);
    return QDate(year, month, 1).daysInMonth();
}

DateTime Cls_YearDate::Date_() const {
    int32_t year = 0;
    int32_t month = 0;
    InqYearMonth(year, month);
    return DateTime::fromDate(QDate(year, month, m_day));
}

int Cls_YearDate::SetMonthIndex(int32_t i_loMonthIndex) {
    if (i_loMonthIndex < 0 || i_loMonthIndex > 11) return 2;
    m_monthIndex = i_loMonthIndex;
    return FitDay();
}

int Cls_YearDate::SetDay(int32_t i_loDay) {
    if (i_loDay < 0 || i_loDay > 32) return 2;
    return PutDay(i_loDay);
}

int Cls_YearDate::PutDay(int32_t i_loDay) {
    const int32_t length = DaysInMonth();
    if (i_loDay >= 1 && i_loDay <= length) {
        m_day = i_loDay;
    } else if (i_loDay > length) {
        // Example: day 32 in a 31-day month at index 3 gives index 4, day 1.
        if (m_monthIndex >= 11) return 2;
        ++m_monthIndex;
        m_day = i_loDay - length;
    } else {
        // Day 0, reached by DecDay from day 1, becomes the last day of the previous month.
        if (m_monthIndex <= 0) return 2;
        --m_monthIndex;
        m_day = DaysInMonth();
    }
    m_wantedDay = m_day;
    return 0;
}

int Cls_YearDate::FitDay() {
    if (m_day < 1 || m_day > 31) return 2;
    const int32_t length = DaysInMonth();
    if (m_day > length) {
        m_wantedDay = m_day;
        m_day = length;
    } else if (m_day < m_wantedDay) {
        m_day = m_wantedDay > length ? length : m_wantedDay;
    }
    return 0;
}

int Cls_YearDate::IncDay() {
    return PutDay(m_day + 1);
}

int Cls_YearDate::DecDay() {
    return PutDay(m_day - 1);
}

int Cls_YearDate::IncMonth() {
    if (m_monthIndex >= 11) return 2;
    return SetMonthIndex(m_monthIndex + 1);
}

int Cls_YearDate::DecMonth() {
    if (m_monthIndex <= 0) return 2;
    return SetMonthIndex(m_monthIndex - 1);
}
