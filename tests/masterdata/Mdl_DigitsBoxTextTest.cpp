// The postcode and telephone boxes' reading of keys and of text given at once: minus marks of
// every width, and one number out of a text, never digits of two groups glued together.

#include "masterdata/Mdl_DigitsBoxText.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Key takes one key and returns the half-width character the box keeps, or nullopt for a refusal.
// Digits of either width come out half-width, and each dash-like mark listed, the long vowel mark
// of kana mode included, comes out as "-". Parentheses and blanks are refused here even though Put
// writes them as a join after a digit, so that rule depends on where the cursor is and lives in
// Put.
TEST(DigitsBoxTextTest, KeysGiveDigitsAndMinusOnly) {
    const struct {
        QChar key;
        // nullopt where the key must be refused.
        std::optional<QChar> typed;
    } cases[] = {
        {u'7', u'7'},          {u'７', u'7'},        {u'-', u'-'},         {u'－', u'-'},
        {u'ー', u'-'},         {u'ｰ', u'-'},         {u'−', u'-'},         {u'‐', u'-'},
        {u'–', u'-'},          {u'(', std::nullopt}, {u'a', std::nullopt}, {u' ', std::nullopt},
        {u'内', std::nullopt},
    };
    for (const auto& c : cases) {
        // The trace names the key, so a failure among the thirteen cases shows which one broke.
        SCOPED_TRACE(QString(c.key).toStdString());
        EXPECT_EQ(Mdl_DigitsBoxText::Key(c.key), c.typed);
    }
}

// Given keeps the first number of a text. It folds widths, writes kana long vowel marks and
// parentheses or blanks between digit groups as "-", and bridges a line break after a "-". Once
// the first number is whole, the rest is dropped, whether a blank, comma, line break, extension or
// address follows. A text without a digit gives an empty string.
TEST(DigitsBoxTextTest, AGivenTextGivesOneNumber) {
    const struct {
        const char* name;
        QString given, number;
    } cases[] = {
        {"a plain number", u"03-1234-5678"_s, u"03-1234-5678"_s},
        {"full-width", u"０３－１２３４－５６７８"_s, u"03-1234-5678"_s},
        {"the long vowel mark of kana mode", u"03ー1234ー5678"_s, u"03-1234-5678"_s},
        {"digits alone, however many", u"3456789012"_s, u"3456789012"_s},
        {"an extension after it", u"03-1234-5678 内線12"_s, u"03-1234-5678"_s},
        {"an extension without a blank", u"03-1234-5678内線12"_s, u"03-1234-5678"_s},
        {"the area code in parentheses", u"(03)1234-5678"_s, u"03-1234-5678"_s},
        {"the exchange in parentheses", u"03(1234)5678"_s, u"03-1234-5678"_s},
        {"full-width parentheses and a label", u"TEL：０３（１２３４）５６７８"_s, u"03-1234-5678"_s},
        {"groups parted by blanks", u"03 1234 5678"_s, u"03-1234-5678"_s},
        {"a mark and a blank between groups", u"(03) 1234-5678"_s, u"03-1234-5678"_s},
        {"a number run over two lines", u"150-\r\n0001\n"_s, u"150-0001"_s},
        {"two numbers on two lines", u"03-1234-5678\n090-1111-2222"_s, u"03-1234-5678"_s},
        {"two numbers parted by a blank", u"03-1234-5678 090-1111-2222"_s, u"03-1234-5678"_s},
        {"two numbers parted by a comma", u"03-1234-5678, 090-1111-2222"_s, u"03-1234-5678"_s},
        {"a postcode with its mark", u"〒１５０－０００１"_s, u"150-0001"_s},
        {"a postcode and the address", u"〒150-0001 東京都渋谷区神宮前1-2-3"_s, u"150-0001"_s},
        {"a trailing mark", u"03-1234-5678）"_s, u"03-1234-5678"_s},
        {"no digit", u"abc"_s, u""_s},
        {"nothing", u""_s, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mdl_DigitsBoxText::Given(c.given), c.number);
    }
}

// A text given at once goes in as its whole number or not at all, and a refusal says why.
TEST(DigitsBoxTextTest, AGivenNumberGoesInWholeOrIsRefusedWithItsReason) {
    // The hint follows each note for a refused character or a digit-less text; it quotes the name
    // and example of the postcode box built below.
    const QString howTo = u"郵便番号は数字と「-」で「123-4567」のように入力してください。"_s;
    // kept is the box's text and at is the cursor in it; put is what Put returns to insert there,
    // a null QString when nothing goes in; note is the reason, null when there is none to show.
    const struct {
        const char* name;
        QString given, kept;
        qsizetype at;
        QString put, note;
    } cases[] = {
        {"fits an empty box", u"〒１５０－０００１"_s, u""_s, 0, u"150-0001"_s, QString()},
        {"fits beside what the box keeps", u"４５６７"_s, u"123-"_s, 4, u"4567"_s, QString()},
        {"one too many", u"４５６７８"_s, u"123-"_s, 4, QString(),
         u"郵便番号は8文字までです。「45678」を入れると9文字になるため、入力できません。"_s},
        {"a telephone number into a postcode", u"０３ー１２３４ー５６７８"_s, u""_s, 0, QString(),
         u"郵便番号は8文字までです。「03-1234-5678」を入れると12文字になるため、入力できません。"_s},
        {"no digit", u"abc"_s, u""_s, 0, QString(), u"「abc」には数字がありません。"_s + howTo},
        {"a key the box does not take", u"a"_s, u"12"_s, 2, QString(), u"「a」は入力できません。"_s + howTo},
        {"a parenthesis at the start", u"("_s, u""_s, 0, QString(), u"「(」は入力できません。"_s + howTo},
        {"a parenthesis after a minus adds nothing", u"）"_s, u"03-"_s, 3, QString(), QString()},
        {"so does a blank", u"　"_s, u"03-"_s, 3, QString(), QString()},
        {"and a minus", u"－"_s, u"123-"_s, 4, QString(), QString()},
        {"a minus before a minus", u"-"_s, u"123-4"_s, 3, QString(), QString()},
        {"a number given after a minus starts without its own", u"-4567"_s, u"123-"_s, 4, u"4567"_s,
         QString()},
        {"a number ending in a join, before a minus", u"123 "_s, u"-4567"_s, 0, u"123"_s, QString()},
        {"minus marks in a row are one", u"1--2"_s, u""_s, 0, u"1-2"_s, QString()},
        {"a blank at the start is named", u" "_s, u""_s, 0, QString(), u"空白は入力できません。"_s + howTo},
        {"a parenthesis after a digit joins", u"("_s, u"03"_s, 2, u"-"_s, QString()},
        {"a closing one too", u"）"_s, u"03"_s, 2, u"-"_s, QString()},
        {"and a blank", u" "_s, u"03"_s, 2, u"-"_s, QString()},
        {"a parenthesis between digits", u"("_s, u"0312"_s, 2, u"-"_s, QString()},
        {"a parenthesis before the first digit", u"("_s, u"03"_s, 0, QString(),
         u"「(」は入力できません。"_s + howTo},
        {"a number that begins with a join, after a digit", u"(4567)"_s, u"123"_s, 3, u"-4567"_s, QString()},
        {"a number with a minus of its own, after a digit", u"-1234"_s, u"03"_s, 2, u"-1234"_s, QString()},
        {"a join typed alone is said in words", u")"_s, u"123-4567"_s, 8, QString(),
         u"郵便番号は8文字までです。「-」でつなぐと9文字になるため、入力できません。"_s},
        {"a blank too", u" "_s, u"100-0001"_s, 8, QString(),
         u"郵便番号は8文字までです。「-」でつなぐと9文字になるため、入力できません。"_s},
        {"a minus typed is quoted", u"-"_s, u"100-0001"_s, 8, QString(),
         u"郵便番号は8文字までです。「-」を入れると9文字になるため、入力できません。"_s},
        {"a number joined to a digit is quoted without the join", u" 03-1234-5678"_s, u"1"_s, 1, QString(),
         u"郵便番号は8文字までです。「03-1234-5678」を「-」でつないで入れると14文字になるため、入力できません。"_s},
        {"a number with a minus of its own is quoted with it", u"-03-1234-5678"_s, u"1"_s, 1, QString(),
         u"郵便番号は8文字までです。「-03-1234-5678」を入れると14文字になるため、入力できません。"_s},
        {"a long text without a digit is quoted short", u"東京都渋谷区神宮前一丁目二番三号　表参道ビル四階"_s,
         u""_s, 0, QString(),
         u"「東京都渋谷区神宮前一丁目二番三号 表参道…」には数字がありません。"_s + howTo},
        {"a character outside the BMP is never cut in half",
         u"あいうえおかきくけこさしすせそたちつて𠮷です"_s, u""_s, 0, QString(),
         u"「あいうえおかきくけこさしすせそたちつて…」には数字がありません。"_s + howTo},
        {"nor a letter from its sound mark", u"あいうえおかきくけこさしすせそたちつてか\u3099です"_s, u""_s,
         0, QString(), u"「あいうえおかきくけこさしすせそたちつて…」には数字がありません。"_s + howTo},
        {"nothing given", QString(), u""_s, 0, QString(), QString()},
    };
    // A postcode box of size 8: each length in the notes below is measured against it.
    const Mdl_DigitsBoxText::NumberBox postcode{u"郵便番号"_s, u"123-4567"_s, 8};
    // Worked case: kept "123-" at 4 with "４５６７８" makes 4 + 5 = 9 characters against 8, so nothing
    // goes in and the note quotes 45678 and 9. With kept "1", the blank leading " 03-1234-5678"
    // joins as "-", giving 1 + 1 + 12 = 14, and the quote leaves that join out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to a stale text so the check below proves Put writes the note on each call,
        // clearing it when the input goes in or silently adds nothing.
        QString note = u"stale"_s;
        // Long texts are quoted by their first twenty characters and an ellipsis, without
        // splitting a surrogate pair or a letter from its combining sound mark; a full-width blank
        // shows half-width in the quote.
        EXPECT_EQ(Mdl_DigitsBoxText::Put(c.given, c.kept, c.at, postcode, note), c.put);
        // A "-" right before a "-", or a join right after one, passes silently. A blank or
        // parenthesis with no digit before the cursor is refused with a note.
        EXPECT_EQ(note, c.note);
    }
    QString note;
    // A size of -1 lifts the limit: the 10 given digits go in beside 100 kept characters.
    const Mdl_DigitsBoxText::NumberBox unlimited{u"電話番号"_s, u"03-1234-5678"_s, -1};
    EXPECT_EQ(Mdl_DigitsBoxText::Put(u"0312345678"_s, QString(100, u'0'), 100, unlimited, note),
              u"0312345678"_s)
        << "a box without a column size takes any length";
}

// A number is stored without the "-" a join typed after its last digit leaves.
TEST(DigitsBoxTextTest, ANumberIsStoredWithoutATrailingMinusOrTwoInARow) {
    // Stored gives the shown text as it is saved. Any run of "-" becomes one, and a "-" at the end
    // goes, so "03---45-" becomes "03-45". A leading "-" stays, and a lone "-" becomes empty.
    const struct {
        QString shown, stored;
    } cases[] = {
        {u"03-1234-5678-"_s, u"03-1234-5678"_s},
        {u"03-"_s, u"03"_s},
        {u"150-0001--"_s, u"150-0001"_s},
        {u"-"_s, u""_s},
        {u"03-1234"_s, u"03-1234"_s},
        {u"-03"_s, u"-03"_s},
        {u""_s, u""_s},
        // A digit between two joins deleted, or what lay between them cut.
        {u"03--2345"_s, u"03-2345"_s},
        {u"353--76"_s, u"353-76"_s},
        {u"03---45-"_s, u"03-45"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mdl_DigitsBoxText::Stored(c.shown), c.stored) << c.shown.toStdString();
}

} // namespace
