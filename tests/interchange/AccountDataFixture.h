#pragma once
// Databases for the backup tests: the small one whose backup is the expected file
// data/AccountDataSmall.txt, and helpers to read a table back in the order the rows were
// added (rowid order), without the derived tree columns.

#include "interchange/Mdl_AccountDataFormat.h"
#include "platform/ado/Storage.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace AccountDataFixture {

using Rows = std::vector<std::vector<Value>>;

inline DateTime date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime::fromDate(QDate(y, m, d), h, mi, s);
}

/// The file the small database must give, byte for byte (CP932, CR LF).
inline QString expectedSmallFilePath() {
    // The source folder as the build states it: __FILE__ is relative when the compiler
    // cache rewrites paths.
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/interchange/data/AccountDataSmall.txt");
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

/// The rows of data/AccountDataSmall.txt: a congregation and a member with every kind of
/// text (髙 ① ～, a comma, quotes, CR LF, a lone CR and LF, a literal "<BR>"), dates with
/// and without a time of day, flags, a code and none, whole, negative and fractional
/// amounts, Null in nullable columns, and an empty budget table.
inline void fillSmall(TestDatabase& db) {
    db.addPerson(PersonRow{.guid = key(1),
                           .parentGuid = ado::ZeroGuid,
                           .name = u"日本基督教団 髙田教会",
                           .pronunciation = u"タカダキョウカイ",
                           .naturalFlag = false});
    db.addPerson(PersonRow{.guid = key(2),
                           .parentGuid = key(1),
                           .name = u"山田 太郎",
                           .pronunciation = u"ヤマダ タロウ",
                           .postcode = u"123-4567",
                           .address = u"東京都千代田区１－２－３ ①号室",
                           .tel = u"03-1234-5678",
                           .birthday = date(1960, 1, 2),
                           .naturalFlag = true,
                           .note = u"彼は言った, \"はい\"\r\n次の行～"});
    db.addNaturalPerson(
        NaturalPersonRow{.guid = key(2), .mail = u"taro@example.jp", .baptismalDay = date(1980, 12, 25)});
    db.addItem(ItemRow{.guid = key(10),
                       .parentGuid = ado::ZeroGuid,
                       .name = u"科目",
                       .ordinaryFlag = false,
                       .recordableFlag = false});
    db.addItem(ItemRow{.guid = key(11),
                       .parentGuid = key(10),
                       .name = u"月定献金",
                       .code = 101,
                       .insideFlag = false,
                       .ordinaryFlag = true,
                       .payFlag = false,
                       .recordableFlag = true,
                       .opponentFlag = true,
                       .monthlyFlag = true,
                       .note = u"a\nb\rc"});
    db.addAccount(AccountRow{.guid = key(20),
                             .name = u"現金",
                             .bankFlag = false,
                             .startDate = date(2024, 4, 1),
                             .balance = Currency::fromYen(12345)});
    db.addAccount(AccountRow{.guid = key(21),
                             .name = u"ゆうちょ銀行",
                             .bankFlag = true,
                             .startDate = date(2024, 4, 1),
                             .balance = Currency::fromYen(-200),
                             .note = u"<BR>そのまま"});
    db.addLineItem(LineItemRow{.guid = key(30),
                               .transactDate = date(2024, 4, 7),
                               .entryDate = date(2024, 4, 7, 9, 5, 3),
                               .accountGuid = key(20),
                               .itemGuid = key(11),
                               .opponentGuid = key(2),
                               .insideFlag = false,
                               .income = Currency::fromYen(5000),
                               .targetDate = date(2024, 4, 1),
                               .note = u"４月分"});
    db.addLineItem(LineItemRow{.guid = key(31),
                               .transactDate = date(2024, 5, 10, 13, 45, 59),
                               .entryDate = date(2024, 5, 10, 13, 45, 59),
                               .accountGuid = key(21),
                               .itemGuid = key(11),
                               .insideFlag = true,
                               .expenditure = Currency::fromRaw(12345675000)});
}

/// Every row of the section's table in rowid order, the columns of the file in its order.
inline Rows tableRows(TestDatabase& db, const Mdl_AccountDataFormat::Section& section) {
    QStringList columns;
    for (const auto& field : section.fields)
        columns << ado::quoted(field.column);
    const ado::RecordsetPtr rs =
        db.open(ado::Query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                               .arg(columns.join(u", "), ado::quoted(section.table))));
    Rows rows;
    if (rs->recordCount() == 0) return rows;
    rs->moveFirst();
    for (const auto& row : rs->getRows())
        rows.emplace_back(row.begin(), row.end());
    return rows;
}

inline int totalRows(TestDatabase& db) {
    int n = 0;
    for (const auto& section : Mdl_AccountDataFormat::Sections())
        n += db.count(section.table);
    return n;
}

/// Compares two databases table by table, row by row and value by value.
inline void expectSameTables(TestDatabase& expected, TestDatabase& actual) {
    for (const auto& section : Mdl_AccountDataFormat::Sections()) {
        SCOPED_TRACE(section.table.toStdString());
        const Rows a = tableRows(expected, section), b = tableRows(actual, section);
        ASSERT_EQ(a.size(), b.size());
        for (size_t r = 0; r < a.size(); ++r)
            for (size_t c = 0; c < a[r].size(); ++c)
                EXPECT_TRUE(a[r][c] == b[r][c])
                    << "row " << r << " (" << a[r][0].toString().toStdString() << ") column "
                    << section.fields[qsizetype(c)].column.toStdString() << ": "
                    << a[r][c].toString().toStdString() << " came back as "
                    << b[r][c].toString().toStdString() << " (type " << int(b[r][c].type()) << ")";
    }
}

} // namespace AccountDataFixture
