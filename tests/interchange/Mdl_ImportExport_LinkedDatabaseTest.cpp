// A database file that is a symbolic link, for example to a synced or shared folder: a
// restore and a new fiscal year replace the file the link leads to, in its own folder, keep
// the old books beside it as a file of their own, and leave the link as it was.
#include "DatabaseSwapFixture.h"

#include "interchange/Mdl_NewFiscalYear.h"
#include "support/QStringPrinting.h"

#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>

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

    /// Opens the program on the database path, runs a restore of the backup or a new fiscal
    /// year, expects the new books open, and closes them.
    void ReplaceThroughTheLink(bool restore, const QString& backup) {
        Mdl_Main::SetDatabasePath(db.path());
        Mdl_ImportExport::SetProgramFolder(db.folder());
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);
        if (restore) {
            ASSERT_EQ(Mdl_ImportExport::ImportFile(backup), 0)
                << Mdl_ImportExport::LastFailure().toStdString();
        } else {
            Mdl_NewFiscalYear::Fault fault = Mdl_NewFiscalYear::Fault::None;
            ASSERT_EQ(Mdl_NewFiscalYear::CreateNewYear(D(2025, 4, 1), u"新しい年度の教会"_s,
                                                       Mdl_NewFiscalYear::TakeOver{}, fault),
                      Mdl_NewFiscalYear::Outcome::Created)
                << Mdl_NewFiscalYear::LastFaultReason().toStdString();
        }
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), restore ? u"教会"_s : u"新しい年度の教会"_s);
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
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
        ReplaceThroughTheLink(c.restore, backup);
        if (HasFatalFailure()) return;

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

TEST_F(LinkedDatabaseTest, AChainThroughAFolderLinkReplacesTheBooksWhereTheChainEnds) {
    // KM.mdb -> alias/KM.mdb, alias -> real/deep/dir, real/deep/dir/KM.mdb -> ../books/KM.mdb:
    // the books are real/deep/books/KM.mdb. A books/KM.mdb beside alias, when there is one, is
    // another file that nothing may touch.
    TableSnapshot restored;
    const QString backup = InitialBackup(&restored);
    const struct {
        const char* name;
        bool restore; // else a new fiscal year
        bool decoy;   // a books/KM.mdb beside alias
    } cases[] = {
        {"restore, another file beside the link", true, true},
        {"new year, another file beside the link", false, true},
        {"restore, nothing beside the link", true, false},
        {"new year, nothing beside the link", false, false},
    };
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString top = InFolder(u"chain"_s + QString::number(ran++));
        const QString books = top + u"/real/deep/books"_s;
        ASSERT_TRUE(QDir().mkpath(top + u"/real/deep/dir"_s));
        ASSERT_TRUE(QDir().mkpath(books));
        ASSERT_TRUE(QDir().mkpath(top + u"/books"_s));
        TestDatabase old;
        FillYear(old);
        old.close();
        ASSERT_TRUE(QFile::copy(old.path(), books + u"/KM.mdb"_s));
        const QByteArray decoy = "another program's file";
        if (c.decoy) {
            QFile file(top + u"/books/KM.mdb"_s);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(decoy);
        }
        ASSERT_TRUE(QFile::link(u"real/deep/dir"_s, top + u"/alias"_s));
        ASSERT_TRUE(QFile::link(u"../books/KM.mdb"_s, top + u"/real/deep/dir/KM.mdb"_s));
        QFile::remove(db.path());
        ASSERT_TRUE(QFile::link(top + u"/alias/KM.mdb"_s, db.path()));
        ReplaceThroughTheLink(c.restore, backup);
        if (HasFatalFailure()) return;

        // Every link is as it was; the new books are where the chain ends, the old ones
        // beside them under their dated name; the other file is untouched.
        EXPECT_EQ(QFileInfo(db.path()).symLinkTarget(), top + u"/alias/KM.mdb"_s);
        EXPECT_TRUE(QFileInfo(top + u"/alias"_s).isSymLink());
        EXPECT_TRUE(QFileInfo(top + u"/real/deep/dir/KM.mdb"_s).isSymLink());
        if (c.restore)
            EXPECT_EQ(Snapshot(books + u"/KM.mdb"_s), restored);
        else
            EXPECT_EQ(Snapshot(books + u"/KM.mdb"_s).at("AccountTable").size(), 1u);
        const QStringList files = FilesIn(books);
        ASSERT_EQ(files.size(), 2) << files.join(u", "_s).toStdString();
        EXPECT_EQ(Snapshot(books + u"/"_s + files.last()), before);
        EXPECT_EQ(FilesIn(top + u"/books"_s), c.decoy ? QStringList{u"KM.mdb"_s} : QStringList());
        if (c.decoy) {
            EXPECT_EQ(Bytes(top + u"/books/KM.mdb"_s), decoy);
        }
        EXPECT_EQ(FilesIn(top + u"/real/deep/dir"_s), QStringList{u"KM.mdb"_s});
    }
}

TEST_F(LinkedDatabaseTest, BooksUnderAHiddenNameHeldByAnotherProgramAreNotReplaced) {
    // The other program's open transaction commits after the refused swap, into the books.
    ASSERT_TRUE(QDir().mkpath(InFolder(u"shared"_s)));
    target = InFolder(u"shared/.KM.mdb"_s);
    ASSERT_TRUE(QFile::rename(db.path(), target));
    ASSERT_TRUE(QFile::link(target, db.path()));
    const QString backup = InitialBackup();
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "new year");
        Mdl_Main::SetDatabasePath(db.path());
        Mdl_ImportExport::SetProgramFolder(db.folder());
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);
        sqlite3* other = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(QFile::encodeName(target).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const QByteArray note = QByteArray("UPDATE \"AccountTable\" SET \"Note\" = 'written by ") +
                                (restore ? "a" : "b") + "' WHERE \"Guid\" = '" +
                                K(SwapKeys::Cash).toLatin1() + "'";
        ASSERT_EQ(sqlite3_exec(other, note.constData(), nullptr, nullptr, nullptr), SQLITE_OK);

        if (restore) {
            EXPECT_EQ(Mdl_ImportExport::ImportFile(backup), 2);
            EXPECT_EQ(
                Mdl_ImportExport::LastFailure(),
                u"会計ファイルを他のプログラムが使用しているため、入れ替えられませんでした。元のデータのままです。"_s);
        } else {
            Mdl_NewFiscalYear::Fault fault = Mdl_NewFiscalYear::Fault::None;
            EXPECT_EQ(
                Mdl_NewFiscalYear::CreateNewYear(D(2025, 4, 1), u"x"_s, Mdl_NewFiscalYear::TakeOver{}, fault),
                Mdl_NewFiscalYear::Outcome::DatabaseInUse);
        }
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK)
            << "the other program's commit went into a file that was no longer the books";
        sqlite3_close_v2(other);
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        EXPECT_EQ(QFileInfo(db.path()).symLinkTarget(), target);
        EXPECT_EQ(FilesIn(InFolder(u"shared"_s)), QStringList{u".KM.mdb"_s});
        const TableSnapshot now = Snapshot(target);
        const auto& accounts = now.at("AccountTable");
        EXPECT_TRUE(std::any_of(accounts.begin(), accounts.end(), [&](const std::string& row) {
            return row.find(restore ? "written by a" : "written by b") != std::string::npos;
        }));
    }
}

TEST(RealFilePathTest, FollowsTheLinksOfTheNameOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(d + u"/a"_s));
    ASSERT_TRUE(QDir().mkpath(d + u"/real/deep/dir"_s));
    ASSERT_TRUE(QDir().mkpath(d + u"/real/deep/books"_s));
    ASSERT_TRUE(QDir().mkpath(d + u"/books"_s));
    for (const QString& path :
         {d + u"/a/KM.mdb"_s, d + u"/real/deep/books/KM.mdb"_s, d + u"/books/KM.mdb"_s}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(u"a/KM.mdb"_s, d + u"/relative.mdb"_s));
    ASSERT_TRUE(QFile::link(d + u"/relative.mdb"_s, d + u"/chain.mdb"_s));
    ASSERT_TRUE(QFile::link(d + u"/a/gone.mdb"_s, d + u"/dangling.mdb"_s));
    ASSERT_TRUE(QFile::link(d + u"/loop1.mdb"_s, d + u"/loop2.mdb"_s));
    ASSERT_TRUE(QFile::link(d + u"/loop2.mdb"_s, d + u"/loop1.mdb"_s));
    ASSERT_TRUE(QFile::link(u"a"_s, d + u"/folder.mdb"_s));
    // A ".." after a folder link climbs from the folder the link leads to: KM.mdb leads
    // through the folder link alias to real/deep/dir/KM.mdb and from there to
    // real/deep/books/KM.mdb, not to the books/KM.mdb beside alias.
    ASSERT_TRUE(QFile::link(u"real/deep/dir"_s, d + u"/alias"_s));
    ASSERT_TRUE(QFile::link(u"../books/KM.mdb"_s, d + u"/real/deep/dir/KM.mdb"_s));
    ASSERT_TRUE(QFile::link(u"alias/KM.mdb"_s, d + u"/KM.mdb"_s));
    ASSERT_TRUE(QFile::link(u"alias/../a/KM.mdb"_s, d + u"/climb.mdb"_s));
    ASSERT_TRUE(QFile::link(d + u"/alias/../books/KM.mdb"_s, d + u"/absolute-climb.mdb"_s));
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
        {"a link to a folder", d + u"/folder.mdb"_s, d + u"/a"_s},
        {"a chain through a folder link and up", d + u"/KM.mdb"_s, d + u"/real/deep/books/KM.mdb"_s},
        {"up from a folder link, dangling", d + u"/climb.mdb"_s, d + u"/real/deep/a/KM.mdb"_s},
        {"up from a folder link, absolute", d + u"/absolute-climb.mdb"_s, d + u"/real/deep/books/KM.mdb"_s},
        {"nothing", QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mdl_Misc::RealFilePath(c.path), c.real) << c.name;
        EXPECT_EQ(Mdl_ImportExport::RealFilePath(c.path), c.real) << c.name << " (the swap's name for it)";
    }

    using Mdl_Misc::LinkEnd;
    const struct {
        const char* name;
        QString path;
        LinkEnd end;
        QString target;
    } ends[] = {
        {"a file", d + u"/a/KM.mdb"_s, LinkEnd::NotALink, QString()},
        {"no file", d + u"/none.mdb"_s, LinkEnd::NotALink, QString()},
        {"a link to a file", d + u"/KM.mdb"_s, LinkEnd::File, d + u"/real/deep/books/KM.mdb"_s},
        {"a dangling link", d + u"/dangling.mdb"_s, LinkEnd::Missing, d + u"/a/gone.mdb"_s},
        {"a link to a folder", d + u"/folder.mdb"_s, LinkEnd::NoFile, d + u"/a"_s},
        {"a loop", d + u"/loop1.mdb"_s, LinkEnd::Unreadable, d + u"/loop2.mdb"_s},
    };
    for (const auto& c : ends) {
        const Mdl_Misc::LinkDestination destination = Mdl_Misc::FollowLink(c.path);
        EXPECT_EQ(destination.End, c.end) << c.name;
        EXPECT_EQ(destination.Target, c.target) << c.name;
    }
}

} // namespace
