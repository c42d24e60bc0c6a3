/*
 * Checks the CP932 codec from both sides. It round-trips a table of known byte forms, refuses
 * characters without an exact form through a Fault that names the place and code point, and covers
 * the SameJisCharacter fidelity that writes seven look-alikes under their JIS code. It also
 * matches iconv over the whole BMP and over every one- and two-byte input. firstUnencodable and
 * firstUnencodableCharacter must give the encoder's own verdict. The buffer form encodeCp932Into,
 * the texts that name a character for the user, crLfLines and a speed bound are tested last.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <QElapsedTimer>

namespace text_codec_test {

using namespace TextCodec;

// Builds a byte array from ints so bytes above 0x7F can be written as plain hex numbers; char(v)
// keeps only the low eight bits of each value.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// One text and the exact CP932 bytes it must encode to, which must in turn decode back to that
// same text.
struct ByteCase {
    const char* name;
    QString text;
    QByteArray cp932;
};

// The Windows forms that plain Shift_JIS tables get wrong, and the ones a church register meets.
const ByteCase byteCases[] = {
    {"ascii", QStringLiteral("[HED],QL DATA FORMAT,2.0"), QByteArray("[HED],QL DATA FORMAT,2.0")},
    {"backslash and tilde stay ASCII", QStringLiteral("\\~"), bytes({0x5C, 0x7E})},
    {"fullwidth tilde", QStringLiteral("～"), bytes({0x81, 0x60})},
    {"fullwidth hyphen-minus", QStringLiteral("－"), bytes({0x81, 0x7C})},
    {"circled one (NEC row 13)", QStringLiteral("①"), bytes({0x87, 0x40})},
    {"ladder-high taka (IBM extension)", QStringLiteral("髙"), bytes({0xFB, 0xFC})},
    {"hiragana and kanji", QStringLiteral("会員情報"),
     bytes({0x89, 0xEF, 0x88, 0xF5, 0x8F, 0xEE, 0x95, 0xF1})},
    {"halfwidth katakana", QStringLiteral("ｱ"), bytes({0xB1})},
    {"line breaks kept as they are", QStringLiteral("a\r\nb\rc\nd"),
     bytes({'a', 0x0D, 0x0A, 'b', 0x0D, 'c', 0x0A, 'd'})},
    {"fullwidth yen", QStringLiteral("￥"), bytes({0x81, 0x8F})},
    {"runs of ASCII around and between others", QStringLiteral("\"a①\\髙b\",～\r\n"),
     bytes({'"', 'a', 0x87, 0x40, 0x5C, 0xFB, 0xFC, 'b', '"', ',', 0x81, 0x60, 0x0D, 0x0A})},
    {"a character of two bytes first and last", QStringLiteral("会1員"),
     bytes({0x89, 0xEF, '1', 0x88, 0xF5})},
    {"empty", QString(), QByteArray()},
};

// Each case runs both ways with the default fidelity. Hex strings are compared so a wrong byte
// shows readably in the failure output. The empty case requires an empty array, not nullopt.
TEST(TextCodecTest, EncodesAndDecodesTheWindowsForms) {
    for (const ByteCase& c : byteCases) {
        SCOPED_TRACE(c.name);
        const auto encoded = encodeCp932(c.text);
        ASSERT_TRUE(encoded.has_value());
        EXPECT_EQ(encoded->toHex(' '), c.cp932.toHex(' '));
        const auto decoded = decodeCp932(c.cp932);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.text);
    }
}

// position is where the first refused character starts in the text; character is its whole code
// point, so a surrogate pair is reported as one value, such as 0x1F600 for the emoji.
struct RefusedCase {
    const char* name;
    QString text;
    qsizetype position;
    char32_t character;
};

// Yen and overline are refused because, encoded, they would decode as backslash and tilde. The
// wave dash has a same-JIS form but no exact one. A lone surrogate is reported as its own code
// unit. The last check holds the default fidelity to the same refusal.
TEST(TextCodecTest, ReportsTheFirstCharacterWithoutACp932Form) {
    const RefusedCase cases[] = {
        {"euro sign", QStringLiteral("会費€"), 2, 0x20AC},
        {"umlaut after ascii", QStringLiteral("Müller"), 1, 0xFC},
        {"emoji as one code point", QStringLiteral("ab😀"), 2, 0x1F600},
        {"kanji outside CP932", QStringLiteral("𠮷野家"), 0, 0x20BB7},
        {"yen sign would come back as a backslash", QStringLiteral("¥500"), 0, 0xA5},
        {"overline would come back as a tilde", QStringLiteral("x‾"), 1, 0x203E},
        {"wave dash is not exact", QStringLiteral("10時〜12時"), 3, 0x301C},
        {"lone surrogate", QString(QChar(0xD800)) + u'a', 0, 0xD800},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fault fault;
        EXPECT_FALSE(encodeCp932(c.text, Fidelity::Exact, &fault).has_value());
        EXPECT_FALSE(fault.decoding);
        EXPECT_EQ(fault.position, c.position);
        EXPECT_EQ(fault.character, c.character);
        EXPECT_EQ(firstUnencodable(c.text), c.position);
        EXPECT_FALSE(encodeCp932(c.text).has_value()); // never a text with "?" in its place
    }
}

// The same Fault is reused, so the decoding call must overwrite every field the encoding left. In
// 'a',0x81 the lead byte 0x81 has no second byte, so the fault is at offset 1 and is worded in
// bytes rather than in characters.
TEST(TextCodecTest, FaultTextNamesTheCharacterAndItsPlace) {
    Fault fault;
    ASSERT_FALSE(encodeCp932(QStringLiteral("会費€"), Fidelity::Exact, &fault));
    EXPECT_EQ(fault.toString(), QStringLiteral("U+20AC \"€\" at character 2"));
    ASSERT_FALSE(decodeCp932(bytes({'a', 0x81}), &fault));
    EXPECT_EQ(fault.toString(), QStringLiteral("byte 0x81 at offset 1"));
}

// Seven characters with no exact form are accepted only under SameJisCharacter. Each is written as
// the bytes of a Windows-form character and reads back as that form, not as what was typed, so the
// round trip changes the character; Exact refuses all seven.
TEST(TextCodecTest, SameJisCharactersAreWrittenUnderTheirJisCodeAndReadBackInWindowsForm) {
    struct Case {
        QString typed;
        QByteArray cp932;
        QString readBack;
    } cases[] = {
        {QStringLiteral("〜"), bytes({0x81, 0x60}), QStringLiteral("～")},
        {QStringLiteral("−"), bytes({0x81, 0x7C}), QStringLiteral("－")},
        {QStringLiteral("‖"), bytes({0x81, 0x61}), QStringLiteral("∥")},
        {QStringLiteral("¢"), bytes({0x81, 0x91}), QStringLiteral("￠")},
        {QStringLiteral("£"), bytes({0x81, 0x92}), QStringLiteral("￡")},
        {QStringLiteral("¬"), bytes({0x81, 0xCA}), QStringLiteral("￢")},
        {QStringLiteral("—"), bytes({0x81, 0x5C}), QStringLiteral("―")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_FALSE(encodeCp932(c.typed, Fidelity::Exact).has_value());
        const auto encoded = encodeCp932(c.typed, Fidelity::SameJisCharacter);
        ASSERT_TRUE(encoded.has_value());
        EXPECT_EQ(encoded->toHex(' '), c.cp932.toHex(' '));
        EXPECT_EQ(decodeCp932(*encoded).value_or(QString()), c.readBack);
    }
    // The two that would turn into other characters stay refused.
    EXPECT_EQ(firstUnencodable(QStringLiteral("a¥"), Fidelity::SameJisCharacter), 1);
    EXPECT_EQ(firstUnencodable(QStringLiteral("a‾"), Fidelity::SameJisCharacter), 1);
}

// What a user may type into a box whose value goes into the backup file, which is written
// with Fidelity::SameJisCharacter: the first character the file cannot hold, as one code point.
TEST(TextCodecTest, FindsTheFirstCharacterABackupCannotHold) {
    // Built from QChar so the text can hold a surrogate without its partner.
    const QString lowSurrogate(QChar(0xDFB7));
    const QString highSurrogate(QChar(0xD842));
    const struct Case {
        const char* name;
        QString text;
        qsizetype position; // -1: every character can be written
        char32_t character;
    } cases[] = {
        {"empty", QString(), -1, 0},
        {"ascii", QStringLiteral("Sato Ichiro, 1-2-3"), -1, 0},
        {"kana", QStringLiteral("さとう　サトウ　ｻﾄｳ"), -1, 0},
        {"kanji", QStringLiteral("佐藤一郎 髙橋"), -1, 0},
        {"fullwidth tilde", QStringLiteral("10時～12時"), -1, 0},
        {"wave dash, written as the fullwidth tilde", QStringLiteral("10時〜12時"), -1, 0},
        {"circled one", QStringLiteral("①会費"), -1, 0},
        {"line breaks of a note", QStringLiteral("一行目\r\n二行目"), -1, 0},
        {"kanji outside the code page, a surrogate pair", QStringLiteral("田中𠮷男"), 2, 0x20BB7},
        {"emoji", QStringLiteral("会費😀"), 2, 0x1F600},
        {"the first of two", QStringLiteral("a😀𠮷"), 1, 0x1F600},
        {"yen sign would come back as a backslash", QStringLiteral("¥500"), 0, 0xA5},
        {"umlaut", QStringLiteral("Müller"), 1, 0xFC},
        {"lone high surrogate at the end", QStringLiteral("ab") + highSurrogate, 2, 0xD842},
        {"lone high surrogate before a letter", highSurrogate + u'a', 0, 0xD842},
        {"lone low surrogate", QStringLiteral("a") + lowSurrogate, 1, 0xDFB7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns nullopt when every character can be written, otherwise the Fault of the first
        // one that cannot.
        const std::optional<Fault> fault = firstUnencodableCharacter(c.text, Fidelity::SameJisCharacter);
        EXPECT_EQ(firstUnencodable(c.text, Fidelity::SameJisCharacter), c.position);
        // The same verdict as the writer of the file.
        EXPECT_EQ(encodeCp932(c.text, Fidelity::SameJisCharacter).has_value(), c.position < 0);
        if (c.position < 0) {
            EXPECT_FALSE(fault.has_value());
            continue;
        }
        ASSERT_TRUE(fault.has_value());
        EXPECT_FALSE(fault->decoding);
        EXPECT_EQ(fault->position, c.position);
        EXPECT_EQ(uint(fault->character), uint(c.character));
    }
}

// Both byte pairs given here decode, but encoding gives one fixed pair per character, the one this
// test expects.
TEST(TextCodecTest, ReadsTheNecSelectedFormsOfOtherToolsAndWritesTheIbmForms) {
    // CP932 holds "髙" and "纊" twice; files of other tools may carry the NEC-selected rows.
    EXPECT_EQ(decodeCp932(bytes({0xEE, 0xE0, 0xED, 0x40})).value_or(QString()), QStringLiteral("髙纊"));
    EXPECT_EQ(encodeCp932(QStringLiteral("髙纊")).value_or(QByteArray()).toHex(' '),
              QByteArray("fb fc fa 5c"));
}

// Each input holds a lead byte with no valid second byte after it. The fault is a decoding one,
// and its position is the byte offset of that lead byte. For example, 'x',0x88,0x20 gives offset
// 1.
TEST(TextCodecTest, RefusesBytesThatAreNoCp932Character) {
    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype offset;
    } cases[] = {
        {"lead byte cut off at the end", bytes({'a', 'b', 0x82}), 2},
        {"lead byte before a line end", bytes({0x82, 0x0D, 0x0A}), 0},
        {"lead byte before an ascii letter", bytes({'x', 0x88, 0x20}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fault fault;
        EXPECT_FALSE(decodeCp932(c.bytes, &fault).has_value());
        EXPECT_TRUE(fault.decoding);
        EXPECT_EQ(fault.position, c.offset);
    }
}

TEST(TextCodecTest, EveryEncodableCharacterComesBackExactly) {
    // The whole BMP: what the table calls exact must survive a round trip of one long text.
    QString all;
    // Starts at 1, so U+0000 is never included; surrogate code units are skipped because a lone
    // one is always refused.
    for (uint32_t u = 1; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        const QString one{QChar(char16_t(u))};
        if (firstUnencodable(one) < 0) all += one;
    }
    // A floor on the count, so a table that accepts far too few characters still fails even if its
    // round trip works.
    EXPECT_GT(all.size(), 7000); // JIS X 0208 with the NEC and IBM extensions
    const auto encoded = encodeCp932(all);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(decodeCp932(*encoded).value_or(QString()), all);
}

// Same collection as above but with SameJisCharacter, so the seven look-alikes are included;
// iconv's output is the reference for every byte.
TEST(TextCodecTest, WritesTheBytesTheCLibraryWrites) {
    // Every character the file may hold, the seven of the same JIS code included, encoded as
    // one text by iconv itself and by the program.
    QString all;
    for (uint32_t u = 1; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        const QString one{QChar(char16_t(u))};
        if (firstUnencodable(one, Fidelity::SameJisCharacter) < 0) all += one;
    }
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    ASSERT_NE(cd, iconv_t(-1));
    // Two bytes per UTF-16 unit is enough, since each BMP character here becomes one or two CP932
    // bytes.
    QByteArray expected(all.size() * 2, '\0');
    char* in = reinterpret_cast<char*>(all.data());
    size_t inLeft = size_t(all.size()) * 2;
    char* out = expected.data();
    size_t outLeft = size_t(expected.size());
    // iconv advances in/out and lowers inLeft/outLeft as it converts, returning (size_t)-1 on
    // failure.
    const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    ASSERT_NE(rc, size_t(-1));
    // outLeft is the unused tail of the buffer, so cutting it off leaves exactly the bytes iconv
    // wrote.
    expected.truncate(expected.size() - qsizetype(outLeft));
    const auto encoded = encodeCp932(all, Fidelity::SameJisCharacter);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_TRUE(*encoded == expected);
}

// What iconv itself reads from the bytes, and where it stops.
std::optional<QString> iconvDecoded(QByteArrayView bytes, qsizetype& stop) {
    // stop becomes the number of input bytes iconv consumed; on failure it halts before the
    // sequence it cannot convert, so stop is that sequence's offset.
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    // Every decoded character comes from at least one byte, so bytes.size() QChars suffice; four
    // more are spare.
    QString out(bytes.size() + 4, QChar(0));
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* to = reinterpret_cast<char*>(out.data());
    size_t outLeft = size_t(out.size()) * 2;
    const size_t rc = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    stop = bytes.size() - qsizetype(inLeft);
    if (rc == size_t(-1)) return std::nullopt;
    // outLeft counts bytes, so it is halved to get the number of unused QChars.
    out.truncate(out.size() - qsizetype(outLeft / 2));
    return out;
}

// second = -1 stands for a single byte, so 256 × 257 = 65792 inputs are run. For each, the decoder
// must succeed exactly when iconv does and give its text, or else fault at iconv's stop offset.
// ASSERT ends the test at the first mismatch and prints its bytes.
TEST(TextCodecTest, ReadsWhatTheCLibraryReadsFromEveryByteAndPair) {
    for (int first = 0; first < 256; ++first)
        for (int second = -1; second < 256; ++second) {
            QByteArray bytes(1, char(first));
            if (second >= 0) bytes.append(char(second));
            qsizetype stop = 0;
            const auto expected = iconvDecoded(bytes, stop);
            Fault fault;
            const auto decoded = decodeCp932(bytes, &fault);
            ASSERT_EQ(decoded.has_value(), expected.has_value()) << bytes.toHex(' ').toStdString();
            if (expected)
                ASSERT_EQ(*decoded, *expected) << bytes.toHex(' ').toStdString();
            else
                ASSERT_EQ(fault.position, stop) << bytes.toHex(' ').toStdString();
        }
}

// encodeCp932Into returns the end of what it wrote, or nullptr on refusal. Position 2 for € in
// "a髙€b" counts characters, not bytes, though 髙 took two. "a〜" under SameJisCharacter gives 61 81
// 60, the wave dash written under its JIS code.
TEST(TextCodecTest, EncodingIntoABufferStopsAtTheFirstCharacterRefused) {
    char buffer[16];
    Fault fault;
    EXPECT_EQ(encodeCp932Into(buffer, u"a髙€b", Fidelity::Exact, &fault), nullptr);
    EXPECT_EQ(fault.position, 2);
    EXPECT_EQ(fault.character, U'€');
    const char* end = encodeCp932Into(buffer, u"a〜", Fidelity::SameJisCharacter);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(QByteArray(buffer, end - buffer).toHex(' '), QByteArray("61 81 60"));
    EXPECT_EQ(encodeCp932Into(buffer, u"〜", Fidelity::Exact), nullptr);
}

// The code point is written with at least four uppercase hex digits, as U+0041 shows; a lone
// surrogate, having no glyph, gets only the parenthesised code.
TEST(TextCodecTest, ACharacterIsShownWithItsCodePoint) {
    const struct {
        char32_t character;
        QString shown;
    } cases[] = {
        {U'\U00020BB7', QStringLiteral("「𠮷」（U+20BB7）")},
        {U'①', QStringLiteral("「①」（U+2460）")},
        {U'A', QStringLiteral("「A」（U+0041）")},
        {0xD842, QStringLiteral("（U+D842）")}, // a surrogate without its partner
    };
    for (const auto& c : cases)
        EXPECT_EQ(characterText(c.character), c.shown);
}

// U+FFFD and both kinds of lone surrogate get the broken-character wording; any other code point
// is named as one the file's code page cannot write.
TEST(TextCodecTest, ABrokenCharacterIsSaidToBeBrokenNotUnwritable) {
    const struct {
        char32_t character;
        QString said;
    } cases[] = {
        {U'\U00020BB7', QStringLiteral("ファイルの文字コード（Shift_JIS）で書けない文字「𠮷」（U+20BB7）")},
        {U'€', QStringLiteral("ファイルの文字コード（Shift_JIS）で書けない文字「€」（U+20AC）")},
        {0xFFFD, QStringLiteral("壊れた文字（U+FFFD）")}, // stands for a character lost before
        {0xD842, QStringLiteral("壊れた文字（U+D842）")}, // a high surrogate without its partner
        {0xDC00, QStringLiteral("壊れた文字（U+DC00）")}, // a low one
    };
    for (const auto& c : cases)
        EXPECT_EQ(unwritableCharacterText(c.character), c.said);
}

// A CR LF follows every line, the last and empty ones included; no lines give an empty text.
TEST(TextCodecTest, CrLfLinesEndEveryLine) {
    EXPECT_EQ(crLfLines({QStringLiteral("a"), QString(), QStringLiteral("b")}),
              QStringLiteral("a\r\n\r\nb\r\n"));
    EXPECT_EQ(crLfLines({}), QString());
}

// Repeats 200000 times a line mixing ASCII with fullwidth, NEC and IBM characters, so both the
// ASCII runs and the table lookups are timed; the round trip must be exact and take under 15 s.
TEST(TextCodecTest, ConvertsTensOfMegabytesQuickly) {
    const QString line =
        QStringLiteral("\"{0A1B2C3D-0000-0000-0000-000000000001}\",\"2024/04/01 00:00:00\",0,5000,"
                       ",\"月定献金 ４月分 ①髙～\"\r\n");
    const QString text = line.repeated(200000);
    QElapsedTimer timer;
    timer.start();
    const auto encoded = encodeCp932(text);
    ASSERT_TRUE(encoded.has_value());
    const auto decoded = decodeCp932(*encoded);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, text);
    EXPECT_LT(timer.elapsed(), 15000) << "a round trip of " << text.size() << " characters";
}

} // namespace text_codec_test
