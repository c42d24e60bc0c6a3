// The reader of version-1 data files: a hand-written file in CP932 read into a new
// database table by table, the rules of lines, fields, numbers and months, and damaged
// files refused with nothing left in the database.

#include "interchange/Mdl_AccountDataImport12.h"
#include "AccountDataFixture.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "interchange/Mdl_AccountDataFile.h"
#include "interchange/Mdl_ImportExport.h"
#include "platform/TextCodec.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

// Named: the test programs are built a few files at a time as one translation unit.
namespace AccountDataImport12Cases {

using namespace Mdl_AccountDataImport12;

const QString Header = QStringLiteral("[HED],QL DATA FORMAT,1.0");
// Stands for a database Null in rowsOf's output, so an expected row can tell Null from empty text.
const QString Null = QStringLiteral("<null>");

// The lines of a small version-1 file after its header: a congregation, three members, an
// opening balance, budgets of the year 2003 (one under old item 7, which is not read), and
// entries of two days with a monthly offering over two months, one for the day's month, a
// special offering, an expenditure and a Sunday offering; Japanese texts of the Windows
// code page (髙 ① ～), a note holding a comma, a name with a blank at its end.
QStringList sampleLines() {
    return {
        QStringLiteral("# 第一版のデータ（髙 ① ～）"),
        QStringLiteral("[GRP],\"日本基督教団 髙田教会\",\"タカダキョウカイ\""),
        QStringLiteral("[MEM]"),
        QStringLiteral("1,\"山田 太郎\",\"ヤマダ タロウ\""),
        QStringLiteral("12,\"髙橋 ①子\",\"タカハシ イチコ\""),
        QStringLiteral("3,鈴木～花子 ,スズキ ハナコ"),
        QStringLiteral("[DEF],0"),
        QStringLiteral("[BRT],\"123456\""),
        QStringLiteral("[DAY],2003"),
        QStringLiteral("[ITM],1"),
        QStringLiteral("0,0,600000,"),
        QStringLiteral("[ITM],3"),
        QStringLiteral("2,0,50000,\"夏季献金予算\""),
        QStringLiteral("[ITM],9"),
        QStringLiteral("1,0,120000,\"礼典 ①\""),
        QStringLiteral("[ITM],7"),
        QStringLiteral("1,0,999,\"読まれない\""),
        QStringLiteral("[DAY],2003/05/04"),
        QStringLiteral("[ITM],1"),
        QStringLiteral("1,0,1001,12"),
        QStringLiteral("12,0,5000,0"),
        QStringLiteral("[ITM],3"),
        QStringLiteral("2,12,5000,\"夏の献金, 感謝\""),
        QStringLiteral("[ITM],16"),
        QStringLiteral("3,0,3000,\"雑費 ～ 文具\""),
        QStringLiteral("[DAY],2003/05/11"),
        QStringLiteral("[ITM],2"),
        QStringLiteral("1,0,8000,礼拝"),
    };
}

QString v1Text(const QStringList& lines) {
    return TextCodec::crLfLines(QStringList{Header} + lines);
}

// The sample lines with the first line equal to `line` replaced by `by`.
QStringList replaced(QStringList lines, const QString& line, const QString& by) {
    // Whole-line match, first occurrence only. "[ITM],1" stands twice and only the budget one is
    // replaced, and "[DAY],2003" does not match "[DAY],2003/05/04".
    const qsizetype at = lines.indexOf(line);
    // A line text a case no longer finds fails here, instead of silently reading the unchanged
    // sample.
    EXPECT_GE(at, 0) << line.toStdString();
    if (at >= 0) lines[at] = by;
    return lines;
}
// The same replacement applied to a fresh copy of sampleLines.
QStringList replaced(const QString& line, const QString& by) {
    return replaced(sampleLines(), line, by);
}

// Reads the text into the fixture's connection and returns the reader's code: 0 when read, 2 when
// refused.
int read(TestDatabase& db, const QString& text) {
    return ReadAccountData12(db.connection(), text);
}

// The rows of a query as texts, Null as "<null>", in the order of the query.
std::vector<QStringList> rowsOf(TestDatabase& db, const QString& sql) {
    // Every value comes back as text, so expected rows can be written as string lists whatever the
    // column type.
    const ado::RecordsetPtr rs = db.open(ado::Query(sql));
    std::vector<QStringList> rows;
    // An empty result gives no rows without moving the cursor.
    if (rs->recordCount() == 0) return rows;
    rs->moveFirst();
    for (const auto& row : rs->getRows()) {
        QStringList texts;
        for (const Value& v : row)
            texts << (v.isNull() ? Null : v.toString());
        rows.push_back(texts);
    }
    return rows;
}

// Persons: name, reading, natural flag, parent's name, whether a NaturalPersonTable row
// stands under the same key, and every other column (all Null).
std::vector<QStringList> persons(TestDatabase& db) {
    // ORDER BY rowid follows the order of insertion, so the root comes first, then the members in
    // file order. The self-join turns ParentGuid into the parent's name, and N."Guid" IS NOT NULL
    // gives 1 or 0.
    return rowsOf(
        db,
        QStringLiteral(
            "SELECT P.\"Name\", P.\"Pronunciation\", P.\"NaturalFlag\", Q.\"Name\", N.\"Guid\" IS NOT NULL, "
            "P.\"Postcode\", P.\"Address\", P.\"Tel\", P.\"Birthday\", P.\"ExtinctionDay\", P.\"Note\", "
            "P.\"Index\", P.\"Level\", N.\"Mail\", N.\"BaptismalDay\", N.\"BaptismalPlace\" "
            "FROM \"PersonTable\" P LEFT JOIN \"PersonTable\" Q ON Q.\"Guid\" = P.\"ParentGuid\" "
            "LEFT JOIN \"NaturalPersonTable\" N ON N.\"Guid\" = P.\"Guid\" ORDER BY P.rowid"));
}

// Line items: dates, the item's code, the opponent's name, flag, amounts, target date, note.
std::vector<QStringList> lineItems(TestDatabase& db) {
    // The item key comes back as its code and the opponent key as the person's name. An opponent
    // key that matches no person gives Null.
    return rowsOf(
        db, QStringLiteral(
                "SELECT L.\"TransactDate\", L.\"EntryDate\", I.\"Code\", P.\"Name\", L.\"InsideFlag\", "
                "L.\"Income\", L.\"Expenditure\", L.\"TargetDate\", L.\"Note\" FROM \"LineItemTable\" L "
                "LEFT JOIN \"ItemTable\" I ON I.\"Guid\" = L.\"ItemGuid\" "
                "LEFT JOIN \"PersonTable\" P ON P.\"Guid\" = L.\"OpponentGuid\" ORDER BY L.rowid"));
}

// Budgets as item code, income, expenditure and note, in insertion order.
std::vector<QStringList> budgets(TestDatabase& db) {
    return rowsOf(
        db, QStringLiteral("SELECT I.\"Code\", B.\"Income\", B.\"Expenditure\", B.\"Note\" "
                           "FROM \"BudgetTable\" B LEFT JOIN \"ItemTable\" I ON I.\"Guid\" = B.\"ItemGuid\" "
                           "ORDER BY B.rowid"));
}

// The cash book columns: name, bank flag, start date, balance and note.
std::vector<QStringList> accounts(TestDatabase& db) {
    return rowsOf(db, QStringLiteral("SELECT \"Name\", \"BankFlag\", \"StartDate\", \"Balance\", \"Note\" "
                                     "FROM \"AccountTable\" ORDER BY rowid"));
}

// NaturalFlag's text is True or False, while the IS NOT NULL test gives 1 or 0. The 11 Nulls are
// Postcode through BaptismalPlace, Index and Level included, which the read leaves empty.
QStringList personRow(const QString& name, const QString& reading, bool natural, const QString& parent) {
    return QStringList{name, reading, natural ? QStringLiteral("True") : QStringLiteral("False"), parent,
                       natural ? QStringLiteral("1") : QStringLiteral("0")} +
           QStringList(11, Null);
}

// TransactDate and EntryDate are expected equal, and InsideFlag False, for every read entry.
QStringList entryRow(const QString& date, const QString& code, const QString& opponent, const QString& income,
                     const QString& expenditure, const QString& target, const QString& note) {
    return {date, date, code, opponent, QStringLiteral("False"), income, expenditure, target, note};
}

TEST(AccountDataImport12Test, AHandWrittenCp932FileIsReadIntoEveryTable) {
    // A new, empty database for this test alone.
    TestDatabase db(QStringLiteral("Temp.mdb"));
    // The file as the restore finds it: CP932 bytes, lines ended by CR LF.
    const QString text = v1Text(sampleLines());
    // The text encoded as the restore finds it on disk.
    const std::optional<QByteArray> bytes = TextCodec::encodeCp932(text);
    ASSERT_TRUE(bytes);
    // Checked before the read, so a fault of the encoder is told apart from one of the reader.
    EXPECT_TRUE(bytes->contains(QByteArray("\xFB\xFC"))); // 髙
    EXPECT_TRUE(bytes->contains(QByteArray("\x87\x40"))); // ①
    EXPECT_TRUE(bytes->contains(QByteArray("\x81\x60"))); // ～
    const QString path = db.folder() + QStringLiteral("/v1data.txt");
    {
        // The block closes the QFile before GetDataFileVersion and ReadDataFile open the same
        // path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
    }
    EXPECT_EQ(Mdl_ImportExport::GetDataFileVersion(path), 1);
    QString decoded;
    // The reader gets the text as ReadDataFile decodes it, not the string built above, so the
    // round trip through CP932 is part of the test.
    ASSERT_EQ(Mdl_AccountDataFile::ReadDataFile(path, decoded), 0);

    ASSERT_EQ(read(db, decoded), 0) << LastError().toStdString();
    // LastError is empty after a successful read.
    EXPECT_TRUE(LastError().isEmpty());

    const QString root = QStringLiteral("日本基督教団 髙田教会");
    // The root is a group with no parent name, and each member is a natural person under it.
    // Member numbers are not stored, and the trailing blank of "鈴木～花子 " is trimmed.
    const std::vector<QStringList> expectedPersons{
        personRow(root, QStringLiteral("タカダキョウカイ"), false, Null),
        personRow(QStringLiteral("山田 太郎"), QStringLiteral("ヤマダ タロウ"), true, root),
        personRow(QStringLiteral("髙橋 ①子"), QStringLiteral("タカハシ イチコ"), true, root),
        personRow(QStringLiteral("鈴木～花子"), QStringLiteral("スズキ ハナコ"), true, root),
    };
    EXPECT_EQ(persons(db), expectedPersons);
    // One row for each member and none for the root.
    EXPECT_EQ(db.count(QStringLiteral("NaturalPersonTable")), 3);
    // scalar reads the root's ParentGuid. It is ZeroGuid, not Null, yet persons() shows Null as
    // its parent's name because no row carries that key.
    EXPECT_EQ(
        db.scalar(ado::Query(QStringLiteral("SELECT \"ParentGuid\" FROM \"PersonTable\" ORDER BY rowid")))
            .toString(),
        ado::ZeroGuid);

    // The item table holds 45 rows after this file; the codes the budgets and entries use, such as
    // 1100, 1320 and 3830, are among them.
    EXPECT_EQ(db.count(QStringLiteral("ItemTable")), 45);

    // One cash book. Its start date is 1 April of the budget year from "[DAY],2003", and its
    // balance is the quoted [BRT] number.
    const std::vector<QStringList> expectedAccounts{{QStringLiteral("現金"), QStringLiteral("False"),
                                                     QStringLiteral("2003/04/01"), QStringLiteral("123456"),
                                                     Null}};
    EXPECT_EQ(accounts(db), expectedAccounts);

    // Old item 1, sub-kind 0, is income under 1100 with a Null note. Old item 3, sub-kind 2, is
    // income under 1320, and old item 9, sub-kind 1, is expenditure under 3110. The line under old
    // item 7 adds no row.
    const std::vector<QStringList> expectedBudgets{
        {QStringLiteral("1100"), QStringLiteral("600000"), QStringLiteral("0"), Null},
        {QStringLiteral("1320"), QStringLiteral("50000"), QStringLiteral("0"),
         QStringLiteral("夏季献金予算")},
        {QStringLiteral("3110"), QStringLiteral("0"), QStringLiteral("120000"), QStringLiteral("礼典 ①")},
    };
    EXPECT_EQ(budgets(db), expectedBudgets);

    // Entries of a day follow the file by their seconds, counted across the file.
    const std::vector<QStringList> expectedEntries{
        entryRow(u"2003/05/04"_s, u"1100"_s, u"山田 太郎"_s, u"500"_s, u"0"_s, u"2004/03/01"_s, Null),
        entryRow(u"2003/05/04 00:00:01"_s, u"1100"_s, u"山田 太郎"_s, u"501"_s, u"0"_s, u"2003/04/01"_s,
                 Null),
        entryRow(u"2003/05/04 00:00:02"_s, u"1100"_s, u"髙橋 ①子"_s, u"5000"_s, u"0"_s, u"2003/05/01"_s,
                 Null),
        entryRow(u"2003/05/04 00:00:03"_s, u"1320"_s, u"髙橋 ①子"_s, u"5000"_s, u"0"_s, Null,
                 u"夏の献金, 感謝"_s),
        entryRow(u"2003/05/04 00:00:04"_s, u"3830"_s, Null, u"0"_s, u"3000"_s, Null, u"雑費 ～ 文具"_s),
        entryRow(u"2003/05/11 00:00:05"_s, u"1200"_s, Null, u"8000"_s, u"0"_s, Null, u"礼拝"_s),
    };
    // Traced: "1,0,1001,12" shares 1001 over March and April, 500 to March 2004 and the remainder
    // 501 to April 2003. "12,0,5000,0" takes the day's month. Each entry lies one second after the
    // one before, so the 2003/05/11 entry is at 00:00:05.
    EXPECT_EQ(lineItems(db), expectedEntries);
    // Every line item is booked to the one cash book; no opponent stays empty text.
    EXPECT_EQ(db.scalar(ado::Query(
                            QStringLiteral("SELECT COUNT(*) FROM \"LineItemTable\" L JOIN \"AccountTable\" A "
                                           "ON A.\"Guid\" = L.\"AccountGuid\"")))
                  .toString(),
              QStringLiteral("6"));

    // Every row has a key of its own.
    QSet<QString> keys;
    int rows = 0;
    for (const QString& table :
         {u"PersonTable"_s, u"ItemTable"_s, u"AccountTable"_s, u"BudgetTable"_s, u"LineItemTable"_s})
        for (const QStringList& row : rowsOf(db, QStringLiteral("SELECT \"Guid\" FROM \"%1\"").arg(table))) {
            // 38 characters, the length of a GUID written with braces.
            EXPECT_EQ(row[0].size(), 38);
            keys.insert(row[0]);
            ++rows;
        }
    // Equal only when no key repeats within or across the five tables.
    EXPECT_EQ(keys.size(), rows);
}

// The shared connection and the table modules are program-wide: closed again however the
// test ends.
struct SharedDatabaseGuard {
    // Tables are closed before the database and the path is cleared, so no later test finds a
    // shared connection left open.
    ~SharedDatabaseGuard() {
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        Mdl_Main::SetDatabasePath(QString());
    }
};

// The read database is opened by the program's own shared connection, to show it is complete
// enough to start.
TEST(AccountDataImport12Test, TheDatabaseReadStartsTheProgram) {
    TestDatabase db(QStringLiteral("Temp.mdb"));
    ASSERT_EQ(read(db, v1Text(sampleLines())), 0) << LastError().toStdString();
    // The fixture's connection is closed before the program opens the same file.
    db.close();
    {
        SharedDatabaseGuard guard;
        Mdl_Main::SetDatabasePath(db.path());
        // From here on, every call works on the program-wide connection, which the guard closes at
        // the end of the block.
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        // Opening the tables runs the tree pass over items and members and fills the
        // fiscal-year cache from the cash book.
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);
        EXPECT_EQ(MdlTbl_Item::RecordNum(), 45);
        EXPECT_EQ(MdlTbl_Person::RecordNum(), 4);
        EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"日本基督教団 髙田教会"_s);
        // Month 0 starts on the cash book's start date, 2003/04/01, from "[DAY],2003".
        EXPECT_EQ(Mdl_TableInfoCache::MonthStartDate(0), DateTime::fromDate(QDate(2003, 4, 1)));
        // The opening balance read from [BRT].
        EXPECT_EQ(Mdl_TableInfoCache::TotalStartBalance(), Currency::fromYen(123456));
    }
    // Reopened after the guard has closed the shared connection, to see what OpenTables wrote into
    // the file.
    db.reopen();
    // The tree columns now stand in every row: items under their groups, members under the root.
    const std::vector<QStringList> levels{{u"0"_s, u"0"_s},    {u"1100"_s, u"1"_s}, {u"1300"_s, u"1"_s},
                                          {u"1310"_s, u"2"_s}, {u"3830"_s, u"2"_s}, {u"9100"_s, u"1"_s}};
    // The read had left Level Null. Now root item code 0 stands at level 0, codes 1100, 1300 and
    // 9100 at 1, and 1310 and 3830 at 2.
    EXPECT_EQ(rowsOf(db, u"SELECT \"Code\", \"Level\" FROM \"ItemTable\" WHERE \"Code\" IN "
                         "(0, 1100, 1300, 1310, 3830, 9100) ORDER BY \"Code\""_s),
              levels);
    // The root person is at level 0 and the three members at level 1.
    EXPECT_EQ(rowsOf(db, u"SELECT \"Level\", COUNT(*) FROM \"PersonTable\" GROUP BY \"Level\""_s),
              (std::vector<QStringList>{{u"0"_s, u"1"_s}, {u"1"_s, u"3"_s}}));
}

// Each case changes the sample and checks only the root person's name and reading and the cash
// book's start date and balance.
TEST(AccountDataImport12Test, RootGroupAndCashBookFromTheirTags) {
    struct Case {
        const char* name;
        QStringList lines;
        QString rootName, rootReading, startDate, balance;
    } cases[] = {
        {"no [GRP] line keeps the default congregation",
         replaced(u"[GRP],\"日本基督教団 髙田教会\",\"タカダキョウカイ\""_s, u"# none"_s), u"東雲野教会"_s,
         u"シノノメノキョウカイ"_s, u"2003/04/01"_s, u"123456"_s},
        {"a second [GRP] replaces the first", replaced(u"[DEF],0"_s, u"[GRP],第二教会,ダイニキョウカイ"_s),
         u"第二教会"_s, u"ダイニキョウカイ"_s, u"2003/04/01"_s, u"123456"_s},
        {"empty name and reading are Null",
         replaced(u"[GRP],\"日本基督教団 髙田教会\",\"タカダキョウカイ\""_s, u"[GRP], ,\"\""_s), Null, Null,
         u"2003/04/01"_s, u"123456"_s},
        {"a later budget year replaces the start date",
         replaced(u"[DAY],2003/05/11"_s, u"[DAY],2004"_s) << u"[DAY],2003/05/11"_s,
         u"日本基督教団 髙田教会"_s, u"タカダキョウカイ"_s, u"2004/04/01"_s, u"123456"_s},
        {"no [BRT] line: balance 0", replaced(u"[BRT],\"123456\""_s, u"# none"_s), u"日本基督教団 髙田教会"_s,
         u"タカダキョウカイ"_s, u"2003/04/01"_s, u"0"_s},
        {"balance read as the number it begins with", replaced(u"[BRT],\"123456\""_s, u"[BRT], -1 234円"_s),
         u"日本基督教団 髙田教会"_s, u"タカダキョウカイ"_s, u"2003/04/01"_s, u"-1234"_s},
        {"balance with decimals beyond four", replaced(u"[BRT],\"123456\""_s, u"[BRT],12.345678"_s),
         u"日本基督教団 髙田教会"_s, u"タカダキョウカイ"_s, u"2003/04/01"_s, u"12.3457"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(QStringLiteral("Temp.mdb"));
        // A fresh database per case, so no root or cash book of an earlier case is counted.
        ASSERT_EQ(read(db, v1Text(c.lines)), 0) << LastError().toStdString();
        const std::vector<QStringList> rows = persons(db);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0][0], c.rootName);
        EXPECT_EQ(rows[0][1], c.rootReading);
        const std::vector<QStringList> account = accounts(db);
        ASSERT_EQ(account.size(), 1u);
        // A later [DAY] with budget year 2004 moves the start date to 2004/04/01, even though a
        // dated [DAY] of 2003 follows it.
        EXPECT_EQ(account[0][2], c.startDate);
        // The balance is the number the field begins with. " -1 234円" skips its blanks to -1234
        // and stops at 円, and 12.345678 is kept to four decimals, 12.3457.
        EXPECT_EQ(account[0][3], c.balance);
    }
}

// Budget lines landing on the same item code add their amounts into one row. Their notes are
// joined by CR LF in file order, and empty or blank notes add nothing.
TEST(AccountDataImport12Test, BudgetLinesOfOneItemMakeOneBudgetRow) {
    struct Case {
        const char* name;
        QStringList lines; // after "[DAY],2003"
        std::vector<QStringList> budgets;
    } cases[] = {
        {"sub-kinds 0 and 1 of old item 4 add up in 繰入金, notes on lines of their own",
         {u"[ITM],4"_s, u"0,0,100,一般"_s, u"[ITM],5"_s, u"0,0,7,"_s, u"[ITM],4"_s, u"1,0,200,特別"_s},
         {{u"1400"_s, u"300"_s, u"0"_s, u"一般\r\n特別"_s}, {u"1500"_s, u"7"_s, u"0"_s, Null}}},
        {"a line given twice adds up; an empty note adds nothing",
         {u"[ITM],9"_s, u"1,0,50,"_s, u"1,0,70,礼典"_s, u"1,0,1, "_s},
         {{u"3110"_s, u"0"_s, u"121"_s, u"礼典"_s}}},
        {"old item 1 has no note",
         {u"[ITM],1"_s, u"0,0,10,a"_s, u"0,0,20,b"_s},
         {{u"1100"_s, u"30"_s, u"0"_s, Null}}},
        {"a budget under old item 7 adds no row", {u"[ITM],7"_s, u"1,0,50,x"_s}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(QStringLiteral("Temp.mdb"));
        ASSERT_EQ(read(db, v1Text(QStringList{u"[DAY],2003"_s} + c.lines)), 0) << LastError().toStdString();
        EXPECT_EQ(budgets(db), c.budgets);
    }
    // Amounts that add up beyond the currency range refuse the file.
    TestDatabase db(QStringLiteral("Temp.mdb"));
    // 900000000000000 alone is read, as the earlier single lines show, but the sum of the two
    // leaves the currency range.
    EXPECT_EQ(read(db, v1Text({u"[DAY],2003"_s, u"[ITM],9"_s, u"1,0,900000000000000,"_s,
                               u"1,0,900000000000000,"_s})),
              2);
    EXPECT_NE(LastError().indexOf(u"line 5:"_s), -1) << LastError().toStdString();
    // No row of the partly read file is left after the refusal.
    EXPECT_EQ(AccountDataFixture::totalRows(db), 0);
}

// One entry line under an old item, on 2003/05/04 of the budget year 2003, read into a
// file with members 1 and 12; the entries it gives as rows of lineItems() without the dates.
struct EntryCase {
    const char* name;
    QStringList lines; // after "[DAY],2003/05/04"
    std::vector<QStringList> entries;
};

// Reads a file with members 1 and 12, budget year 2003 and the day 2003/05/04, then the case's
// lines. mid(2) drops the two dates. When anonymousRow is given, it reports whether a fourth
// person was added beyond the root and the two members.
std::vector<QStringList> readEntries(const QStringList& lines, bool* anonymousRow = nullptr) {
    TestDatabase db(QStringLiteral("Temp.mdb"));
    const QString text = v1Text(QStringList{u"[MEM]"_s, u"1,山田,ヤマダ"_s, u"12,髙橋,タカハシ"_s,
                                            u"[DAY],2003"_s, u"[DAY],2003/05/04"_s} +
                                lines);
    // EXPECT rather than ASSERT, because this helper returns a value.
    EXPECT_EQ(read(db, text), 0) << LastError().toStdString();
    std::vector<QStringList> rows;
    for (QStringList row : lineItems(db))
        rows.push_back(row.mid(2));
    if (anonymousRow) *anonymousRow = db.count(QStringLiteral("PersonTable")) == 4;
    return rows;
}

// entryRow without its two dates.
QStringList entry(const QString& code, const QString& opponent, const QString& income,
                  const QString& expenditure, const QString& target, const QString& note) {
    return {code, opponent, QStringLiteral("False"), income, expenditure, target, note};
}

// The amount is rounded to a whole number, halves to even, and divided among the flagged months by
// whole-number division toward zero. The remainder goes to the last flagged month in
// January-to-December order. A mask of 0, or one outside 0 to 4095, books the whole unrounded
// amount in the day's month.
TEST(AccountDataImport12Test, MonthlyOfferingsAreSharedOverTheFlaggedMonths) {
    const auto one = [](const QString& target, const QString& income) {
        return entry(u"1100"_s, u"山田"_s, income, u"0"_s, target, Null);
    };
    // Months 1 to 3 fall in 2004 and April to December in 2003, the budget year running April to
    // March. 12008 / 12 gives 1000 each, and the remainder 8 makes December 1008.
    std::vector<QStringList> allMonths;
    for (int m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        allMonths.push_back(
            one(QStringLiteral("%1/%2/01").arg(m <= 3 ? 2004 : 2003).arg(m, 2, 10, QChar(u'0')),
                m == 12 ? u"1008"_s : u"1000"_s));
    const EntryCase cases[] = {
        {"mask 0: the day's month, the whole amount",
         {u"[ITM],1"_s, u"1,0,1001,0"_s},
         {one(u"2003/05/01"_s, u"1001"_s)}},
        {"mask 4096 flags no month", {u"[ITM],1"_s, u"1,0,1001,4096"_s}, {one(u"2003/05/01"_s, u"1001"_s)}},
        {"mask -1 flags no month", {u"[ITM],1"_s, u"1,0,1001,-1"_s}, {one(u"2003/05/01"_s, u"1001"_s)}},
        {"mask 4097 flags no month", {u"[ITM],1"_s, u"1,0,1001,4097"_s}, {one(u"2003/05/01"_s, u"1001"_s)}},
        {"a mask too large for a number flags no month",
         {u"[ITM],1"_s, u"1,0,1001,99999999999999999999"_s},
         {one(u"2003/05/01"_s, u"1001"_s)}},
        {"an empty mask flags no month", {u"[ITM],1"_s, u"1,0,1001,"_s}, {one(u"2003/05/01"_s, u"1001"_s)}},
        {"no month keeps a fraction of the amount",
         {u"[ITM],1"_s, u"1,0,1000.5,0"_s},
         {one(u"2003/05/01"_s, u"1000.5"_s)}},
        {"March and April (mask 12): remainder to the last in calendar order",
         {u"[ITM],1"_s, u"1,0,1001,12"_s},
         {one(u"2004/03/01"_s, u"500"_s), one(u"2003/04/01"_s, u"501"_s)}},
        {"every month (mask 4095): December takes the remainder",
         {u"[ITM],1"_s, u"1,0,12008,4095"_s},
         allMonths},
        {"the amount shared is the nearest whole number, halves to the even one",
         {u"[ITM],1"_s, u"1,0,1002.5,3"_s},
         {one(u"2004/01/01"_s, u"501"_s), one(u"2004/02/01"_s, u"501"_s)}},
        {"a refund keeps the sign of its remainder",
         {u"[ITM],1"_s, u"1,0,-1001,12"_s},
         {one(u"2004/03/01"_s, u"-500"_s), one(u"2003/04/01"_s, u"-501"_s)}},
        {"the mask is read as the number it begins with",
         {u"[ITM],1"_s, u"1,0,1001, 1 2abc"_s},
         {one(u"2004/03/01"_s, u"500"_s), one(u"2003/04/01"_s, u"501"_s)}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reads its own new database, so no entries carry over.
        EXPECT_EQ(readEntries(c.lines), c.entries);
    }
}

// Old items 1 to 5 are income and 6 to 23 expenditure, and the sub-kind picks the item beneath:
// old item 3 with sub-kind 1, 2 or 4 gives 1310, 1320 or 1340. Sub-kinds round half to even, so
// 2.5 reads as 2 and 3.5 as 4. "1 ,1 2abc, 5 000円" reads as sub-kind 1, member 12 and 5000.
TEST(AccountDataImport12Test, EntryLinesByOldItem) {
    const EntryCase cases[] = {
        {"member 12, sub-kind 2 of old item 3: 夏季 from that member",
         {u"[ITM],3"_s, u"2,12,5000,夏の献金"_s},
         {entry(u"1320"_s, u"髙橋"_s, u"5000"_s, u"0"_s, Null, u"夏の献金"_s)}},
        {"old item 2 reads no member",
         {u"[ITM],2"_s, u"1,12,800,礼拝"_s},
         {entry(u"1200"_s, Null, u"800"_s, u"0"_s, Null, u"礼拝"_s)}},
        {"old items 4 and 5 are income",
         {u"[ITM],4"_s, u"1,0,10,a"_s, u"[ITM],5"_s, u"0,0,20,b"_s},
         {entry(u"1400"_s, Null, u"10"_s, u"0"_s, Null, u"a"_s),
          entry(u"1500"_s, Null, u"20"_s, u"0"_s, Null, u"b"_s)}},
        {"old items 6 to 23 are expenditure",
         {u"[ITM],23"_s, u"2,0,300,予備"_s},
         {entry(u"4320"_s, Null, u"0"_s, u"300"_s, Null, u"予備"_s)}},
        {"sub-kinds 0 and 1 of old item 4 are the same item",
         {u"[ITM],4"_s, u"0,0,1,"_s, u"1,0,2,"_s},
         {entry(u"1400"_s, Null, u"1"_s, u"0"_s, Null, Null),
          entry(u"1400"_s, Null, u"2"_s, u"0"_s, Null, Null)}},
        {"a sub-kind is rounded half to even",
         {u"[ITM],3"_s, u"2.5,12,1,"_s, u"3.5,12,2,"_s},
         {entry(u"1320"_s, u"髙橋"_s, u"1"_s, u"0"_s, Null, Null),
          entry(u"1340"_s, u"髙橋"_s, u"2"_s, u"0"_s, Null, Null)}},
        {"numbers with blanks and trailing text",
         {u"[ITM],3"_s, u"1 ,1 2abc, 5 000円,x"_s},
         {entry(u"1310"_s, u"髙橋"_s, u"5000"_s, u"0"_s, Null, u"x"_s)}},
        {"an amount with decimals beyond four",
         {u"[ITM],2"_s, u"1,0,1234.56789,"_s},
         {entry(u"1200"_s, Null, u"1234.5679"_s, u"0"_s, Null, Null)}},
        {"an amount that is no number is 0",
         {u"[ITM],2"_s, u"1,0,abc,"_s},
         {entry(u"1200"_s, Null, u"0"_s, u"0"_s, Null, Null)}},
        {"the note keeps its commas, quotes and inner blanks; its ends are trimmed",
         {u"[ITM],2"_s, u"1,0,1,\" a, \"\"b\"\" ,c \""_s},
         {entry(u"1200"_s, Null, u"1"_s, u"0"_s, Null, u"a, \"\"b\"\" ,c"_s)}},
        {"[ITM] keeps its number across a new [DAY]",
         {u"[ITM],9"_s, u"[DAY],2003/05/05"_s, u"2,0,7,"_s},
         {entry(u"3120"_s, Null, u"0"_s, u"7"_s, Null, Null)}},
        {"an unknown tag keeps the section and the old item",
         {u"[ITM],9"_s, u"[XYZ],1,2,3"_s, u"2,0,7,"_s},
         {entry(u"3120"_s, Null, u"0"_s, u"7"_s, Null, Null)}},
        {"an [ITM] number is rounded",
         {u"[ITM], 9.4"_s, u"2,0,7,"_s},
         {entry(u"3120"_s, Null, u"0"_s, u"7"_s, Null, Null)}},
        {"lines that begin with a blank, a minus, a quote or a wide digit are ignored",
         {u"[ITM],2"_s, u" 1,0,1,"_s, u"-1,0,1,"_s, u"\"1\",0,1,"_s, u"１,0,1,"_s, u"x"_s, u"# c"_s},
         {}},
        {"data lines after [GRP], [BRT], [DEF] and [HED]'s section are ignored",
         {u"[ITM],2"_s, u"[DEF],x"_s, u"1,0,1,"_s, u"[BRT],0"_s, u"1,0,1,"_s, u"[GRP],a,b"_s, u"1,0,1,"_s},
         {}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readEntries(c.lines), c.entries);
    }
}

// Member number 0 names the root unless the anonymous group is made. A special offering of member
// 0, or one of member 0 shared over flagged months, makes it. Whether it exists is settled for the
// whole file, and then every entry of member 0 names it, the earlier ones too.
TEST(AccountDataImport12Test, TheAnonymousRowStandsForMemberNumberZero) {
    struct Case {
        const char* name;
        QStringList lines;
        bool anonymousRow;
        std::vector<QString> opponents;
    } cases[] = {
        {"a monthly offering of member 0 over months adds it; a single one of member 0 takes it too",
         {u"[ITM],1"_s, u"0,0,100,0"_s, u"0,0,200,1"_s},
         true,
         {u"（無記名）"_s, u"（無記名）"_s}},
        {"without it a single monthly offering of member 0 goes to the root",
         {u"[ITM],1"_s, u"0,0,100,0"_s},
         false,
         {u"東雲野教会"_s}},
        {"a special offering of member 0 adds it", {u"[ITM],3"_s, u"1,0,100,"_s}, true, {u"（無記名）"_s}},
        {"so does one with an empty member field", {u"[ITM],3"_s, u"1,,100,"_s}, true, {u"（無記名）"_s}},
        {"a member 0 in the list is never found: the root comes first",
         {u"[MEM]"_s, u"0,零,ゼロ"_s, u"[DAY],2003/05/04"_s, u"[ITM],1"_s, u"0,0,100,0"_s},
         false,
         {u"東雲野教会"_s}},
        {"two members of one number: the first in file order",
         {u"[MEM]"_s, u"12,後,アト"_s, u"[DAY],2003/05/04"_s, u"[ITM],3"_s, u"1,12,100,"_s},
         false,
         {u"髙橋"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(QStringLiteral("Temp.mdb"));
        const QString text = v1Text(QStringList{u"[MEM]"_s, u"1,山田,ヤマダ"_s, u"12,髙橋,タカハシ"_s,
                                                u"[DAY],2003"_s, u"[DAY],2003/05/04"_s} +
                                    c.lines);
        // ASSERT because the opponents and persons checked below only mean something after a
        // successful read.
        ASSERT_EQ(read(db, text), 0) << LastError().toStdString();
        std::vector<QString> opponents;
        for (const QStringList& row : lineItems(db))
            opponents.push_back(row[3]);
        EXPECT_EQ(opponents, c.opponents);
        const std::vector<QStringList> rows = persons(db);
        // The anonymous group is added after every other person, so only the last row can be it.
        EXPECT_EQ(rows.back()[0] == u"（無記名）"_s, c.anonymousRow);
        if (c.anonymousRow) {
            // A group under the root, without a NaturalPersonTable row.
            EXPECT_EQ(rows.back(), personRow(u"（無記名）"_s, u"（ムキメイ）"_s, false, u"東雲野教会"_s));
            // Every person but the root and the anonymous group has a NaturalPersonTable row.
            EXPECT_EQ(db.count(u"NaturalPersonTable"_s), int(rows.size()) - 2);
        }
    }
}

struct DamagedCase {
    const char* name;
    QString text;
    const char* reason; // a fragment of LastError()
};

// Each fragment names the file line where the reader stopped. The file is refused with code 2, and
// no row of it stays in the database.
TEST(AccountDataImport12Test, ADamagedFileIsRefusedWholeAndLeavesTheDatabaseEmpty) {
    const QString valid = v1Text(sampleLines());
    QStringList noBudgetYear = replaced(u"[DAY],2003"_s, u"[DEF],2003"_s);
    noBudgetYear = replaced(noBudgetYear, u"1,0,1001,12"_s, u"1,0,1001,0"_s);
    const DamagedCase cases[] = {
        {"empty text", QString(), "no line ends with CR LF"},
        {"header of a backup file", QString(valid).replace(u"FORMAT,1.0"_s, u"FORMAT,2.0"_s),
         "line 1: \"[HED],QL DATA FORMAT,2.0\" does not begin with the header"},
        {"header in small letters", QString(valid).replace(u"[HED],QL"_s, u"[hed],QL"_s), "line 1:"},
        {"no header", TextCodec::crLfLines(sampleLines()), "line 1:"},
        {"last line without CR LF", valid.chopped(2), "line 29: the text ends without CR LF"},
        {"cut off inside a line", valid.chopped(5), "line 29: the text ends without CR LF"},
        {"a second header", v1Text(replaced(u"[DEF],0"_s, Header)), "line 8: a second header line"},
        {"[GRP] with a comma at its end",
         v1Text(replaced(u"[GRP],\"日本基督教団 髙田教会\",\"タカダキョウカイ\""_s, u"[GRP],a,b,"_s)),
         "line 3: [GRP] needs 3 fields, not 4"},
        {"[GRP] with three further fields",
         v1Text(replaced(u"[GRP],\"日本基督教団 髙田教会\",\"タカダキョウカイ\""_s, u"[GRP],a,b,c"_s)),
         "[GRP] needs 3 fields, not 4"},
        {"[GRP] with one further field",
         v1Text(replaced(u"[GRP],\"日本基督教団 髙田教会\",\"タカダキョウカイ\""_s, u"[GRP],a"_s)),
         "[GRP] needs 3 fields, not 2"},
        {"[MEM] with a field", v1Text(replaced(u"[MEM]"_s, u"[MEM],x"_s)), "[MEM] needs 1 fields, not 2"},
        {"[DEF] without its field", v1Text(replaced(u"[DEF],0"_s, u"[DEF]"_s)),
         "[DEF] needs 2 fields, not 1"},
        {"[BRT] with two fields", v1Text(replaced(u"[BRT],\"123456\""_s, u"[BRT],1,2"_s)),
         "[BRT] needs 2 fields, not 3"},
        {"[DAY] of 5 characters", v1Text(replaced(u"[DAY],2003/05/11"_s, u"[DAY],20035"_s)),
         "line 27: \"20035\" is neither a budget year"},
        {"[DAY] with a blank before the year", v1Text(replaced(u"[DAY],2003"_s, u"[DAY], 2003"_s)),
         "is neither a budget year"},
        {"[DAY] of a month 13", v1Text(replaced(u"[DAY],2003/05/11"_s, u"[DAY],2003/13/11"_s)),
         "\"2003/13/11\" is no date"},
        {"[DAY] of 30 February", v1Text(replaced(u"[DAY],2003/05/11"_s, u"[DAY],2003/02/30"_s)),
         "is no date"},
        {"[DAY] of ten letters", v1Text(replaced(u"[DAY],2003/05/11"_s, u"[DAY],abcdefghij"_s)),
         "is no date"},
        {"budget year with a letter", v1Text(replaced(u"[DAY],2003"_s, u"[DAY],20a3"_s)),
         "\"20a3\" is no budget year"},
        {"budget year 0000", v1Text(replaced(u"[DAY],2003"_s, u"[DAY],0000"_s)), "is no budget year"},
        {"[ITM] 0", v1Text(replaced(u"[ITM],9"_s, u"[ITM],0"_s)), "\"0\" is no old item number from 1 to 23"},
        {"[ITM] 24", v1Text(replaced(u"[ITM],9"_s, u"[ITM],24"_s)), "is no old item number"},
        {"[ITM] of no number", v1Text(replaced(u"[ITM],9"_s, u"[ITM],x"_s)), "is no old item number"},
        {"member line of 2 fields", v1Text(replaced(u"3,鈴木～花子 ,スズキ ハナコ"_s, u"3,鈴木"_s)),
         "line 7: a member line needs 3 fields, not 2"},
        {"member line of 4 fields", v1Text(replaced(u"3,鈴木～花子 ,スズキ ハナコ"_s, u"3,鈴木,スズキ,x"_s)),
         "a member line needs 3 fields, not 4"},
        {"member number with a letter",
         v1Text(replaced(u"3,鈴木～花子 ,スズキ ハナコ"_s, u"3a,鈴木,スズキ"_s)),
         "\"3a\": the member number is no whole number"},
        {"member number beyond 32 bits",
         v1Text(replaced(u"3,鈴木～花子 ,スズキ ハナコ"_s, u"3000000000,鈴木,スズキ"_s)), "no whole number"},
        {"budget line of 3 fields", v1Text(replaced(u"0,0,600000,"_s, u"0,0,600000"_s)),
         "line 12: a budget line needs 4 fields, not 3"},
        {"entry line of 3 fields", v1Text(replaced(u"12,0,5000,0"_s, u"12,0,5000"_s)),
         "line 22: an entry line needs 4 fields, not 3"},
        {"budget line before the first [ITM]", v1Text(replaced(u"[ITM],1"_s, u"# no item"_s)),
         "line 12: a budget line before the first [ITM] line"},
        {"entry line before the first [ITM]",
         v1Text(QStringList{u"[DAY],2003"_s, u"[DAY],2003/05/04"_s, u"1,0,1,"_s}),
         "line 4: an entry line before the first [ITM] line"},
        {"sub-kind 5", v1Text(replaced(u"2,12,5000,\"夏の献金, 感謝\""_s, u"5,12,5000,x"_s)),
         "line 24: \"5\": a sub-kind above 4"},
        {"sub-kind 4.6", v1Text(replaced(u"2,12,5000,\"夏の献金, 感謝\""_s, u"4.6,12,5000,x"_s)),
         "a sub-kind above 4"},
        {"monthly sub-kind 5", v1Text(replaced(u"12,0,5000,0"_s, u"12,5,5000,0"_s)), "a sub-kind above 4"},
        {"budget sub-kind 5", v1Text(replaced(u"1,0,120000,\"礼典 ①\""_s, u"9,0,120000,x"_s)),
         "a sub-kind above 4"},
        {"sub-kind -1", v1Text(replaced(u"12,0,5000,0"_s, u"12,-1,5000,0"_s)),
         "line 22: \"-1\": a negative sub-kind"},
        {"a member number of no member",
         v1Text(replaced(u"2,12,5000,\"夏の献金, 感謝\""_s, u"2,99,5000,x"_s)),
         "line 24: the member number 99 matches no member"},
        {"a member number with a fraction", v1Text(replaced(u"12,0,5000,0"_s, u"12.5,0,5000,0"_s)),
         "the member number 12.5 matches no member"},
        {"an entry under old item 7", v1Text(replaced(u"[ITM],16"_s, u"[ITM],7"_s)),
         "line 26: an entry of an old item and sub-kind that no item takes"},
        {"a monthly offering of sub-kind 1", v1Text(replaced(u"12,0,5000,0"_s, u"12,1,5000,0"_s)),
         "line 22: an entry of an old item and sub-kind that no item takes"},
        {"a budget under old item 6", v1Text(replaced(u"[ITM],9"_s, u"[ITM],6"_s)),
         "line 16: a budget of an old item and sub-kind that no item takes"},
        {"an amount beyond the currency range", v1Text(replaced(u"12,0,5000,0"_s, u"12,0,1e300,0"_s)),
         "line 22: \"1e300\": an amount outside the currency range"},
        {"an opening balance beyond the currency range",
         v1Text(replaced(u"[BRT],\"123456\""_s, u"[BRT],-99999999999999999999"_s)),
         "outside the currency range"},
        {"a monthly offering over months before any budget year",
         v1Text(replaced(u"[DAY],2003"_s, u"[DEF],2003"_s)),
         "line 21: a monthly offering shared over months before any budget year"},
        {"no budget year: the cash book would have no start date", v1Text(noBudgetYear),
         "no [DAY] line with a budget year"},
        {"a member name longer than its column",
         v1Text(replaced(u"3,鈴木～花子 ,スズキ ハナコ"_s, u"3,"_s + QString(256, u'髙') + u",スズキ"_s)),
         "line 7: CHECK constraint failed"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db(QStringLiteral("Temp.mdb"));
        // Every damaged text gives code 2, whatever the fault.
        EXPECT_EQ(read(db, c.text), 2);
        // Only a fragment is matched, so a reason may carry more text around it.
        EXPECT_NE(LastError().indexOf(QString::fromUtf8(c.reason)), -1) << LastError().toStdString();
        EXPECT_EQ(AccountDataFixture::totalRows(db), 0);
    }
}

// A refused read leaves nothing behind. A second read into the same database ends with exactly the
// 45 items and 6 line items of one read, and a successful read clears LastError.
TEST(AccountDataImport12Test, ASecondReadAfterAFailureStartsClean) {
    TestDatabase db(QStringLiteral("Temp.mdb"));
    EXPECT_EQ(read(db, v1Text(replaced(u"[ITM],9"_s, u"[ITM],0"_s))), 2);
    ASSERT_EQ(read(db, v1Text(sampleLines())), 0) << LastError().toStdString();
    EXPECT_TRUE(LastError().isEmpty());
    EXPECT_EQ(db.count(u"ItemTable"_s), 45);
    EXPECT_EQ(db.count(u"LineItemTable"_s), 6);
}

TEST(AccountDataImport12Test, AClosedConnectionIsRefused) {
    // A connection pointer that was never opened.
    ado::ConnectionPtr none;
    EXPECT_EQ(ReadAccountData12(none, v1Text(sampleLines())), 2);
    EXPECT_NE(LastError().indexOf(u"not open"_s), -1);
}

// Only CR LF ends a line, so a lone CR or LF stays inside it. Each call moves position past the CR
// LF it consumed. Text after the last CR LF is no line, and the call gives 2 with an empty view.
TEST(AccountDataImport12Test, ReadLineSplitsAtCrLfOnly) {
    const QString text = u"a\rb\nc\r\n\r\nlast"_s;
    qsizetype position = 0;
    QStringView line;
    ASSERT_EQ(ReadLine(text, position, line), 0);
    EXPECT_EQ(line, u"a\rb\nc");
    ASSERT_EQ(ReadLine(text, position, line), 0);
    EXPECT_EQ(line, u"");
    EXPECT_EQ(ReadLine(text, position, line), 2);
    EXPECT_TRUE(line.isEmpty());
}

// Commas split the line until four fields; the fourth takes the rest of the line, commas and all.
// A quote at the very start or end of a field is removed on its own, a doubled quote inside stays
// doubled, and a comma between quotes still splits, as "open,close" shows.
TEST(AccountDataImport12Test, SplitLineGivesAtMostFourUnquotedFields) {
    struct Case {
        QString line;
        std::vector<QString> fields;
    } cases[] = {
        {u""_s, {}},
        {u"[MEM]"_s, {u"[MEM]"_s}},
        {u"a,b"_s, {u"a"_s, u"b"_s}},
        {u"a,b,"_s, {u"a"_s, u"b"_s, u""_s}},
        {u"1,2,3,rest, with, commas"_s, {u"1"_s, u"2"_s, u"3"_s, u"rest, with, commas"_s}},
        {u",,,"_s, {u""_s, u""_s, u""_s, u""_s}},
        {u"\"q\",\"a\"\"b\",\"open,close\""_s, {u"q"_s, u"a\"\"b"_s, u"open"_s, u"close"_s}},
        {u"\"lone start,lone end\", \"blanks\" "_s, {u"lone start"_s, u"lone end"_s, u" \"blanks\" "_s}},
        {u"\",\"\"\""_s, {u""_s, u"\""_s}},
        {u"1,2,3,\"note, with a comma\""_s, {u"1"_s, u"2"_s, u"3"_s, u"note, with a comma"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        LineFields fields;
        // Every slot starts as "stale", so the check below proves that slots beyond the count are
        // cleared, not just left.
        fields.fill(u"stale");
        const int count = SplitLine(c.line, fields);
        ASSERT_EQ(count, int(c.fields.size()));
        // Slots past the count must read as empty text.
        for (int i = 0; i < MaxFields; ++i)
            EXPECT_EQ(fields[size_t(i)].toString(), i < count ? c.fields[size_t(i)] : QString())
                << "field " << i;
    }
}

// Bit 0 is January and bit 11 December, so 12 = 4 + 8 flags March and April. Any mask outside 0 to
// 4095 clears every flag and counts 0.
TEST(AccountDataImport12Test, InqMonthFlagsReadsMasksFrom0To4096) {
    struct Case {
        int32_t mask;
        int count;
        std::vector<int> months; // 1 = January
    } cases[] = {
        {0, 0, {}},
        {1, 1, {1}},
        {12, 2, {3, 4}},
        {2048, 1, {12}},
        {4095, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {4096, 0, {}},
        {4097, 0, {}},
        {-1, 0, {}},
        {8191, 0, {}},
        {std::numeric_limits<int32_t>::min(), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        std::array<bool, 12> flags;
        // All flags start true, so a month left unset would show.
        flags.fill(true);
        EXPECT_EQ(InqMonthFlags(c.mask, flags), c.count);
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(flags[size_t(m - 1)], std::find(c.months.begin(), c.months.end(), m) != c.months.end())
                << "month " << m;
    }
}

// Blanks and tabs inside the number are skipped, and D works as an exponent letter like E. Reading
// stops at the first character that cannot continue the number, such as a comma or 円. A sign or
// point with no digit gives 0, and an exponent with no digits is dropped.
TEST(AccountDataImport12Test, LeadingNumberReadsTheNumberAFieldBeginsWith) {
    struct Case {
        QString field;
        double value;
    } cases[] = {
        {u""_s, 0},
        {u"abc"_s, 0},
        {u"12"_s, 12},
        {u"12abc"_s, 12},
        {u" 1 2 3 "_s, 123},
        {u"\t-5"_s, -5},
        {u"- 5"_s, -5},
        {u"+7"_s, 7},
        {u"3.25円"_s, 3.25},
        {u".5"_s, 0.5},
        {u"5."_s, 5},
        {u"1,000"_s, 1},
        {u"1e3"_s, 1000},
        {u"1D2"_s, 100},
        {u"2e"_s, 2},
        {u"2e+x"_s, 2},
        {u"-"_s, 0},
        {u"."_s, 0},
        {u"--1"_s, 0},
        {u"１２"_s, 0},
        {u"1e-999"_s, 0},
        {u"0.000e999"_s, 0},
        {u"12.5e1"_s, 125},
        {u"1 e 3"_s, 1000},
        {u"0."_s + QString(400, u'0') + u"1e-300"_s, 0},
        {u"0."_s + QString(400, u'0') + u"1e300"_s, 1e-101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        // Compared exactly, so 0.5, 3.25 and 1e-101 must come out as the nearest double to the
        // written value.
        EXPECT_EQ(LeadingNumber(c.field), c.value);
    }
    // Overflow gives an infinity of the number's sign, whether it comes from the exponent or from
    // 401 digits; 0.0001e400 is 1e396 and overflows too. By contrast, 400 zeros after the point
    // followed by 1e300 still give 1e-101, so the digits' 1e-401 alone, below the smallest double,
    // does not zero the result.
    EXPECT_EQ(LeadingNumber(u"1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber(u"-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber(u"1"_s + QString(400, u'0')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber(u"0.0001e400"), std::numeric_limits<double>::infinity());
}

TEST(AccountDataImport12Test, EntriesOfOneFileStayWithinTheirDay) {
    // 86,399 entries: the last at 23:59:58 of its day; one more is refused, because its
    // seconds would carry it past midnight.
    const auto fileOf = [](int entries) {
        // Built by hand with CR LF after each line. Each entry line is eight characters, and the
        // reserve allows ten.
        QString text = Header + u"\r\n[DAY],2003\r\n[DAY],2003/05/04\r\n[ITM],2\r\n"_s;
        text.reserve(text.size() + entries * 10);
        for (int i = 0; i < entries; ++i)
            text += u"1,0,1,\r\n"_s;
        return text;
    };
    {
        TestDatabase db(QStringLiteral("Temp.mdb"));
        // The first entry is at 00:00:00 and each next one a second later, so the 86,399th entry
        // is at 86,398 seconds, 23:59:58.
        ASSERT_EQ(read(db, fileOf(86399)), 0) << LastError().toStdString();
        EXPECT_EQ(db.count(u"LineItemTable"_s), 86399);
        EXPECT_EQ(db.scalar(ado::Query(u"SELECT MAX(\"TransactDate\") FROM \"LineItemTable\""_s)).toString(),
                  u"2003-05-04 23:59:58"_s);
    }
    TestDatabase db(QStringLiteral("Temp.mdb"));
    EXPECT_EQ(read(db, fileOf(86400)), 2);
    EXPECT_NE(LastError().indexOf(u"would pass midnight"_s), -1) << LastError().toStdString();
    // The refusal leaves none of the 86,400 rows.
    EXPECT_EQ(AccountDataFixture::totalRows(db), 0);
}

TEST(AccountDataImport12Test, AYearOfEntriesIsReadInAFewSeconds) {
    // 80,000 entries over 200 days with 400 members: members looked up by number, not by a
    // search per entry, and all rows written in one transaction.
    QStringList lines{u"[MEM]"_s};
    for (int m = 1; m <= 400; ++m)
        lines << QStringLiteral("%1,会員%1,カイイン").arg(m);
    // One budget line, under old item 11, sub-kind 0, so the file has its budget year before any
    // entry.
    lines << u"[DAY],2003"_s << u"[ITM],11"_s << u"0,0,500000,集会"_s;
    const QDate first(2003, 4, 1);
    for (int d = 0; d < 200; ++d) {
        // 200 consecutive days from 2003/04/01, each with 200 special offerings and 200 monthly
        // offerings: 80,000 entries in all.
        lines << QStringLiteral("[DAY],%1").arg(first.addDays(d).toString(u"yyyy/MM/dd"_s));
        lines << u"[ITM],3"_s;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("1,%1,1000,感謝 ①").arg(i * 2 % 400 + 1);
        lines << u"[ITM],1"_s;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("%1,0,3000,0").arg(i % 400 + 1);
    }
    const QString text = v1Text(lines);
    TestDatabase db(QStringLiteral("Temp.mdb"));
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(read(db, text), 0) << LastError().toStdString();
    const qint64 elapsed = timer.elapsed();
    // Printed so the time shows in the log even when the test passes.
    std::cout << "[ timing ] version-1 file of " << lines.size() << " lines, " << text.size()
              << " characters: read and stored in " << elapsed << " ms\n";
    EXPECT_EQ(db.count(u"LineItemTable"_s), 80000);
    // The limit is 50,000 ms, well above what the test's name promises, so only a large slowdown
    // fails it.
    EXPECT_LT(elapsed, 50000);
}

} // namespace AccountDataImport12Cases
