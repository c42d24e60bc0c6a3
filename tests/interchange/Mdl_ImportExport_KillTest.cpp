// The replacement of the database file survives being killed at any step: a restore and a new
// fiscal year run in a child process that is killed (SIGKILL) just before one of their steps,
// once for each step; the next start then opens the complete old books or the complete new
// ones, never an empty database and never a mix of the two.
#include "DatabaseSwapFixture.h"

#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_AccountDataFile.h"
#include "interchange/Mdl_ImportExport_Recovery.h"
#include "interchange/Mdl_NewFiscalYear.h"
#include "support/JournalNameOccupants.h"
#include "support/Prerequisite.h"

#include <QStorageInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class KillTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        db.close();
        Mdl_Main::SetDatabasePath(db.path());
        Mdl_ImportExport::SetProgramFolder(db.folder());
        pristine = InFolder(u"pristine.mdb"_s);
        ASSERT_TRUE(QFile::copy(db.path(), pristine));
        oldRows = Snapshot(db.path());
    }
    void TearDown() override {
        Mdl_ImportExport::SetStepHook({});
        DatabaseSwapFixture::TearDown();
    }

    /// The folder as before the action: the old books in KM.mdb, nothing else of a swap. With
    /// a linked folder, KM.mdb is a link to the books in that folder.
    void ResetFolder() {
        for (const QString& name : DatedFiles())
            QFile::remove(InFolder(name));
        for (const QString& name : QDir(db.folder())
                                       .entryList({u"*.stale-*"_s, u"*-journal"_s},
                                                  QDir::AllEntries | QDir::System | QDir::Hidden)) {
            QDir(InFolder(name)).removeRecursively();
            QFile::remove(InFolder(name));
        }
        for (const QString& path :
             {db.path(), db.path() + u"-journal"_s, WorkPath(), WorkPath() + u"-journal"_s})
            QFile::remove(path);
        if (linkedFolder.isEmpty()) {
            ASSERT_TRUE(QFile::copy(pristine, db.path()));
            return;
        }
        for (const QString& name : QDir(linkedFolder).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(linkedFolder + u"/"_s + name);
        ASSERT_TRUE(QFile::copy(pristine, linkedFolder + u"/KM.mdb"_s));
        ASSERT_TRUE(QFile::link(linkedFolder + u"/KM.mdb"_s, db.path()));
    }

    /// Runs the action in a child process on the program's open database; the child kills
    /// itself just before step number i_killAt (counted from 0; -1: never) and otherwise ends
    /// with 0 for a successful action. The names of the steps reached go into o_steps.
    int RunChild(const std::function<bool()>& action, int killAt, QStringList* o_steps = nullptr) {
        int pipe[2];
        if (::pipe(pipe) != 0) return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            int reached = 0;
            Mdl_ImportExport::SetStepHook([&](const char* step) {
                if (reached++ == killAt) ::raise(SIGKILL);
                const QByteArray line = QByteArray(step) + '\n';
                if (::write(pipe[1], line.constData(), size_t(line.size())) < 0) ::_exit(3);
            });
            const bool opened = Mdl_Main::OpenDatabase() == 0 && Mdl_Main::OpenTables() == 0;
            ::_exit(opened && action() ? 0 : 2);
        }
        ::close(pipe[1]);
        QByteArray steps;
        char buffer[256];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            steps.append(buffer, n);
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (o_steps) *o_steps = QString::fromUtf8(steps).split(u'\n', Qt::SkipEmptyParts);
        if (WIFSIGNALED(status)) return -WTERMSIG(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// What the next start opens: the rows of the database it runs on, after start-up's look
    /// for a file a cut-short replacement left.
    TableSnapshot NextStart() {
        Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(db.path()));
        EXPECT_TRUE(QFileInfo::exists(db.path()));
        const bool opened = Mdl_Main::OpenDatabase() == 0 && Mdl_Main::OpenTables() == 0;
        EXPECT_TRUE(opened) << "the next start did not open the books";
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        return opened ? Snapshot(db.path()) : TableSnapshot();
    }

    /// Every SQLite file in the folder and in the linked folder passes PRAGMA integrity_check.
    void ExpectEveryDatabaseFileSound() {
        for (const QString& folder : {db.folder(), linkedFolder}) {
            if (folder.isEmpty()) continue;
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                const QString path = folder + u"/"_s + name;
                if (!Bytes(path).startsWith("SQLite format 3")) continue;
                sqlite3* file = nullptr;
                QByteArray verdict;
                if (sqlite3_open_v2(QFile::encodeName(path).constData(), &file, SQLITE_OPEN_READONLY,
                                    nullptr) == SQLITE_OK) {
                    sqlite3_exec(
                        file, "PRAGMA integrity_check",
                        [](void* out, int, char** values, char**) {
                            static_cast<QByteArray*>(out)->append(values[0] ? values[0] : "");
                            return 0;
                        },
                        &verdict, nullptr);
                }
                sqlite3_close_v2(file);
                EXPECT_EQ(verdict, QByteArray("ok")) << name.toStdString();
            }
        }
    }

    /// After the next start the books have one name, and every dated copy is a file of its own:
    /// a save of the books changes no "copy".
    void ExpectOneNameEach() {
        const QString books = linkedFolder.isEmpty() ? db.path() : linkedFolder + u"/KM.mdb"_s;
        EXPECT_EQ(LinkCount(books), 1);
        for (const QString& dated : Mdl_ImportExport::DatedCopies(books)) {
            EXPECT_EQ(LinkCount(dated), 1) << dated.toStdString();
            EXPECT_FALSE(Mdl_ImportExport::IsSameFile(dated, books)) << dated.toStdString();
        }
    }

    /// Kills the action at each of its steps in turn; after each, the next start opens the old
    /// books or the new ones whole. Returns the number of steps.
    int KillAtEveryStep(const std::function<bool()>& action) {
        ResetFolder();
        QStringList steps;
        EXPECT_EQ(RunChild(action, -1, &steps), 0) << "the action did not succeed";
        const TableSnapshot newRows = NextStart();
        ExpectOneNameEach();
        EXPECT_NE(newRows, oldRows);
        EXPECT_GE(steps.size(), 4) << steps.join(u", "_s).toStdString();
        std::printf("killed at each of: %s\n", qPrintable(steps.join(u", "_s)));
        for (int i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("killed before \"" + steps[i].toStdString() + "\"");
            ResetFolder();
            EXPECT_EQ(RunChild(action, i), -SIGKILL);
            // At the moment of the kill the database path held complete books, before any look,
            // and every database file the kill left is sound.
            EXPECT_TRUE(Mdl_ImportExport::IsCompleteDatabase(db.path()));
            ExpectEveryDatabaseFileSound();
            // Killed between keeping the old file under its dated name and putting the new one
            // in place, the books have that second name.
            const QString books = linkedFolder.isEmpty() ? db.path() : linkedFolder + u"/KM.mdb"_s;
            if (steps[i] == u"put new"_s) {
                EXPECT_EQ(LinkCount(books), 2);
            }
            const TableSnapshot rows = NextStart();
            EXPECT_TRUE(rows == oldRows || rows == newRows) << "neither the old nor the new books";
            ExpectOneNameEach();
            ExpectEveryDatabaseFileSound();
            if (!linkedFolder.isEmpty()) {
                EXPECT_EQ(QFileInfo(db.path()).symLinkTarget(), linkedFolder + u"/KM.mdb"_s);
            }
        }
        return int(steps.size());
    }

    QString pristine;
    TableSnapshot oldRows;
    QString linkedFolder;
};

TEST_F(KillTest, ARestoreKilledAtAnyStepLeavesTheOldOrTheNewBooks) {
    // The backup to restore: the same year with one more line item.
    TestDatabase other;
    FillYear(other);
    other.addLineItem(LineItemRow{.guid = K(9999),
                                  .transactDate = D(2024, 10, 1),
                                  .entryDate = D(2024, 10, 1),
                                  .accountGuid = K(SwapKeys::Cash),
                                  .itemGuid = K(SwapKeys::Offering),
                                  .income = Yen(777)});
    QString text;
    ASSERT_EQ(Mdl_AccountDataExport::MakeAccountDataText(other.connection(), text), 0);
    const QString backup = InFolder(u"restore.txt"_s);
    ASSERT_EQ(Mdl_AccountDataFile::WriteDataFile(backup, text), 0);

    const int steps = KillAtEveryStep([&] { return Mdl_ImportExport::ImportFile(backup) == 0; });
    EXPECT_GE(steps, 4);
}

TEST_F(KillTest, ARestoreAndANewYearThroughALinkToAnotherFileSystemKilledAtAnyStepLeaveWholeBooks) {
    // The books on a mounted share, reached through KM.mdb as a link: the new file is copied
    // beside them before it takes their name.
    QTemporaryDir share(u"/dev/shm/km-kill-XXXXXX"_s);
    if (!share.isValid() || QStorageInfo(share.path()).device() == QStorageInfo(db.folder()).device())
        KM_SKIP_OR_FAIL("no second file system at /dev/shm");
    linkedFolder = share.path();
    QString text = BackupTextOf(pristine);
    ASSERT_FALSE(HasFailure());
    const QString backup = InFolder(u"restore.txt"_s);
    ASSERT_EQ(Mdl_AccountDataFile::WriteDataFile(backup, text.replace(u"献金"_s, u"礼拝献金"_s)), 0);

    EXPECT_GE(KillAtEveryStep([&] { return Mdl_ImportExport::ImportFile(backup) == 0; }), 5);
    EXPECT_GE(KillAtEveryStep([] {
                  Mdl_NewFiscalYear::Fault fault = Mdl_NewFiscalYear::Fault::None;
                  return Mdl_NewFiscalYear::CreateNewYear(D(2025, 4, 1), u"テスト教会"_s,
                                                          Mdl_NewFiscalYear::TakeOver{true, true, true},
                                                          fault) == Mdl_NewFiscalYear::Outcome::Created;
              }),
              5);
}

TEST_F(KillTest, ANewFiscalYearKilledAtAnyStepLeavesTheOldOrTheNewBooks) {
    const int steps = KillAtEveryStep([] {
        Mdl_NewFiscalYear::Fault fault = Mdl_NewFiscalYear::Fault::None;
        return Mdl_NewFiscalYear::CreateNewYear(D(2025, 4, 1), u"テスト教会"_s,
                                                Mdl_NewFiscalYear::TakeOver{true, true, true},
                                                fault) == Mdl_NewFiscalYear::Outcome::Created;
    });
    EXPECT_GE(steps, 4);
}

TEST_F(KillTest, BesideALeftoverAtTheJournalsNameARestoreAndANewYearKilledAtAnyStepLeaveWholeBooks) {
    // The leftover is set aside while the books are held: a kill at any step, before or after,
    // leaves whole books and the leftover under one name or the other.
    const QString journal = db.path() + u"-journal"_s;
    using JournalNameOccupants::Kind;
    const auto leftovers = JournalNameOccupants::Only({Kind::UnplayedJournal, Kind::Folder});
    QString text = BackupTextOf(pristine);
    ASSERT_FALSE(HasFailure());
    const QString backup = InFolder(u"restore.txt"_s);
    ASSERT_EQ(Mdl_AccountDataFile::WriteDataFile(backup, text.replace(u"献金"_s, u"礼拝献金"_s)), 0);
    for (const auto& l : leftovers) {
        SCOPED_TRACE(l.name);
        // It appears while the program has its books open.
        EXPECT_GE(KillAtEveryStep([&] {
                      if (!JournalNameOccupants::Put(l.kind, journal)) return false;
                      return Mdl_ImportExport::ImportFile(backup) == 0;
                  }),
                  5);
        EXPECT_GE(KillAtEveryStep([&] {
                      if (!JournalNameOccupants::Put(l.kind, journal)) return false;
                      Mdl_NewFiscalYear::Fault fault = Mdl_NewFiscalYear::Fault::None;
                      return Mdl_NewFiscalYear::CreateNewYear(D(2025, 4, 1), u"テスト教会"_s,
                                                              Mdl_NewFiscalYear::TakeOver{true, true, true},
                                                              fault) == Mdl_NewFiscalYear::Outcome::Created;
                  }),
                  5);
    }
}

TEST_F(KillTest, ANewFileThatDoesNotOpenNeverTakesTheBooksNameWhereverItIsKilled) {
    // The file has a cash book and both roots, but no line items table: it opens under no
    // name. It is tried under its own name and refused before any rename, so no kill can
    // leave it at the database path.
    const QString refused = InFolder(u"refused.mdb"_s);
    const auto makeRefused = [&] {
        QFile::remove(refused);
        ASSERT_TRUE(QFile::copy(pristine, refused));
        auto connection = std::make_shared<ado::Connection>();
        connection->setConnectionString(u"Data Source="_s + refused);
        connection->open();
        connection->execute(ado::Query(u"DROP TABLE \"LineItemTable\""_s));
        connection->close();
    };
    const auto action = [&] {
        return Mdl_ImportExport::SwapDatabase(refused) == Mdl_ImportExport::SwapOutcome::NewDatabaseRefused;
    };
    ResetFolder();
    makeRefused();
    ASSERT_TRUE(Mdl_ImportExport::IsCompleteDatabase(refused)) << "the file must pass the first look";
    QStringList steps;
    ASSERT_EQ(RunChild(action, -1, &steps), 0) << steps.join(u", "_s).toStdString();
    std::printf("killed at each of: %s\n", qPrintable(steps.join(u", "_s)));
    EXPECT_TRUE(steps.contains(u"try new"_s));
    EXPECT_FALSE(steps.contains(u"keep old"_s));
    EXPECT_FALSE(steps.contains(u"put new"_s));
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("killed before \"" + steps[i].toStdString() + "\"");
        ResetFolder();
        makeRefused();
        EXPECT_EQ(RunChild(action, i), -SIGKILL);
        ExpectEveryDatabaseFileSound();
        EXPECT_EQ(Snapshot(db.path()), oldRows);
        EXPECT_EQ(DatedFiles(), QStringList());
        EXPECT_TRUE(QFileInfo::exists(refused));
    }
}

} // namespace
