/*
 * Makes a new database with Mdl_MakeInitialMdb in a temporary folder and reads it back through the
 * ado layer. The checks cover the default item tree and its flags, the single person root and cash
 * book, and the empty tables. Other tests check the April fiscal start and the tree columns that
 * opening the item and person modules fills in. They also check that an existing file, an unusable
 * folder, a waiting journal and a null or unopened recordset each give 2, with the files on disk
 * left as they were.
 */
#include "seed/Mdl_MakeInitialMdb.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Opens a connection string that names the provider and gives the file as Data Source. Each test
// opens its own connection after the file is made.
ado::ConnectionPtr Open(const QString& path) {
    auto connection = std::make_shared<ado::Connection>();
    connection->setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    connection->open();
    return connection;
}

// Reads the whole result through a client-side cursor. keep, when given, receives the recordset so
// that it outlives the call.
std::vector<ado::Recordset::Row> Rows(const ado::ConnectionPtr& connection, const QString& sql,
                                      ado::RecordsetPtr* keep = nullptr) {
    auto rs = std::make_shared<ado::Recordset>();
    rs->setActiveConnection(connection);
    rs->setSource(ado::Query(sql));
    rs->setCursorLocation(ado::adUseClient);
    rs->open();
    auto rows = rs->getRows();
    if (keep) *keep = rs;
    return rows;
}

// Gives an empty array when the file can't be opened, so the test checks that the first hash is
// not empty before comparing hashes.
QByteArray FileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class MakeInitialMdbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("KM.mdb"));
    }
    // A test below opens the item and person modules; closing them here keeps their state from
    // carrying into the next test.
    void TearDown() override {
        MdlTbl_Item::Close();
        MdlTbl_Person::Close();
    }
    // Hidden and system files are listed too, so a journal or temporary file left beside KM.mdb
    // would show.
    QStringList Files() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir dir;
    QString path;
};

// The default item tree: code, name, parent code (-1 for the root) and the flags
// Inside, Ordinary, Pay, Recordable, Opponent, Monthly, in the order of addition.
struct ExpectedItem {
    int code;
    const char16_t* name;
    int parent;
    const char* flags;
};
// There are 57 items, each parent listed before its children. Seven groups under the root have
// children of their own: 1300, 3100, 3200, 3400, 4200, 5800 and 6300. Together with the root, they
// are exactly the non-recordable items.
const ExpectedItem Expected[] = {
    {0, u"科目", -1, "FFFFFF"},
    {1100, u"月定献金", 0, "FTFTTT"},
    {1200, u"礼拝献金", 0, "FTFTFF"},
    {1300, u"特別献金", 0, "FTFFTF"},
    {1310, u"イースター献金", 1300, "FTFTTF"},
    {1320, u"夏季献金", 1300, "FTFTTF"},
    {1330, u"クリスマス献金", 1300, "FTFTTF"},
    {1340, u"感謝・記念等", 1300, "FTFTTF"},
    {1400, u"繰入金", 0, "FTFTFF"},
    {1500, u"財産収入", 0, "FTFTFF"},
    {1600, u"雑収入", 0, "FTFTFF"},
    {2100, u"対外指定献金", 0, "FFFTFF"},
    {2200, u"教会学校収入", 0, "FFFTFF"},
    {2300, u"教区援助金", 0, "FFFTFF"},
    {2400, u"その他の援助金", 0, "FFFTFF"},
    {2500, u"補助金", 0, "FFFTFF"},
    {2600, u"借入金", 0, "FFFTFF"},
    {3100, u"礼拝・礼典費", 0, "FTTFFF"},
    {3110, u"礼拝・礼典費", 3100, "FTTTFF"},
    {3120, u"週報費", 3100, "FTTTFF"},
    {3200, u"伝道費", 0, "FTTFFF"},
    {3210, u"伝道費", 3200, "FTTTFF"},
    {3220, u"交通費", 3200, "FTTTFF"},
    {3300, u"諸集会費", 0, "FTTTFF"},
    {3400, u"牧師謝儀手当", 0, "FTTFFF"},
    {3410, u"牧師謝儀", 3400, "FTTTFF"},
    {3420, u"牧師手当", 3400, "FTTTFF"},
    {3430, u"謝礼ほか", 3400, "FTTTFF"},
    {3500, u"給与", 0, "FTTTFF"},
    {3600, u"建物費", 0, "FTTTFF"},
    {3700, u"借地借家料", 0, "FTTTFF"},
    {3800, u"光熱用水費", 0, "FTTTFF"},
    {3900, u"事務費", 0, "FTTTFF"},
    {4100, u"旅費研修費", 0, "FTTTFF"},
    {4200, u"雑費", 0, "FTTFFF"},
    {4210, u"慶弔費", 4200, "FTTTFF"},
    {4220, u"図書費", 4200, "FTTTFF"},
    {4230, u"雑費", 4200, "FTTTFF"},
    {5100, u"隠退教師及遺族謝恩金", 0, "FFTTFF"},
    {5200, u"教会学校費", 0, "FFTTFF"},
    {5300, u"各部支出", 0, "FFTTFF"},
    {5400, u"教会事業繰入金", 0, "FFTTFF"},
    {5500, u"負担金等", 0, "FFTTFF"},
    {5600, u"教団･教区･教会等献金", 0, "FFTTFF"},
    {5700, u"諸保険等掛金", 0, "FFTTFF"},
    {5800, u"積立金", 0, "FFTFFF"},
    {5810, u"退職積立金", 5800, "FFTTFF"},
    {5820, u"会堂積立金", 5800, "FFTTFF"},
    {5830, u"伝道基金", 5800, "FFTTFF"},
    {5900, u"寄付金", 0, "FFTTFF"},
    {6100, u"借入金返済金", 0, "FFTTFF"},
    {6200, u"臨時費繰入", 0, "FFTTFF"},
    {6300, u"予備費", 0, "FFTFFF"},
    {6310, u"経常外雑支出", 6300, "FFTTFF"},
    {6320, u"予備費", 6300, "FFTTFF"},
    {8100, u"他口座から入金", 0, "TFFTTF"},
    {9100, u"他口座へ出金", 0, "TFTTTF"},
};

// Rows are read in insertion order and matched to Expected entry by entry. keyOfCode records each
// key as its row is seen, so a parent written after its child would resolve to "?" and fail. Keys
// must be 38 characters long, distinct, and not the zero key.
TEST_F(MakeInitialMdbTest, WritesTheItemTreeWithCodesNamesFlagsAndParents) {
    ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
    auto connection = Open(path);
    ado::RecordsetPtr rs;
    // Rows in the order they were added (rowid), the way the tree was written.
    const auto rows = Rows(
        connection,
        QStringLiteral("SELECT \"Guid\", \"ParentGuid\", \"Name\", \"Code\", \"InsideFlag\", "
                       "\"OrdinaryFlag\", \"PayFlag\", \"RecordableFlag\", \"OpponentFlag\", "
                       "\"MonthlyFlag\", \"Note\", \"Index\", \"Level\" FROM \"ItemTable\" ORDER BY rowid"),
        &rs);
    ASSERT_EQ(rows.size(), std::size(Expected));
    QHash<int, QString> keyOfCode;
    QSet<QString> keys;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const ExpectedItem& e = Expected[i];
        SCOPED_TRACE(e.code);
        const QString key = row[0].asString();
        EXPECT_EQ(key.size(), 38);
        EXPECT_NE(key, ado::ZeroGuid);
        EXPECT_FALSE(keys.contains(key));
        keys.insert(key);
        keyOfCode.insert(e.code, key);
        // A parent is always a row added before its children.
        EXPECT_EQ(row[1].asString(),
                  e.parent < 0 ? ado::ZeroGuid : keyOfCode.value(e.parent, QStringLiteral("?")));
        EXPECT_EQ(row[2].asString(), QString::fromUtf16(e.name));
        EXPECT_EQ(row[3], Value(int32_t(e.code)));
        // The six flags come in the SELECT's order (Inside, Ordinary, Pay, Recordable, Opponent,
        // Monthly), so flags[f] pairs with column 4 + f.
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(row[4 + f], Value(e.flags[f] == 'T')) << "flag " << f;
        EXPECT_TRUE(row[10].isNull());
        // The tree columns are left to the tree pass.
        EXPECT_TRUE(row[11].isNull());
        EXPECT_TRUE(row[12].isNull());
    }
}

// The rules the flags follow, each as the set of codes where the flag is True; checked on
// the file, independently of the table above.
TEST_F(MakeInitialMdbTest, EachFlagIsTrueExactlyWhereItsRuleSays) {
    // The counts follow from the table. OrdinaryFlag has 10 codes from 1100 to 1600 and 21 from
    // 3100 to 4230, 31 in all. PayFlag has those 21, plus 17 from 5100 to 6320, plus 9100, making
    // 39. RecordableFlag covers all 57 items but the 8 listed, leaving 49.
    const struct {
        const char16_t* flag;
        const char16_t* where;
        size_t count;
    } rules[] = {
        {u"InsideFlag", u"\"Code\" IN (8100, 9100)", 2},
        {u"OrdinaryFlag", u"\"Code\" BETWEEN 1100 AND 1600 OR \"Code\" BETWEEN 3100 AND 4230", 31},
        {u"PayFlag", u"\"Code\" BETWEEN 3100 AND 6320 OR \"Code\" = 9100", 39},
        {u"RecordableFlag", u"\"Code\" NOT IN (0, 1300, 3100, 3200, 3400, 4200, 5800, 6300)", 49},
        {u"OpponentFlag", u"\"Code\" IN (1100, 8100, 9100) OR \"Code\" BETWEEN 1300 AND 1340", 8},
        {u"MonthlyFlag", u"\"Code\" = 1100", 1},
    };
    ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
    auto connection = Open(path);
    for (const auto& rule : rules) {
        const QString flag = QString::fromUtf16(rule.flag), where = QString::fromUtf16(rule.where);
        SCOPED_TRACE(flag.toStdString());
        const auto select = [&](const QString& condition) {
            return Rows(connection, QStringLiteral("SELECT \"Code\" FROM \"ItemTable\" WHERE ") + condition)
                .size();
        };
        // The parentheses stop the added AND from binding tighter than the rule's OR, which would
        // read "A OR B AND flag" as A OR (B AND flag). When this count equals the plain flag count
        // below, no row outside the rule has the flag set.
        EXPECT_EQ(select(QStringLiteral("(%1) AND \"%2\" = 1").arg(where, flag)), rule.count);
        EXPECT_EQ(select(QStringLiteral("\"%1\" = 1").arg(flag)), rule.count);
    }
}

// The one person is the root under the zero key, and the one account is 現金, dated at today's
// fiscal start with a zero Currency balance. 57 items + 1 person + 1 account = 59 keys, so keys
// are distinct across all three tables.
TEST_F(MakeInitialMdbTest, WritesTheMemberRootAndTheCashBookAndNothingElse) {
    ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
    auto connection = Open(path);
    const auto persons = Rows(connection, QStringLiteral("SELECT * FROM \"PersonTable\""));
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0][1].asString(), ado::ZeroGuid);
    EXPECT_EQ(persons[0][2].asString(), QStringLiteral("教会"));
    EXPECT_EQ(persons[0][9], Value(false));
    for (int c : {3, 4, 5, 6, 7, 8, 10, 11, 12})
        EXPECT_TRUE(persons[0][c].isNull()) << c;

    const auto accounts = Rows(connection, QStringLiteral("SELECT * FROM \"AccountTable\""));
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0][1].asString(), QStringLiteral("現金"));
    EXPECT_EQ(accounts[0][2], Value(false));
    EXPECT_EQ(accounts[0][3], Value(Mdl_MakeInitialMdb::FiscalStartDate(QDate::currentDate())));
    EXPECT_EQ(accounts[0][4], Value(Currency())); // a zero amount, not Null
    EXPECT_TRUE(accounts[0][5].isNull());

    for (const char16_t* table : {u"NaturalPersonTable", u"BudgetTable", u"LineItemTable"})
        EXPECT_TRUE(
            Rows(connection, QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromUtf16(table))).empty());

    QSet<QString> keys;
    for (const char16_t* table : {u"PersonTable", u"ItemTable", u"AccountTable"})
        for (const auto& row :
             Rows(connection, QStringLiteral("SELECT \"Guid\" FROM \"%1\"").arg(QString::fromUtf16(table))))
            keys.insert(row[0].asString());
    EXPECT_EQ(keys.size(), 59);
    // Only the database is left in the folder: no temporary file, no journal.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("KM.mdb")});
}

// Before April, the start is April 1 of the previous year; from April 1 on, it is April 1 of the
// same year. For example, 2025-03-31 gives 2024-04-01, while 2025-04-01 and 2025-04-30 give
// 2025-04-01.
TEST(FiscalStartDateTest, FirstOfAprilOfTheCurrentAprilToMarchYear) {
    const struct {
        QDate today;
        QDate start;
    } cases[] = {
        {QDate(2025, 3, 31), QDate(2024, 4, 1)}, {QDate(2025, 4, 1), QDate(2025, 4, 1)},
        {QDate(2025, 1, 15), QDate(2024, 4, 1)}, {QDate(2025, 1, 1), QDate(2024, 4, 1)},
        {QDate(2025, 2, 28), QDate(2024, 4, 1)}, {QDate(2024, 12, 31), QDate(2024, 4, 1)},
        {QDate(2025, 4, 30), QDate(2025, 4, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mdl_MakeInitialMdb::FiscalStartDate(c.today), DateTime::fromDate(c.start))
            << c.today.toString(Qt::ISODate).toStdString();
}

TEST_F(MakeInitialMdbTest, TreeColumnsAreFilledWhenTheModulesOpen) {
    ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
    auto connection = Open(path);
    ASSERT_EQ(MdlTbl_Item::Open(connection), 0);
    ASSERT_EQ(MdlTbl_Person::Open(connection), 0);

    const auto items =
        Rows(connection,
             QStringLiteral("SELECT \"Code\", \"Index\", \"Level\" FROM \"ItemTable\" ORDER BY rowid"));
    ASSERT_EQ(items.size(), std::size(Expected));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(Expected[i].code);
        // Siblings follow "Code", so the pre-order position is the row's place in the table.
        EXPECT_EQ(items[i][1], Value(int32_t(i)));
        // Level follows the parent code: -1 gives 0, 0 gives 1, and any group code gives 2. This
        // holds because Expected nests no deeper than children of groups.
        const int level = Expected[i].parent < 0 ? 0 : Expected[i].parent == 0 ? 1 : 2;
        EXPECT_EQ(items[i][2], Value(int32_t(level)));
    }
    const auto persons = Rows(connection, QStringLiteral("SELECT \"Index\", \"Level\" FROM \"PersonTable\""));
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0][0], Value(int32_t(0)));
    EXPECT_EQ(persons[0][1], Value(int32_t(0)));
}

// A second call on the made file returns 2, with its SHA-256 hash unchanged and no other file
// beside it. A file holding plain text is refused the same way and keeps its bytes.
TEST_F(MakeInitialMdbTest, AnExistingFileIsNeitherReplacedNorChanged) {
    ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
    const QByteArray before = FileHash(path);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 2);
    EXPECT_EQ(FileHash(path), before);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("KM.mdb")});

    // Not a database at all: still left alone.
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(other), 2);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a database"));
}

// An empty path, a path in a missing folder (which must not be created) and a path that is itself
// a folder each give 2 and leave no file. The read-only folder is checked only where the
// permission change takes effect.
TEST_F(MakeInitialMdbTest, FailuresLeaveNoFileBehind) {
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(QString()), 2);
    // A folder that does not exist.
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(dir.filePath(QStringLiteral("missing/KM.mdb"))), 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    // A folder that cannot be written.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const bool writable = QFileInfo(locked).isWritable(); // root may write anyway
    if (!writable) {
        EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(locked + QStringLiteral("/KM.mdb")), 2);
        EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A folder standing at the path is no place for the file either.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("KM.mdb")));
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

TEST_F(MakeInitialMdbTest, ANewFileNeverTakesANameAJournalWaitsFor) {
    // A save of a file that was then moved away left its journal: a new file under that name
    // would have the foreign pages played into it on its first opening.
    const QByteArray journal = QByteArray(512, '\0') + "pages of another file";
    {
        QFile file(path + QStringLiteral("-journal"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(journal);
    }
    // The name is refused while the journal exists. No KM.mdb appears, and the journal's hash is
    // unchanged.
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 2);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("KM.mdb-journal")});
    EXPECT_EQ(FileHash(path + QStringLiteral("-journal")),
              QCryptographicHash::hash(journal, QCryptographicHash::Sha256));
    // Once it is set aside, the file is made.
    ASSERT_TRUE(QFile::rename(path + QStringLiteral("-journal"), path + QStringLiteral("-journal.stale")));
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
}

// Both a null pointer and a recordset that was never opened are refused with 2.
TEST_F(MakeInitialMdbTest, FillersRefuseAVariableWithoutAnOpenRecordset) {
    ado::RecordsetPtr empty;
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialPersonTable(empty), 2);
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialItemTable(empty), 2);
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialAccountTable(empty), 2);
    auto closed = std::make_shared<ado::Recordset>();
    EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialItemTable(closed), 2);
}

} // namespace
