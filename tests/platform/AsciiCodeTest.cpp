// The key rules of amount boxes and the key-code tests.

#include "platform/Mdl_AsciiCode.h"

#include <gtest/gtest.h>

namespace {

// FilterMoneyKey takes the key by reference and may rewrite it, so each case filters a local copy.
// The filtered text is the return value, and the key left behind is the one passed on to the box.
TEST(AsciiCode, MoneyKeyRules) {
    // Thirteen and fourteen characters sit on either side of the length cap. At 13 a digit still
    // passes, at 14 it is swallowed, and a leading minus counts toward the 14.
    const QString thirteen = QStringLiteral("1234567890123");
    const QString fourteen = QStringLiteral("12345678901234");
    struct Case {
        const char* name;
        int key;
        QString text;
        QString expectedText;
        int expectedKey; // 0 = swallowed
    } cases[] = {
        {"digit on empty", '5', QString(), QString(), '5'},
        {"digit appended", '0', QStringLiteral("12"), QStringLiteral("12"), '0'},
        {"digit at 13 characters", '9', thirteen, thirteen, '9'},
        {"digit at 14 characters", '9', fourteen, fourteen, 0},
        {"digit at 14 with minus", '9', QStringLiteral("-1234567890123"), QStringLiteral("-1234567890123"),
         0},
        {"backspace on empty", 8, QString(), QString(), 8},
        {"backspace at 14 characters", 8, fourteen, fourteen, 8},
        {"minus on empty", '-', QString(), QString(), 0},
        {"minus adds the sign", '-', QStringLiteral("123"), QStringLiteral("-123"), 0},
        {"minus removes the sign", '-', QStringLiteral("-123"), QStringLiteral("123"), 0},
        {"minus alone removed", '-', QStringLiteral("-"), QString(), 0},
        {"minus at 14 characters", '-', fourteen, QLatin1Char('-') + fourteen, 0},
        {"letter", 'a', QStringLiteral("1"), QStringLiteral("1"), 0},
        {"capital", 'Z', QStringLiteral("1"), QStringLiteral("1"), 0},
        {"space", ' ', QStringLiteral("1"), QStringLiteral("1"), 0},
        {"decimal point", '.', QStringLiteral("1"), QStringLiteral("1"), 0},
        {"comma", ',', QStringLiteral("1"), QStringLiteral("1"), 0},
        {"plus", '+', QStringLiteral("1"), QStringLiteral("1"), 0},
        {"full-width digit", 0xFF11, QStringLiteral("1"), QStringLiteral("1"), 0},
        {"paste shortcut", 22, QStringLiteral("1"), QStringLiteral("1"), 0},
        {"copy shortcut", 3, QStringLiteral("1"), QStringLiteral("1"), 0},
        {"cut shortcut", 24, QStringLiteral("1"), QStringLiteral("1"), 0},
        {"carriage return", 13, QStringLiteral("1"), QStringLiteral("1"), 0},
    };
    // Minus is never passed on. It toggles a leading sign instead, even past the length cap, and
    // it leaves an empty text empty. Backspace always passes, and every other non-digit key is
    // swallowed with the text unchanged.
    for (const Case& c : cases) {
        int key = c.key;
        EXPECT_EQ(Mdl_AsciiCode::FilterMoneyKey(key, c.text), c.expectedText) << c.name;
        EXPECT_EQ(key, c.expectedKey) << c.name;
    }
}

// Two minus presses undo each other, so the sign toggle leaves no other trace in the text.
TEST(AsciiCode, MinusTwiceRestoresTheText) {
    QString text = QStringLiteral("123");
    int key = '-';
    text = Mdl_AsciiCode::FilterMoneyKey(key, text);
    // The first call set key to 0, so it must be set again before the second press.
    key = '-';
    text = Mdl_AsciiCode::FilterMoneyKey(key, text);
    EXPECT_EQ(text, QStringLiteral("123"));
}

// CutAfterMinus keeps everything before the first minus that is not the first character. A leading
// minus stays, so "--5" keeps only "-". Characters other than minus are kept as they are.
TEST(AsciiCode, CutAfterMinus) {
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("-"), QStringLiteral("-")},
        {QStringLiteral("123"), QStringLiteral("123")},
        {QStringLiteral("-123"), QStringLiteral("-123")},
        {QStringLiteral("12-3"), QStringLiteral("12")},
        {QStringLiteral("-12-3"), QStringLiteral("-12")},
        {QStringLiteral("--5"), QStringLiteral("-")},
        {QStringLiteral("1-"), QStringLiteral("1")},
        {QStringLiteral("a b-c"), QStringLiteral("a b")}, // other characters stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mdl_AsciiCode::CutAfterMinus(c.text), c.expected) << c.text.toStdString();
}

// The keys just outside each range (47 and 58 around the digits, 64 and 91 around capitals, 96 and
// 123 around lower case) check the bounds. The second IsAlphabet argument limits letters to lower
// case, and a code above the ASCII range counts as none of these.
TEST(AsciiCode, KeyCodeTests) {
    struct Case {
        int key;
        bool backSpace, digit, letter, lowerOnly;
    } cases[] = {
        {8, true, false, false, false},    {47, false, false, false, false},
        {48, false, true, false, false},   {57, false, true, false, false},
        {58, false, false, false, false},  {64, false, false, false, false},
        {65, false, false, true, false},   {90, false, false, true, false},
        {91, false, false, false, false},  {96, false, false, false, false},
        {97, false, false, true, true},    {122, false, false, true, true},
        {123, false, false, false, false}, {0xFF21, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mdl_AsciiCode::IsBackSpace(c.key), c.backSpace) << c.key;
        EXPECT_EQ(Mdl_AsciiCode::IsDigit(c.key), c.digit) << c.key;
        EXPECT_EQ(Mdl_AsciiCode::IsAlphabet(c.key, false), c.letter) << c.key;
        EXPECT_EQ(Mdl_AsciiCode::IsAlphabet(c.key, true), c.lowerOnly) << c.key;
    }
}

} // namespace
