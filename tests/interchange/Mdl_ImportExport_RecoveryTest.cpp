// Start-up's look for the books when the database file is missing: the complete file is put
// back at the path, never with a journal that is not its own, a dated copy as a copy; a file
// another program holds stops the look; where a complete work file and a complete dated copy
// both lie there, the user is asked, whatever the files' times say.
#include "DatabaseSwapFixture.h"

#include "interchange/Mdl_ImportExport_Recovery.h"
#include "seed/Mdl_MakeInitialMdb.h"
#include "support/ExclusiveLock.h"
#include "support/HotJournal.h"
#include "support/Prerequisite.h"
#include "support/SmallDisk.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace Qt::StringLiterals;
using Finding = Mdl_ImportExport::BooksLook::Finding;

namespace {

/// Sets the file's last modification.
void SetModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class RecoveryTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        db.close();
        oldRows = Snapshot(db.path());
        dated = InFolder(u"KM20250401120000.mdb"_s);
        newBooks = InFolder(u"new.mdb"_s);
        ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(newBooks), 0);
        newRows = Snapshot(newBooks);
        oldBooks = InFolder(u"old.mdb"_s);
        ASSERT_TRUE(QFile::copy(db.path(), oldBooks));
    }
    void TearDown() override {
        Mdl_ImportExport::SetRecoveryStepHook({});
        DatabaseSwapFixture::TearDown();
    }

    /// Start-up's recovery with the user's answer: the index of the file chosen when asked.
    /// What the look found is kept in `last` (looking changes nothing).
    Mdl_ImportExport::Recovery Recover(const QString& databasePath, int chosen = -1) {
        last = Mdl_ImportExport::LookForBooks(databasePath);
        asked = false;
        return Mdl_ImportExport::RecoverDatabaseFile(databasePath, [&](const QString&, const auto&) {
            asked = true;
            return chosen;
        });
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TableSnapshot oldRows;
    TableSnapshot newRows;
    QString dated;
    QString newBooks;
    QString oldBooks;
    Mdl_ImportExport::BooksLook last;
    bool asked = false;
};

TEST_F(RecoveryTest, AStaleJournalNeverMeetsTheBooksPutBack) {
    // A save of KM.mdb, worked on since its dated copy was taken, was cut short; then the file
    // was moved aside: its hot journal stays.
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    const QString crashed = InFolder(u"crashed.mdb"_s);
    ASSERT_TRUE(QFile::copy(dated, crashed));
    ASSERT_TRUE(LeaveHotJournal(crashed));
    ASSERT_TRUE(QFile::rename(crashed + u"-journal"_s, db.path() + u"-journal"_s));
    const QByteArray journal = Bytes(db.path() + u"-journal"_s);
    const QByteArray datedBytes = Bytes(dated);
    {
        // Played into the old books, as when the dated file took the name as a second name, it
        // changes them: the foreign pages are written over theirs (mostly leaving a malformed
        // file, depending on which pages the cut-short save had touched).
        const QString probe = InFolder(u"probe.mdb"_s);
        ASSERT_TRUE(QFile::copy(dated, probe));
        ASSERT_TRUE(QFile::copy(db.path() + u"-journal"_s, probe + u"-journal"_s));
        sqlite3* played = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(QFile::encodeName(probe).constData(), &played, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        sqlite3_exec(played, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close_v2(played);
        EXPECT_NE(Bytes(probe), datedBytes);
        std::printf("the stale journal played into the old books: %s\n",
                    qPrintable(IntegrityCheck(probe).left(120)));
    }

    const Mdl_ImportExport::Recovery found = Recover(db.path());
    EXPECT_EQ(last.What, Finding::Take);
    EXPECT_TRUE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(
                  u"途中で終わった保存の記録は、この会計ファイルには使わず「KM.mdb-journal.stale-"_s),
              -1)
        << found.Message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(db.path() + u"-journal"_s));
    const QStringList aside = QDir(db.folder()).entryList({u"KM.mdb-journal.stale-*"_s});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Bytes(InFolder(aside[0])), journal); // kept as it was
    // Opened as the program opens it, the books are the old ones, whole.
    EXPECT_EQ(Snapshot(db.path()), oldRows);
    EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
    EXPECT_EQ(Bytes(dated), datedBytes);
    EXPECT_EQ(IntegrityCheck(dated), u"ok"_s);
}

TEST_F(RecoveryTest, AWorkFileWithAJournalOfItsOwnIsNeitherTakenNorTouched) {
    // A build cut short in the middle of a write: the swap never takes such a work file.
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
    ASSERT_TRUE(LeaveHotJournal(WorkPath()));
    const QByteArray work = Bytes(WorkPath());
    const QByteArray journal = Bytes(WorkPath() + u"-journal"_s);

    const Mdl_ImportExport::Recovery found = Recover(db.path());
    EXPECT_EQ(last.What, Finding::Take);
    EXPECT_EQ(last.Unusable, QStringList{u"Temp.mdb"_s});
    EXPECT_TRUE(found.Recovered);
    EXPECT_EQ(Snapshot(db.path()), oldRows);
    EXPECT_EQ(Bytes(WorkPath()), work);
    EXPECT_EQ(Bytes(WorkPath() + u"-journal"_s), journal);
}

TEST_F(RecoveryTest, AHeldCandidateStopsTheLookAndChangesNothing) {
    // The newest dated books held by another program; an older year lies beside them.
    const QString older = InFolder(u"KM20240401120000.mdb"_s);
    ASSERT_TRUE(QFile::copy(newBooks, older));
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    ASSERT_TRUE(QFile::copy(newBooks, InFolder(u"other.mdb"_s)));
    const struct {
        const char* name;
        QString held;
    } cases[] = {
        {"the newest dated copy under flock", dated},
        {"the newest dated copy in BEGIN EXCLUSIVE", dated},
        {"the work file under flock", WorkPath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(WorkPath());
        if (c.held == WorkPath()) {
            ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        }
        const QByteArray before = Bytes(c.held);
        const QStringList entries = QDir(db.folder()).entryList(QDir::Files);
        std::optional<FileHolder> flocked;
        std::optional<ExclusiveLock> exclusive;
        if (QByteArray(c.name).contains("EXCLUSIVE")) {
            exclusive.emplace(c.held);
            ASSERT_TRUE(exclusive->holds());
        } else {
            flocked.emplace(c.held);
            ASSERT_TRUE(flocked->holds());
        }

        const Mdl_ImportExport::Recovery found = Recover(db.path());
        EXPECT_EQ(last.What, Finding::InUse);
        EXPECT_EQ(last.HeldPath, c.held);
        EXPECT_FALSE(found.Recovered);
        const QString text = Mdl_ImportExport::HeldFileText(db.path(), last.HeldPath);
        EXPECT_NE(text.indexOf(u"「%1」を他のプログラムが使用しているため、起動できません。"_s.arg(
                      QFileInfo(c.held).fileName())),
                  -1)
            << text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(db.path()));
        EXPECT_EQ(QDir(db.folder()).entryList(QDir::Files), entries);
        flocked.reset();
        exclusive.reset();
        EXPECT_EQ(Bytes(c.held), before);
    }
}

TEST_F(RecoveryTest, ACompleteWorkFileBesideACompleteDatedCopyIsTheUsersChoice) {
    // Whatever the times say: a file's write time against a dated name's stamp cannot tell which
    // is the books after a clock set back, a zone change, a stamp in the future or a copy.
    const QDateTime stamp(QDate(2025, 4, 1), QTime(12, 0, 0)); // the time in the dated name
    const QString future = InFolder(u"KM20991231235959.mdb"_s);
    const struct {
        const char* name;
        QString datedName;     // the dated copy of the old books
        QDateTime workWritten; // the work file's last write (invalid: as copied, now)
        int chosen;            // 0 the work file, 1 the dated copy
    } cases[] = {
        {"written before the stamp (the cut-short rename of an earlier version)", dated, stamp.addSecs(-30),
         0},
        {"written in the second of the stamp", dated, stamp.addMSecs(800), 1},
        {"written after the stamp (a refused build)", dated, stamp.addSecs(1), 1},
        {"clock set back: written after the rename, stamped earlier", dated, stamp.addSecs(-3600), 1},
        {"time zone changed by nine hours", dated, stamp.addSecs(9 * 3600), 0},
        {"a dated name stamped in the future", future, stamp, 0},
        {"cp -r: every file with the time of the copy", dated, QDateTime(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& path : {db.path(), WorkPath(), dated, future})
            QFile::remove(path);
        ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        if (c.workWritten.isValid()) SetModified(WorkPath(), c.workWritten);
        ASSERT_TRUE(QFile::copy(oldBooks, c.datedName));
        const QByteArray datedBytes = Bytes(c.datedName);

        const Mdl_ImportExport::Recovery found = Recover(db.path(), c.chosen);
        ASSERT_EQ(last.What, Finding::Choose);
        ASSERT_EQ(last.Candidates.size(), 2);
        EXPECT_EQ(last.Candidates[0].Path, WorkPath());
        EXPECT_TRUE(last.Candidates[0].WorkFile);
        EXPECT_EQ(last.Candidates[0].LineItems, 0);
        EXPECT_EQ(last.Candidates[1].Path, c.datedName);
        EXPECT_EQ(last.Candidates[1].FiscalYear, 2024);
        EXPECT_EQ(last.Candidates[1].LineItems, 10);
        EXPECT_TRUE(found.Recovered);
        EXPECT_EQ(Snapshot(db.path()), c.chosen == 0 ? newRows : oldRows);
        EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
        EXPECT_EQ(QFileInfo::exists(WorkPath()), c.chosen == 1); // a work file taken is moved
        EXPECT_EQ(Bytes(c.datedName), datedBytes);
        EXPECT_NE(Inode(c.datedName), Inode(db.path())); // a copy: the dated snapshot stays as it is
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

namespace {

TEST_F(RecoveryTest, ARestoreKilledAtPutNewThenWorkedOnIsTheUsersChoiceWithTheLaterWorkShown) {
    // The dated name became a second name of the books, the restore's work file waited, and the
    // user went on working in KM.mdb; then KM.mdb was moved aside.
    ASSERT_EQ(::link(QFile::encodeName(db.path()).constData(), QFile::encodeName(dated).constData()), 0);
    ASSERT_EQ(Inode(dated), Inode(db.path()));
    ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
    SetModified(WorkPath(), QDateTime::currentDateTime().addSecs(-3600));
    {
        ado::Connection later;
        later.setConnectionString(u"Data Source="_s + db.path());
        later.open();
        later.execute(ado::Query(u"DELETE FROM \"LineItemTable\" WHERE \"Guid\" = ?"_s,
                                 {Value(K(SwapKeys::FirstLineItem))}));
        later.close();
    }
    const TableSnapshot laterRows = Snapshot(db.path());
    ASSERT_TRUE(QFile::rename(db.path(), InFolder(u"moved.mdb"_s)));

    for (const int chosen : {1, 0}) {
        SCOPED_TRACE(chosen == 1 ? "the dated copy chosen" : "the work file chosen");
        QFile::remove(db.path());
        const Mdl_ImportExport::Recovery found = Recover(db.path(), chosen);
        EXPECT_TRUE(asked);
        ASSERT_EQ(last.What, Finding::Choose);
        EXPECT_EQ(last.Candidates[1].LineItems, 9); // the later work shows
        EXPECT_GT(last.Candidates[1].LastWritten, last.Candidates[0].LastWritten);
        EXPECT_TRUE(found.Recovered);
        EXPECT_EQ(Snapshot(db.path()), chosen == 1 ? laterRows : newRows);
        EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
        EXPECT_EQ(Snapshot(dated), laterRows);
        EXPECT_NE(Inode(db.path()), Inode(dated));
    }
}

TEST_F(RecoveryTest, OnlyDatedNamesOfTheReplacementAreCandidatesNewestStampThenNumberFirst) {
    ASSERT_TRUE(QFile::rename(db.path(), InFolder(u"old.mdb.keep"_s)));
    const struct {
        const char* name;
        QStringList oldNames; // files holding the old books
        QStringList newNames; // files holding the new books
        bool takesNew;
    } cases[] = {
        {"a second copy in the same second is newer",
         {u"KM20250401120000.mdb"_s},
         {u"KM20250401120000-2.mdb"_s},
         true},
        {"numbers compare as numbers", {u"KM20250401120000-9.mdb"_s}, {u"KM20250401120000-10.mdb"_s}, true},
        {"the stamp before the number", {u"KM20250401120001.mdb"_s}, {u"KM20250401120000-3.mdb"_s}, false},
        {"a copy being made is no candidate",
         {u"KM20250401120000.mdb"_s},
         {u"KM20250402120000.mdb.part"_s},
         false},
        {"a work file being made is no candidate",
         {u"KM20250401120000.mdb"_s},
         {u"Temp.mdb.creating-4711"_s},
         false},
        {"other names are no candidates",
         {u"KM20250401120000.mdb"_s},
         {u"KM2025040112000.mdb"_s, u"KM20250401120000-0.mdb"_s, u"KM20250401120000-x.mdb"_s,
          u"KM20250402120000.mdb-journal.stale-1"_s},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(db.folder()).entryList(QDir::Files))
            if (name.startsWith(u"KM"_s) || name.startsWith(u"Temp"_s)) QFile::remove(InFolder(name));
        for (const QString& name : c.oldNames)
            ASSERT_TRUE(QFile::copy(oldBooks, InFolder(name)));
        for (const QString& name : c.newNames)
            ASSERT_TRUE(QFile::copy(newBooks, InFolder(name)));

        const Mdl_ImportExport::Recovery found = Recover(db.path());
        EXPECT_EQ(last.What, Finding::Take);
        EXPECT_TRUE(found.Recovered);
        EXPECT_EQ(Snapshot(db.path()), c.takesNew ? newRows : oldRows);
        for (const QString& name : c.oldNames + c.newNames)
            EXPECT_TRUE(QFileInfo::exists(InFolder(name))) << name.toStdString();
    }
}

TEST_F(RecoveryTest, BooksOnAnotherFileSystemAreCopiedAcrossAndAFullDiskChangesNothing) {
    // KM.mdb links to a folder on another file system, where the dated copies lie; the work
    // file lies beside the link. A rename cannot cross: the file is copied, checked, then named.
    SmallDisk disk(2 * 1024 * 1024);
    if (!disk.isMounted()) KM_SKIP_OR_FAIL(disk.why().toStdString());
    const QString target = disk.filePath(u"KM.mdb"_s);
    const QString otherDated = disk.filePath(u"KM20250401120000.mdb"_s);
    ASSERT_TRUE(QFile::rename(db.path(), otherDated));
    ASSERT_TRUE(QFile::link(target, db.path()));
    for (const int chosen : {0, 1}) {
        SCOPED_TRACE(chosen == 0 ? "the work file chosen" : "the dated copy chosen");
        QFile::remove(target);
        QFile::remove(WorkPath());
        ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        const QByteArray datedBytes = Bytes(otherDated);

        const Mdl_ImportExport::Recovery found = Recover(db.path(), chosen);
        ASSERT_EQ(last.What, Finding::Choose);
        EXPECT_TRUE(found.Recovered) << found.Message.toStdString();
        EXPECT_EQ(QFileInfo(db.path()).symLinkTarget(), target);
        EXPECT_EQ(Snapshot(target), chosen == 0 ? newRows : oldRows);
        EXPECT_EQ(IntegrityCheck(target), u"ok"_s);
        EXPECT_EQ(QFileInfo::exists(WorkPath()), chosen == 1); // a work file taken is gone
        EXPECT_EQ(Bytes(otherDated), datedBytes);
        EXPECT_FALSE(QFileInfo::exists(target + u".recovering"_s));
    }

    // No room for the copy: start-up stops, with nothing half made and every file as it was.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(newBooks, WorkPath()) || QFileInfo::exists(WorkPath()));
    const QByteArray workBytes = Bytes(WorkPath());
    disk.fillLeaving(4096);
    const Mdl_ImportExport::Recovery found = Recover(db.path(), 0);
    EXPECT_TRUE(found.Stop);
    EXPECT_FALSE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(u"「Temp.mdb」を会計ファイルとして戻せませんでした。"_s), -1)
        << found.Message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + u".recovering"_s));
    EXPECT_EQ(Bytes(WorkPath()), workBytes);
    EXPECT_EQ(IntegrityCheck(otherDated), u"ok"_s);
}

TEST_F(RecoveryTest, KilledAtAnyStepTheNextStartOpensWholeBooks) {
    // A stale journal at the database path and both books beside it; the user takes one.
    const QString journal = db.path() + u"-journal"_s;
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    const QString crashed = InFolder(u"crashed.mdb"_s);
    ASSERT_TRUE(QFile::copy(dated, crashed));
    ASSERT_TRUE(LeaveHotJournal(crashed));
    const QByteArray staleJournal = Bytes(crashed + u"-journal"_s);
    ASSERT_TRUE(QFile::remove(crashed) && QFile::remove(crashed + u"-journal"_s)); // moved aside
    const QByteArray datedBytes = Bytes(dated);
    auto reset = [&] {
        for (const QString& name : QDir(db.folder()).entryList({u"KM.mdb*"_s}, QDir::Files))
            QFile::remove(InFolder(name));
        QFile::remove(WorkPath());
        ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(staleJournal);
    };
    auto recover = [&](int chosen) {
        return Mdl_ImportExport::RecoverDatabaseFile(
            db.path(), [chosen](const QString&, const auto&) { return chosen; });
    };
    for (const int chosen : {0, 1}) {
        SCOPED_TRACE(chosen == 0 ? "the work file chosen" : "the dated copy chosen");
        const TableSnapshot& expected = chosen == 0 ? newRows : oldRows;
        reset();
        QStringList steps;
        Mdl_ImportExport::SetRecoveryStepHook([&](const char* step) { steps << QString::fromUtf8(step); });
        EXPECT_TRUE(recover(chosen).Recovered);
        Mdl_ImportExport::SetRecoveryStepHook({});
        std::printf("killed at each of: %s\n", qPrintable(steps.join(u", "_s)));
        ASSERT_GE(steps.size(), 2);
        for (int killAt = 0; killAt < steps.size(); ++killAt) {
            SCOPED_TRACE("killed before \"" + steps[killAt].toStdString() + "\"");
            reset();
            const pid_t child = ::fork();
            if (child == 0) {
                int reached = 0;
                Mdl_ImportExport::SetRecoveryStepHook([&](const char*) {
                    if (reached++ == killAt) ::raise(SIGKILL);
                });
                recover(chosen);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status));
            // The next start.
            recover(chosen);
            EXPECT_EQ(Snapshot(db.path()), expected);
            for (const QString& name : QDir(db.folder()).entryList({u"*.mdb"_s}, QDir::Files))
                EXPECT_EQ(IntegrityCheck(InFolder(name)), u"ok"_s) << name.toStdString();
            EXPECT_FALSE(QFileInfo::exists(journal));
            EXPECT_FALSE(QFileInfo::exists(db.path() + u".recovering"_s));
            EXPECT_EQ(Bytes(dated), datedBytes);
        }
    }
}

} // namespace
