// Dates as a Japanese user writes them: separators or 年月日, leading zeros or none, the
// era names and letters with 元年, full-width digits, and the refusal of a date outside
// its era or of a form that says no one date.

#include "platform/WrittenDate.h"
#include "platform/DateTime.h"
#include "platform/Value.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* text;
    QDate date; // invalid: refused
};

const Case kCases[] = {
    // Numbers alone, with each separator, with and without leading zeros.
    {u"2023/4/9", QDate(2023, 4, 9)},
    {u"2023/04/09", QDate(2023, 4, 9)},
    {u"2023-4-9", QDate(2023, 4, 9)},
    {u"2023.4.9", QDate(2023, 4, 9)},
    {u"2023.04.09", QDate(2023, 4, 9)},
    {u"2023年4月9日", QDate(2023, 4, 9)},
    {u"2023年04月09日", QDate(2023, 4, 9)},
    {u"2023年4月9", QDate(2023, 4, 9)},
    {u" 2023 年 4 月 9 日 ", QDate(2023, 4, 9)},
    {u"２０２３年４月９日", QDate(2023, 4, 9)},
    {u"２０２３／０４／０９", QDate(2023, 4, 9)},
    {u"２０２３－４－９", QDate(2023, 4, 9)},
    {u"2023−4−9", QDate(2023, 4, 9)}, // the minus sign U+2212
    // Era names and 元年.
    {u"令和5年4月9日", QDate(2023, 4, 9)},
    {u"平成5年4月9日", QDate(1993, 4, 9)},
    {u"昭和50年1月1日", QDate(1975, 1, 1)},
    {u"大正3年5月6日", QDate(1914, 5, 6)},
    {u"明治40年2月11日", QDate(1907, 2, 11)},
    {u"令和元年5月1日", QDate(2019, 5, 1)},
    {u"平成元年1月8日", QDate(1989, 1, 8)},
    {u"令和５年４月９日", QDate(2023, 4, 9)},
    {u"令和 5 年 4 月 9 日", QDate(2023, 4, 9)},
    {u"令和5/4/9", QDate(2023, 4, 9)},
    {u"㍻5年4月9日", QDate(1993, 4, 9)},
    {u"㋿5年4月9日", QDate(2023, 4, 9)},
    // Era letters, either case, full-width too.
    {u"R5.4.9", QDate(2023, 4, 9)},
    {u"r5/4/9", QDate(2023, 4, 9)},
    {u"H31.4.30", QDate(2019, 4, 30)},
    {u"h1.1.8", QDate(1989, 1, 8)},
    {u"S64.1.7", QDate(1989, 1, 7)},
    {u"s50-1-1", QDate(1975, 1, 1)},
    {u"T1.7.30", QDate(1912, 7, 30)},
    {u"M45.7.29", QDate(1912, 7, 29)},
    {u"Ｒ５．４．９", QDate(2023, 4, 9)},
    {u"R5年4月9日", QDate(2023, 4, 9)},
    // The edges of the eras.
    {u"明治元年10月23日", QDate(1868, 10, 23)},
    {u"明治元年10月22日", QDate()},
    {u"明治45年7月30日", QDate()},
    {u"大正元年7月29日", QDate()},
    {u"大正15年12月24日", QDate(1926, 12, 24)},
    {u"大正15年12月25日", QDate()},
    {u"昭和元年12月25日", QDate(1926, 12, 25)},
    {u"昭和64年1月7日", QDate(1989, 1, 7)},
    {u"昭和64年1月8日", QDate()},
    {u"平成元年1月7日", QDate()},
    {u"平成31年4月30日", QDate(2019, 4, 30)},
    {u"平成31年5月1日", QDate()},
    {u"令和1年4月30日", QDate()},
    {u"令和元年4月30日", QDate()},
    {u"R1.4.30", QDate()},
    {u"H31.5.1", QDate()},
    // Forms that write no one date.
    {u"令和0年5月1日", QDate()},
    {u"元年5月1日", QDate()},
    {u"2023年2月29日", QDate()},
    {u"2023/4/31", QDate()},
    {u"2023年4月", QDate()},
    {u"2023年4/9", QDate()},
    {u"23/4/9", QDate()},
    {u"5年4月9日", QDate()},
    {u"X5.4.9", QDate()},
    {u"RH5.4.9", QDate()},
    {u"令和5年13月1日", QDate()},
    {u"2023ー4ー9", QDate()}, // the long vowel mark is no minus
    {u"2023/4/9/1", QDate()},
    {u"", QDate()},
    {u"令和", QDate()},
};

TEST(WrittenDateTest, EachTextGivesItsDateOrNone) {
    for (const Case& c : kCases) {
        const QString text = QString::fromUtf16(c.text);
        const std::optional<QDate> read = WrittenDate::Read(text);
        if (c.date.isValid()) {
            ASSERT_TRUE(read.has_value()) << text.toStdString();
            EXPECT_EQ(*read, c.date) << text.toStdString();
        } else {
            EXPECT_FALSE(read.has_value())
                << text.toStdString() << " gave " << read->toString().toStdString();
        }
    }
}

TEST(WrittenDateTest, TheValueConversionTakesTheSameTextsAndShowsTheStoredForm) {
    for (const Case& c : kCases) {
        const QString text = QString::fromUtf16(c.text);
        const std::optional<DateTime> date = Value(text).toDate();
        EXPECT_EQ(date.has_value(), c.date.isValid()) << text.toStdString();
        if (date && c.date.isValid()) {
            EXPECT_EQ(*date, DateTime::fromDate(c.date)) << text.toStdString();
            EXPECT_EQ(date->toText(), c.date.toString(QStringLiteral("yyyy/MM/dd"))) << text.toStdString();
        }
    }
}

TEST(WrittenDateTest, NumericDatesWithATimeStillReadAsBefore) {
    EXPECT_EQ(DateTime::parse(QStringLiteral("2024/4/1 9:05")),
              DateTime::fromDate(QDate(2024, 4, 1), 9, 5, 0));
    EXPECT_EQ(DateTime::parse(QStringLiteral("#2024-04-01#")), DateTime::fromDate(QDate(2024, 4, 1)));
    EXPECT_FALSE(DateTime::parse(QStringLiteral("2024/4/1 25:00")).has_value());
}

// Why a text is no date, so that a box can say so: no such day, outside its era (with the
// era's span), or an era named without a whole date.
TEST(WrittenDateTest, ATextThatIsNoDateSaysWhy) {
    using enum WrittenDate::Verdict;
    const struct {
        const char16_t* text;
        WrittenDate::Verdict verdict;
        QDate eraFirst, eraLast; // with OutsideEra
    } cases[] = {
        {u"令和6年7月1日", Date, {}, {}},
        {u"令和6年13月1日", NoSuchDay, {}, {}},
        {u"令和６年２月３０日", NoSuchDay, {}, {}},
        {u"2023年2月29日", NoSuchDay, {}, {}},
        {u"2023/4/31", NoSuchDay, {}, {}},
        {u"R6.13.1", NoSuchDay, {}, {}},
        {u"令和0年5月1日", NoSuchDay, {}, {}},
        {u"平成31年5月1日", OutsideEra, QDate(1989, 1, 8), QDate(2019, 4, 30)},
        {u"H31.5.1", OutsideEra, QDate(1989, 1, 8), QDate(2019, 4, 30)},
        {u"昭和64年1月8日", OutsideEra, QDate(1926, 12, 25), QDate(1989, 1, 7)},
        {u"令和元年4月30日", OutsideEra, QDate(2019, 5, 1), QDate()},
        {u"令和6年7月", EraPart, {}, {}},
        {u"令和", EraPart, {}, {}},
        {u"㍻5年", EraPart, {}, {}},
        {u"R6", EraPart, {}, {}},
        {u"2023年4月", NoDate, {}, {}},
        {u"１５日", NoDate, {}, {}},
        {u"5年4月9日", NoDate, {}, {}},
        {u"Rabbit", NoDate, {}, {}},
        {u"", NoDate, {}, {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const WrittenDate::Reading reading = WrittenDate::Inspect(text);
        EXPECT_EQ(reading.verdict, c.verdict);
        EXPECT_EQ(reading.eraFirst, c.eraFirst);
        EXPECT_EQ(reading.eraLast, c.eraLast);
        EXPECT_EQ(reading.eraName.isEmpty(), c.verdict != OutsideEra);
    }
}

} // namespace
