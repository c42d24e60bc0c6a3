// Start-up's look for the books when the database file is missing: after a replacement that
// a program cut short between its two renames, the complete file is put back at the path; a
// work file that never was the books is not taken for them.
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

/// Sets the file's last modification.
void SetModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

TEST_F(RecoveryTest, TakesTheWorkFileOnlyWhenItWasBeingPutInPlace) {
    const QDateTime renamed(QDate(2025, 4, 1), QTime(12, 0, 0)); // the time in the dated name
    const struct {
        const char* name;
        QDateTime workWritten;
        bool workTaken;
    } cases[] = {
        // Cut between the two renames of a replacement that renames the old file first: the
        // work file was complete before the old file took its dated name.
        {"written before the old file was renamed", renamed.addSecs(-30), true},
        {"written in the second of the rename", renamed.addMSecs(800), true},
        // A restore or new year refused after the last replacement: it never was the books.
        {"written after the newest replacement", renamed.addSecs(1), false},
        {"written today", QDateTime::currentDateTime(), false},
    };
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(WorkPath());
        ASSERT_TRUE(QFile::copy(InFolder(u"new.mdb"_s), WorkPath()));
        SetModified(WorkPath(), c.workWritten);

        const Mdl_ImportExport::Recovery found = Mdl_ImportExport::RecoverDatabaseFile(db.path());
        EXPECT_TRUE(found.Recovered);
        if (c.workTaken) {
            EXPECT_NE(found.Message.indexOf(u"入れ替え先のデータ（Temp.mdb）"_s), -1)
                << found.Message.toStdString();
            EXPECT_NE(found.Message.indexOf(u"「KM20250401120000.mdb」に残っています"_s), -1);
            EXPECT_EQ(Snapshot(db.path()), newRows);
            EXPECT_FALSE(QFileInfo::exists(WorkPath()));
        } else {
            EXPECT_NE(found.Message.indexOf(
                          u"以前のデータ「KM20250401120000.mdb」を会計ファイルとして開きます。"_s),
                      -1)
                << found.Message.toStdString();
            EXPECT_EQ(Snapshot(db.path()), oldRows);
            EXPECT_EQ(Snapshot(WorkPath()), newRows); // left as it was
        }
        EXPECT_EQ(Snapshot(dated), oldRows);
        ASSERT_TRUE(QFile::remove(db.path()));
    }
}

TEST_F(RecoveryTest, PutsTheNewestCompleteDatedFileBack) {
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    // Without a work file that opens, the newest dated books that do.
    QFile work(WorkPath());
    ASSERT_TRUE(work.open(QIODevice::WriteOnly));
    work.write("half a database");
    work.close();
    QFile newer(InFolder(u"KM20250402120000.mdb"_s));
    ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
    newer.write("no database");
    newer.close();
    SetModified(WorkPath(), QDateTime(QDate(2025, 4, 1), QTime(11, 0)));
    const Mdl_ImportExport::Recovery found = Mdl_ImportExport::RecoverDatabaseFile(db.path());
    EXPECT_TRUE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(u"以前のデータ「KM20250401120000.mdb」を会計ファイルとして開きます。"_s),
              -1)
        << found.Message.toStdString();
    EXPECT_EQ(Snapshot(db.path()), oldRows);
    EXPECT_EQ(Snapshot(dated), oldRows);
    EXPECT_EQ(Bytes(WorkPath()), QByteArray("half a database"));
}

TEST_F(RecoveryTest, ADatabasePathThatIsALinkIsRecoveredWhereItLeads) {
    // KM.mdb links to the books in a shared folder, where the replacement keeps its dated files.
    const QString shared = InFolder(u"shared"_s);
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString target = shared + u"/KM.mdb"_s;
    const QString sharedDated = shared + u"/KM20250401120000.mdb"_s;
    ASSERT_TRUE(QFile::rename(db.path(), sharedDated));
    ASSERT_TRUE(QFile::link(u"shared/KM.mdb"_s, db.path())); // relative, as users make them

    const Mdl_ImportExport::Recovery found = Mdl_ImportExport::RecoverDatabaseFile(db.path());
    EXPECT_TRUE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(u"以前のデータ「KM20250401120000.mdb」"_s), -1)
        << found.Message.toStdString();
    EXPECT_EQ(QFileInfo(db.path()).symLinkTarget(), target);
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(Snapshot(target), oldRows);
    EXPECT_EQ(Snapshot(sharedDated), oldRows);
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
