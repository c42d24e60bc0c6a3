#pragma once
// A wall-clock date and time to the whole second, counted from the zero date,
// 30 December 1899 00:00:00 (the date with serial number 0). No time zone.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

class DateTime {
public:
    constexpr DateTime() = default; // the zero date
    static constexpr int64_t SecondsPerDay = 86400;
    static constexpr int64_t ZeroJulianDay = 2415019; // 1899-12-30

    static constexpr DateTime fromSeconds(int64_t s) {
        DateTime d;
        d.m_seconds = s;
        return d;
    }
    static DateTime fromDate(const QDate& date, int hour = 0, int minute = 0, int second = 0);
    static DateTime fromQDateTime(const QDateTime& dt);
    /// The present local date and time, to the second.
    static DateTime now();
    static DateTime today();
    /// Serial days as the original date arithmetic counts them (fraction = time of day).
    static std::optional<DateTime> fromSerial(double days);

    /// The stored form "yyyy-MM-dd HH:mm:ss" (also accepts "yyyy-MM-dd").
    static std::optional<DateTime> fromStorageText(const QString& text);
    /// The same from ASCII bytes, without building a QString (the loading hot path).
    static std::optional<DateTime> fromStorageText(const char* text, int length);
    QString toStorageText() const;
    /// Parses what a user or a filter text writes: "yyyy/m/d", "yyyy-m-d", "yyyy/m/d h:mm[:ss]",
    /// also with "#" delimiters, and a date alone as WrittenDate reads it ("2023年4月9日",
    /// "令和5年4月9日", "R5.4.9", full-width digits); the date must exist.
    static std::optional<DateTime> parse(const QString& text);

    constexpr int64_t seconds() const { return m_seconds; }
    double toSerial() const { return double(m_seconds) / SecondsPerDay; }
    QDate date() const;
    QDateTime toQDateTime() const;
    int year() const { return date().year(); }
    int month() const { return date().month(); }
    int day() const { return date().day(); }
    int secondsOfDay() const;
    bool hasTime() const { return secondsOfDay() != 0; }
    DateTime dateOnly() const { return fromSeconds(m_seconds - secondsOfDay()); }

    DateTime addDays(int64_t days) const { return fromSeconds(m_seconds + days * SecondsPerDay); }
    /// Keeps the day of month, or the month's last day when the month is shorter.
    DateTime addMonths(int months) const;
    DateTime addYears(int years) const { return addMonths(years * 12); }

    /// "yyyy/MM/dd", or "yyyy/MM/dd HH:mm:ss" when the value has a time of day.
    QString toText() const;
    /// Qt date-time pattern ("yyyy/MM/dd", "M月d日", ...).
    QString toString(const QString& qtFormat) const;

    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    int64_t m_seconds = 0;
};
