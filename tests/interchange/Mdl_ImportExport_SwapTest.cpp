// The dated name, the work file and the replacement of the database file, with every way
// the replacement can fail: the user's database must always be open again afterwards, or at
// least lie at its path, with every row as it was.
#include "DatabaseSwapFixture.h"

#include "data/Mdl_AdoManager.h"
#include "platform/DatedName.h"
#include "platform/RollbackJournal.h"
#include "seed/Mdl_MakeInitialMdb.h"
#include "support/HotJournal.h"
#include "support/Prerequisite.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <functional>
#include <memory>

using Mdl_ImportExport::SwapOutcome;
using namespace Qt::StringLiterals;

namespace {

// The stamp of a dated name, read back; invalid unless it has the form "yyyyMMddHHmmss".
QDateTime StampOf(const QString& stamp) {
    return QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss"));
}

TEST(MakeBackupFileNameTest, InsertsTheDateAndTimeBeforeTheExtension) {
    struct Case {
        const char* name;
        QString path;
        QString before; // the text before the stamp
        QString after;  // the text after it
    };
    const Case cases[] = {
        {"database file", u"/home/kyokai/KM.mdb"_s, u"/home/kyokai/KM"_s, u".mdb"_s},
        {"last dot counts", u"/data/KM.backup.mdb"_s, u"/data/KM.backup"_s, u".mdb"_s},
        {"dot in a folder only", u"/data.old/KM"_s, u"/data.old/KM"_s, QString()},
        {"name ending in a dot", u"/data/KM."_s, u"/data/KM"_s, u"."_s},
        {"hidden-style name", u"/data/.mdb"_s, u"/data/"_s, u".mdb"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const QString dated = Mdl_ImportExport::MakeBackupFileName(c.path);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        ASSERT_EQ(dated.size(), c.path.size() + 14) << dated.toStdString();
        EXPECT_TRUE(dated.startsWith(c.before)) << dated.toStdString();
        EXPECT_TRUE(dated.endsWith(c.after)) << dated.toStdString();
        const QDateTime stamp = StampOf(dated.mid(c.before.size(), 14));
        ASSERT_TRUE(stamp.isValid()) << dated.toStdString();
        EXPECT_GE(stamp, before.addMSecs(-before.time().msec()));
        EXPECT_LE(stamp, after);
    }
    EXPECT_EQ(Mdl_ImportExport::MakeBackupFileName(QString()), QString());
}

TEST(WorkFilePathTest, IsTempMdbInTheNearestExistingFolderOfTheProgramFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"bin"_s));
    const struct {
        const char* name;
        QString programFolder;
        QString work;
    } cases[] = {
        {"existing folder", dir.path() + u"/bin"_s, dir.path() + u"/bin/Temp.mdb"_s},
        {"trailing slash", dir.path() + u"/bin/"_s, dir.path() + u"/bin/Temp.mdb"_s},
        {"missing folder", dir.path() + u"/bin/gone/deeper"_s, dir.path() + u"/bin/Temp.mdb"_s},
        {"the root", u"/"_s, u"/Temp.mdb"_s},
        {"no absolute path", u"relative/bin"_s, QString()},
    };
    for (const auto& c : cases) {
        Mdl_ImportExport::SetProgramFolder(c.programFolder);
        EXPECT_EQ(Mdl_ImportExport::WorkFilePath(), c.work) << c.name;
    }
    // Unset: the executable's folder (the current folder while no application object exists).
    Mdl_ImportExport::SetProgramFolder(QString());
    const QString programFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    EXPECT_EQ(Mdl_ImportExport::WorkFilePath(), programFolder + u"/Temp.mdb"_s);
}

class SwapTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        OpenProgram();
        before = Snapshot(db.path());
    }
    /// A complete database of the program: the initial rows of a new file.
    QString MakeNewDatabase(const QString& path) {
        EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
        return path;
    }
    /// The old database is open again, every row as it was, and nothing was renamed.
    void ExpectOldDatabaseOpenAndIntact() {
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"日本基督教団 テスト教会"_s);
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        EXPECT_EQ(Snapshot(db.path()), before);
        EXPECT_EQ(DatedFiles(), QStringList());
    }

    TableSnapshot before;
};

TEST_F(SwapTest, PutsTheNewFileInPlaceAndKeepsTheOldOneUnderItsDatedName) {
    const QString fresh = MakeNewDatabase(WorkPath());
    const TableSnapshot freshRows = Snapshot(fresh);

    EXPECT_EQ(Mdl_ImportExport::ReplaceDatabase(fresh), 0);

    EXPECT_TRUE(ProgramIsOpen());
    // The table modules and the cache read the new file.
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"教会"_s);
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 57);
    EXPECT_EQ(MdlTbl_Account::RecordNum(), 1);
    EXPECT_FALSE(QFileInfo::exists(fresh));

    const QStringList dated = DatedFiles();
    ASSERT_EQ(dated.size(), 1);
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Snapshot(InFolder(dated.first())), before);
    EXPECT_EQ(Snapshot(db.path()), freshRows);
}

TEST_F(SwapTest, AMissingOrHeldFileIsRefusedWithoutClosingAnything) {
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(InFolder(u"missing.mdb"_s)), SwapOutcome::Refused);
    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(QString()), SwapOutcome::Refused);

    const QString fresh = MakeNewDatabase(WorkPath());
    {
        FileHolder holder(fresh);
        ASSERT_TRUE(holder.holds());
        EXPECT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::Refused);
    }
    EXPECT_EQ(Mdl_Main::Connection(), connection); // never closed
    EXPECT_TRUE(QFileInfo::exists(fresh));
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(SwapTest, ADatabaseHeldByAnotherProgramStaysInPlaceAndIsReportedAsNotReplaced) {
    const QString fresh = MakeNewDatabase(WorkPath());
    const QByteArray freshBytes = Bytes(fresh);
    FileHolder holder(db.path());
    ASSERT_TRUE(holder.holds());
    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::DatabaseInUse);
    EXPECT_EQ(Mdl_ImportExport::ReplaceDatabase(fresh), 2);
    EXPECT_EQ(Bytes(fresh), freshBytes);
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(SwapTest, ATakenDatedNameGivesTheOldBooksTheNextNumberedOne) {
    const struct {
        const char* name;
        QStringList taken; // the suffixes of the dated names other files have
        QString expected;  // the suffix the old books get
    } cases[] = {
        {"the dated name free", {}, QString()},
        {"the dated name taken", {QString()}, u"-2"_s},
        {"the dated name and its -2 taken", {QString(), u"-2"_s}, u"-3"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TableSnapshot old = Snapshot(db.path());
        QStringList occupied;
        for (const QString& suffix : c.taken)
            occupied << OccupyDatedNames(suffix);
        const QStringList already = DatedFiles();
        const QString fresh = MakeNewDatabase(WorkPath());

        EXPECT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::Replaced);

        EXPECT_TRUE(ProgramIsOpen());
        for (const QString& path : occupied)
            EXPECT_EQ(Bytes(path), QByteArray("x")) << path.toStdString();
        QStringList added = DatedFiles();
        for (const QString& name : already)
            added.removeOne(name);
        ASSERT_EQ(added.size(), 1) << added.join(u", "_s).toStdString();
        EXPECT_TRUE(
            QRegularExpression(u"^KM\\d{14}"_s + QRegularExpression::escape(c.expected) + u"\\.mdb$"_s)
                .match(added.first())
                .hasMatch())
            << added.first().toStdString();
        EXPECT_EQ(Snapshot(InFolder(added.first())), old);
        for (const QString& path : occupied)
            QFile::remove(path);
        QFile::remove(InFolder(added.first()));
    }
}

TEST_F(SwapTest, TwoReplacementsWithinOneSecondKeepBothOldFiles) {
    const TableSnapshot first = Snapshot(db.path());
    const QString fresh = MakeNewDatabase(WorkPath());
    const TableSnapshot second = Snapshot(fresh);
    const QString copyOfFirst = InFolder(u"first.mdb"_s);
    ASSERT_TRUE(QFile::copy(db.path(), copyOfFirst));
    // Both within one second as a rule: started at the beginning of one.
    while (QTime::currentTime().msec() > 50)
        QThread::msleep(5);
    ASSERT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::Replaced);
    ASSERT_EQ(Mdl_ImportExport::SwapDatabase(copyOfFirst), SwapOutcome::Replaced);
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    // Both old files are kept, the first under the older name. Within one second the second
    // takes the number 2; should a busy machine have let the second turn before either swap
    // stamped its file, it takes the later stamp.
    QStringList dated = DatedFiles();
    ASSERT_EQ(dated.size(), 2) << dated.join(u' ').toStdString();
    std::sort(dated.begin(), dated.end(), [](const QString& a, const QString& b) {
        return DatedName::IsNewer(*DatedName::Parse(b, u"KM.mdb"_s), *DatedName::Parse(a, u"KM.mdb"_s));
    });
    const DatedName::Stamp older = *DatedName::Parse(dated[0], u"KM.mdb"_s);
    const DatedName::Stamp newer = *DatedName::Parse(dated[1], u"KM.mdb"_s);
    EXPECT_EQ(older.Number, 1);
    EXPECT_EQ(newer.Number, older.Digits == newer.Digits ? 2 : 1) << dated.join(u' ').toStdString();
    EXPECT_EQ(Snapshot(InFolder(dated[0])), first);
    EXPECT_EQ(Snapshot(InFolder(dated[1])), second);
    EXPECT_EQ(Snapshot(db.path()), first);
}

TEST_F(SwapTest, ANewFileOnAnotherFileSystemIsCopiedBesideTheDatabaseAndPutInPlace) {
    // A rename cannot leave its file system: the swap copies the file over first.
    QTemporaryDir other(u"/dev/shm/km-swap-XXXXXX"_s);
    if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(db.folder()).device())
        KM_SKIP_OR_FAIL("no second file system at /dev/shm");
    const QString fresh = MakeNewDatabase(other.filePath(u"Temp.mdb"_s));
    const TableSnapshot freshRows = Snapshot(fresh);
    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::Replaced);
    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_FALSE(QFileInfo::exists(db.path() + u".new"_s));
    const QStringList dated = DatedFiles();
    ASSERT_EQ(dated.size(), 1);
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Snapshot(db.path()), freshRows);
    EXPECT_EQ(Snapshot(InFolder(dated.first())), before);
}

TEST_F(SwapTest, ANewFileThatCannotBeMovedInPutsTheOldOneBack) {
    // The new file is gone when it should take the database's name: the old file has its
    // dated name as well by then, which must go again.
    const QString fresh = MakeNewDatabase(WorkPath());
    Mdl_ImportExport::SetStepHook([&](const char* step) {
        if (QByteArray(step) == "put new") QFile::remove(fresh);
    });
    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::NotRenamed);
    Mdl_ImportExport::SetStepHook({});
    // The failed rename says why.
    EXPECT_EQ(Mdl_ImportExport::SwapFailure(SwapOutcome::NotRenamed, fresh),
              u"会計ファイルを入れ替えられませんでした。新しいデータのファイル「Temp.mdb」が見つかりません。"
              u"元のデータのままです。"_s);
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(SwapTest, ANewFileThatDoesNotOpenPutsTheOldOneBack) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"a database without a cash book",
         [](const QString& path) {
             ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(path), 0);
             auto connection = std::make_shared<ado::Connection>();
             connection->setConnectionString(u"Data Source="_s + path);
             connection->open();
             connection->execute(ado::Query(u"DELETE FROM \"AccountTable\""_s));
             connection->close();
         }},
        {"an empty database",
         [](const QString& path) { ASSERT_EQ(Mdl_AdoManager::CreateDatabase(path), 0); }},
        {"a file that is no database",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(4096, 'k'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fresh = WorkPath();
        c.make(fresh);
        const bool database = Bytes(fresh).startsWith("SQLite format 3");
        const TableSnapshot freshRows = database ? Snapshot(fresh) : TableSnapshot();
        const QByteArray freshBytes = Bytes(fresh);

        EXPECT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::NewDatabaseRefused);
        // The refused file is back where it came from (its tree columns may have been
        // written while its tables opened).
        if (database)
            EXPECT_EQ(Snapshot(fresh), freshRows);
        else
            EXPECT_EQ(Bytes(fresh), freshBytes);
        ExpectOldDatabaseOpenAndIntact();

        QFile::remove(fresh);
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    }
}

TEST_F(SwapTest, ANewFileThatOpensUnderNoNameIsRefusedBeforeAnyRename) {
    // Such files pass the first look (a cash book, both roots) and fail when their tables open.
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"no line items table", "DROP TABLE \"LineItemTable\""},
        {"no budget table", "DROP TABLE \"BudgetTable\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fresh = MakeNewDatabase(WorkPath());
        {
            auto connection = std::make_shared<ado::Connection>();
            connection->setConnectionString(u"Data Source="_s + fresh);
            connection->open();
            connection->execute(ado::Query(QString::fromLatin1(c.sql)));
            connection->close();
        }
        ASSERT_TRUE(Mdl_ImportExport::IsCompleteDatabase(fresh));
        const QByteArray freshBytes = Bytes(fresh);
        QStringList steps;
        Mdl_ImportExport::SetStepHook([&](const char* step) { steps << QString::fromLatin1(step); });

        EXPECT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::NewDatabaseRefused);

        Mdl_ImportExport::SetStepHook({});
        EXPECT_EQ(steps, QStringList({u"look at new"_s, u"close"_s, u"hold books"_s, u"try new"_s}));
        EXPECT_EQ(Bytes(fresh), freshBytes);
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(Mdl_Main::DatabasePath(), db.path());
        EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"日本基督教団 テスト教会"_s);
        EXPECT_EQ(DatedFiles(), QStringList());
        QFile::remove(fresh);
    }
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(SwapTest, AnOldDatabaseThatCannotBeReadAgainStaysAtItsPath) {
    const QString fresh = MakeNewDatabase(WorkPath());
    // Another program takes the file while the swap closes it.
    std::unique_ptr<ExclusiveDatabaseHolder> taken;
    Mdl_ImportExport::SetStepHook([&](const char* step) {
        if (QByteArray(step) == "close") taken = std::make_unique<ExclusiveDatabaseHolder>(db.path());
    });
    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::NotReopened);
    Mdl_ImportExport::SetStepHook({});
    ASSERT_TRUE(taken && taken->holds());
    ExclusiveDatabaseHolder& holder = *taken;
    EXPECT_EQ(Mdl_Main::Connection(), nullptr);
    EXPECT_FALSE(MdlTbl_Account::IsOpen());
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_EQ(DatedFiles(), QStringList());

    // Once the other program lets go, the database opens as it was.
    holder.release();
    ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
    ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(SwapTest, ADatabaseLockedByAnotherProgramIsNotClosedAtAll) {
    // Closed under another program's lock, it could not be opened again: the program would be
    // left without its books until that program let go.
    const QString fresh = MakeNewDatabase(WorkPath());
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    {
        ExclusiveDatabaseHolder holder(db.path());
        ASSERT_TRUE(holder.holds());
        EXPECT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::DatabaseInUse);
        EXPECT_EQ(Mdl_Main::Connection(), connection);
        EXPECT_TRUE(ProgramIsOpen());
    }
    EXPECT_TRUE(QFileInfo::exists(fresh));
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(SwapTest, ALeftoverJournalSQLiteWouldNotPlayIsSetAsideAndTheReplacementGoesOn) {
    // A save killed while it still wrote its journal leaves one beside the books, which SQLite
    // never plays and which stays until some entry is saved. It held up every restore and new
    // year with a rename said to be impossible.
    const QString journal = db.path() + u"-journal"_s;
    const struct {
        const char* name;
        std::function<QByteArray()> leave; // the journal's bytes
    } journals[] = {
        {"a save killed while it wrote its journal",
         [&] {
             const QString probe = InFolder(u"probe.mdb"_s);
             QFile::remove(probe);
             EXPECT_TRUE(QFile::copy(db.path(), probe));
             EXPECT_TRUE(LeaveUnplayedJournal(probe));
             const QByteArray bytes = Bytes(probe + u"-journal"_s);
             EXPECT_TRUE(QFile::rename(probe + u"-journal"_s, journal));
             QFile::remove(probe);
             return bytes;
         }},
        {"an empty journal", [] { return QByteArray(); }},
        {"512 zero bytes", [] { return QByteArray(512, '\0'); }},
    };
    const QString backup = InitialBackup();
    for (const auto& j : journals) {
        for (const bool restore : {true, false}) {
            SCOPED_TRACE(std::string(j.name) + (restore ? ", a restore" : ", a new year"));
            const QByteArray bytes = j.leave();
            {
                QFile file(journal);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(bytes);
            }
            ASSERT_FALSE(RollbackJournal::IsHot(journal));
            const TableSnapshot old = Snapshot(db.path());
            const QStringList datedBefore = DatedFiles();

            ReplaceBooks(restore, backup);

            EXPECT_TRUE(ProgramIsOpen());
            EXPECT_FALSE(QFileInfo::exists(journal));
            // The journal is kept as it was, under a name that says what it is.
            const QStringList aside = QDir(db.folder()).entryList({u"KM.mdb-journal.stale-*"_s}, QDir::Files);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(Bytes(InFolder(aside.first())), bytes);
            QFile::remove(InFolder(aside.first()));
            QStringList added = DatedFiles();
            for (const QString& name : datedBefore)
                added.removeOne(name);
            ASSERT_EQ(added.size(), 1);
            Mdl_Main::CloseTables();
            Mdl_Main::CloseDatabase();
            EXPECT_EQ(Snapshot(InFolder(added.first())), old);
            for (const QString& name : QDir(db.folder()).entryList({u"*.mdb"_s}, QDir::Files))
                EXPECT_EQ(IntegrityCheck(InFolder(name)), u"ok"_s) << name.toStdString();
            ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
            ASSERT_EQ(Mdl_Main::OpenTables(), 0);
        }
    }
}

TEST_F(SwapTest, AHotJournalOfTheBooksIsPlayedBackIntoTheOldBooksBeforeTheyAreKept) {
    // Another program's save of the books cut short while this one had them open: the old
    // books kept under the dated name are whole, the cut-short save undone.
    ASSERT_TRUE(LeaveHotJournal(db.path()));
    EXPECT_EQ(Mdl_ImportExport::ImportFile(InitialBackup()), 0)
        << Mdl_ImportExport::LastFailure().toStdString();
    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_FALSE(QFileInfo::exists(db.path() + u"-journal"_s));
    const QStringList dated = DatedFiles();
    ASSERT_EQ(dated.size(), 1);
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(IntegrityCheck(InFolder(dated.first())), u"ok"_s);
    EXPECT_EQ(Snapshot(InFolder(dated.first())), before);
    EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
}

TEST_F(SwapTest, ANewFileWithAJournalOfItsOwnIsRefusedWithThatReason) {
    const QString fresh = MakeNewDatabase(WorkPath());
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    {
        QFile file(fresh + u"-journal"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(512, '\0'));
    }
    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(fresh), SwapOutcome::JournalLeft);
    EXPECT_EQ(Mdl_ImportExport::SwapFailure(SwapOutcome::JournalLeft, fresh),
              u"作業ファイルの横に途中で終わった保存の記録「Temp.mdb-journal」があるため、"
              u"会計ファイルと入れ替えられませんでした。元のデータのままです。"_s);
    EXPECT_EQ(Mdl_Main::Connection(), connection); // never closed
    EXPECT_TRUE(QFileInfo::exists(fresh + u"-journal"_s));
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(SwapTest, ANewFileThatIsALinkIsCopiedAndTheLinkedFileStays) {
    // Renamed into place, the link would make the books a link to a file elsewhere, which
    // later replacements would replace.
    const QString elsewhere = InFolder(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString linked = MakeNewDatabase(elsewhere + u"/new.mdb"_s);
    const TableSnapshot freshRows = Snapshot(linked);
    ASSERT_TRUE(QFile::link(linked, WorkPath()));

    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(WorkPath()), SwapOutcome::Replaced);

    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_FALSE(QFileInfo(db.path()).isSymLink());
    EXPECT_FALSE(QFileInfo(WorkPath()).isSymLink() || QFileInfo::exists(WorkPath()));
    EXPECT_FALSE(QFileInfo::exists(db.path() + u".new"_s));
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Snapshot(db.path()), freshRows);
    EXPECT_EQ(LinkCount(db.path()), 1);
    EXPECT_TRUE(QFileInfo::exists(linked));
    EXPECT_EQ(Snapshot(linked), freshRows);
    EXPECT_EQ(LinkCount(linked), 1);
}

TEST_F(SwapTest, ADatedNameLeftAsASecondNameOfTheBooksGoesBeforeTheNextReplacement) {
    const QString second = InFolder(u"KM20240401120000.mdb"_s);
    ASSERT_EQ(::link(QFile::encodeName(db.path()).constData(), QFile::encodeName(second).constData()), 0);
    const QString own = InFolder(u"KM20230401120000.mdb"_s); // a dated copy of its own
    ASSERT_TRUE(QFile::copy(db.path(), own));

    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(MakeNewDatabase(WorkPath())), SwapOutcome::Replaced);

    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(QFileInfo::exists(own));
    const QStringList dated = DatedFiles();
    ASSERT_EQ(dated.size(), 2) << dated.join(u", "_s).toStdString();
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(LinkCount(db.path()), 1);
    for (const QString& name : dated) {
        EXPECT_EQ(LinkCount(InFolder(name)), 1) << name.toStdString();
        EXPECT_EQ(Snapshot(InFolder(name)), before);
    }
}

} // namespace
