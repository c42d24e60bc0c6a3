/*
 * Implements the second-count date type: conversion to and from QDate and QDateTime, serial days,
 * the storage text and user-written text. Dates go through Julian day numbers offset by
 * ZeroJulianDay. The byte parser is the exception: it counts days with its own civil-calendar
 * arithmetic and day check. secondsOfDay() and date() floor the division, so values before the
 * zero date still give a time of 0 to 86399 and the right day.
 */
#include "platform/DateTime.h"

#include "platform/PlainDigits.h"
#include "platform/WrittenDate.h"

#include <cmath>
#include <cstdio>
#include <QRegularExpression>

DateTime DateTime::fromDate(const QDate& date, int hour, int minute, int second) {
    // Julian day minus ZeroJulianDay counts days from 1899-12-30; the time fields are added
    // without range checks.
    return fromSeconds((date.toJulianDay() - ZeroJulianDay) * SecondsPerDay + hour * 3600 + minute * 60 +
                       second);
}

DateTime DateTime::fromQDateTime(const QDateTime& dt) {
    const QTime t = dt.time();
    return fromDate(dt.date(), t.hour(), t.minute(), t.second());
}

DateTime DateTime::now() {
    return fromQDateTime(QDateTime::currentDateTime());
}

DateTime DateTime::today() {
    return fromDate(QDate::currentDate());
}

std::optional<DateTime> DateTime::fromSerial(double days) {
    // Non-finite or out-of-range serials give nullopt.
    if (!std::isfinite(days) || days < -657434.0 || days > 2958466.0) return std::nullopt;
    // llround takes the nearest whole second, so 0.5 days becomes 43200 s, noon of the zero date.
    return fromSeconds(int64_t(std::llround(days * SecondsPerDay)));
}

namespace {
// Reads exactly n ASCII digits at s[pos]; -1 when any is missing.
int digitsAt(const QChar* s, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}
} // namespace

namespace {

// Days from 1899-12-30 of a proleptic Gregorian date (the civil-from-days inverse).
int64_t daysFromCivil(int y, int m, int d) {
    // January and February count as months of the year before, so that a leap day falls last in
    // the shifted year. Worked through, 1970-01-01 gives era 4, yoe 369, doy 306, doe 135080, and
    // so 0 + 25569.
    y -= m <= 2;
    // Subtracting 399 first makes the division floor for negative years, so every era spans 400
    // whole years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the year counted from 1 March: March is 0, January is 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569; // 25569 days from 1899-12-30 to 1970-01-01
}

bool validDay(int y, int m, int d) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February gets one more day in a leap year: divisible by 4 but not by 100, or by 400.
    return d <= lengths[m - 1] + (m == 2 && leap);
}
} // namespace

std::optional<DateTime> DateTime::fromStorageText(const char* s, int length) {
    // Only the date form (10 bytes) or the date-time form (19 bytes) is read, and the fixed
    // offsets below rely on that length.
    if (length != 19 && length != 10) return std::nullopt;
    const int y = PlainDigits::read(s, 4), mo = PlainDigits::read(s + 5, 2), d = PlainDigits::read(s + 8, 2);
    // Any field whose read gives a negative value, a wrong separator, or a day that does not exist
    // in that month rejects the text.
    if (y < 0 || mo < 0 || d < 0 || s[4] != '-' || s[7] != '-' || !validDay(y, mo, d)) return std::nullopt;
    int h = 0, mi = 0, se = 0;
    if (length == 19) {
        h = PlainDigits::read(s + 11, 2), mi = PlainDigits::read(s + 14, 2),
        se = PlainDigits::read(s + 17, 2);
        if (h < 0 || mi < 0 || se < 0 || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
    }
    // For example "1900-01-01" gives day 2, so 172800 seconds.
    return fromSeconds(daysFromCivil(y, mo, d) * SecondsPerDay + h * 3600 + mi * 60 + se);
}

std::optional<DateTime> DateTime::fromStorageText(const QString& text) {
    const QChar* s = text.constData();
    // The size is checked before digitsAt reads fixed offsets up to index 18.
    if (text.size() != 19 && text.size() != 10) return std::nullopt;
    const int y = digitsAt(s, 4), mo = digitsAt(s + 5, 2), d = digitsAt(s + 8, 2);
    if (y < 0 || mo < 0 || d < 0 || s[4] != u'-' || s[7] != u'-') return std::nullopt;
    int h = 0, mi = 0, se = 0;
    if (text.size() == 19) {
        h = digitsAt(s + 11, 2), mi = digitsAt(s + 14, 2), se = digitsAt(s + 17, 2);
        if (h < 0 || mi < 0 || se < 0 || s[10] != u' ' || s[13] != u':' || s[16] != u':') return std::nullopt;
    }
    const QDate date(y, mo, d);
    // QDate rejects days that do not exist, such as 2023-02-29.
    if (!date.isValid()) return std::nullopt;
    return fromDate(date, h, mi, se);
}

QString DateTime::toStorageText() const {
    const QDate d = date();
    const int s = secondsOfDay();
    char buffer[32];
    // snprintf returns the number of characters written, which sizes the QString.
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(),
                                d.day(), s / 3600, (s / 60) % 60, s % 60);
    return QString::fromLatin1(buffer, n);
}

std::optional<DateTime> DateTime::parse(const QString& text) {
    // The year takes 1 to 4 digits, month and day 1 or 2, and the time is optional with optional
    // seconds; "#" may stand before and after.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*#?\s*(\d{1,4})[/-](\d{1,2})[/-](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*#?\s*$)"));
    const auto m = re.match(text);
    // Only text the pattern does not match goes to WrittenDate. A match naming an impossible date
    // fails here without that fallback.
    if (!m.hasMatch()) {
        const std::optional<QDate> written = WrittenDate::Read(text);
        return written ? std::optional(fromDate(*written)) : std::nullopt;
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Years below 100 are refused, so "23/4/9" is not read as year 23.
    if (!date.isValid() || date.year() < 100) return std::nullopt;
    // Groups that did not take part capture "", and toInt gives 0, so "2023/4/9" is midnight.
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), se = m.captured(6).toInt();
    if (h > 23 || mi > 59 || se > 59) return std::nullopt;
    return fromDate(date, h, mi, se);
}

int DateTime::secondsOfDay() const {
    // % truncates toward zero: -1 s leaves r -1, which becomes 86399, 23:59:59 of the previous
    // day.
    int64_t r = m_seconds % SecondsPerDay;
    if (r < 0) r += SecondsPerDay;
    return int(r);
}

QDate DateTime::date() const {
    // The time of day is taken off first so the division is exact: -1 s gives (-1 - 86399) / 86400
    // = -1, which is 1899-12-29.
    const int64_t days = (m_seconds - secondsOfDay()) / SecondsPerDay;
    return QDate::fromJulianDay(days + ZeroJulianDay);
}

QDateTime DateTime::toQDateTime() const {
    // UTC as a plain wall clock: no local time-zone rule may shift or drop a time
    // (a time inside a daylight-saving gap would otherwise format as "").
    const int s = secondsOfDay();
    return QDateTime(date(), QTime(s / 3600, (s / 60) % 60, s % 60), Qt::UTC);
}

DateTime DateTime::addMonths(int months) const {
    const int s = secondsOfDay();
    // QDate::addMonths moves to the month's last day when the day is missing there; the time of
    // day is kept.
    return fromDate(date().addMonths(months), s / 3600, (s / 60) % 60, s % 60);
}

QString DateTime::toText() const {
    // Reports and CSV files give every date of a year's line items this text: the usual
    // four-digit years are written digit by digit, the rest through the formatter.
    const QDate d = date();
    // Years outside four digits would not fit the fixed 19-character buffer, so Qt's formatter
    // writes them.
    if (d.year() < 1000 || d.year() > 9999)
        return toString(hasTime() ? QStringLiteral("yyyy/MM/dd HH:mm:ss") : QStringLiteral("yyyy/MM/dd"));
    const int s = secondsOfDay();
    char16_t text[19];
    // Writes the value's digits right to left into a fixed width, padding with zeros: put(5, 4, 2)
    // writes "04".
    const auto put = [&text](int at, int value, int width) {
        for (int i = at + width - 1; i >= at; --i, value /= 10)
            text[i] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    text[4] = u'/';
    put(5, d.month(), 2);
    text[7] = u'/';
    put(8, d.day(), 2);
    // Midnight counts as no time, matching hasTime(), so only the ten date characters are
    // returned.
    if (s == 0) return QString(reinterpret_cast<const QChar*>(text), 10);
    text[10] = u' ';
    put(11, s / 3600, 2);
    text[13] = u':';
    put(14, s / 60 % 60, 2);
    text[16] = u':';
    put(17, s % 60, 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

QString DateTime::toString(const QString& qtFormat) const {
    return toQDateTime().toString(qtFormat);
}
