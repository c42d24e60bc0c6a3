/*
 * Checks that the PlainDigits writers, which put digits straight into a char buffer, give the same
 * text as the Value path: amounts against Value of a raw Currency, integers against
 * QString::number and Value of int32_t, and dates with optional times against Value of a DateTime.
 * Each writer returns one past its last character, and the text's length is taken from that
 * pointer.
 */
#include "platform/PlainDigits.h"
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// 32 bytes hold the longest int64 text, the 20 characters of its minimum; nothing zero-terminates
// the buffer, so only the returned end pointer bounds the text.
QString written(char* (*write)(char*, int64_t), int64_t value) {
    char buffer[32];
    return QString::fromLatin1(buffer, write(buffer, value) - buffer);
}

// The writers of large files put these texts without a QString; they must be Value's texts.
TEST(PlainDigitsTest, NumbersAreWrittenAsTheirValuesText) {
    const int64_t cases[] = {0,
                             1,
                             -1,
                             9,
                             10,
                             5000,
                             -200,
                             12345,
                             99999999,
                             10000,
                             -10000,
                             12345675000,
                             std::numeric_limits<int32_t>::max(),
                             std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int64_t>::max(),
                             std::numeric_limits<int64_t>::min()};
    for (const int64_t value : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(written(PlainDigits::amount, value), Value(Currency::fromRaw(value)).toString());
        EXPECT_EQ(written(PlainDigits::integer, value), QString::number(value));
        // Value(int32_t) is compared only inside the int32 range, since the cast would wrap any
        // larger number.
        if (value >= INT32_MIN && value <= INT32_MAX) {
            EXPECT_EQ(written(PlainDigits::integer, value), Value(int32_t(value)).toString());
        }
    }
}

TEST(PlainDigitsTest, DatesAreWrittenAsTheirValuesText) {
    const DateTime cases[] = {
        DateTime::fromDate(QDate(2024, 4, 1)), DateTime::fromDate(QDate(1000, 1, 1), 0, 0, 1),
        DateTime::fromDate(QDate(9999, 12, 31), 23, 59, 59), DateTime::fromDate(QDate(2024, 2, 29), 7, 8, 9)};
    for (const DateTime& d : cases) {
        SCOPED_TRACE(d.toText().toStdString());
        char buffer[32];
        char* end = PlainDigits::date(buffer, d.year(), d.month(), d.day());
        // The time continues from the date's end pointer into the same buffer; a date without a
        // time stops after the day.
        if (d.hasTime()) end = PlainDigits::time(end, d.secondsOfDay());
        EXPECT_EQ(QString::fromLatin1(buffer, end - buffer), Value(d).toString());
    }
}

} // namespace
