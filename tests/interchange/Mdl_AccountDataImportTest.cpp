/*
 * Tests ReadAccountData and its helper parsers against backup texts built from one valid template:
 * a header line, tagged sections of record lines, and a closing empty line, every line ended by CR
 * LF. Each case reads into a fresh TestDatabase and checks three things: the return code (0 when
 * stored, 2 when refused), the LastError() text, and the row counts. A refused text must leave
 * every table empty, even when earlier lines were already read. The line builders default every
 * field to a valid value, so a case varies one field, and validText swaps only the last line item,
 * the seventeenth line of the text. Later tests call ReadLine, ReadQuotedField, ReadField and
 * DecodeLineBreaks directly, with a position that each successful call advances.
 */
#include "interchange/Mdl_AccountDataImport.h"
#include "AccountDataFixture.h"
#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_AccountDataFile.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

// Named: the test programs are built a few files at a time as one translation unit.
namespace AccountDataImportCases {

using namespace Mdl_AccountDataImport;

using namespace AccountDataFixture;

// The exact header line, CR LF included; the damaged cases show that a version of 1.0, a
// lower-case tag or a blank before the line end is refused.
const QString Header = QStringLiteral("[HED],QL DATA FORMAT,2.0\r\n");

// A line of each section with every field valid, to be varied by the cases below.
QString personLine(const QString& name = QStringLiteral("山田"),
                   const QString& postcode = QStringLiteral("123-4567"),
                   const QString& note = QStringLiteral("n")) {
    // Eleven fields in the order of [PERSON]: the row's own key, the parent key, then quoted
    // texts, the bare 1 that marks a member rather than a group, and the quoted note last.
    return QStringLiteral("\"%1\",\"%2\",\"%3\",\"ヤマダ\",\"%4\",\"\",\"\",\"1960/01/02\",\"\",1,\"%5\"")
        .arg(key(2), key(1), name, postcode, note);
}
// Code and flag are written bare, so blanks or quotes around them reach the number checks; the
// flag must read as exactly 1 or 0 once trimmed.
QString itemLine(const QString& code = QStringLiteral("101"), const QString& flag = QStringLiteral("1")) {
    return QStringLiteral("\"%1\",\"%2\",\"献金\",%3,0,%4,0,1,0,0,\"\"")
        .arg(key(11), ado::ZeroGuid, code, flag);
}
// The balance is a bare money field; written empty it becomes Null, which the Balance column does
// not take.
QString accountLine(const QString& balance = QStringLiteral("12345")) {
    return QStringLiteral("\"%1\",\"現金\",0,\"2024/04/01\",%2,\"\"").arg(key(20), balance);
}
// n picks the row key, so two lines built with the same n clash in the database; the two empty
// fields before the income are the opponent (quoted) and the bare 0 of InsideFlag.
QString lineItemLine(int n = 30, const QString& transactDate = QStringLiteral("2024/04/07 10:00:00"),
                     const QString& income = QStringLiteral("5000"),
                     const QString& targetDate = QStringLiteral("")) {
    return QStringLiteral("\"%1\",\"%2\",\"2024/04/07 09:05:03\",\"%3\",\"%4\",\"\",0,%5,,\"%6\",\"\"")
        .arg(key(n), transactDate, key(20), key(11), income, targetDate);
}

// A valid file of every section; the damaged cases change one line of it, late in the
// file, so that rows are already written when the fault is met.
QString validText(const QString& lastLineItem = lineItemLine(31)) {
    // Eighteen lines: header, empty line, a two-line comment, six tagged sections and the closing
    // empty line; crLfLines ends every entry with CR LF, so the text ends in two CR LF pairs and
    // chopping four characters leaves the last record line without its line end.
    return Header +
           TextCodec::crLfLines({QString(), QStringLiteral("'会員情報"), QStringLiteral("'"),
                                 QStringLiteral("[PERSON]"), personLine(), QStringLiteral("[NATURALPERSON]"),
                                 QStringLiteral("\"%1\",\"a@b.jp\",\"1980/12/25\",\"\"").arg(key(2)),
                                 QStringLiteral("[ITEM]"), itemLine(), QStringLiteral("[ACCOUNT]"),
                                 accountLine(), QStringLiteral("[BUDGET]"),
                                 QStringLiteral("\"%1\",\"%2\",,3000,\"\"").arg(key(40), key(11)),
                                 QStringLiteral("[LINE_ITEM]"), lineItemLine(30), lastLineItem, QString()});
}

// 0 means the whole text was stored, 2 that it was refused; the message of a refusal is read
// afterwards from LastError().
int read(TestDatabase& db, const QString& text) {
    return ReadAccountData(db.connection(), text);
}

TEST(AccountDataImportTest, AValidTextIsReadWhole) {
    TestDatabase db;
    // ASSERT stops the test on a refusal, so the row counts below are never checked against a
    // half-read text.
    ASSERT_EQ(read(db, validText()), 0) << LastError().toStdString();
    EXPECT_TRUE(LastError().isEmpty());
    // One row per section, except two line items, keyed 30 and 31.
    EXPECT_EQ(db.count(QStringLiteral("PersonTable")), 1);
    EXPECT_EQ(db.count(QStringLiteral("NaturalPersonTable")), 1);
    EXPECT_EQ(db.count(QStringLiteral("ItemTable")), 1);
    EXPECT_EQ(db.count(QStringLiteral("AccountTable")), 1);
    EXPECT_EQ(db.count(QStringLiteral("BudgetTable")), 1);
    EXPECT_EQ(db.count(QStringLiteral("LineItemTable")), 2);
    // Index and Level are left to the tree pass.
    EXPECT_TRUE(db.scalar(ado::Query(QStringLiteral("SELECT \"Index\" FROM \"PersonTable\""))).isNull());
}

// reason is matched as a substring of LastError(), so the rest of the message may change without
// breaking a case.
struct DamagedCase {
    const char* name;
    QString text;
    const char* reason; // a fragment of LastError()
};

TEST(AccountDataImportTest, ADamagedTextIsRefusedWholeAndLeavesTheDatabaseEmpty) {
    const QString valid = validText();
    QString tooFewFields = lineItemLine(31);
    // Cutting at the last comma drops the quoted note, so the reader meets the line end where the
    // note's opening quote should be.
    tooFewFields.truncate(tooFewFields.lastIndexOf(u','));
    // The texts built by validText fail on the seventeenth line, after the six rows of the lines
    // before it were read; "same key twice" fails only when the database refuses the second key
    // 30.
    const DamagedCase cases[] = {
        {"empty text", QString(), "改行で終わる行がありません"},
        {"no CR LF at all", QStringLiteral("[HED],QL DATA FORMAT,2.0"), "改行で終わる行がありません"},
        {"version 1 header",
         QString(valid).replace(QStringLiteral("FORMAT,2.0"), QStringLiteral("FORMAT,1.0")),
         "はバックアップファイルの見出し"},
        {"header in lower case", QString(valid).replace(QStringLiteral("[HED]"), QStringLiteral("[hed]")),
         "はバックアップファイルの見出し"},
        {"blank after the header",
         QString(valid).replace(QStringLiteral("2.0\r\n"), QStringLiteral("2.0 \r\n")),
         "はバックアップファイルの見出し"},
        {"last record line without CR LF", valid.left(valid.size() - 4),
         "ファイルが途中で切れています（17行目が行の途中で終わっています）。"},
        {"cut off inside a record line", valid.left(valid.size() - 40),
         "ファイルが途中で切れています（17行目が行の途中で終わっています）。"},
        {"too few fields", validText(tooFewFields),
         "17行目：[LINE_ITEM]（取引データ）の備考が読めません（「\"」で囲まれた欄がありません）"},
        {"a bare field without its comma",
         validText(lineItemLine(31).left(lineItemLine(31).indexOf(u",0,") + 2)),
         "17行目：[LINE_ITEM]（取引データ）の出納区分が読めません（「,"
         "」で終わる欄がありません）"},
        {"key of 37 characters", validText(lineItemLine(31).replace(key(31), key(31).left(37))),
         "17行目：[LINE_ITEM]（取引データ）のキーの「{00000000-0000-0000-0000-"
         "00000000001F」は38文字のキーではありません"},
        {"date that does not exist", validText(lineItemLine(31, QStringLiteral("2024/02/30 10:00:00"))),
         "17行目：[LINE_ITEM]（取引データ）の日付の「2024/02/30 10:00:00」は日時"},
        {"hour 24", validText(lineItemLine(31, QStringLiteral("2024/04/07 24:00:00"))),
         "[LINE_ITEM]（取引データ）の日付"},
        {"date-time without seconds", validText(lineItemLine(31, QStringLiteral("2024/04/07 10:00"))),
         "[LINE_ITEM]（取引データ）の日付"},
        {"target date of 9 characters",
         validText(lineItemLine(31, QStringLiteral("2024/04/07 10:00:00"), QStringLiteral("5000"),
                                QStringLiteral("2024/4/01"))),
         "[LINE_ITEM]（取引データ）の支払対象月の「2024/4/01」は日付"},
        {"amount of 22 digits",
         validText(lineItemLine(31, QStringLiteral("2024/04/07 10:00:00"),
                                QStringLiteral("1234567890123456789012"))),
         "[LINE_ITEM]"
         "（取引データ）の収入の「1234567890123456789012」は扱える範囲の金額ではありません"},
        {"amount that is no number",
         validText(lineItemLine(31, QStringLiteral("2024/04/07 10:00:00"), QStringLiteral("12a"))),
         "[LINE_ITEM]（取引データ）の収入"},
        {"unknown section",
         QString(valid).replace(QStringLiteral("[LINE_ITEM]"), QStringLiteral("[LINEITEM]")),
         "15行目：「[LINEITEM]」は区分の見出しとして読めません"},
        {"tag with a trailing blank",
         QString(valid).replace(QStringLiteral("[LINE_ITEM]"), QStringLiteral("[LINE_ITEM] ")),
         "は区分の見出しとして読めません"},
        {"tag in lower case",
         QString(valid).replace(QStringLiteral("[LINE_ITEM]"), QStringLiteral("[line_item]")),
         "は区分の見出しとして読めません"},
        {"record line before the first tag",
         QString(valid).replace(QStringLiteral("'会員情報\r\n"), personLine() + QStringLiteral("\r\n")),
         "3行目：最初の区分の見出しより前にデータの行があります"},
        {"closing quote followed by a letter",
         validText(lineItemLine(31).replace(QStringLiteral("\"\",0,"), QStringLiteral("\"\"x,0,"))),
         "[LINE_ITEM]"
         "（取引データ）の相手が読めません（「\"」で囲まれた欄がありません）"},
        {"last field without its closing quote",
         validText(lineItemLine(31).chopped(1) + QStringLiteral("abc")),
         "[LINE_ITEM]（取引データ）の備考が読めません（「\"」で囲まれた欄がありません）"},
        {"line ends right after an opening quote", validText(lineItemLine(31).chopped(2) + u'"'),
         "[LINE_ITEM]（取引データ）の備考が読めません（「\"」で囲まれた欄がありません）"},
        {"line ends right after a doubled quote",
         validText(lineItemLine(31).chopped(1) + QStringLiteral("\"\"")),
         "[LINE_ITEM]（取引データ）の備考が読めません（「\"」で囲まれた欄がありません）"},
        {"same key twice", validText(lineItemLine(30)),
         "17行目：[LINE_ITEM]（取引データ）の行をデータベースが受け付けませんでした"},
        {"empty key", validText(lineItemLine(31).replace(key(31), QString())),
         "[LINE_ITEM]（取引データ）の行をデータベースが受け付けませんでした"},
        {"key that is no GUID", validText(lineItemLine(31).replace(key(31), QString(38, u'x'))),
         "[LINE_ITEM]（取引データ）の行をデータベースが受け付けませんでした"},
    };
    // A fresh database per case, so a total of zero rows shows that nothing of a refused read
    // remains, not just that the faulty line was skipped.
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        EXPECT_EQ(read(db, c.text), 2);
        EXPECT_NE(LastError().indexOf(QString::fromUtf8(c.reason)), -1) << LastError().toStdString();
        EXPECT_EQ(totalRows(db), 0);
    }
}

// The end of a text that is no whole written file is told by what is wrong there: a last line
// without its line end is a file cut within that line (every written line has its end),
// whatever the cut part looks like; without its empty last line it may be cut at a line end
// or edited.
TEST(AccountDataImportTest, AnUnfinishedEndIsToldByWhatIsWrongThere) {
    const QString valid = validText(); // 18 lines, the last one empty
    const QString cutOrEdited = QStringLiteral("ファイルが途中で切れているか、編集された可能性があります。");
    const QString cutIn =
        QStringLiteral("ファイルが途中で切れています（%1行目が行の途中で終わっています）。");
    const QString lastLine = lineItemLine(31);
    const QString beforeLast = valid.chopped(4).chopped(lastLine.size()); // line 17 begins there
    // Unlike the damaged cases, these compare the whole message, so the line named and the wording
    // must match exactly.
    const struct {
        const char* name;
        QString text;
        QString reason;
    } cases[] = {
        {"a word typed after the last line end", valid + QStringLiteral("メモ"), cutIn.arg(19)},
        {"a line typed after the last line end, then its line end", valid + QStringLiteral("メモ\r\n"),
         QStringLiteral(
             "19行目：[LINE_ITEM]（取引データ）のキーが読めません（「\"」で囲まれた欄がありません）。")},
        {"a comment typed after the last line end", valid + QStringLiteral("'メモ"), cutIn.arg(19)},
        {"a sound record line without its line end", valid.chopped(4), cutIn.arg(17)},
        {"a record line cut after its opening quote", beforeLast + lastLine.left(1), cutIn.arg(17)},
        {"a record line cut after its first field", beforeLast + lastLine.left(lastLine.indexOf(u',') + 1),
         cutIn.arg(17)},
        {"lines ended by LF alone, the last one too",
         QString(valid).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
         QStringLiteral("1行目：行の終わりがLFだけです（バックアップファイルの行はCR LFで終わります）。")},
        {"the empty last line removed", valid.chopped(2),
         QStringLiteral("ファイルの最後の空行がありません（バックアップファイルは空行で終わります）。") +
             cutOrEdited},
        {"the header alone", Header,
         QStringLiteral("ファイルの最後の空行がありません（バックアップファイルは空行で終わります）。") +
             cutOrEdited},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        EXPECT_EQ(read(db, c.text), 2);
        // A text that loses or gains its end shows whether a cut or an edit is reported, and on
        // which line; a typed line with its CR LF is read as one more [LINE_ITEM] record and fails
        // at its key.
        EXPECT_EQ(LastError().toStdString(), c.reason.toStdString());
        EXPECT_EQ(totalRows(db), 0);
    }
    TestDatabase db;
    // Empty lines and a comment after the closing empty line are taken, as long as the text again
    // ends with an empty line.
    EXPECT_EQ(read(db, valid + QStringLiteral("\r\n'メモ\r\n\r\n")), 0) << LastError().toStdString();
}

TEST(AccountDataImportTest, FieldChecksAtTheirLimits) {
    // Each case is one section holding one record line. The note limit counts decoded characters:
    // 1000 four-character <BR> become 2000 characters of CR LF, and with 63535 x the total is
    // 65535, though the written field is 67535 long. The balance of 22 characters is refused
    // though its value is only 12345, so the written length is checked as well as the range.
    struct Case {
        const char* name;
        QString line; // of [PERSON], [ITEM] or [ACCOUNT]
        QString tag;
        bool accepted;
    } cases[] = {
        {"name of 255 characters", personLine(QString(255, u'名')), QStringLiteral("[PERSON]"), true},
        {"name of 256 characters", personLine(QString(256, u'名')), QStringLiteral("[PERSON]"), false},
        {"name of 255 with blanks around",
         personLine(QStringLiteral("  ") + QString(255, u'名') + QStringLiteral("  ")),
         QStringLiteral("[PERSON]"), true},
        {"postcode of 8", personLine(QStringLiteral("a"), QStringLiteral("123-4567")),
         QStringLiteral("[PERSON]"), true},
        {"postcode of 9", personLine(QStringLiteral("a"), QStringLiteral("123-45678")),
         QStringLiteral("[PERSON]"), false},
        {"note of 65535", personLine(QStringLiteral("a"), QString(), QString(65535, u'x')),
         QStringLiteral("[PERSON]"), true},
        {"note of 65536", personLine(QStringLiteral("a"), QString(), QString(65536, u'x')),
         QStringLiteral("[PERSON]"), false},
        {"note of 65535 once its <BR> are line breaks",
         personLine(QStringLiteral("a"), QString(),
                    QStringLiteral("<BR>").repeated(1000) + QString(63535, u'x')),
         QStringLiteral("[PERSON]"), true},
        {"code 0", itemLine(QStringLiteral("0")), QStringLiteral("[ITEM]"), true},
        {"code 999999", itemLine(QStringLiteral("999999")), QStringLiteral("[ITEM]"), true},
        {"code 1000000", itemLine(QStringLiteral("1000000")), QStringLiteral("[ITEM]"), false},
        {"code -1", itemLine(QStringLiteral("-1")), QStringLiteral("[ITEM]"), false},
        {"code with blanks", itemLine(QStringLiteral(" 12 ")), QStringLiteral("[ITEM]"), true},
        {"flag with blanks", itemLine(QStringLiteral("1"), QStringLiteral(" 1 ")), QStringLiteral("[ITEM]"),
         true},
        {"empty flag", itemLine(QStringLiteral("1"), QString()), QStringLiteral("[ITEM]"), false},
        {"flag 2", itemLine(QStringLiteral("1"), QStringLiteral("2")), QStringLiteral("[ITEM]"), false},
        {"flag True", itemLine(QStringLiteral("1"), QStringLiteral("True")), QStringLiteral("[ITEM]"), false},
        {"largest balance", accountLine(QStringLiteral("922337203685477.5807")), QStringLiteral("[ACCOUNT]"),
         true},
        {"smallest balance but one", accountLine(QStringLiteral("-922337203685477.5807")),
         QStringLiteral("[ACCOUNT]"), true},
        {"smallest currency value", accountLine(QStringLiteral("-922337203685477.5808")),
         QStringLiteral("[ACCOUNT]"), false},
        {"balance of 22 characters", accountLine(QStringLiteral("0000000000000000012345")),
         QStringLiteral("[ACCOUNT]"), false},
        {"empty balance (the column takes no Null)", accountLine(QString()), QStringLiteral("[ACCOUNT]"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        // Header, tag, the line and the closing empty line; an accepted line stores exactly one
        // row and a refused one none.
        EXPECT_EQ(read(db, Header + TextCodec::crLfLines({c.tag, c.line, QString()})), c.accepted ? 0 : 2)
            << LastError().toStdString();
        EXPECT_EQ(totalRows(db), c.accepted ? 1 : 0);
    }
}

TEST(AccountDataImportTest, HowFieldsAreStored) {
    TestDatabase db;
    // Fields are trimmed, and a field left empty is stored as Null (Pronunciation, the item's Name
    // and Note); the day written 2000-01-02 with a trailing blank still reads as a date.
    const QString text =
        Header + TextCodec::crLfLines({
                     QStringLiteral("[PERSON]"),
                     QStringLiteral("\"%1\",\"%2\",\" 山田<BR> \",\"\",\"\",\"\",\"\",\"\",\"2000-01-02 "
                                    "\",0,\"  a<br>b<Br>c<bR>d<BR>e <b r> \"")
                         .arg(key(1).toLower(), ado::ZeroGuid),
                     QStringLiteral("[ITEM]"),
                     QStringLiteral("\"%1\",\"%2\",\"\",2.5,0,0,0,0,0,0,\"   \"").arg(key(11), ado::ZeroGuid),
                     QStringLiteral("[LINE_ITEM]"),
                     QStringLiteral("\"%1\",\"\",\"\",\"\",\"\",\"\",1,1.23456,-0,\"\",\"\"").arg(key(30)),
                     QString(),
                 });
    ASSERT_EQ(read(db, text), 0) << LastError().toStdString();
    const auto person = db.open(QStringLiteral("PersonTable"));
    EXPECT_EQ(person->value(QStringLiteral("Guid")).toString(),
              key(1)); // upper-case, as a key column holds it
    EXPECT_EQ(person->value(QStringLiteral("Name")).toString(),
              QStringLiteral("山田<BR>")); // only notes decode
    EXPECT_TRUE(person->value(QStringLiteral("Pronunciation")).isNull());
    EXPECT_TRUE(person->value(QStringLiteral("Birthday")).isNull());
    EXPECT_EQ(person->value(QStringLiteral("ExtinctionDay")), Value(date(2000, 1, 2)));
    EXPECT_EQ(person->value(QStringLiteral("NaturalFlag")), Value(false));
    // <BR> in any letter case becomes CR LF while <b r> stays as written, and the blanks around
    // the whole note are trimmed.
    EXPECT_EQ(person->value(QStringLiteral("Note")).toString(),
              QStringLiteral("a\r\nb\r\nc\r\nd\r\ne <b r>"));
    const auto item = db.open(QStringLiteral("ItemTable"));
    EXPECT_EQ(item->value(QStringLiteral("Code")), Value(int32_t(2))); // half to even
    EXPECT_TRUE(item->value(QStringLiteral("Name")).isNull());
    EXPECT_TRUE(item->value(QStringLiteral("Note")).isNull());
    const auto lineItem = db.open(QStringLiteral("LineItemTable"));
    // Empty quoted fields are stored as Null, the key columns and dates included.
    for (const char16_t* column : {u"TransactDate", u"EntryDate", u"AccountGuid", u"ItemGuid",
                                   u"OpponentGuid", u"TargetDate", u"Note"})
        EXPECT_TRUE(lineItem->value(QString::fromUtf16(column)).isNull())
            << QString::fromUtf16(column).toStdString();
    EXPECT_EQ(lineItem->value(QStringLiteral("InsideFlag")), Value(true));
    // Income 1.23456 is kept to four decimal places: raw 12346 means 1.2346, the fifth place
    // rounding up; the expenditure written -0 reads as a zero amount.
    EXPECT_EQ(lineItem->value(QStringLiteral("Income")), Value(Currency::fromRaw(12346)));
    EXPECT_EQ(lineItem->value(QStringLiteral("Expenditure")), Value(Currency()));
}

TEST(AccountDataImportTest, LayoutTheFormatAllows) {
    // Comments and empty lines anywhere, sections in any order and twice, no [ACCOUNT]
    // rows, fields after a section's last field, more than one empty line at the end.
    TestDatabase db;
    const QString text = Header + TextCodec::crLfLines({
                                      QStringLiteral("'コメント"),
                                      QString(),
                                      QStringLiteral("[LINE_ITEM]"),
                                      lineItemLine(30) + QStringLiteral(",\"extra\",9"),
                                      QStringLiteral("'"),
                                      QStringLiteral("[ACCOUNT]"),
                                      QStringLiteral("[PERSON]"),
                                      QString(),
                                      personLine(),
                                      QStringLiteral("[LINE_ITEM]"),
                                      QStringLiteral("' between rows"),
                                      lineItemLine(31),
                                      QString(),
                                      QString(),
                                  });
    ASSERT_EQ(read(db, text), 0) << LastError().toStdString();
    // A section given twice adds its rows to the earlier ones; the [ACCOUNT] tag with no record
    // line after it stores nothing.
    EXPECT_EQ(db.count(QStringLiteral("LineItemTable")), 2);
    EXPECT_EQ(db.count(QStringLiteral("PersonTable")), 1);
    EXPECT_EQ(db.count(QStringLiteral("AccountTable")), 0);
}

TEST(AccountDataImportTest, QuotedAndBareFieldParsers) {
    // next is the position after the field: past its comma when one follows, else just past the
    // closing quote at the line end; field and next are checked only when the call returns 0.
    struct Case {
        const char* name;
        QString line;
        bool quoted;
        int result;
        QString field;
        qsizetype next;
    } cases[] = {
        {"empty quoted field at the end", QStringLiteral("\"\""), true, 0, QString(), 2},
        {"quoted field and comma", QStringLiteral("\"ab\",x"), true, 0, QStringLiteral("ab"), 5},
        {"doubled quotes", QStringLiteral("\"a\"\"b\"\"\",x"), true, 0, QStringLiteral("a\"b\""), 9},
        {"only a doubled quote", QStringLiteral("\"\"\"\""), true, 0, QStringLiteral("\""), 4},
        {"comma inside quotes", QStringLiteral("\"a,b\""), true, 0, QStringLiteral("a,b"), 5},
        {"lone CR and LF inside", QStringLiteral("\"a\rb\nc\""), true, 0, QStringLiteral("a\rb\nc"), 7},
        {"no opening quote", QStringLiteral("a\""), true, 2, QString(), 0},
        {"no closing quote", QStringLiteral("\"ab"), true, 2, QString(), 0},
        {"only an opening quote", QStringLiteral("\""), true, 2, QString(), 0},
        {"letter after the closing quote", QStringLiteral("\"a\"b"), true, 2, QString(), 0},
        {"bare field", QStringLiteral("12,x"), false, 0, QStringLiteral("12"), 3},
        {"empty bare field", QStringLiteral(",x"), false, 0, QString(), 1},
        {"quotes in a bare field stay", QStringLiteral("\"1\",x"), false, 0, QStringLiteral("\"1\""), 4},
        {"bare field without a comma", QStringLiteral("12"), false, 2, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype position = 0;
        QString field;
        const int result =
            c.quoted ? ReadQuotedField(c.line, position, field) : ReadField(c.line, position, field);
        EXPECT_EQ(result, c.result);
        if (result == 0) {
            EXPECT_EQ(field, c.field);
            EXPECT_EQ(position, c.next);
        }
    }
}

TEST(AccountDataImportTest, ReadLineSplitsAtCrLfOnly) {
    const QString text = QStringLiteral("a\rb\nc\r\n\r\nd");
    qsizetype position = 0;
    QStringView line;
    // The first line stops at the CR of the first CR LF, keeping the lone CR and LF inside it; the
    // second line is empty and leaves position at 9, and the final d has no CR LF, so the third
    // call returns 2.
    ASSERT_EQ(ReadLine(text, position, line), 0);
    EXPECT_EQ(line, u"a\rb\nc");
    ASSERT_EQ(ReadLine(text, position, line), 0);
    EXPECT_TRUE(line.isEmpty());
    EXPECT_EQ(position, 9);
    EXPECT_EQ(ReadLine(text, position, line), 2);
}

TEST(AccountDataImportTest, DecodeLineBreaksTakesExactlyTheFourForms) {
    struct Case {
        QString text, decoded;
    } cases[] = {
        {QStringLiteral("<BR><bR><Br><br>"), QStringLiteral("\r\n\r\n\r\n\r\n")},
        {QStringLiteral("<<br>>"), QStringLiteral("<\r\n>")},
        {QStringLiteral("<BR"), QStringLiteral("<BR")},
        {QStringLiteral("<B R>＜BR＞<BRR>"), QStringLiteral("<B R>＜BR＞<BRR>")},
        {QStringLiteral("a<br>"), QStringLiteral("a\r\n")},
        {QString(), QString()},
    };
    for (Case c : cases) {
        // DecodeLineBreaks rewrites its argument in place and returns 0 even when nothing matched;
        // c is a copy, so the table stays as written. Only the four letter-case forms of <BR> with
        // nothing inside are replaced; full-width brackets, a blank or an extra R leave the text
        // as it was.
        EXPECT_EQ(DecodeLineBreaks(c.text), 0);
        EXPECT_EQ(c.text, c.decoded);
    }
}

TEST(AccountDataImportTest, RecordReadersOutsideARunFail) {
    // The record readers return 2 when called outside a ReadAccountData run, while CloseRecordSets
    // returns 0 even with no record set open.
    EXPECT_EQ(ReadPersonRecord(personLine()), 2);
    EXPECT_EQ(ReadItemRecord(itemLine()), 2);
    EXPECT_EQ(CloseRecordSets(), 0);
}

TEST(AccountDataImportTest, AClosedConnectionFails) {
    TestDatabase db;
    // Both a closed connection and a null ConnectionPtr make the read return 2 instead of reaching
    // the text.
    db.connection()->close();
    EXPECT_EQ(read(db, validText()), 2);
    ado::ConnectionPtr none;
    EXPECT_EQ(ReadAccountData(none, validText()), 2);
}

TEST(AccountDataImportTest, ASecondReadAfterAFailureStartsClean) {
    TestDatabase db;
    // The refused first read leaves nothing behind, so the second read meets no key of its own
    // already stored and ends with seven rows: one in each of five sections and two line items.
    ASSERT_EQ(read(db, validText(QStringLiteral("\"bad\""))), 2);
    ASSERT_EQ(read(db, validText()), 0) << LastError().toStdString();
    EXPECT_EQ(totalRows(db), 7);
}

} // namespace AccountDataImportCases
