/*
 * Checks the value helpers of Mdl_Misc. MakeDate builds a date from three loosely typed parts. The
 * Is…Value checks say whether a Value can become a Long, Currency, Date or Boolean. NullToEmpty
 * renders a Value as text, and TextToFieldValue turns typed text into what a field stores. Each
 * test is a table of cases with its name traced on failure.
 */
#include "data/Mdl_Misc_Values.h"

#include <gtest/gtest.h>

namespace {

DateTime date(int y, int m, int d) {
    return DateTime::fromDate(QDate(y, m, d));
}

TEST(Mdl_MiscTest, MakeDateBuildsOnlyDatesThatExist) {
    struct Case {
        const char* name;
        Value year, month, day;
        int result;
        DateTime expected; // checked only for 0
    };
    // Parts may be texts, numbers, dates or Integers. A date gives its own year, month or day, and
    // a Double rounds half to even: 2008.5 goes to 2008 and 2009.5 to 2010. A text gives the
    // number at its start after leading spaces, so " 2008年" is 2008 and "1.4日" is 1. Texts without
    // a number, Booleans and Null count as 0, and 0 is never a valid part. 1e12 is past the Long
    // range and so refused. Years must lie in 1900 through 9999.
    const Case cases[] = {
        {"texts", Value(u"2008"), Value(u"4"), Value(u"1"), 0, date(2008, 4, 1)},
        {"29 February of a leap year", Value(int32_t(2008)), Value(int32_t(2)), Value(int32_t(29)), 0,
         date(2008, 2, 29)},
        {"29 February of a common year", Value(int32_t(2009)), Value(int32_t(2)), Value(int32_t(29)), 2, {}},
        {"31 April", Value(int32_t(2008)), Value(int32_t(4)), Value(int32_t(31)), 2, {}},
        {"a year before 1900", Value(int32_t(1899)), Value(int32_t(12)), Value(int32_t(31)), 2, {}},
        {"the year 10000", Value(int32_t(10000)), Value(int32_t(1)), Value(int32_t(1)), 2, {}},
        {"month 0", Value(int32_t(2008)), Value(int32_t(0)), Value(int32_t(1)), 2, {}},
        {"month 13", Value(int32_t(2008)), Value(int32_t(13)), Value(int32_t(1)), 2, {}},
        {"day 32", Value(int32_t(2008)), Value(int32_t(1)), Value(int32_t(32)), 2, {}},
        {"a date gives its year", Value(date(2008, 5, 5)), Value(int32_t(4)), Value(int32_t(1)), 0,
         date(2008, 4, 1)},
        {"a date gives its month and day", Value(int32_t(2010)), Value(date(2008, 6, 5)),
         Value(date(2001, 1, 30)), 0, date(2010, 6, 30)},
        {"2008.5 rounds to the even 2008", Value(2008.5), Value(int32_t(4)), Value(int32_t(1)), 0,
         date(2008, 4, 1)},
        {"2009.5 rounds to the even 2010", Value(2009.5), Value(int32_t(4)), Value(int32_t(1)), 0,
         date(2010, 4, 1)},
        {"Integers", Value::integer(2008), Value::integer(4), Value::integer(1), 0, date(2008, 4, 1)},
        {"the number at the start of a text", Value(u" 2008年"), Value(u"4月"), Value(u"1.4日"), 0,
         date(2008, 4, 1)},
        {"a text without a number is 0", Value(u"abc"), Value(int32_t(4)), Value(int32_t(1)), 2, {}},
        {"a Boolean is 0", Value(int32_t(2008)), Value(true), Value(int32_t(1)), 2, {}},
        {"Null is 0", Value(int32_t(2008)), Value(int32_t(4)), Value::null(), 2, {}},
        {"a year beyond a Long", Value(1e12), Value(int32_t(4)), Value(int32_t(1)), 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pre-filling with an unrelated date shows whether MakeDate really wrote the result rather
        // than leaving the old value.
        DateTime out = date(1999, 9, 9);
        EXPECT_EQ(Mdl_Misc::MakeDate(out, c.year, c.month, c.day), c.result);
        if (c.result == 0) {
            EXPECT_EQ(out, c.expected);
        }
    }
    DateTime out = date(1999, 9, 9);
    Mdl_Misc::MakeDate(out, Value(int32_t(1899)), Value(int32_t(1)), Value(int32_t(1)));
    // A refused date does not leave the caller's value alone; it overwrites it with the zero date.
    EXPECT_EQ(out, DateTime()); // the zero date when the parts are out of range
}

TEST(Mdl_MiscTest, ValueTests) {
    using Test = bool (*)(const Value&);
    struct Case {
        const char* name;
        Test test;
        Value value;
        bool expected;
    };
    // Empty passes every check while Null fails every one. Booleans, dates and amounts are
    // accepted as Long or Boolean. 2147483648 is one past the largest Long, and -2147483649 one
    // below the smallest. Currency text may carry grouping commas. A date text must name a day
    // that exists, so 30 February fails. A plain number counts as a date serial unless it lands
    // past the year 9999.
    const Case cases[] = {
        {"Long: a Long", Mdl_Misc::IsLongValue, Value(int32_t(5)), true},
        {"Long: text 12", Mdl_Misc::IsLongValue, Value(u"12"), true},
        {"Long: text abc", Mdl_Misc::IsLongValue, Value(u"abc"), false},
        {"Long: Null", Mdl_Misc::IsLongValue, Value::null(), false},
        {"Long: Empty", Mdl_Misc::IsLongValue, Value(), true},
        {"Long: 2147483648", Mdl_Misc::IsLongValue, Value(2147483648.0), false},
        {"Long: text 2147483647", Mdl_Misc::IsLongValue, Value(u"2147483647"), true},
        {"Long: text -2147483649", Mdl_Misc::IsLongValue, Value(u"-2147483649"), false},
        {"Long: True", Mdl_Misc::IsLongValue, Value(true), true},
        {"Long: a date", Mdl_Misc::IsLongValue, Value(date(2008, 4, 1)), true},
        {"Currency: text with grouping", Mdl_Misc::IsCurrencyValue, Value(u"1,234"), true},
        {"Currency: text x", Mdl_Misc::IsCurrencyValue, Value(u"x"), false},
        {"Currency: Null", Mdl_Misc::IsCurrencyValue, Value::null(), false},
        {"Currency: Empty", Mdl_Misc::IsCurrencyValue, Value(), true},
        {"Currency: beyond the range", Mdl_Misc::IsCurrencyValue, Value(1e300), false},
        {"Date: a date text", Mdl_Misc::IsDateValue, Value(u"2008/4/1"), true},
        {"Date: 30 February", Mdl_Misc::IsDateValue, Value(u"2008/2/30"), false},
        {"Date: Null", Mdl_Misc::IsDateValue, Value::null(), false},
        {"Date: Empty", Mdl_Misc::IsDateValue, Value(), true},
        {"Date: a serial number", Mdl_Misc::IsDateValue, Value(int32_t(39539)), true},
        {"Date: beyond the year 9999", Mdl_Misc::IsDateValue, Value(int32_t(3000000)), false},
        {"Boolean: text True", Mdl_Misc::IsBooleanValue, Value(u"True"), true},
        {"Boolean: text 0", Mdl_Misc::IsBooleanValue, Value(u"0"), true},
        {"Boolean: text abc", Mdl_Misc::IsBooleanValue, Value(u"abc"), false},
        {"Boolean: Null", Mdl_Misc::IsBooleanValue, Value::null(), false},
        {"Boolean: Empty", Mdl_Misc::IsBooleanValue, Value(), true},
        {"Boolean: a date", Mdl_Misc::IsBooleanValue, Value(date(2008, 4, 1)), true},
        {"Boolean: an amount", Mdl_Misc::IsBooleanValue, Value(Currency::fromYen(3)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.test(c.value), c.expected) << c.name;
}

TEST(Mdl_MiscTest, NullToEmpty) {
    struct Case {
        Value value;
        QString expected;
    };
    // Null and Empty both give the empty string. Booleans read "True", and dates read
    // year/month/day with two-digit month and day. The raw amount is in ten-thousandths: 12345000
    // / 10000 = 1234.5, with trailing zeros dropped. Surrounding spaces are kept.
    const Case cases[] = {
        {Value::null(), QString()},
        {Value(), QString()},
        {Value(int32_t(-5)), u"-5"_qs},
        {Value(true), u"True"_qs},
        {Value(date(2008, 4, 1)), u"2008/04/01"_qs},
        {Value(Currency::fromRaw(12345000)), u"1234.5"_qs},
        {Value(u" a "), u" a "_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mdl_Misc::NullToEmpty(c.value), c.expected) << c.expected.toStdString();
}

TEST(Mdl_MiscTest, TextToFieldValue) {
    struct Case {
        const char* name;
        QString text;
        Value expected;
    };
    // 65534 characters: with one more character the text is at the cut length of 65535.
    const QString limit = QString(65534, u'a');
    // Empty or all-space text becomes Null, and only ASCII spaces are trimmed; full-width spaces
    // and tabs stay. The text is cut to 65535 characters before trimming. The limit followed by
    // two spaces and "bbb" is cut to the limit plus one space, and that space is then trimmed
    // away, leaving exactly the limit. A text of 65535 characters is kept whole.
    const Case cases[] = {
        {"empty", QString(), Value::null()},
        {"spaces", u"    "_qs, Value::null()},
        {"outer spaces", u"  a b  "_qs, Value(u"a b")},
        {"full-width spaces stay", u"\u3000あ\u3000"_qs, Value(u"\u3000あ\u3000")},
        {"tabs stay", u"\ta\t"_qs, Value(u"\ta\t")},
        {"cut before trimming", limit + u"  bbb"_qs, Value(limit)},
        {"65535 characters kept", limit + u"c"_qs, Value(limit + u"c"_qs)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mdl_Misc::TextToFieldValue(c.text), c.expected) << c.name;
}

} // namespace
