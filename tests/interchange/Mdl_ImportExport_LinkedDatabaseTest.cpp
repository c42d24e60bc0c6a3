// A database file that is a symbolic link, for example to a synced or shared folder: a
// restore and a new fiscal year replace the file the link leads to, in its own folder, keep
// the old books beside it as a file of their own, and leave the link as it was.
#include "DatabaseSwapFixture.h"

#include "interchange/Mdl_NewFiscalYear.h"

#include <QStorageInfo>
#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

class LinkedDatabaseTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        db.close();
        before = Snapshot(db.path());
    }

    /// Moves the books into the folder and puts a link to them at the database path; false
    /// when the folder could not be made.
    bool LinkInto(const QString& folder) {
        if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
        target = folder + u"/KM.mdb"_s;
        return QFile::rename(db.path(), target) && QFile::link(target, db.path());
    }

    /// The names of the files in the folder, links and hidden files too.
    static QStringList FilesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }

    TableSnapshot before;
    QString target;
};

TEST_F(LinkedDatabaseTest, ARestoreAndANewYearReplaceTheFileTheLinkLeadsTo) {
    TableSnapshot restored;
    const QString backup = InitialBackup(&restored);
    // The target on the program's file system, and on another one (a mounted share).
    QTemporaryDir otherDisk(u"/dev/shm/km-link-XXXXXX"_s);
    const bool hasOtherDisk =
        otherDisk.isValid() && QStorageInfo(otherDisk.path()).device() != QStorageInfo(db.folder()).device();
    const struct {
        const char* name;
        bool otherFileSystem;
        bool restore; // else a new fiscal year
    } cases[] = {
        {"restore, same file system", false, true},
        {"new year, same file system", false, false},
        {"restore, another file system", true, true},
        {"new year, another file system", true, false},
    };
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherFileSystem && !hasOtherDisk) continue;
        // Every case starts from the old books, linked into a folder of its own.
        TestDatabase books;
        FillYear(books);
        books.close();
        QFile::remove(db.path());
        ASSERT_TRUE(QFile::copy(books.path(), db.path()));
        const QString folder =
            (c.otherFileSystem ? otherDisk.path() : db.folder()) + u"/shared"_s + QString::number(ran++);
        ASSERT_TRUE(LinkInto(folder));
        Mdl_Main::SetDatabasePath(db.path());
        Mdl_ImportExport::SetProgramFolder(db.folder());
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);

        if (c.restore) {
            ASSERT_EQ(Mdl_ImportExport::ImportFile(backup), 0)
                << Mdl_ImportExport::LastFailure().toStdString();
        } else {
            Mdl_NewFiscalYear::Fault fault = Mdl_NewFiscalYear::Fault::None;
            ASSERT_EQ(Mdl_NewFiscalYear::CreateNewYear(D(2025, 4, 1), u"新しい年度の教会"_s,
                                                       Mdl_NewFiscalYear::TakeOver{}, fault),
                      Mdl_NewFiscalYear::Outcome::Created);
        }
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), c.restore ? u"教会"_s : u"新しい年度の教会"_s);
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();

        // The link is still the link, to the same file, which holds the new books.
        const QFileInfo link(db.path());
        EXPECT_TRUE(link.isSymLink());
        EXPECT_EQ(link.symLinkTarget(), target);
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        const TableSnapshot now = Snapshot(target);
        if (c.restore)
            EXPECT_EQ(now, restored);
        else
            EXPECT_EQ(now.at("AccountTable").size(), 1u);
        // The old books lie beside the new ones as a file of their own; nothing else is left.
        const QStringList files = FilesIn(folder);
        ASSERT_EQ(files.size(), 2) << files.join(u", "_s).toStdString();
        EXPECT_EQ(files.first(), u"KM.mdb"_s);
        const QString dated = folder + u"/"_s + files.last();
        EXPECT_TRUE(QRegularExpression(u"^KM\\d{14}\\.mdb$"_s).match(files.last()).hasMatch());
        EXPECT_FALSE(QFileInfo(dated).isSymLink());
        EXPECT_EQ(Snapshot(dated), before);
        EXPECT_EQ(DatedFiles(), QStringList()); // none beside the link
        EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    }
    EXPECT_GE(ran, 2);
}

TEST_F(LinkedDatabaseTest, ARefusedRestoreLeavesTheLinkAndItsFileAsTheyWere) {
    ASSERT_TRUE(LinkInto(InFolder(u"shared"_s)));
    Mdl_Main::SetDatabasePath(db.path());
    Mdl_ImportExport::SetProgramFolder(db.folder());
    ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
    ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    TableSnapshot restored;
    const QString backup = InitialBackup(&restored);
    const QByteArray bytes = Bytes(target);
    {
        ExclusiveDatabaseHolder holder(target);
        ASSERT_TRUE(holder.holds());
        EXPECT_EQ(Mdl_ImportExport::ImportFile(backup), 2);
    }
    EXPECT_TRUE(ProgramIsOpen());
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(QFileInfo(db.path()).symLinkTarget(), target);
    EXPECT_EQ(Bytes(target), bytes);
    EXPECT_EQ(FilesIn(InFolder(u"shared"_s)), QStringList{u"KM.mdb"_s});
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
}

TEST(RealFilePathTest, FollowsTheLinksOfTheNameOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    ASSERT_TRUE(QDir().mkpath(d + u"/a"_s));
    QFile file(d + u"/a/KM.mdb"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(u"a/KM.mdb"_s, d + u"/relative.mdb"_s));
    ASSERT_TRUE(QFile::link(d + u"/relative.mdb"_s, d + u"/chain.mdb"_s));
    ASSERT_TRUE(QFile::link(d + u"/a/gone.mdb"_s, d + u"/dangling.mdb"_s));
    ASSERT_TRUE(QFile::link(d + u"/loop1.mdb"_s, d + u"/loop2.mdb"_s));
    ASSERT_TRUE(QFile::link(d + u"/loop2.mdb"_s, d + u"/loop1.mdb"_s));
    const struct {
        const char* name;
        QString path;
        QString real;
    } cases[] = {
        {"a file", d + u"/a/KM.mdb"_s, d + u"/a/KM.mdb"_s},
        {"no file", d + u"/none.mdb"_s, d + u"/none.mdb"_s},
        {"a relative link", d + u"/relative.mdb"_s, d + u"/a/KM.mdb"_s},
        {"a chain of links", d + u"/chain.mdb"_s, d + u"/a/KM.mdb"_s},
        {"a dangling link", d + u"/dangling.mdb"_s, d + u"/a/gone.mdb"_s},
        {"a loop", d + u"/loop1.mdb"_s, QString()},
        {"nothing", QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mdl_ImportExport::RealFilePath(c.path), c.real) << c.name;
}

} // namespace
