/*
 * Drives the program-wide start-up and shutdown of the books. The path is set first, a file is
 * made or put in place, OpenDatabase opens the shared connection, and OpenTables opens the table
 * modules on it. CloseTables then CloseDatabase, or Term, take them down again. Results are 0 for
 * success and 2 for refusal. The fixture gives each test its own temporary folder and always
 * closes everything afterwards, so no state carries into the next test.
 */
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Budget.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_LineItem.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "seed/Mdl_MakeInitialMdb.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The shared connection and the modules are program-wide: every test ends with them closed.
class Mdl_MainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"KM.mdb"_s);
        Mdl_Main::SetDatabasePath(path);
    }
    // Tables are closed before the database, and the path is cleared last; the loop in
    // OpenTablesStopsAtTheFirstStepThatFails calls this between cases to start each from nothing.
    void TearDown() override {
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        Mdl_Main::SetDatabasePath(QString());
    }
    // Changes the seeded file through a connection of its own.
    void Change(const QString& sql) {
        // The connection is separate from Mdl_Main::Connection, so the shared connection is still
        // closed when the seeded file is altered.
        auto connection = std::make_shared<ado::Connection>();
        connection->setConnectionString(u"Data Source="_s + path);
        connection->open();
        connection->execute(ado::Query(sql));
    }
    // The order matches the comment on the open field in OpenTablesStopsAtTheFirstStepThatFails:
    // Account, Budget, Item, Person, NaturalPerson.
    static std::vector<bool> OpenModules() {
        return {MdlTbl_Account::IsOpen(), MdlTbl_Budget::IsOpen(), MdlTbl_Item::IsOpen(),
                MdlTbl_Person::IsOpen(), MdlTbl_NaturalPerson::IsOpen()};
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(Mdl_MainTest, StartUpAndShutdownOnANewDatabase) {
    ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(Mdl_Main::DatabasePath()), 0);
    ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
    ASSERT_NE(Mdl_Main::Connection(), nullptr);
    EXPECT_EQ(Mdl_Main::Connection()->state(), ado::adStateOpen);
    EXPECT_EQ(Mdl_Main::Connection()->dataSource(), path);

    ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    EXPECT_EQ(OpenModules(), std::vector<bool>(5, true));
    EXPECT_TRUE(MdlTbl_LineItem::IsOpen());
    // 57 is the number of item rows the seeded file is expected to hold; the replacement file
    // later holds only 1.
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 57);
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"教会"_s);
    EXPECT_EQ(Mdl_TableInfoCache::MonthStartDate(0),
              Mdl_MakeInitialMdb::FiscalStartDate(QDate::currentDate()));
    // A fresh database starts in the current fiscal year: the entry date is today.
    EXPECT_EQ(Mdl_TableInfoCache::EntryDay(), QDate::currentDate().day());

    // A second connection is refused while one is held.
    EXPECT_EQ(Mdl_Main::OpenDatabase(), 2);
    // Term leaves every module closed and the connection gone, so the CloseDatabase that follows
    // has nothing to close and must still return 0.
    EXPECT_EQ(Mdl_Main::Term(), 0);
    EXPECT_EQ(OpenModules(), std::vector<bool>(5, false));
    EXPECT_EQ(Mdl_Main::Connection(), nullptr);
    EXPECT_EQ(Mdl_Main::CloseDatabase(), 0); // also with none
}

TEST_F(Mdl_MainTest, ReopeningAfterTheFileWasReplacedReadsTheNewFile) {
    ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
    ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
    ASSERT_EQ(Mdl_Main::OpenTables(), 0);

    // What the replacement does: close, rename the files, open again.
    ASSERT_EQ(Mdl_Main::CloseTables(), 0);
    ASSERT_EQ(Mdl_Main::CloseDatabase(), 0);
    // The old file is set aside under another name, so the path is free for the replacement to be
    // renamed onto.
    ASSERT_TRUE(QFile::rename(path, dir.filePath(u"KM20250101000000.mdb"_s)));
    {
        // The replacement is built under another name and closed before it takes the books' name,
        // so it is complete on disk when OpenDatabase reads it.
        TestDatabase replacement(u"Temp.mdb"_s);
        replacement.addAccount(TestDatabase::key(1), u"現金"_s, false, DateTime::fromDate(QDate(2030, 4, 1)),
                               Currency::fromYen(5000));
        replacement.addItem(TestDatabase::key(2), ado::ZeroGuid, u"科目"_s, Value(int32_t(0)), false);
        replacement.addPerson(TestDatabase::key(3), ado::ZeroGuid, u"新しい教会"_s, Value::null(), false);
        replacement.close();
        ASSERT_TRUE(QFile::rename(replacement.path(), path));
    }
    ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
    ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"新しい教会"_s);
    EXPECT_EQ(Mdl_TableInfoCache::TotalStartBalance(), Currency::fromYen(5000));
    // The account's start of 1 April 2030 gives a year ending one day short of a year later, 31
    // March 2031. The balance of 5000 is the only account's balance.
    EXPECT_EQ(Mdl_TableInfoCache::EndDate(), DateTime::fromDate(QDate(2031, 3, 31)));
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 1);
    // The line-item module follows the new connection.
    ado::RecordsetPtr rs;
    // Returning 0 shows the line-item module queries through the reopened connection rather than
    // the one closed before the rename.
    EXPECT_EQ(MdlTbl_LineItem::OpenRecordSet(rs, ado::Query(u"SELECT * FROM \"LineItemTable\""_s)), 0);
    MdlTbl_LineItem::CloseRecordSet(rs);
}

TEST_F(Mdl_MainTest, OpenDatabaseFailsOnAMissingFileOrOneThatIsNoDatabase) {
    // No file exists at the path yet, so the open is refused.
    EXPECT_EQ(Mdl_Main::OpenDatabase(), 2);
    // Closing after the refusal leaves nothing held, so the second refusal comes from the file's
    // content alone.
    Mdl_Main::CloseDatabase();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of one letter carry no database header, so the file exists but is refused as no
    // database.
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_EQ(Mdl_Main::OpenDatabase(), 2);
}

TEST_F(Mdl_MainTest, OpenTablesStopsAtTheFirstStepThatFails) {
    const struct {
        const char* name;
        const char16_t* change;
        std::vector<bool> open; // Account, Budget, Item, Person, NaturalPerson afterwards
    } cases[] = {
        {"a line-item column missing",
         u"ALTER TABLE \"LineItemTable\" DROP COLUMN \"TargetDate\"",
         {false, false, false, false, false}},
        {"a budget column missing",
         u"ALTER TABLE \"BudgetTable\" DROP COLUMN \"Note\"",
         {true, false, false, false, false}},
        {"an item column missing",
         u"ALTER TABLE \"ItemTable\" DROP COLUMN \"Level\"",
         {true, true, false, false, false}},
        {"no cash book", u"DELETE FROM \"AccountTable\"", {true, true, true, true, true}},
        {"no member root",
         u"UPDATE \"PersonTable\" SET \"ParentGuid\" = \"Guid\"",
         {true, true, true, true, true}},
    };
    // The cases show the order of the steps. A missing line-item column leaves all five closed, so
    // it is checked first. Then Account, Budget and Item open in turn. The last two cases return 2
    // with all five modules open: the failure comes after every module has opened, and they stay
    // open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh file and no open modules; TearDown closes everything and clears
        // the path, which is set again before the file is made.
        TearDown();
        QFile::remove(path);
        Mdl_Main::SetDatabasePath(path);
        ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
        Change(QString::fromUtf16(c.change));
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        EXPECT_EQ(Mdl_Main::OpenTables(), 2);
        EXPECT_EQ(OpenModules(), c.open);
    }
}

} // namespace
