// Start-up's look for the books when the database file is missing: after a replacement that
// a program cut short between its two renames, the complete file is put back at the path.
#include "DatabaseSwapFixture.h"

#include "seed/Mdl_MakeInitialMdb.h"

using namespace Qt::StringLiterals;

namespace {

class RecoveryTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        db.close();
        oldRows = Snapshot(db.path());
        dated = InFolder(u"KM20250401120000.mdb"_s);
        ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(InFolder(u"new.mdb"_s)), 0);
        newRows = Snapshot(InFolder(u"new.mdb"_s));
    }
    TableSnapshot oldRows;
    TableSnapshot newRows;
    QString dated;
};

TEST_F(RecoveryTest, PutsTheCompleteFileBackAndSaysWhich) {
    // Cut between the renames: the old books under their dated name, the new ones in Temp.mdb.
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    ASSERT_TRUE(QFile::rename(InFolder(u"new.mdb"_s), WorkPath()));
    Mdl_ImportExport::Recovery found = Mdl_ImportExport::RecoverDatabaseFile(db.path());
    EXPECT_TRUE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(u"入れ替え先のデータ（Temp.mdb）"_s), -1) << found.Message.toStdString();
    EXPECT_NE(found.Message.indexOf(u"「KM20250401120000.mdb」に残っています"_s), -1);
    EXPECT_EQ(Snapshot(db.path()), newRows);
    EXPECT_EQ(Snapshot(dated), oldRows);
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));

    // Without a work file that opens, the newest dated books that do.
    QFile::remove(db.path());
    QFile work(WorkPath());
    ASSERT_TRUE(work.open(QIODevice::WriteOnly));
    work.write("half a database");
    work.close();
    QFile newer(InFolder(u"KM20250402120000.mdb"_s));
    ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
    newer.write("no database");
    newer.close();
    found = Mdl_ImportExport::RecoverDatabaseFile(db.path());
    EXPECT_TRUE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(u"以前のデータ「KM20250401120000.mdb」を会計ファイルとして開きます。"_s),
              -1)
        << found.Message.toStdString();
    EXPECT_EQ(Snapshot(db.path()), oldRows);
    EXPECT_EQ(Snapshot(dated), oldRows);
    EXPECT_EQ(Bytes(WorkPath()), QByteArray("half a database"));
}

TEST_F(RecoveryTest, TellsWhenNothingOpensAndIsSilentWhereNoReplacementRan) {
    // The database is there: nothing to do.
    Mdl_ImportExport::Recovery found = Mdl_ImportExport::RecoverDatabaseFile(db.path());
    EXPECT_FALSE(found.Recovered);
    EXPECT_TRUE(found.Message.isEmpty());
    // No database and no dated file: a first start, silent.
    ASSERT_TRUE(QFile::rename(db.path(), InFolder(u"elsewhere.mdb"_s)));
    found = Mdl_ImportExport::RecoverDatabaseFile(db.path());
    EXPECT_FALSE(found.Recovered);
    EXPECT_TRUE(found.Message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(db.path()));
    // A dated file that does not open: nothing moved, and the user told.
    QFile file(dated);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no database");
    file.close();
    found = Mdl_ImportExport::RecoverDatabaseFile(db.path());
    EXPECT_FALSE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(u"新しい空の会計ファイルを作成します。"_s), -1)
        << found.Message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(db.path()));
    EXPECT_EQ(Bytes(dated), QByteArray("no database"));
}

} // namespace
