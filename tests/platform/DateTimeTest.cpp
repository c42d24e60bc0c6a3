/*
 * Checks DateTime's two text forms. The display text uses slashes and drops the time at midnight.
 * The storage text uses dashes, always carries a time and reads back to an equal value. Years
 * under 1000 get four digits with leading zeros, and a local zone with a daylight-saving gap must
 * not move a time. An impossible day or a wrong separator reads back as a value that tests false.
 */
#include "platform/DateTime.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Times are wall-clock values: no local time-zone rule may shift or drop one.
TEST(DateTimeTest, TimesInsideADaylightSavingGapKeepTheirText) {
    // The old TZ is saved so the process zone can be restored at the end, and tzset makes the C
    // library pick up each change.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    // This day and hour fall inside that zone's daylight-saving gap, so any conversion through
    // local time would shift or lose it.
    const DateTime t = DateTime::fromDate(QDate(2024, 3, 10), 2, 30, 0);
    EXPECT_EQ(t.toStorageText(), QStringLiteral("2024-03-10 02:30:00"));
    EXPECT_EQ(t.toText(), QStringLiteral("2024/03/10 02:30:00"));
    EXPECT_EQ(DateTime::fromStorageText(t.toStorageText()), t);
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(DateTimeTest, TextIsTheFormattersTextForEveryYear) {
    // Four-digit years are written without the formatter; every year reads as it formats.
    const struct {
        QDate date;
        int h, m, s;
        const char16_t* text;
    } cases[] = {
        {QDate(2024, 4, 1), 0, 0, 0, u"2024/04/01"},
        {QDate(2024, 4, 1), 0, 0, 1, u"2024/04/01 00:00:01"},
        {QDate(2025, 12, 31), 23, 59, 59, u"2025/12/31 23:59:59"},
        {QDate(1000, 1, 1), 9, 5, 0, u"1000/01/01 09:05:00"},
        {QDate(9999, 12, 31), 0, 0, 0, u"9999/12/31"},
        {QDate(999, 12, 31), 0, 0, 0, u"0999/12/31"},
        {QDate(100, 1, 1), 12, 0, 0, u"0100/01/01 12:00:00"},
    };
    for (const auto& c : cases) {
        const DateTime d = DateTime::fromDate(c.date, c.h, c.m, c.s);
        EXPECT_EQ(d.toText(), QString::fromUtf16(c.text));
        // The second check compares against toString with the matching pattern, so both ways of
        // writing the text must agree.
        EXPECT_EQ(d.toText(), d.toString(d.hasTime() ? QStringLiteral("yyyy/MM/dd HH:mm:ss")
                                                     : QStringLiteral("yyyy/MM/dd")));
    }
}

TEST(DateTimeTest, StorageTextRoundTrips) {
    struct Case {
        QDate date;
        int h, m, s;
        const char16_t* text;
    };
    const Case cases[] = {
        {QDate(1899, 12, 30), 0, 0, 0, u"1899-12-30 00:00:00"},
        {QDate(2008, 2, 29), 23, 59, 59, u"2008-02-29 23:59:59"},
        {QDate(100, 1, 1), 0, 0, 1, u"0100-01-01 00:00:01"},
        {QDate(9999, 12, 31), 12, 0, 0, u"9999-12-31 12:00:00"},
    };
    for (const auto& c : cases) {
        const DateTime d = DateTime::fromDate(c.date, c.h, c.m, c.s);
        EXPECT_EQ(d.toStorageText(), QString::fromUtf16(c.text));
        EXPECT_EQ(DateTime::fromStorageText(QString::fromUtf16(c.text)), d);
        const QByteArray bytes = QString::fromUtf16(c.text).toLatin1();
        // The byte overload takes a pointer and a length, here 19 Latin-1 bytes, and must parse
        // the same as the QString form.
        EXPECT_EQ(DateTime::fromStorageText(bytes.constData(), int(bytes.size())), d);
    }
    // The 29th of February in a non-leap year is refused by both overloads, and slashes are the
    // display form, not the storage form.
    EXPECT_FALSE(DateTime::fromStorageText(QStringLiteral("2009-02-29 00:00:00")));
    EXPECT_FALSE(DateTime::fromStorageText("2009-02-29 00:00:00", 19));
    EXPECT_FALSE(DateTime::fromStorageText(QStringLiteral("2009/02/01 00:00:00")));
}

} // namespace
