// Display patterns as the grid, the totals and the reports use them.

#include "platform/Format.h"

#include <gtest/gtest.h>

namespace {

// yen takes whole yen. raw takes ten-thousandths of a yen, so raw(25000) is 2.5 yen and
// raw(12345000) is 1234.5.
Value yen(int64_t y) {
    return Value(Currency::fromYen(y));
}
Value raw(int64_t tenThousandths) {
    return Value(Currency::fromRaw(tenThousandths));
}
Value day(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return Value(DateTime::fromDate(QDate(y, m, d), hh, mm, ss));
}
Value text(const char16_t* s) {
    return Value(QString::fromUtf16(s));
}

struct Case {
    const char* name;
    Value value;
    const char16_t* pattern;
    const char16_t* expected;
};

// gtest calls this PrintTo to show a parameter, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Two suites with the same test body keep the number cases and the date cases instantiated and
// numbered apart.
class FormatNumbers : public ::testing::TestWithParam<Case> {};
class FormatDates : public ::testing::TestWithParam<Case> {};

TEST_P(FormatNumbers, GiveTheTextThePatternReads) {
    const Case& c = GetParam();
    EXPECT_EQ(Format(c.value, QString::fromUtf16(c.pattern)), QString::fromUtf16(c.expected));
}

TEST_P(FormatDates, GiveTheTextThePatternReads) {
    const Case& c = GetParam();
    EXPECT_EQ(Format(c.value, QString::fromUtf16(c.pattern)), QString::fromUtf16(c.expected));
}

// Tests are named by their index because gtest names may not hold the spaces in the case names.
// Rounding goes half away from zero: 2.5 gives 3, -2.5 gives -3, and -0.4 gives 0 with no sign. A
// trailing comma scales by a thousand, so 1234567 under "#,##0," gives 1,235. A zero gives the
// empty text under "#,###" but 0 under "#,###0". Sections split by ';' serve positive, negative,
// zero and null values. A flag takes the second section when true and the third when false. An
// empty section falls back to the first.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatNumbers,
    ::testing::Values(Case{"grid amount grouped", yen(1234567), u"#,###0", u"1,234,567"},
                      Case{"grid amount zero shows 0", yen(0), u"#,###0", u"0"},
                      Case{"grid amount below a thousand", yen(999), u"#,###0", u"999"},
                      Case{"total negative", yen(-1500), u"#,##0", u"-1,500"},
                      Case{"total exactly a thousand", yen(1000), u"#,##0", u"1,000"},
                      Case{"large currency", yen(922337203685477), u"#,##0", u"922,337,203,685,477"},
                      Case{"table amount zero is empty", yen(0), u"#,###", u""},
                      Case{"table amount", yen(4000), u"#,###", u"4,000"},
                      Case{"six places", yen(12345), u"###,##0", u"12,345"},
                      Case{"group total zero is empty", yen(0), u"#,#", u""},
                      Case{"group total", yen(1000), u"#,#", u"1,000"},
                      Case{"halves round away from zero", raw(25000), u"0", u"3"},
                      Case{"negative halves round away from zero", raw(-25000), u"0", u"-3"},
                      Case{"fractions round to whole yen", raw(12345000), u"#,##0", u"1,235"},
                      Case{"a negative that rounds to zero has no sign", raw(-4000), u"0", u"0"},
                      Case{"number with words", Value(int32_t(10)), u"#0.収入合計", u"10.収入合計"},
                      Case{"point always shown", Value(int32_t(9)), u"#0.", u"9."},
                      Case{"indented number", Value(int32_t(5)), u"  (#0)", u"  (5)"},
                      Case{"yen suffix", yen(1234), u"#,##0円", u"1,234円"},
                      Case{"two sections positive", yen(1234), u"(#,##0);(-#,##0)", u"(1,234)"},
                      Case{"two sections negative", yen(-5), u"(#,##0);(-#,##0)", u"(-5)"},
                      Case{"flag true takes the negative part", Value(true), u"1;1;0;", u"1"},
                      Case{"flag false takes the zero part", Value(false), u"1;1;0;", u"0"},
                      Case{"flag null takes the fourth part", Value::null(), u"1;1;0;", u""},
                      Case{"null without a fourth part", Value::null(), u"#,##0", u""},
                      Case{"zero section", yen(0), u"#;-#;zero", u"zero"},
                      Case{"empty negative section falls back to the first", yen(-7), u"0;;z", u"-7"},
                      Case{"leading zeros", Value(int32_t(7)), u"00", u"07"},
                      Case{"more digits than places", Value(int32_t(12345)), u"00", u"12345"},
                      Case{"decimals padded", raw(15000), u"0.00", u"1.50"},
                      Case{"optional decimals dropped", raw(15000), u"0.0#", u"1.5"},
                      Case{"optional decimals of a whole number", yen(1), u"0.0#", u"1.0"},
                      Case{"double rounds half away", Value(0.125), u"0.00", u"0.13"},
                      Case{"percent", Value(0.5), u"0%", u"50%"},
                      Case{"thousands scaling", Value(int32_t(1234567)), u"#,##0,", u"1,235"},
                      Case{"quoted and escaped literals", Value(int32_t(3)), u"\"#\"0\\#", u"#3#"},
                      Case{"numeric text", text(u"1,234"), u"#,##0", u"1,234"},
                      Case{"text that is no number stays", text(u"abc"), u"#,##0", u"abc"},
                      Case{"empty text stays empty", text(u""), u"#,###0", u""},
                      Case{"long", Value(int32_t(-2147483647)), u"#,##0", u"-2,147,483,647"},
                      Case{"empty pattern gives the plain text", raw(12345000), u"", u"1234.5"}),
    [](const auto& info) { return std::to_string(info.index); });

// mm means month unless it follows hh, where it means minutes. Zeros are plain text in a date
// pattern, and capitals act like small letters. Text is first read as a date, and text that cannot
// be read is returned unchanged. w counts Sunday as 1, so a Friday gives 6. An empty pattern gives
// the value's plain text.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDates,
    ::testing::Values(Case{"grid date", day(2024, 4, 5), u"yyyy/mm/dd", u"2024/04/05"},
                      Case{"month and day", day(2024, 4, 5), u"m/d", u"4/5"},
                      Case{"two-digit month", day(2024, 4, 5), u"mm月", u"04月"},
                      Case{"month", day(2024, 11, 5), u"m月", u"11月"},
                      Case{"japanese date", day(2024, 4, 5), u"yyyy年m月d日", u"2024年4月5日"},
                      Case{"japanese padded date", day(2024, 4, 5), u"yyyy年mm月dd日", u"2024年04月05日"},
                      Case{"date and time: mm after hh is minutes", day(2024, 4, 5, 13, 7, 9),
                           u"yyyy/mm/dd hh:mm:ss", u"2024/04/05 13:07:09"},
                      Case{"file stamp", day(2024, 4, 5, 13, 7, 9), u"yyyymmddhhmmss", u"20240405130709"},
                      Case{"zeros are literal in a date pattern", day(2024, 4, 5, 13, 7, 9),
                           u"yyyy/mm/dd 00:00:00", u"2024/04/05 00:00:00"},
                      Case{"words around a month", day(2024, 4, 5), u"≪m月分献金受領感謝報告≫",
                           u"≪4月分献金受領感謝報告≫"},
                      Case{"month and year", day(2024, 4, 5), u"m月分(yyyy)", u"4月分(2024)"},
                      Case{"fiscal year", day(2024, 4, 5), u" yyyy年度", u" 2024年度"},
                      Case{"two-digit year", day(2009, 4, 5), u"yy/mm", u"09/04"},
                      Case{"month list", day(2024, 4, 5), u",m", u",4"},
                      Case{"capital letters", day(2024, 4, 5), u"YYYY/MM/DD", u"2024/04/05"},
                      Case{"weekday in kanji", day(2024, 4, 5), u"aaa", u"金"},
                      Case{"weekday with Sunday 1", day(2024, 4, 5), u"w", u"6"},
                      Case{"week of the year from 1 January", day(2024, 4, 5), u"ww", u"14"},
                      Case{"quoted letters are literal", day(2024, 4, 5), u"\"m\"d", u"m5"},
                      Case{"date text is read as a date", text(u"2024/4/5"), u"m/d", u"4/5"},
                      Case{"date text with time", text(u"2024/04/05 10:00:00"), u"m/d", u"4/5"},
                      Case{"empty text stays empty", text(u""), u"m/d", u""},
                      Case{"text that is no date stays", text(u"未定"), u"m/d", u"未定"},
                      Case{"null is empty", Value::null(), u"yyyy/mm/dd", u""},
                      Case{"empty pattern gives the plain text", day(2024, 4, 5), u"", u"2024/04/05"}),
    [](const auto& info) { return std::to_string(info.index); });

} // namespace
