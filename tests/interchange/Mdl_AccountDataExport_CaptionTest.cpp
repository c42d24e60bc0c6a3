// A backup refused for a character its code page cannot hold names the row as the user finds
// it and the column by the caption of the box where the user can change it, never by the
// table's own column name. The character is written by another tool, straight into the file.
#include "AccountDataFixture.h"
#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_AccountDataFile.h"
#include "platform/Cp932File.h"

#include <gtest/gtest.h>

namespace mdl_account_data_export_caption_test {

using namespace AccountDataFixture;

// A member in a group, the member's details, an item with its budget, a cash book and a
// line item: every row plain CP932 text.
void fillOneOfEach(TestDatabase& db) {
    db.addPerson(PersonRow{.guid = key(1), .name = u"髙田教会", .naturalFlag = false});
    db.addPerson(PersonRow{.guid = key(2), .parentGuid = key(1), .name = u"婦人会", .naturalFlag = false});
    db.addPerson(
        PersonRow{.guid = key(3), .parentGuid = key(2), .name = u"佐藤 一郎", .pronunciation = u"サトウ"});
    db.addNaturalPerson(NaturalPersonRow{.guid = key(3), .mail = u"sato@example.jp"});
    db.addItem(ItemRow{.guid = key(10), .name = u"収入"});
    db.addItem(ItemRow{.guid = key(11), .parentGuid = key(10), .name = u"月定献金"});
    db.addBudget(BudgetRow{.guid = key(20), .itemGuid = key(11), .income = Currency::fromYen(1000)});
    db.addAccount(key(30), QStringLiteral("現金出納帳"));
    db.addLineItem(LineItemRow{.guid = key(40),
                               .transactDate = date(2024, 9, 1),
                               .entryDate = date(2024, 9, 1, 10),
                               .accountGuid = key(30),
                               .itemGuid = key(11),
                               .income = Currency::fromYen(500)});
}

const QString kRefused =
    QStringLiteral("に、ファイルの文字コード（Shift_JIS）で書けない文字「𠮷」（U+20BB7）があります。");

TEST(AccountDataExportCaptionTest, ARefusedCharacterIsNamedByTheCaptionOfItsBox) {
    const struct Case {
        const char16_t* table;
        const char16_t* column;
        int row;           // the key of the row changed
        const char* named; // the table, the row and the column as the message names them
    } cases[] = {
        {u"PersonTable", u"Name", 3, "会員情報の「𠮷」の氏名"},
        {u"PersonTable", u"Name", 2, "会員情報の「𠮷」の名称"},
        {u"PersonTable", u"Pronunciation", 3, "会員情報の「佐藤 一郎」のフリガナ"},
        {u"PersonTable", u"Postcode", 3, "会員情報の「佐藤 一郎」の郵便番号"},
        {u"PersonTable", u"Address", 3, "会員情報の「佐藤 一郎」の住所"},
        {u"PersonTable", u"Tel", 2, "会員情報の「婦人会」の電話番号"},
        {u"PersonTable", u"Note", 3, "会員情報の「佐藤 一郎」の備考"},
        {u"NaturalPersonTable", u"Mail", 3, "会員の個人情報の「佐藤 一郎」のEメール"},
        {u"NaturalPersonTable", u"BaptismalPlace", 3, "会員の個人情報の「佐藤 一郎」の受洗場所"},
        {u"ItemTable", u"Name", 11, "科目情報の「𠮷」の科目名"},
        {u"ItemTable", u"Note", 11, "科目情報の「月定献金」の摘要一覧"},
        {u"AccountTable", u"Name", 30, "口座情報の「𠮷」の口座名"},
        {u"AccountTable", u"Note", 30, "口座情報の「現金出納帳」の備考"},
        {u"BudgetTable", u"Note", 20, "予算の「月定献金」の備考"},
        {u"LineItemTable", u"Note", 40,
         "取引データの「現金出納帳」の2024/09/01の取引（月定献金、収入500円）の備考"},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromUtf16(c.table), column = QString::fromUtf16(c.column);
        SCOPED_TRACE((table + u'.' + column + u' ' + key(c.row)).toStdString());
        TestDatabase db;
        fillOneOfEach(db);
        ASSERT_EQ(db.execute(ado::Query(QStringLiteral("UPDATE %1 SET %2 = ? WHERE \"Guid\" = ?")
                                            .arg(ado::quoted(table), ado::quoted(column)),
                                        {Value(QStringLiteral("𠮷")), Value(key(c.row))})),
                  1);
        const QString expected = QString::fromUtf8(c.named) + kRefused;

        QString text = QStringLiteral("old");
        EXPECT_EQ(Mdl_AccountDataExport::MakeAccountDataText(db.connection(), text), 2);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_TRUE(Mdl_AccountDataExport::LastError().startsWith(expected))
            << Mdl_AccountDataExport::LastError().toStdString();
        EXPECT_FALSE(Mdl_AccountDataExport::LastError().contains(column))
            << Mdl_AccountDataExport::LastError().toStdString();

        // The writer straight into the file says the same.
        Cp932File file = Mdl_AccountDataFile::OpenDataFile(db.folder() + QStringLiteral("/backup.txt"));
        EXPECT_EQ(Mdl_AccountDataExport::WriteAccountData(db.connection(), file), 2);
        EXPECT_TRUE(Mdl_AccountDataExport::LastError().startsWith(expected))
            << Mdl_AccountDataExport::LastError().toStdString();
    }
}

// Line items of one day are told apart by their cash book, item, other party (a member, or
// the other cash book of a transfer), the month paid for and amount, as the cash book's
// columns show them; a character lost before it reached the file (bytes another tool wrote
// that are no UTF-8, read as U+FFFD) is said to be broken.
TEST(AccountDataExportCaptionTest, ALineItemIsNamedByItsBookDayItemOtherPartyMonthAndAmount) {
    const QString broken = QStringLiteral("に、壊れた文字（U+FFFD）があります。");
    // A line item of the day of the one in fillOneOfEach.
    const auto sameDay = [](const QString& account, const Value& item, const Value& income,
                            const Value& expenditure, const Value& note,
                            const Value& opponent = Value::null(), const Value& month = Value::null()) {
        return LineItemRow{.guid = key(41),
                           .transactDate = date(2024, 9, 1),
                           .accountGuid = account,
                           .itemGuid = item,
                           .opponentGuid = opponent,
                           .income = income,
                           .expenditure = expenditure,
                           .targetDate = month,
                           .note = note};
    };
    const Value none = Value::null();
    const struct Case {
        const char* name;
        LineItemRow row;
        const char* named; // the row and the column as the message names them
        QString refused;
        const char* storedNote = nullptr; // the note as another tool writes it, in SQL
    } cases[] = {
        {"a payment from another book the same day",
         sameDay(key(31), key(12), none, Currency::fromYen(1200), QStringLiteral("𠮷")),
         "取引データの「預金」の2024/09/01の取引（事務費、支出1,200円）の備考", kRefused},
        {"without item and amounts", sameDay(key(30), none, none, none, QStringLiteral("𠮷")),
         "取引データの「現金出納帳」の2024/09/01の取引の備考", kRefused},
        // The same book, day, item and amount as the line item of fillOneOfEach.
        {"a member's monthly offering",
         sameDay(key(30), key(11), Currency::fromYen(500), none, QStringLiteral("𠮷"), key(3),
                 date(2024, 10, 1)),
         "取引データの「現金出納帳」の2024/09/01の取引（月定献金、相手：佐藤 "
         "一郎、2024年10月分、収入500円）の備考",
         kRefused},
        {"a group as the other party",
         sameDay(key(30), key(11), Currency::fromYen(500), none, QStringLiteral("𠮷"), key(2)),
         "取引データの「現金出納帳」の2024/09/01の取引（月定献金、相手：婦人会、収入500円）の備考", kRefused},
        {"a transfer names the other book",
         sameDay(key(31), key(12), Currency::fromYen(300), none, QStringLiteral("𠮷"), key(30)),
         "取引データの「預金」の2024/09/01の取引（事務費、相手：現金出納帳、収入300円）の備考", kRefused},
        {"an other party that is gone is left out",
         sameDay(key(31), key(12), Currency::fromYen(300), none, QStringLiteral("𠮷"), key(99)),
         "取引データの「預金」の2024/09/01の取引（事務費、収入300円）の備考", kRefused},
        {"a replacement character",
         sameDay(key(31), key(12), Currency::fromYen(300), none, QStringLiteral("会費\uFFFD")),
         "取引データの「預金」の2024/09/01の取引（事務費、収入300円）の備考", broken},
        {"a lone surrogate's bytes, written by another tool",
         sameDay(key(31), key(12), Currency::fromYen(300), none, none),
         "取引データの「預金」の2024/09/01の取引（事務費、収入300円）の備考", broken,
         "CAST(X'E4BC9AE8B2BBEDA182' AS TEXT)"}, // "会費" and U+D842 as if it were UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        fillOneOfEach(db);
        db.addAccount(key(31), QStringLiteral("預金"));
        db.addItem(ItemRow{.guid = key(12), .parentGuid = key(10), .name = u"事務費"});
        db.addLineItem(c.row);
        if (c.storedNote)
            db.execute(
                ado::Query(QStringLiteral("UPDATE \"LineItemTable\" SET \"Note\" = %1 WHERE \"Guid\" = ?")
                               .arg(QLatin1String(c.storedNote)),
                           {Value(key(41))}));
        QString text;
        EXPECT_EQ(Mdl_AccountDataExport::MakeAccountDataText(db.connection(), text), 2);
        EXPECT_EQ(Mdl_AccountDataExport::LastError().toStdString(),
                  (QString::fromUtf8(c.named) + c.refused +
                   QStringLiteral("この文字を別の文字に書き換えてから、もう一度書き出してください。"))
                      .toStdString());
        EXPECT_FALSE(Mdl_AccountDataExport::LastError().contains(QChar(0xFFFD)));
    }
}

TEST(AccountDataExportCaptionTest, AMemberWithoutThePersonRowIsNamedByTheKey) {
    TestDatabase db;
    db.addNaturalPerson(NaturalPersonRow{.guid = key(9), .baptismalPlace = u"𠮷祥寺教会"});
    QString text;
    EXPECT_EQ(Mdl_AccountDataExport::MakeAccountDataText(db.connection(), text), 2);
    EXPECT_TRUE(Mdl_AccountDataExport::LastError().startsWith(
        QStringLiteral("会員の個人情報のキー%1の行の受洗場所").arg(key(9)) + kRefused))
        << Mdl_AccountDataExport::LastError().toStdString();
}

} // namespace mdl_account_data_export_caption_test
