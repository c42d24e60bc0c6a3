// Where wrapped report texts break: never inside a figure, a date text or a word that
// fits a line, the break falling before it; Japanese text at the last character that fits.
// Widths are counted as on a report page in a fixed-pitch font: a half-width character one
// unit, any other two.

#include "reportoutput/LineBreakRule.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

int unitsOf(QChar c) {
    return c.unicode() < 0x80 ? 1 : 2;
}

// The characters from the start of the text that fit the width.
qsizetype fitting(QStringView text, int width) {
    int used = 0;
    qsizetype count = 0;
    while (count < text.size() && used + unitsOf(text[count]) <= width)
        used += unitsOf(text[count++]);
    return count;
}

// The text split as the page renderer splits a wrapping cell, with or without the rule; with
// a readable width, a figure stands whole on a line only as far as that width holds it.
QStringList split(const QString& text, int width, bool wholeTokens = true, int readable = 0) {
    QStringList lines;
    QStringView rest(text);
    while (!rest.isEmpty()) {
        qsizetype fit = std::max<qsizetype>(fitting(rest, width), 1);
        if (wholeTokens && readable > 0)
            fit = LineBreakRule::LineLength(rest, fit, std::max(fit, fitting(rest, readable)));
        else if (wholeTokens)
            fit = LineBreakRule::LineLength(rest, fit);
        lines.append(rest.first(fit).toString());
        rest = rest.sliced(fit);
    }
    return lines;
}

TEST(LineBreakRuleTest, LinesBreakBeforeAFigureOrADateTextInsteadOfInsideIt) {
    const struct {
        const char* name;
        QString text;
        int width;
        QStringList lines;
        int readable = 0; // the width a figure drawn at its smallest readable size may have; 0: any
    } cases[] = {
        {"a note and an amount", u"「現金書留」14,000円"_s, 15, {u"「現金書留」"_s, u"14,000円"_s}},
        {"a note with a space and an amount",
         u"「前月分含む 本人申告」34,000円"_s,
         26,
         {u"「前月分含む 本人申告」"_s, u"34,000円"_s}},
        {"an amount with a minus sign", u"差額-12,345円"_s, 10, {u"差額"_s, u"-12,345円"_s}},
        {"an amount with a triangle", u"差額▲12,345円"_s, 11, {u"差額"_s, u"▲12,345円"_s}},
        {"several amounts",
         u"10,000円, 20,000円, 30,000円"_s,
         12,
         {u"10,000円, "_s, u"20,000円, "_s, u"30,000円"_s}},
        {"an amount in parentheses", u"(内)(-1,500)"_s, 8, {u"(内)"_s, u"(-1,500)"_s}},
        {"date texts",
         u"4/3(4) 4/17(4,5) 4/24(4,5,6)"_s,
         12,
         {u"4/3(4) "_s, u"4/17(4,5) "_s, u"4/24(4,5,6)"_s}},
        {"a date text after Japanese", u"振替4/5(4,5)"_s, 8, {u"振替"_s, u"4/5(4,5)"_s}},
        {"a figure wider than the line after a note",
         u"「寄付」1,234,567,890円"_s,
         8,
         {u"「寄付」"_s, u"1,234,567,890円"_s}},
        {"a figure wider than the line alone", u"1,234,567,890円"_s, 6, {u"1,234,567,890円"_s}},
        {"a date text wider than the line alone",
         u"4/24(4,5,6)  5/1(5)"_s,
         6,
         {u"4/24(4,5,6)  "_s, u"5/1(5)"_s}},
        {"pure Japanese text", u"日本語の報告書です"_s, 6, {u"日本語"_s, u"の報告"_s, u"書です"_s}},
        {"ASCII words", u"Thank you for the offering"_s, 10, {u"Thank you "_s, u"for the "_s, u"offering"_s}},
        {"an ASCII word wider than the line", u"abcdefghijkl"_s, 5, {u"abcde"_s, u"fghij"_s, u"kl"_s}},
        {"a closing mark does not begin a line", u"お礼、感謝"_s, 4, {u"お"_s, u"礼、"_s, u"感謝"_s}},
        {"an opening mark does not end a line", u"感謝「本人」"_s, 6, {u"感謝"_s, u"「本"_s, u"人」"_s}},
        {"text that fits", u"「献金」500円"_s, 40, {u"「献金」500円"_s}},
        {"a full-width amount", u"「前月分１２，３４５円」"_s, 16, {u"「前月分"_s, u"１２，３４５円」"_s}},
        {"a full-width amount with a full-width minus",
         u"差額－１２，３４５円"_s,
         14,
         {u"差額"_s, u"－１２，３４５円"_s}},
        {"a full-width amount with a triangle",
         u"差額△１２，３４５円"_s,
         14,
         {u"差額"_s, u"△１２，３４５円"_s}},
        {"a minus sign and a half-width amount", u"差額−12,345円"_s, 10, {u"差額"_s, u"−12,345円"_s}},
        {"a full-width date text", u"振替４／５（４，５）"_s, 16, {u"振替"_s, u"４／５（４，５）"_s}},
        {"a full-width amount in parentheses",
         u"会費（－１，５００）"_s,
         14,
         {u"会費"_s, u"（－１，５００）"_s}},
        {"twelve months on one day",
         u"4/5(4,5,6,7,8,9,10,11,12,1,2,3)"_s,
         12,
         {u"4/5(4,5,6,7,"_s, u"8,9,10,11,"_s, u"12,1,2,3)"_s}},
        {"twelve months in full-width",
         u"４／５（４，５，６，７，８，９）"_s,
         12,
         {u"４／５（４，"_s, u"５，６，７，"_s, u"８，９）"_s}},
        // A closing mark stays with what it closes where the width falls right before it: the
        // line is drawn a little smaller.
        {"a note of an amount and its closing mark",
         u"「△１，０００円」19,000円"_s,
         16,
         {u"「△１，０００円」"_s, u"19,000円"_s}},
        {"a note of an amount in parentheses and its closing marks",
         u"「振込（△１，５００円）」15,000円"_s,
         16,
         {u"「振込"_s, u"（△１，５００円）」"_s, u"15,000円"_s}},
        {"the width right after the parenthesis",
         u"「振込（△１，５００円）」15,000円"_s,
         18,
         {u"「振込"_s, u"（△１，５００円）」"_s, u"15,000円"_s}},
        {"an opening mark stays with the figure it opens",
         u"「△１，０００円」19,000円"_s,
         6,
         {u"「△１，０００円」"_s, u"19,000円"_s}},
        {"a word and its closing mark", u"(Thanks)"_s, 7, {u"(Thanks)"_s}},
        // A figure alone stands whole only as far as it is read drawn smaller (the readable
        // width, half as wide again as the line); past that it breaks after a comma, its
        // opening marks on the first line.
        {"a long figure in brackets read whole",
         u"（１２，３４５，６７８，９０１円）"_s,
         24,
         {u"（１２，３４５，６７８，９０１円）"_s},
         36},
        {"a long figure in brackets too long to be read whole",
         u"（１２，３４５，６７８，９０１円）"_s,
         18,
         {u"（１２，３４５，"_s, u"６７８，９０１円）"_s},
         27},
        {"the same in a note's marks",
         u"「（１２，３４５，６７８，９０１円）」"_s,
         18,
         {u"「（１２，３４５，"_s, u"６７８，９０１円）」"_s},
         27},
        {"the same in half-width figures", u"(12,345,678,901)"_s, 8, {u"(12,345,"_s, u"678,901)"_s}, 12},
        {"a line narrower than the first group: after the first comma",
         u"（１２，３４５，６７８，９０１円）"_s,
         4,
         {u"（１２，"_s, u"３４５，"_s, u"６７８，"_s, u"９０１円）"_s},
         6},
        {"an amount after a note, too long to be read whole",
         u"「寄付」1,234,567,890円"_s,
         8,
         {u"「寄付」"_s, u"1,234,"_s, u"567,890円"_s},
         12},
        {"a figure without commas stays whole",
         u"（１２３４５６７８９０１円）"_s,
         12,
         {u"（１２３４５６７８９０１円）"_s},
         18},
        {"the months of a date text break as before",
         u"4/5(4,5,6,7,8,9,10,11,12,1,2,3)"_s,
         12,
         {u"4/5(4,5,6,7,"_s, u"8,9,10,11,"_s, u"12,1,2,3)"_s},
         18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split(c.text, c.width, true, c.readable), c.lines);
    }
}

TEST(LineBreakRuleTest, JapaneseTextWithoutFiguresOrMarksBreaksAsBefore) {
    const QString text = u"本日は特別献金を多くの方々からいただき誠に感謝いたします"_s;
    for (int width = 1; width <= 60; ++width)
        EXPECT_EQ(split(text, width), split(text, width, false)) << width;
}

TEST(LineBreakRuleTest, NoWidthEverSplitsAFigureOrADateText) {
    // Every break between two characters of a figure or a date text is searched for, at
    // every width from one character to the whole text.
    const QString texts[] = {
        u"「現金書留」14,000円"_s,
        u"「前月分含む 本人申告」34,000円, 「クリスマス」-2,500円"_s,
        u"4/7(4,4,4,4) 4/14(4,4) 4/21(4) 4/28(4,5) 5/5(5) 5/12(5,6)"_s,
        u"会堂建築のため1,000,000円、修繕費として▲25,000円"_s,
        u"(1,234)(-56,789)"_s,
        u"「前月分１２，３４５円」「本人申告」△１，０００円、－２，５００円"_s,
    };
    const QString figure = u"0123456789,/()-▲円０１２３４５６７８９，－△"_s;
    for (const QString& text : texts) {
        for (int width = 1; width <= 2 * text.size(); ++width) {
            const QStringList lines = split(text, width);
            ASSERT_EQ(lines.join(QString()), text);
            qsizetype pos = 0;
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                pos += lines[i].size();
                // Between two groups in parentheses one may break: each is a figure of its own;
                // and after a comma between the months of a date text wider than the line.
                const bool betweenGroups = text[pos - 1] == u')' && text[pos] == u'(';
                const bool betweenMonths =
                    lines[i].endsWith(u',') &&
                    QRegularExpression(u"^\\d{1,2}[,)]"_s).match(lines[i + 1]).hasMatch();
                EXPECT_FALSE(figure.contains(text[pos - 1]) && figure.contains(text[pos]) && !betweenGroups &&
                             !betweenMonths)
                    << text.toStdString() << " at width " << width << " breaks after "
                    << lines[i].toStdString();
            }
        }
    }
}

TEST(LineBreakRuleTest, NoWidthEverBeginsALineWithAClosingMark) {
    const QString texts[] = {
        u"「△１，０００円」19,000円"_s,
        u"「振込（△１，５００円）」15,000円"_s,
        u"「前月分１２，３４５円」「本人申告」△１，０００円、－２，５００円"_s,
        u"お礼、感謝。『記念』【特別】（内）(-1,500)、"_s,
    };
    const QString closing = u"、。」』】）),，.．%"_s;
    for (const QString& text : texts) {
        for (int width = 1; width <= 2 * text.size(); ++width) {
            const QStringList lines = split(text, width);
            ASSERT_EQ(lines.join(QString()), text);
            for (qsizetype i = 1; i < lines.size(); ++i)
                EXPECT_FALSE(closing.contains(lines[i].front()))
                    << text.toStdString() << " at width " << width << " begins a line with "
                    << lines[i].toStdString();
        }
    }
}

TEST(LineBreakRuleTest, AFigureTooLongToBeReadWholeBreaksOnlyAfterACommaOfItsDigits) {
    const QString texts[] = {
        u"「（１２，３４５，６７８，９０１円）」"_s,
        u"会費（△１２，３４５，６７８，９０１円）、"_s,
        u"(1,234,567,890,123)"_s,
    };
    const QString figure = u"0123456789,()-▲円０１２３４５６７８９，－△（）"_s;
    for (const QString& text : texts) {
        for (int width = 1; width <= 2 * text.size(); ++width) {
            const QStringList lines = split(text, width, true, width * 3 / 2);
            ASSERT_EQ(lines.join(QString()), text);
            qsizetype pos = 0;
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                pos += lines[i].size();
                const QChar before = text[pos - 1], after = text[pos];
                const bool afterComma = (before == u'，' || before == u',') && after.isDigit();
                EXPECT_FALSE(figure.contains(before) && figure.contains(after) && !afterComma)
                    << text.toStdString() << " at width " << width << " breaks after "
                    << lines[i].toStdString();
                EXPECT_FALSE(QStringView(u"、。」）),，").contains(after))
                    << text.toStdString() << " at width " << width << " begins a line with "
                    << lines[i + 1].toStdString();
            }
        }
    }
}

TEST(LineBreakRuleTest, AWholeFigureIsOneFigureOrDateTextWithNoBreakInside) {
    const struct {
        QString line;
        bool whole;
    } cases[] = {
        {u"14,000円"_s, true},
        {u"-1,000"_s, true},
        {u"(-56,789)"_s, true},
        {u"4/5(4,5) "_s, true},
        {u"１２３円"_s, true},
        {u"「現金書留」"_s, false},
        {u"14,000円, 2"_s, false},
        {u"abc"_s, false},
        {u","_s, false},
        {u"4/3(4) 4/17"_s, false},
        {u"会費1,000円"_s, false},
        {QString(), false},
        // With the marks that open and close it.
        {u"「△１，０００円」"_s, true},
        {u"（△１，５００円）」"_s, true},
        {u"「」"_s, false},
        {u"「振込（△１，５００円）」"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineBreakRule::IsWholeFigure(c.line), c.whole) << c.line.toStdString();
}

} // namespace
