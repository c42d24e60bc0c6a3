// A database written to a backup file and read into a new database comes back row for row.

#include "AccountDataFixture.h"
#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_AccountDataFile.h"
#include "interchange/Mdl_AccountDataImport.h"

#include <ctime>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <QElapsedTimer>

namespace account_data_round_trip_test {

using namespace AccountDataFixture;

// Writes the source's backup file, reads it into a new database and returns the text written.
QString roundTrip(TestDatabase& source, TestDatabase& target) {
    // A helper that returns a value cannot use gtest's ASSERT macros, so each stage is checked
    // with EXPECT instead. A stage that fails reports its own LastError, and the later stages
    // still run on whatever it left behind.
    QString text;
    EXPECT_EQ(Mdl_AccountDataExport::MakeAccountDataText(source.connection(), text), 0)
        << Mdl_AccountDataExport::LastError().toStdString();
    // The text goes through a real file, so both the encoding done by WriteDataFile and the
    // decoding done by ReadDataFile are part of the round trip.
    const QString path = source.folder() + QStringLiteral("/backup.txt");
    EXPECT_EQ(Mdl_AccountDataFile::WriteDataFile(path, text), 0)
        << Mdl_AccountDataFile::LastError().toStdString();
    QString read;
    EXPECT_EQ(Mdl_AccountDataFile::ReadDataFile(path, read), 0)
        << Mdl_AccountDataFile::LastError().toStdString();
    EXPECT_EQ(Mdl_AccountDataImport::ReadAccountData(target.connection(), read), 0)
        << Mdl_AccountDataImport::LastError().toStdString();
    // Returns the exported text, not the text read back. The file carries one extra line end (see
    // WritesTheTextWithOneMoreLineEnd), so only the exported text can be compared with a second
    // export of the target.
    return text;
}

// Every table with rows at the limits of their columns, Null in every nullable column of
// some row, Japanese texts of the Windows code page, notes of several lines with quotes.
void fillEveryCase(TestDatabase& db) {
    // Builds on fillSmall's rows: the rows below use its keys 1, 10 and 11 as parents and item,
    // and the update changes its account row 21.
    fillSmall(db);
    // A literal "<BR>" in a note comes back as a line break (see below); not here.
    db.execute(ado::Query(QStringLiteral("UPDATE \"AccountTable\" SET \"Note\" = ? WHERE \"Guid\" = ?"),
                          {QStringLiteral("そのまま"), key(21)}));
    // Each repetition is 122 characters: a 22-character line with quotes, a comma, Japanese
    // punctuation and CR LF, then 100 x's. So 500 repetitions give 61,000 characters, all within
    // what left(65534) keeps, and the appended x makes 61,001 characters over 500 lines.
    const QString longNote = (QStringLiteral("献金の記録 \"引用\", 句読点、①髙～－\r\n") + QString(100, u'x'))
                                 .repeated(500)
                                 .left(65534) +
                             u'x'; // ends in a letter: blanks at the ends would be stripped on the way back
    // Texts of 255 characters, the earliest and latest dates in these rows, and a phone number
    // with commas that must stay inside its quoted field instead of splitting it.
    db.addPerson(PersonRow{.guid = key(3),
                           .parentGuid = key(1),
                           .name = QString(255, u'髙'),
                           .pronunciation = QString(255, u'タ'),
                           .postcode = u"999-9999",
                           .address = QString(254, u'①') + u'～',
                           .tel = u"090,1234,5678",
                           .birthday = date(1900, 1, 1),
                           .extinctionDay = date(9999, 12, 31),
                           .naturalFlag = true,
                           .note = longNote});
    // Only the key, the parent and the flag are set, so every nullable column must come back as
    // Null, not as an empty text.
    db.addPerson(
        PersonRow{.guid = key(4), .parentGuid = key(1), .naturalFlag = false}); // every nullable Null
    // A child of the all-Null row 4. Its bare CRs and LFs stay raw in the file, because only CR LF
    // pairs become <BR>. The note begins and ends with CR LF, which the file holds as <BR>, so the
    // stripping of blanks at the ends leaves it whole.
    db.addPerson(PersonRow{.guid = key(5),
                           .parentGuid = key(4),
                           .name = u"\"引用\"だけ",
                           .pronunciation = u"ｲﾝﾖｳ",
                           .note = u"\r\n\r\n\"\r\"\n,\r\r\n"});
    // A mail address of 243 + 11 = 254 characters, and a leap day as baptismal day.
    db.addNaturalPerson(NaturalPersonRow{.guid = key(3),
                                         .mail = QString(243, u'm') + QStringLiteral("@example.jp"),
                                         .baptismalDay = date(2000, 2, 29),
                                         .baptismalPlace = QString(255, u'教')});
    db.addNaturalPerson(NaturalPersonRow{.guid = key(5)});
    // Code 0, with each flag given explicitly, so false flags are written and read back as well as
    // true ones.
    db.addItem(ItemRow{.guid = key(12),
                       .parentGuid = key(10),
                       .name = u"支出",
                       .code = 0,
                       .insideFlag = true,
                       .ordinaryFlag = false,
                       .payFlag = true,
                       .recordableFlag = false,
                       .opponentFlag = false,
                       .monthlyFlag = false});
    // The largest code, and a note of two quotes that the file holds doubled as four.
    db.addItem(ItemRow{.guid = key(13), .parentGuid = key(12), .code = 999999, .note = u"\"\""});
    // Amounts at both ends of the raw range. The raw unit is a ten-thousandth of a yen, so the
    // maximum is written as 922337203685477.5807 (see FieldRenderings); row 24 holds the smallest
    // step, 0.0001 yen.
    db.addAccount(AccountRow{.guid = key(22),
                             .name = QString(255, u'預'),
                             .bankFlag = true,
                             .startDate = date(2024, 4, 1),
                             .balance = Currency::fromRaw(std::numeric_limits<int64_t>::max())});
    db.addAccount(AccountRow{.guid = key(23),
                             .bankFlag = false,
                             .startDate = date(2024, 4, 1),
                             .balance = Currency::fromRaw(-std::numeric_limits<int64_t>::max())});
    db.addAccount(
        AccountRow{.guid = key(24), .startDate = date(2024, 4, 1), .balance = Currency::fromRaw(1)});
    db.addBudget(BudgetRow{.guid = key(40)}); // every nullable Null
    // The budget points at fillSmall's item 11 and holds a negative expenditure, so the sign must
    // survive the trip.
    db.addBudget(BudgetRow{.guid = key(41),
                           .itemGuid = key(11),
                           .income = Currency::fromYen(1200000),
                           .expenditure = Currency::fromYen(-5),
                           .note = u"予算"});
    db.addLineItem(LineItemRow{.guid = key(32)}); // every nullable Null
    // Times one second on each side of midnight, and amounts at both raw extremes: the income
    // negative, the expenditure positive.
    db.addLineItem(LineItemRow{.guid = key(33),
                               .transactDate = date(2025, 3, 31, 23, 59, 59),
                               .entryDate = date(2025, 4, 1, 0, 0, 1),
                               .accountGuid = key(22),
                               .itemGuid = key(12),
                               .opponentGuid = key(23),
                               .insideFlag = true,
                               .income = Currency::fromRaw(-std::numeric_limits<int64_t>::max()),
                               .expenditure = Currency::fromRaw(std::numeric_limits<int64_t>::max()),
                               .targetDate = date(2025, 3, 1),
                               .note = u"振替\r\n「預金」"});
}

TEST(AccountDataRoundTripTest, EveryRowComesBackTableByTable) {
    TestDatabase source;
    fillEveryCase(source);
    TestDatabase target(QStringLiteral("Temp.mdb"));
    const QString text = roundTrip(source, target);
    expectSameTables(source, target);
    // The restored database gives the same file again.
    QString again;
    // A second export of the restored database must match the first character for character. This
    // holds because the filled rows avoid every change the format makes (see the next test).
    // ASSERT keeps the comparison from running on a failed export.
    ASSERT_EQ(Mdl_AccountDataExport::MakeAccountDataText(target.connection(), again), 0);
    EXPECT_EQ(again, text);
}

TEST(AccountDataRoundTripTest, WhatTheFormatChangesOnTheWay) {
    // These changes are the format's own and files rely on them: blanks at both ends and
    // empty texts do not survive, a literal "<BR>" in a note becomes a line break, a line
    // break in a name becomes "<BR>", and the JIS characters typed outside Windows come
    // back in their Windows form.
    TestDatabase source;
    source.addPerson(PersonRow{.guid = key(1),
                               .name = u" 山田 ",
                               .pronunciation = u"",
                               .address = u"一行目\r\n二行目",
                               .note = u"  <BR>前後の空白  "});
    source.addLineItem(LineItemRow{.guid = key(2), .note = u"10時〜12時 − ‖ ¢£¬ —"});
    TestDatabase target(QStringLiteral("Temp.mdb"));
    roundTrip(source, target);
    const auto person = target.open(QStringLiteral("PersonTable"));
    // The blanks on both ends are stripped.
    EXPECT_EQ(person->value(QStringLiteral("Name")).toString(), QStringLiteral("山田"));
    // An empty text comes back as Null.
    EXPECT_TRUE(person->value(QStringLiteral("Pronunciation")).isNull());
    // The address is not a note, so the <BR> that stood for its line break is not turned back; it
    // is now stored as literal text.
    EXPECT_EQ(person->value(QStringLiteral("Address")).toString(), QStringLiteral("一行目<BR>二行目"));
    // The blanks go, and the literal <BR> comes back as CR LF at the front, where stripping no
    // longer removes it.
    EXPECT_EQ(person->value(QStringLiteral("Note")).toString(), QStringLiteral("\r\n前後の空白"));
    const auto lineItem = target.open(QStringLiteral("LineItemTable"));
    // 〜 becomes ～, − becomes －, ‖ becomes ∥, ¢£¬ become ￠￡￢, and — becomes ―.
    EXPECT_EQ(lineItem->value(QStringLiteral("Note")).toString(), QStringLiteral("10時～12時 － ∥ ￠￡￢ ―"));
}

TEST(AccountDataRoundTripTest, TimesAreWallClockTimesWhateverTheTimeZone) {
    // 02:30 on 10 March 2024 does not exist in New York (the clocks jump from 2:00 to 3:00);
    // the books' times are no instants and must come back as written.
    const QByteArray oldZone = qgetenv("TZ");
    // tzset() makes the C library take up the changed TZ, so local-time conversions follow New
    // York from here on.
    qputenv("TZ", "America/New_York");
    tzset();
    TestDatabase source;
    source.execute(
        ado::Query(QStringLiteral("INSERT INTO \"LineItemTable\" (\"Guid\", \"TransactDate\", "
                                  "\"EntryDate\", \"InsideFlag\") VALUES (?, '2024-03-10 02:30:00', "
                                  "'2024-03-10 02:00:00', 0)"),
                   {key(1)}));
    TestDatabase target(QStringLiteral("Temp.mdb"));
    const QString text = roundTrip(source, target);
    // A third database reads the same text edited by hand: dashes, two blanks and an unpadded hour
    // for the nonexistent time, plus the empty last line a file gives on reading.
    TestDatabase other(QStringLiteral("Other.mdb"));
    const int otherForm = Mdl_AccountDataImport::ReadAccountData(
        other.connection(),
        QString(text).replace(QStringLiteral("2024/03/10 02:30:00"), QStringLiteral("2024-03-10  2:30:00")) +
            QStringLiteral("\r\n")); // the file's empty last line
    // The zone is restored before the checks, so a failing ASSERT below, which leaves the test
    // early, cannot hand New York time to later tests. A TZ that was unset before is unset again
    // rather than set empty.
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
    // The export writes the stored wall-clock times unchanged, in the file's slash form.
    EXPECT_NE(text.indexOf(QStringLiteral("\"2024/03/10 02:30:00\",\"2024/03/10 02:00:00\"")), -1);
    // The hour that New York skips must still read 02:30 after the restore.
    EXPECT_EQ(target.scalar(ado::Query(QStringLiteral("SELECT \"TransactDate\" FROM \"LineItemTable\""))),
              Value(date(2024, 3, 10, 2, 30)));
    ASSERT_EQ(otherForm, 0) << Mdl_AccountDataImport::LastError().toStdString();
    EXPECT_EQ(other.scalar(ado::Query(QStringLiteral("SELECT \"TransactDate\" FROM \"LineItemTable\""))),
              Value(date(2024, 3, 10, 2, 30)));
}

TEST(AccountDataRoundTripTest, HundredThousandLineItemsInAFewSeconds) {
    constexpr int Rows = 100000;
    TestDatabase source;
    fillSmall(source);
    std::vector<LineItemRow> rows;
    rows.reserve(Rows);
    for (int i = 0; i < Rows; ++i)
        rows.push_back(
            LineItemRow{.guid = key(1000000 + i),
                        .transactDate = date(2024, 4 + i % 12 / 3, 1 + i % 28, i % 24, i % 60, i % 60),
                        .entryDate = date(2024, 4, 1, 9, 0, 0).addDays(i % 365),
                        .accountGuid = key(20 + i % 2),
                        .itemGuid = key(11),
                        .opponentGuid = i % 3 ? Value(key(2)) : Value::null(),
                        .insideFlag = i % 7 == 0,
                        .income = i % 2 ? Value(Currency::fromYen(1000 + i)) : Value::null(),
                        .expenditure = i % 2 ? Value::null() : Value(Currency::fromYen(-(i % 500))),
                        .targetDate = date(2024, 4 + i % 9, 1),
                        .note = i % 5 ? Value(QStringLiteral("月定献金 %1月分 \"髙\"\r\n①").arg(i % 12 + 1))
                                      : Value::null()});
    source.addLineItems(rows);

    TestDatabase target(QStringLiteral("Temp.mdb"));
    const QString path = source.folder() + QStringLiteral("/backup.txt");
    // restart() returns the time since the last start and begins a new span, so each stage is
    // timed on its own.
    QElapsedTimer timer;
    timer.start();
    QString text;
    ASSERT_EQ(Mdl_AccountDataExport::MakeAccountDataText(source.connection(), text), 0);
    const qint64 built = timer.restart();
    ASSERT_EQ(Mdl_AccountDataFile::WriteDataFile(path, text), 0);
    const qint64 written = timer.restart();
    QString read;
    ASSERT_EQ(Mdl_AccountDataFile::ReadDataFile(path, read), 0);
    const qint64 decoded = timer.restart();
    ASSERT_EQ(Mdl_AccountDataImport::ReadAccountData(target.connection(), read), 0)
        << Mdl_AccountDataImport::LastError().toStdString();
    const qint64 restored = timer.restart();
    // Printed for reading only; the limit is checked below.
    std::cout << "[ timing ] " << Rows << " line items, " << text.size() << " characters: text " << built
              << " ms, file write " << written << " ms, file read " << decoded << " ms, rows written "
              << restored << " ms\n";
    // The target holds only what the file carried, so the 2 rows beyond Rows are fillSmall's own
    // line items.
    EXPECT_EQ(target.count(QStringLiteral("LineItemTable")), Rows + 2);
    // The four stages together must stay under 50,000 ms.
    EXPECT_LT(built + written + decoded + restored, 50000);
    // Index 5 is the sixth section, LINE_ITEM, in the order the empty-database file lists its
    // tags.
    const auto& lineItems = Mdl_AccountDataFormat::Sections()[5];
    // EXPECT_TRUE rather than EXPECT_EQ, so a failure reports the expression instead of printing
    // 100,000 rows twice.
    EXPECT_TRUE(tableRows(source, lineItems) == tableRows(target, lineItems));
}

} // namespace account_data_round_trip_test
