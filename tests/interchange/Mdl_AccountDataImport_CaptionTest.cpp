// A restore refused for a field it cannot read names the line, the section and the column
// by the caption of the box where the user sees it in the program's windows ("氏名" of a
// member, "名称" of a group, "前年度繰越金"), never by the table's own column name.
#include "AccountDataFixture.h"
#include "interchange/Mdl_AccountDataImport.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace mdl_account_data_import_caption_test {

using namespace AccountDataFixture;

// The record line of each section, field by field as written, every field valid: a member,
// the member's details, an item, a cash book, a budget and a line item.
QList<QStringList> validFields() {
    // none is an empty quoted field, and q wraps a text in quotes as it is written in a record
    // line.
    const QString none = QStringLiteral("\"\"");
    const auto q = [](const QString& text) { return u'"' + text + u'"'; };
    // Field indexes used by the cases: in [PERSON], 1 is the parent key, 2 the name, 4 the
    // postcode, 7 and 8 the days, 9 the member-or-group flag and 10 the note; the empty bare
    // fields of [BUDGET] and [LINE_ITEM] are accepted as written.
    return {
        {q(key(2)), q(key(1)), q(QStringLiteral("山田")), q(QStringLiteral("ヤマダ")),
         q(QStringLiteral("123-4567")), none, none, q(QStringLiteral("1960/01/02")), none,
         QStringLiteral("1"), q(QStringLiteral("n"))},
        {q(key(2)), q(QStringLiteral("a@b.jp")), q(QStringLiteral("1980/12/25")), none},
        {q(key(11)), q(ado::ZeroGuid), q(QStringLiteral("献金")), QStringLiteral("101"), QStringLiteral("0"),
         QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("0"), none},
        {q(key(20)), q(QStringLiteral("現金")), QStringLiteral("0"), q(QStringLiteral("2024/04/01")),
         QStringLiteral("12345"), none},
        {q(key(40)), q(key(11)), QString(), QStringLiteral("3000"), none},
        {q(key(30)), q(QStringLiteral("2024/04/07 10:00:00")), q(QStringLiteral("2024/04/07 09:05:03")),
         q(key(20)), q(key(11)), none, QStringLiteral("0"), QStringLiteral("5000"), QString(), none, none},
    };
}

// A complete backup with one line in each section; the section's line has its fields
// changed as given (index -> text as written). The record line of section i is line 3 + 2i.
QString backupText(int section, const QList<std::pair<int, QString>>& changes) {
    // Tags in the order they are written; fields[i] is the record line of tags[i].
    const QStringList tags{QStringLiteral("[PERSON]"), QStringLiteral("[NATURALPERSON]"),
                           QStringLiteral("[ITEM]"),   QStringLiteral("[ACCOUNT]"),
                           QStringLiteral("[BUDGET]"), QStringLiteral("[LINE_ITEM]")};
    QList<QStringList> fields = validFields();
    // A change replaces the whole written field, quotes included, so a case can drop a quote or
    // add one around a bare field.
    for (const auto& [index, text] : changes)
        fields[section][index] = text;
    // The header, then a tag and its record line per section, then the closing empty line;
    // crLfLines ends each entry with CR LF.
    QStringList lines{QStringLiteral("[HED],QL DATA FORMAT,2.0")};
    for (int i = 0; i < tags.size(); ++i)
        lines << tags[i] << fields[i].join(u',');
    lines << QString();
    return TextCodec::crLfLines(lines);
}

TEST(AccountDataImportCaptionTest, ARefusedFieldIsNamedByTheCaptionOfItsBox) {
    // Written as field 9, this makes the row a group, and the captions of fields 2 and 8 turn to
    // 名称 and 解散日 instead of the member's 氏名.
    const QString group = QStringLiteral("0"); // NaturalFlag of a group
    // 256 characters, one over the 255 allowed, written as a quoted field.
    const QString tooLong = u'"' + QString(256, u'名') + u'"';
    const struct Case {
        int section;
        QList<std::pair<int, QString>> changes;
        const char* column; // the table's own name, never shown
        const char* refusal;
    } cases[] = {
        {0, {{2, tooLong}}, "Name", "3行目：[PERSON]（会員情報）の氏名が255文字を超えています。"},
        {0, {{2, tooLong}, {9, group}}, "Name", "3行目：[PERSON]（会員情報）の名称が255文字を超えています。"},
        {0,
         {{1, QStringLiteral("\"{1}\"")}},
         "ParentGuid",
         "3行目：[PERSON]（会員情報）の所属の「{1}」は38文字のキーではありません。"},
        {0,
         {{7, QStringLiteral("\"1960/13/02\"")}},
         "Birthday",
         "3行目：[PERSON]（会員情報）の誕生日の「1960/13/02」は日付（yyyy/mm/dd）として読めません。"},
        {0,
         {{8, QStringLiteral("\"1960/13/02\"")}, {9, group}},
         "ExtinctionDay",
         "3行目：[PERSON]（会員情報）の解散日の「1960/13/02」は日付（yyyy/mm/dd）として読めません。"},
        {0,
         {{4, QStringLiteral("\"123-45678\"")}},
         "Postcode",
         "3行目：[PERSON]（会員情報）の郵便番号が8文字を超えています。"},
        {0,
         {{9, QStringLiteral("2")}},
         "NaturalFlag",
         "3行目：[PERSON]（会員情報）の会員かグループかの「2」は「1」か「0」ではありません。"},
        {0,
         {{10, QStringLiteral("\"n")}},
         "Note",
         "3行目：[PERSON]（会員情報）の備考が読めません（「\"」で囲まれた欄がありません）。"},
        {1,
         {{1, tooLong}},
         "Mail",
         "5行目：[NATURALPERSON]（会員の個人情報）のEメールが255文字を超えています。"},
        {1,
         {{2, QStringLiteral("\"1980/02/30\"")}},
         "BaptismalDay",
         "5行目：[NATURALPERSON]（会員の個人情報）の受洗日の「1980/02/30」は日付（yyyy/mm/"
         "dd）として読めません。"},
        {2, {{2, tooLong}}, "Name", "7行目：[ITEM]（科目情報）の科目名が255文字を超えています。"},
        {2,
         {{3, QStringLiteral("1000000")}},
         "Code",
         "7行目：[ITEM]（科目情報）の科目コードの「1000000」は0から999999までの科目コードではありません。"},
        {2,
         {{6, QStringLiteral("x")}},
         "PayFlag",
         "7行目：[ITEM]（科目情報）の収支区分の「x」は「1」か「0」ではありません。"},
        {2,
         {{9, QStringLiteral("\"0\"")}},
         "MonthlyFlag",
         "7行目：[ITEM]（科目情報）の支払対象月の「\"0\"」は「1」か「0」ではありません。"},
        {3,
         {{4, QStringLiteral("12a")}},
         "Balance",
         "9行目：[ACCOUNT]（口座情報）の前年度繰越金の「12a」は扱える範囲の金額ではありません。"},
        {3,
         {{3, QStringLiteral("\"2024/04/31\"")}},
         "StartDate",
         "9行目：[ACCOUNT]（口座情報）の会計期間の「2024/04/31」は日付（yyyy/mm/dd）として読めません。"},
        {3,
         {{2, QStringLiteral("2")}},
         "BankFlag",
         "9行目：[ACCOUNT]（口座情報）の口座タイプの「2」は「1」か「0」ではありません。"},
        {4,
         {{3, QStringLiteral("3000円")}},
         "Expenditure",
         "11行目：[BUDGET]（予算）の予算の「3000円」は扱える範囲の金額ではありません。"},
        {4,
         {{1, QStringLiteral("\"x\"")}},
         "ItemGuid",
         "11行目：[BUDGET]（予算）の科目の「x」は38文字のキーではありません。"},
        {5,
         {{2, QStringLiteral("\"2024/04/07\"")}},
         "EntryDate",
         "13行目：[LINE_ITEM]（取引データ）の入力日時の「2024/04/07」は日時（yyyy/mm/dd "
         "hh:mm:ss）として読めません。"},
        {5,
         {{8, QStringLiteral("\"500\"")}},
         "Expenditure",
         "13行目：[LINE_ITEM]（取引データ）の支出の「\"500\"」は扱える範囲の金額ではありません。"},
        {5,
         {{5, QStringLiteral("{00000000-0000-0000-0000-000000000001}")}},
         "OpponentGuid",
         "13行目：[LINE_ITEM]（取引データ）の相手が読めません（「\"」で囲まれた欄がありません）。"},
        {5,
         {{9, QStringLiteral("\"2024/4/1\"")}},
         "TargetDate",
         "13行目：[LINE_ITEM]（取引データ）の支払対象月の「2024/4/1」は日付（yyyy/mm/dd）として読めません。"},
    };
    // Each case reads into a fresh database and must match the whole refusal, line number and
    // caption included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        TestDatabase db;
        EXPECT_EQ(Mdl_AccountDataImport::ReadAccountData(db.connection(), backupText(c.section, c.changes)),
                  2);
        EXPECT_EQ(Mdl_AccountDataImport::LastError(), QString::fromUtf8(c.refusal));
        // The table's column name must appear nowhere in the message, the group cases included,
        // where the same column gets another caption.
        EXPECT_FALSE(Mdl_AccountDataImport::LastError().contains(QString::fromUtf8(c.column)));
    }
}

// The unchanged backup is read, so each refusal above comes from its one changed field and not
// from the rest of the text.
TEST(AccountDataImportCaptionTest, TheValidBackupOfTheCasesIsRead) {
    TestDatabase db;
    EXPECT_EQ(Mdl_AccountDataImport::ReadAccountData(db.connection(), backupText(0, {})), 0)
        << Mdl_AccountDataImport::LastError().toStdString();
}

} // namespace mdl_account_data_import_caption_test
